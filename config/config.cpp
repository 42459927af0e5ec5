/*
 * Assembles the context the shell starts from: settings, assets, window icons, package details and
 * grants. build_app_context calls the other functions and takes over the asset table it is given.
 * The name and version come from the same constants in both app_config and package_metadata, so
 * the two agree.
 */
#include "zunta/config/config.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zunta/config/grants.hpp"
#include "zunta/shell/fatal.hpp"

extern "C" {
extern const unsigned char zunta_window_icons[];
extern const unsigned char zunta_window_icons_end[];
}

namespace zunta::config {

namespace {

struct SemVer {
    int major = 0, minor = 0, patch = 0;
};

// Accepts exactly three numbers joined by dots and panics on anything else. "1.2.3" passes; "1.2"
// fails for want of a dot after the 2, and "1.2.3-beta" because text follows the last number.
SemVer parse_version(std::string_view text) {
    SemVer v;
    int* parts[] = {&v.major, &v.minor, &v.patch};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, *parts[i]);
        if (ec != std::errc() || (i < 2 && (next == end || *next != '.')) || (i == 2 && next != end))
            shell::panic("invalid version \"" + std::string(text) + "\"");
        p = next + 1;
    }
    return v;
}

}  // namespace

shell::WindowConfig main_window_config() {
    shell::WindowConfig w;
    w.label = "main";
    w.url = "index.html";
    w.title = "Zunta";
    w.width = 520;
    w.height = 800;
    // Equal to the starting width, so the window can grow wider but not narrower, while its height
    // may shrink from 800 to 520.
    w.min_width = 520;
    w.min_height = 520;
    w.center = false;
    w.resizable = true;
    w.visible = false;  // the page shows it when it is ready
    w.decorations = false;
    w.focus = true;
    w.drag_drop_enabled = true;
    return w;
}

shell::AppConfig app_config() {
    shell::AppConfig c;
    c.product_name = std::string(kProductName);
    // Kept as text here; package_metadata splits the same constant into numbers.
    c.version = kVersion;
    c.identifier = std::string(kIdentifier);
    c.windows.push_back(main_window_config());
    return c;
}

shell::PackageInfo package_metadata() {
    SemVer v = parse_version(kVersion);
    shell::PackageInfo p;
    p.name = std::string(kProductName);
    p.major = v.major;
    p.minor = v.minor;
    p.patch = v.patch;
    p.authors = "Quibe Studios";
    p.description = "Local folder viewer";
    p.package_name = std::string(kProductName);
    return p;
}

// Reads records of width, height and RGBA pixels, one after another, up to the end symbol.
std::vector<shell::Icon> window_icons() {
    std::vector<shell::Icon> icons;
    const unsigned char* at = zunta_window_icons;
    auto u32 = [](const unsigned char* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    };
    // A record needs 8 bytes for its two sizes; fewer than that ends the list.
    while (zunta_window_icons_end - at >= 8) {
        shell::Icon icon;
        icon.width = static_cast<int>(u32(at));
        icon.height = static_cast<int>(u32(at + 4));
        at += 8;
        size_t bytes = static_cast<size_t>(icon.width) * icon.height * 4;
        // A 32 by 32 icon needs 4,096 bytes. If fewer remain, this record is dropped and the icons
        // already read are kept.
        if (static_cast<size_t>(zunta_window_icons_end - at) < bytes) break;
        icon.rgba.assign(at, at + bytes);
        at += bytes;
        icons.push_back(std::move(icon));
    }
    return icons;
}

shell::Context build_app_context(EmbeddedAssetTable table) {
#ifdef ZUNTA_TEST_HOOKS
    // Built only with ZUNTA_TEST_HOOKS, and fires only when the variable is exactly "1".
    if (const char* hook = std::getenv("ZUNTA_TEST_FAIL_CONTEXT"); hook && std::strcmp(hook, "1") == 0)
        shell::panic("the application context could not be assembled (test hook)");
#endif
    shell::Context context;
    context.config = app_config();
    context.assets = std::make_unique<EmbeddedAssetTable>(std::move(table));
    context.window_icons = window_icons();
    context.package = package_metadata();
    // Built from the table in grants.cpp, so a change to what pages may call belongs there and not
    // here.
    context.grants = shell::GrantAuthority(grant_table());
    return context;
}

shell::Context context_thread_main(EmbeddedAssetTable table) { return build_app_context(std::move(table)); }

}  // namespace zunta::config

/*
 * Turns a URL path into the bytes and content type of an asset. serve_asset decodes the path,
 * tries a short list of keys against the provider and passes the first hit to content_type_for.
 * That goes by the file extension and looks into the bytes only when the extension is missing or
 * not in its table.
 */
#include "zunta/shell/assets.hpp"

#include "core.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace zunta::shell {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Decodes in a single pass: "%2F" gives 2 * 16 + 15 = 47, a slash, and "%2541" gives "%41". An
// escape that is cut short or has a bad digit stays as written, as in "100%" or "%zz".
std::string percent_decode_component(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size()) {
            int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

namespace {

std::string lower_extension(std::string_view key) {
    auto slash = key.rfind('/');
    // Only the last path segment counts, so the dot in "/v1.2/readme" is no extension. A leading
    // dot is none either: ".env" gives an empty result.
    auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool starts_with_ci(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A cut multi-byte sequence at the very end counts as text: callers pass a prefix.
bool valid_utf8_text(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // A zero byte is valid UTF-8, but here it marks the data as binary.
        if (c == 0) return false;
        // The top bits of the lead byte tell how many bytes follow: 0xE2 has 0xE as its upper
        // half, so two. A stray continuation byte gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) return false;
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

// Text is tested last, because markup, GIF and PDF signatures can also pass as valid text. Empty
// input ends as "text/plain".
std::string sniff(std::string_view bytes) {
    std::string_view head = bytes.substr(0, 512);
    size_t start = head.find_first_not_of(" \t\r\n");
    std::string_view text = start == std::string_view::npos ? std::string_view{} : head.substr(start);
    if (starts_with_ci(text, "<!doctype html") || starts_with_ci(text, "<html")) return "text/html";
    if (starts_with_ci(text, "<svg") || (starts_with_ci(text, "<?xml") && head.find("<svg") != std::string_view::npos))
        return "image/svg+xml";
    if (starts_with_ci(text, "<?xml")) return "application/xml";
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
    if (bytes.starts_with("%PDF-")) return "application/pdf";
    if (bytes.starts_with("wOF2")) return "font/woff2";
    if (bytes.starts_with("wOFF")) return "font/woff";
    // The length is needed because the literal starts with a zero byte. Without it the view would
    // be empty, and an empty prefix matches any input.
    if (bytes.starts_with(std::string_view("\0asm", 4))) return "application/wasm";
    if (valid_utf8_text(bytes.substr(0, 4096))) return "text/plain";
    return "application/octet-stream";
}

}  // namespace

std::string content_type_for(std::string_view key, std::string_view bytes) {
    // The array size is written out, so it has to grow with a new row.
    static const std::array<std::pair<std::string_view, std::string_view>, 27> by_extension{{
        {"html", "text/html"},         {"htm", "text/html"},
        {"js", "text/javascript"},     {"mjs", "text/javascript"},
        {"cjs", "text/javascript"},    {"css", "text/css"},
        {"json", "application/json"},  {"map", "application/json"},
        {"svg", "image/svg+xml"},      {"png", "image/png"},
        {"jpg", "image/jpeg"},         {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},          {"webp", "image/webp"},
        {"ico", "image/vnd.microsoft.icon"}, {"woff", "font/woff"},
        {"woff2", "font/woff2"},       {"ttf", "font/ttf"},
        {"otf", "font/otf"},           {"wasm", "application/wasm"},
        {"txt", "text/plain"},         {"xml", "application/xml"},
        {"pdf", "application/pdf"},    {"bcmap", "application/octet-stream"},
        {"pfb", "application/octet-stream"}, {"md", "text/markdown"},
        {"webmanifest", "application/manifest+json"},
    }};
    std::string ext = lower_extension(key);
    if (!ext.empty())
        for (const auto& [e, type] : by_extension)
            if (e == ext) return std::string(type);
    return sniff(bytes);
}

// For "/guide/" this tries "/guide", "/guide.html", "/guide/index.html" and then "/index.html". An
// unknown path therefore gets the start page, and the result is empty only if that is missing too.
std::optional<ServedAsset> serve_asset(const AssetProvider& assets, std::string_view url_path) {
    std::string path = percent_decode_component(url_path);
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) path = "index.html";
    std::string key = "/" + path;
    const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const auto& candidate : candidates) {
        if (auto bytes = assets.get(candidate)) {
            // The type follows the key that matched, so "/guide" found as "/guide.html" is HTML.
            // It is worked out before the bytes are moved away.
            std::string type = content_type_for(candidate, *bytes);
            return ServedAsset{candidate, std::move(*bytes), std::move(type)};
        }
    }
    return std::nullopt;
}

}  // namespace zunta::shell

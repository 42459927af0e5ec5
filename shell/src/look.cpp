// What the page hands the shell for its own parts: the texts of the shell's
// questions in the interface's language, and the colour the page's theme
// paints its background with, kept across runs so that a window takes it
// before its page has painted anything.
#include <glib/gstdio.h>

#include "core.hpp"

namespace zunta::shell {

namespace {

std::string background_file(const AppConfig& config) {
    char* path = g_build_filename(g_get_user_data_dir(), config.identifier.c_str(), "window-background", nullptr);
    std::string out(path);
    g_free(path);
    return out;
}

}  // namespace

std::string AppCore::text(const std::string& key, const char* fallback) const {
    auto it = texts.find(key);
    return it == texts.end() || it->second.empty() ? std::string(fallback) : it->second;
}

std::optional<GdkRGBA> AppCore::window_background() {
    if (!background_read_) {
        background_read_ = true;
        gchar* stored = nullptr;
        GdkRGBA color;
        if (g_file_get_contents(background_file(context.config).c_str(), &stored, nullptr, nullptr)) {
            if (gdk_rgba_parse(&color, g_strstrip(stored))) background_ = color;
            g_free(stored);
        }
    }
    return background_;
}

void AppCore::keep_window_background(const GdkRGBA& color) {
    background_read_ = true;
    if (background_ && gdk_rgba_equal(&*background_, &color)) return;
    background_ = color;
    std::string file = background_file(context.config);
    gchar* dir = g_path_get_dirname(file.c_str());
    g_mkdir_with_parents(dir, 0700);
    g_free(dir);
    gchar* text = gdk_rgba_to_string(&color);
    // Only a look: a failed write costs the next start its early colour.
    g_file_set_contents(file.c_str(), text, -1, nullptr);
    g_free(text);
}

}  // namespace zunta::shell

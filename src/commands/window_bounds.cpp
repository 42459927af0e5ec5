/*
 * Reads and sets the bounds of the window labelled "main" for two commands. get_window_bounds and
 * set_window_bounds find that window and pass it to read_bounds and apply_bounds, which work on
 * whichever window they are given. A step that fails ends the command with its error, and changes
 * made by earlier steps stay in place.
 */
#include "commands/window_bounds.hpp"

#include <algorithm>
#include <cmath>

namespace zunta::commands::window {

namespace {

constexpr const char* kMainLabel = "main";
constexpr const char* kMainNotFound = "main window not found";

// The page sends sizes as JSON numbers; anything that is not a sane pixel
// count must not reach the window system as an undefined conversion, and a
// window is at least one pixel wide and high.
constexpr double kMaxPixels = 100000;

// Limits a value to 0..100000: -5 gives 0 and 250000 gives 100000. NaN needs its own test, because
// it fails both comparisons and would be returned as it is.
double sane_min_size(double v) {
    if (std::isnan(v) || v < 0) return 0;
    return v > kMaxPixels ? kMaxPixels : v;
}

double sane_size(double v) { return std::max(1.0, sane_min_size(v)); }

}  // namespace

Json to_json(const WindowBounds& b) {
    Json j = Json::object();
    j["width"] = b.width;
    j["height"] = b.height;
    j["x"] = b.x;
    j["y"] = b.y;
    j["maximized"] = b.maximized;
    return j;
}

Result<WindowBounds> read_bounds(const shell::Window& window) {
    auto scale = window.scale_factor();
    if (!scale) return fail(scale.error());
    auto size = window.outer_size();
    if (!size) return fail(size.error());
    auto pos = window.outer_position();
    if (!pos) return fail(pos.error());
    auto maximized = window.is_maximized();
    if (!maximized) return fail(maximized.error());

    // At a scale of 2, an outer width of 1600 is reported as 800; the position is divided the same
    // way.
    double f = scale.value();
    WindowBounds b;
    b.width = static_cast<double>(size.value().width) / f;
    b.height = static_cast<double>(size.value().height) / f;
    b.x = static_cast<double>(pos.value().x) / f;
    b.y = static_cast<double>(pos.value().y) / f;
    b.maximized = maximized.value();
    return b;
}

Status apply_bounds(shell::Window& window, double width, double height, bool center, bool maximized,
                    double min_width, double min_height) {
    // The minimum goes first, so the size below is set under the new limit, not the previous one.
    if (auto s = window.set_min_size(sane_min_size(min_width), sane_min_size(min_height)); !s) return s;
    if (!maximized) {
        if (auto s = window.set_size(sane_size(width), sane_size(height)); !s) return s;
    }
    // Centring follows sizing because the centred position depends on the size.
    if (center) {
        if (auto s = window.center(); !s) return s;
    }
    if (maximized) {
        if (auto s = window.maximize(); !s) return s;
    }
    return ok_status();
}

Result<WindowBounds> get_window_bounds(shell::AppHandle app) {
    shell::Window* main = app.get_window(kMainLabel);
    if (!main) return fail(kMainNotFound);
    return read_bounds(*main);
}

Status set_window_bounds(shell::AppHandle app, double width, double height, bool center, bool maximized,
                         double min_width, double min_height) {
    shell::Window* main = app.get_window(kMainLabel);
    if (!main) return fail(kMainNotFound);
    return apply_bounds(*main, width, height, center, maximized, min_width, min_height);
}

}  // namespace zunta::commands::window

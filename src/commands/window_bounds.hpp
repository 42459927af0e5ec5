#pragma once
// Size and position of the main window, whichever window asks.
#include "zunta/shell/app.hpp"
#include "zunta/shell/json.hpp"
#include "zunta/shell/result.hpp"

namespace zunta::commands::window {

struct WindowBounds {
    double width = 0, height = 0, x = 0, y = 0;
    bool maximized = false;
};

Json to_json(const WindowBounds& b);

Result<WindowBounds> get_window_bounds(shell::AppHandle app);
Status set_window_bounds(shell::AppHandle app, double width, double height, bool center, bool maximized,
                         double min_width, double min_height);

// The steps of the two commands on one window, once "main" has been found.
Result<WindowBounds> read_bounds(const shell::Window& window);
Status apply_bounds(shell::Window& window, double width, double height, bool center, bool maximized,
                    double min_width, double min_height);

}  // namespace zunta::commands::window

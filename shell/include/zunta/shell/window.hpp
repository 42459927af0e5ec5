#pragma once
// A top-level window with one web view. Every method must be called on the
// GTK thread. Sizes in "logical" pixels are multiplied by the scale factor
// and rounded to whole physical pixels, as the window system wants them.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zunta/shell/json.hpp"
#include "zunta/shell/result.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace zunta::shell {

struct WindowConfig {
    std::string label;
    std::string url = "index.html";  // path inside the asset table
    std::string title;
    double width = 800;
    double height = 600;
    std::optional<double> min_width, min_height, max_width, max_height;
    std::optional<double> x, y;
    bool center = false;
    bool resizable = true;
    bool visible = true;
    bool decorations = true;
    bool focus = true;
    bool maximized = false;
    bool drag_drop_enabled = true;
};

struct PhysicalSize {
    uint32_t width = 0, height = 0;
};
struct PhysicalPosition {
    int32_t x = 0, y = 0;
};

class Window {
public:
    virtual ~Window() = default;

    virtual const std::string& label() const = 0;
    virtual GtkWindow* gtk_window() const = 0;
    virtual WebKitWebView* web_view() const = 0;

    virtual Result<double> scale_factor() const = 0;
    virtual Result<PhysicalSize> outer_size() const = 0;
    virtual Result<PhysicalSize> inner_size() const = 0;
    virtual Result<PhysicalPosition> outer_position() const = 0;
    virtual Result<PhysicalPosition> inner_position() const = 0;
    virtual Result<bool> is_maximized() const = 0;
    virtual Result<bool> is_minimized() const = 0;
    virtual Result<bool> is_visible() const = 0;
    virtual Result<bool> is_focused() const = 0;
    virtual Result<bool> is_decorated() const = 0;
    virtual Result<bool> is_resizable() const = 0;
    virtual Result<bool> is_fullscreen() const = 0;
    virtual Result<std::string> title() const = 0;

    // Logical pixels of the content area.
    virtual Status set_min_size(double width, double height) = 0;
    virtual Status set_size(double width, double height) = 0;
    virtual Status center() = 0;  // on the monitor the window is on
    virtual Status maximize() = 0;
    virtual Status unmaximize() = 0;
    virtual Status toggle_maximize() = 0;
    virtual Status minimize() = 0;
    virtual Status show() = 0;
    virtual Status hide() = 0;
    virtual Status set_focus() = 0;
    virtual Status start_dragging() = 0;  // begins a window-manager move with the pointer
    virtual Status close() = 0;           // a close request: window-event handlers run, then it is destroyed

    // Reloads the page: the one way a loaded page may leave itself.
    virtual Status reload_page() { return fail("not supported"); }
    // The page takes the window system's close request to ask the user
    // itself; the shell stops waiting to ask in its stead. False when no
    // request waits (the shell has asked already, and the user answered).
    virtual Result<bool> take_close_request() { return fail("not supported"); }

    // What the window shows where its page has not painted yet, and keeps for
    // the windows made later (also by the next run): a CSS colour.
    virtual Status set_background(const std::string& color) {
        (void)color;
        return fail("not supported");
    }

    // RGBA, 4 bytes per pixel, rows top to bottom.
    virtual Status set_icon(const std::vector<uint8_t>& rgba, int width, int height) = 0;

    // Sends an event to this window's page (any thread).
    virtual void emit(const std::string& event, const Json& payload) = 0;
};

}  // namespace zunta::shell

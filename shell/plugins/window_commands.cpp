// Window control from the page: the calling window, or the one `label` names.
#include <gtk/gtk.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "zunta/shell/plugins.hpp"
#include "support.hpp"

namespace zunta::shell {

namespace {

using support::answer;
using support::kNotSupported;

Json size_json(PhysicalSize s) { return Json{{"width", s.width}, {"height", s.height}}; }
Json position_json(PhysicalPosition p) { return Json{{"x", p.x}, {"y", p.y}}; }

// Converts the value of a successful result with f and passes an error through unchanged. The
// window getters use it to share one path to Result<Json>.
template <class T, class F>
Result<Json> map_result(const Result<T>& r, F f) {
    if (!r) return fail(r.error());
    return f(r.value());
}

// Null while the window is not realised, because GTK has no GdkWindow for it until then. Callers
// must check.
GdkWindow* gdk_window_of(const Window& w) {
    return w.gtk_window() ? gtk_widget_get_window(GTK_WIDGET(w.gtk_window())) : nullptr;
}

Json monitor_json(GdkMonitor* m) {
    // No monitor becomes JSON null, so callers can pass on a failed lookup without a test of their
    // own.
    if (!m) return nullptr;
    GdkRectangle g;
    gdk_monitor_get_geometry(m, &g);
    int scale = gdk_monitor_get_scale_factor(m);
    const char* model = gdk_monitor_get_model(m);
    Json j = Json::object();
    j["name"] = model ? Json(model) : Json(nullptr);
    // GDK gives the geometry in logical pixels. Size and position are multiplied by the monitor's
    // own scale: 1280 by 720 at scale 2 is reported as 2560 by 1440.
    j["size"] = Json{{"width", g.width * scale}, {"height", g.height * scale}};
    j["position"] = Json{{"x", g.x * scale}, {"y", g.y * scale}};
    j["scaleFactor"] = static_cast<double>(scale);
    return j;
}

GdkDisplay* display_of(const Window& w) {
    return w.gtk_window() ? gtk_widget_get_display(GTK_WIDGET(w.gtk_window())) : gdk_display_get_default();
}

// Takes its own copy because it lowers the case in place. "Adwaita-dark" and "Adwaita:dark" count
// as dark, as does plain "Dark"; "Darkness" does not, since the word must stand alone or end the
// name after a separator.
bool is_dark_theme_name(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto ends = [&](std::string_view tail) {
        // The length is compared first, as the subtraction would wrap around for a name shorter
        // than the tail.
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return name == "dark" || ends("-dark") || ends(":dark");
}

std::string theme_of(const Window& w) {
    GtkSettings* settings = gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(w.gtk_window())));
    gboolean prefer_dark = FALSE;
    gchar* theme = nullptr;
    // Either setting is enough for dark: the preference for a dark variant, or a theme whose name
    // says so. g_object_get hands out a copy of the theme name, which must be freed here.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
    bool dark = prefer_dark || (theme && is_dark_theme_name(theme));
    g_free(theme);
    return dark ? "dark" : "light";
}

// A command on one window that answers a value.
using Query = std::function<Result<Json>(Window&)>;
// A command on one window that only acts.
using Action = std::function<Status(Window&)>;

// Built on the first call and then shared by later ones. Returning a reference matters: handle
// compares the iterator from one call with end() from another, which is valid only for the same
// map.
const std::map<std::string, Action>& actions() {
    static const std::map<std::string, Action> a = {
        {"show", [](Window& w) { return w.show(); }},
        {"hide", [](Window& w) { return w.hide(); }},
        {"close", [](Window& w) { return w.close(); }},
        {"minimize", [](Window& w) { return w.minimize(); }},
        {"maximize", [](Window& w) { return w.maximize(); }},
        {"unmaximize", [](Window& w) { return w.unmaximize(); }},
        {"toggle_maximize", [](Window& w) { return w.toggle_maximize(); }},
        {"internal_toggle_maximize",
         [](Window& w) -> Status {
             // The double press on a title bar: only where the window may change size.
             auto resizable = w.is_resizable();
             // A window that may not change size answers success without doing anything, so a
             // double press on its title bar shows the page no error. Failing to learn whether it
             // is resizable is still an error.
             if (!resizable) return fail(resizable.error());
             return resizable.value() ? w.toggle_maximize() : ok_status();
         }},
        {"center", [](Window& w) { return w.center(); }},
        {"set_focus", [](Window& w) { return w.set_focus(); }},
        {"start_dragging", [](Window& w) { return w.start_dragging(); }},
    };
    return a;
}

// Wraps a getter that gives Result<bool> as a Query, so an error from the window reaches the page
// and is not mistaken for false.
template <class F>
Query flag(F f) {
    return [f](Window& w) -> Result<Json> { return map_result(f(w), [](bool b) { return Json(b); }); };
}

// Counterpart of actions() for commands that answer a value, with the same rule that all calls
// must return the same map. A name should stand in one of the two maps only, since handle looks at
// the actions first.
const std::map<std::string, Query>& queries() {
    static const std::map<std::string, Query> q = {
        {"is_maximized", flag([](Window& w) { return w.is_maximized(); })},
        {"take_close_request", flag([](Window& w) { return w.take_close_request(); })},
        {"is_minimized", flag([](Window& w) { return w.is_minimized(); })},
        {"is_visible", flag([](Window& w) { return w.is_visible(); })},
        {"is_focused", flag([](Window& w) { return w.is_focused(); })},
        {"is_decorated", flag([](Window& w) { return w.is_decorated(); })},
        {"is_resizable", flag([](Window& w) { return w.is_resizable(); })},
        {"is_maximizable", flag([](Window& w) { return w.is_resizable(); })},
        {"is_fullscreen", flag([](Window& w) { return w.is_fullscreen(); })},
        {"is_minimizable", [](Window&) -> Result<Json> { return Json(true); }},
        {"is_closable",
         [](Window& w) -> Result<Json> { return Json(static_cast<bool>(gtk_window_get_deletable(w.gtk_window()))); }},
        {"is_enabled",
         [](Window& w) -> Result<Json> {
             return Json(static_cast<bool>(gtk_widget_get_sensitive(GTK_WIDGET(w.gtk_window()))));
         }},
        {"is_always_on_top",
         [](Window& w) -> Result<Json> {
             GdkWindow* g = gdk_window_of(w);
             // A window without a GdkWindow yet answers false; the state is not read through a
             // null pointer.
             return Json(g && (gdk_window_get_state(g) & GDK_WINDOW_STATE_ABOVE) != 0);
         }},
        {"inner_size", [](Window& w) { return map_result(w.inner_size(), size_json); }},
        {"outer_size", [](Window& w) { return map_result(w.outer_size(), size_json); }},
        {"inner_position", [](Window& w) { return map_result(w.inner_position(), position_json); }},
        {"outer_position", [](Window& w) { return map_result(w.outer_position(), position_json); }},
        {"scale_factor", [](Window& w) { return map_result(w.scale_factor(), [](double f) { return Json(f); }); }},
        {"title", [](Window& w) { return map_result(w.title(), [](const std::string& t) { return Json(t); }); }},
        {"theme", [](Window& w) -> Result<Json> { return Json(theme_of(w)); }},
        {"cursor_position",
         [](Window& w) -> Result<Json> {
             // The pointer belongs to the seat of the window's display, and either may be missing,
             // which is reported as an error and not as position 0, 0.
             GdkSeat* seat = gdk_display_get_default_seat(display_of(w));
             GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
             if (!pointer) return fail("no pointer device");
             int x = 0, y = 0;
             gdk_device_get_position(pointer, nullptr, &x, &y);
             auto scale = w.scale_factor();
             // If the scale cannot be read, 1.0 is used and the logical position goes out as it
             // is. At scale 2 a pointer at 640, 360 is answered as 1280, 720.
             double f = scale ? scale.value() : 1.0;
             return Json{{"x", static_cast<double>(x) * f}, {"y", static_cast<double>(y) * f}};
         }},
        {"current_monitor",
         [](Window& w) -> Result<Json> {
             GdkWindow* g = gdk_window_of(w);
             // An unrealised window is on no monitor yet, so the answer is null and not an error.
             return monitor_json(g ? gdk_display_get_monitor_at_window(display_of(w), g) : nullptr);
         }},
        {"primary_monitor",
         [](Window& w) -> Result<Json> {
             GdkDisplay* d = display_of(w);
             GdkMonitor* m = gdk_display_get_primary_monitor(d);
             // GDK may name no primary monitor. The first one then stands in for it, and the
             // answer is null only if there is none to take.
             if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
             return monitor_json(m);
         }},
        {"available_monitors",
         [](Window& w) -> Result<Json> {
             // The list keeps GDK's index order and is empty, not null, when the display has no
             // monitors.
             GdkDisplay* d = display_of(w);
             Json all = Json::array();
             for (int i = 0; i < gdk_display_get_n_monitors(d); ++i)
                 all.push_back(monitor_json(gdk_display_get_monitor(d, i)));
             return all;
         }},
    };
    return q;
}

// {type: "Logical"|"Physical", data: {width, height}} as logical pixels.
Result<std::pair<double, double>> read_size(const Invocation& inv, Window& w) {
    // Accepts a size in either unit and gives logical pixels, the form set_size is called with.
    // The shape and the numbers are checked before the unit, so an unknown type is reported only
    // for a size that is otherwise well formed.
    const Json* value = support::member(inv, "value");
    if (!value || !value->is_object())
        return fail(support::invalid_args(inv, "value", "expected {type, data: {width, height}}"));
    const Json* type = support::member(*value, "type");
    const Json* data = support::member(*value, "data");
    if (!type || !type->is_string() || !data)
        return fail(support::invalid_args(inv, "value", "expected {type, data: {width, height}}"));
    // A data value that is not an object gives null for both members and fails in the number check
    // below.
    const Json* width = support::member(*data, "width");
    const Json* height = support::member(*data, "height");
    if (!width || !width->is_number() || !height || !height->is_number())
        return fail(support::invalid_args(inv, "value", "width and height must be numbers"));
    double wv = width->get<double>(), hv = height->get<double>();
    // Zero is allowed here, negative sizes are not.
    if (!std::isfinite(wv) || !std::isfinite(hv) || wv < 0 || hv < 0)
        return fail(support::invalid_args(inv, "value", "width and height must be finite and not negative"));
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "Physical") {
        auto scale = w.scale_factor();
        // Without the scale a physical size cannot be converted, so this fails where
        // cursor_position would go on with 1.0. At scale 2, 1600 by 900 becomes 800 by 450.
        if (!scale) return fail(scale.error());
        return std::pair{wv / scale.value(), hv / scale.value()};
    }
    if (t != "Logical") return fail(support::invalid_args(inv, "value", "unknown size type `" + t + "`"));
    return std::pair{wv, hv};
}

// Sorts a command into a fixed answer, an action, a query or one of three commands that read
// further arguments. Apart from the fixed answers, they all work on the window found by
// target_window.
class WindowPlugin final : public Plugin {
public:
    std::string name() const override { return "window"; }

    bool handle(const std::string& command, Invocation& inv, const GrantScopes&) override {
        if (command == "get_all_windows") {
            Json labels = Json::array();
            for (Window* w : inv.app.windows()) labels.push_back(w->label());
            inv.responder.resolve_json(labels);
            return true;
        }
        // Refused here; new windows are made by create_webview_window of the webview plugin.
        if (command == "create") {
            inv.responder.reject_text(kNotSupported);
            return true;
        }
        auto a = actions().find(command);
        auto q = queries().find(command);
        // These three take arguments besides the label, which an Action or Query has no way to
        // receive, so they are handled by name. A new command of this kind must be added here and
        // in the chain below.
        bool sized = command == "set_size" || command == "monitor_from_point" || command == "set_background_color";
        // Decided before the window is looked up, so an unknown command returns false with the
        // responder unused, even when its label matches no window.
        if (a == actions().end() && q == queries().end() && !sized) return false;

        auto target = support::target_window(inv);
        if (!target) {
            inv.responder.reject_text(target.error());
            return true;
        }
        Window& w = *target.value();
        if (a != actions().end()) {
            // The overload of answer follows the result type: a Status resolves to "null", while
            // the Result<Json> of a query resolves to its value.
            answer(inv.responder, a->second(w));
        } else if (q != queries().end()) {
            answer(inv.responder, q->second(w));
        } else if (command == "set_size") {
            // The size is read only after the window is known, because a physical size needs that
            // window's scale.
            auto size = read_size(inv, w);
            if (!size)
                inv.responder.reject_text(size.error());
            else
                answer(inv.responder, w.set_size(size.value().first, size.value().second));
        } else if (command == "set_background_color") {
            const Json* color = support::member(inv, "color");
            if (!color || !color->is_string())
                inv.responder.reject_text(support::invalid_args(inv, "color", "expected a CSS colour"));
            else
                answer(inv.responder, w.set_background(color->get<std::string>()));
        } else {
            // What remains is monitor_from_point, the last name that sized lets through. Another
            // name added there without its own branch would end up here.
            monitor_from_point(inv, w);
        }
        return true;
    }

private:
    // Answers the monitor that holds a point, or null if none does. A missing or non-numeric
    // coordinate is an error, but a point outside all monitors is a normal answer.
    static void monitor_from_point(Invocation& inv, Window& w) {
        const Json* x = support::member(inv, "x");
        const Json* y = support::member(inv, "y");
        if (!x || !x->is_number() || !y || !y->is_number()) {
            inv.responder.reject_text(support::invalid_args(inv, "x", "x and y must be numbers"));
            return;
        }
        // The point comes in physical pixels while GDK's geometry is logical, so it is divided by
        // the window's scale, or by 1.0 if that cannot be read: 3000 at scale 2 becomes 1500.
        auto scale = w.scale_factor();
        double f = scale ? scale.value() : 1.0;
        double lx = x->get<double>() / f, ly = y->get<double>() / f;
        // Must come before the casts below, as converting a double outside the range of int is
        // undefined. The limit of 1e9 fits in a 32-bit int, and a point beyond it is treated as
        // being on no monitor.
        if (!std::isfinite(lx) || !std::isfinite(ly) || std::fabs(lx) > 1e9 || std::fabs(ly) > 1e9) {
            inv.responder.resolve("null");
            return;
        }
        GdkDisplay* d = display_of(w);
        int ix = static_cast<int>(lx), iy = static_cast<int>(ly);
        // Only a monitor that really holds the point.
        for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) {
            GdkMonitor* m = gdk_display_get_monitor(d, i);
            GdkRectangle g;
            gdk_monitor_get_geometry(m, &g);
            // The left and top edges belong to the monitor, the right and bottom ones do not. With
            // two monitors 1920 wide side by side, x = 1919 falls on the first and x = 1920 on the
            // second, so a shared edge never matches both.
            if (ix >= g.x && ix < g.x + g.width && iy >= g.y && iy < g.y + g.height) {
                inv.responder.resolve_json(monitor_json(m));
                return;
            }
        }
        // Reached when the point lies in a gap or outside the layout; no nearest monitor is
        // chosen.
        inv.responder.resolve("null");
    }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace zunta::shell

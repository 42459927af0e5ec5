// Further windows of the application, each with its own view of our page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "zunta/shell/plugins.hpp"
#include "support.hpp"

namespace zunta::shell {

namespace {

using support::kNotSupported;

// Only pages of our own asset table open in a window: a path, never an
// address with a scheme or a host.
bool own_page(const std::string& url) {
    if (url.find("//") != std::string::npos || url.find('\\') != std::string::npos) return false;
    size_t colon = url.find(':');
    size_t slash = url.find('/');
    // A colon before the first slash would mark a scheme: "mailto:x" fails, while "docs/a:b"
    // passes because its slash at 4 comes before the colon at 6. An empty string passes too, and
    // read_options then keeps the default page.
    return colon == std::string::npos || (slash != std::string::npos && slash < colon);
}

// A size from the page, usable by the window system.
double sane(double v, double fallback) { return std::isfinite(v) ? std::clamp(v, 1.0, 100000.0) : fallback; }

// Builds the configuration of a new window from the page's options. Only the label is required;
// what the page leaves out keeps the default of WindowConfig. The first bad option ends the
// reading with its error, so no window is made from half-read options.
Result<WindowConfig> read_options(const Invocation& inv) {
    const Json* options = support::member(inv, "options");
    if (!options || !options->is_object())
        return fail(support::invalid_args(inv, "options", "command " + inv.command + " missing required key options"));
    WindowConfig c;
    const Json* label = support::member(*options, "label");
    if (!label || !label->is_string())
        return fail(support::invalid_args(inv, "options", "the window options need a label"));
    c.label = label->get<std::string>();
    // Checked before any other option is read, as the label is the name by which later commands
    // find the window.
    if (!support::valid_name(c.label))
        return fail("Window labels may contain only alphanumeric characters, `-`, `/`, `:` and `_`: " + c.label);

    auto url = support::optional_string(inv, *options, "url");
    if (!url) return fail(url.error());
    // The outer test above was for an error; this one asks whether a url was given at all.
    if (url.value()) {
        if (!own_page(*url.value())) return fail("only the application's own pages open in a window: " + *url.value());
        if (!url.value()->empty()) c.url = *url.value();
    }
    auto title = support::optional_string(inv, *options, "title");
    if (!title) return fail(title.error());
    if (title.value()) c.title = *title.value();

    // Pairs an option's key with the variable that takes it, so the four sizes share one check and
    // one error path.
    struct Number {
        const char* key;
        std::optional<double>* into;
    };
    std::optional<double> width, height, min_width, min_height;
    for (Number n : {Number{"width", &width}, Number{"height", &height}, Number{"minWidth", &min_width},
                     Number{"minHeight", &min_height}}) {
        auto v = support::optional_number(inv, *options, n.key);
        if (!v) return fail(v.error());
        *n.into = v.value();
    }
    // Sizes are held between 1 and 100000: 0 becomes 1, and 250000 becomes 100000. A value that is
    // not finite falls back to the default, or to 1 for the minimum sizes.
    if (width) c.width = sane(*width, c.width);
    if (height) c.height = sane(*height, c.height);
    if (min_width) c.min_width = sane(*min_width, 1);
    if (min_height) c.min_height = sane(*min_height, 1);

    // Like Number, but it points straight into the configuration, whose fields already hold the
    // defaults.
    struct Flag {
        const char* key;
        bool* into;
    };
    for (Flag f : {Flag{"center", &c.center}, Flag{"resizable", &c.resizable}, Flag{"visible", &c.visible},
                   Flag{"decorations", &c.decorations}, Flag{"focus", &c.focus}, Flag{"maximized", &c.maximized}}) {
        auto v = support::optional_bool(inv, *options, f.key);
        if (!v) return fail(v.error());
        // Written only when the page gave a value, so an explicit false differs from an absent
        // option, which leaves the default.
        if (v.value()) *f.into = *v.value();
    }
    return c;
}

// GTK measures in logical pixels and the page gets physical ones: an 800 by 600 view at scale 2
// answers 1600 by 1200.
Json view_size(const Window& w) {
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(w.web_view()), &a);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w.web_view()));
    return Json{{"width", a.width * scale}, {"height", a.height * scale}};
}

Json view_position(const Window& w) {
    // Translates the view's top left corner into the coordinates of its own window, so the answer
    // is an offset inside the window and not a place on the screen. The zeros stay if GTK cannot
    // translate, as for a widget not yet realised.
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(w.web_view()), GTK_WIDGET(w.gtk_window()), 0, 0, &x, &y);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w.web_view()));
    return Json{{"x", x * scale}, {"y", y * scale}};
}

class WebviewPlugin final : public Plugin {
public:
    std::string name() const override { return "webview"; }

    // Each branch that knows the command answers it and returns true, including the branches that
    // reject.
    bool handle(const std::string& command, Invocation& inv, const GrantScopes&) override {
        if (command == "create_webview_window") {
            auto config = read_options(inv);
            if (!config) {
                inv.responder.reject_text(config.error());
            } else if (inv.app.get_window(config.value().label)) {
                // Labels must stay unique because get_window finds a window by its label; a second
                // one would make later commands ambiguous.
                inv.responder.reject_text("a window with label `" + config.value().label + "` already exists");
            } else {
                // Creation can still fail after the options were accepted, and its error then goes
                // to the page. On success the answer is only "null", since the page already knows
                // the label it chose.
                auto w = inv.app.create_window(config.value());
                if (w)
                    inv.responder.resolve("null");
                else
                    inv.responder.reject_text(w.error());
            }
            return true;
        }
        if (command == "get_all_webviews") {
            Json labels = Json::array();
            for (Window* w : inv.app.windows()) labels.push_back(w->label());
            inv.responder.resolve_json(labels);
            return true;
        }
        if (command == "webview_size" || command == "webview_position") {
            // Both commands accept an optional label, so a page may measure another window;
            // without one they measure the caller.
            auto target = support::target_window(inv);
            if (!target)
                inv.responder.reject_text(target.error());
            else
                inv.responder.resolve_json(command == "webview_size" ? view_size(*target.value())
                                                                     : view_position(*target.value()));
            return true;
        }
        if (command == "reload") {
            // A page reloads itself only, never another window's page.
            Window* w = inv.app.get_window(inv.window_label);
            // Looked up by the caller's own label instead of through target_window, which would
            // honour a label argument.
            if (!w)
                inv.responder.reject_text("window not found: " + inv.window_label);
            else
                support::answer(inv.responder, w->reload_page());
            return true;
        }
        // Taken and refused here, so the page gets a clear text instead of an unknown command.
        if (command == "internal_toggle_devtools") {
            inv.responder.reject_text(kNotSupported);
            return true;
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_webview_plugin() { return std::make_unique<WebviewPlugin>(); }

}  // namespace zunta::shell

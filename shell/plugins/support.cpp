/*
 * Reads and checks the arguments of plugin commands, turns failures into uniform error texts, and
 * hands addresses to the desktop. The argument readers all rest on member(), which treats null
 * like an absent key, and report through invalid_args, so a command can pass their error on
 * unchanged. Launching is asynchronous: launch_default stores the callback on the heap, and
 * launched runs it once with the outcome and frees it.
 */
#include "support.hpp"

#include <gtk/gtk.h>

#include <cstring>
#include <memory>

namespace zunta::shell::support {

namespace {

// The words follow the JSON kinds as an error text names them; the three number kinds share one
// name. The default covers kinds that JSON text cannot produce, such as binary.
const char* kind_name(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a sequence";
        case Json::value_t::object: return "a map";
        default: return "a value";
    }
}

std::string wrong_type(const Json& v, const char* expected) {
    return std::string("invalid type: ") + kind_name(v) + ", expected " + expected;
}

}  // namespace

// The pointer leads into the given object, so it holds only while that object lives and is not
// changed.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// A payload of raw bytes has no named arguments, so each key counts as absent.
const Json* member(const Invocation& inv, const char* key) {
    if (inv.payload.is_bytes) return nullptr;
    return member(inv.payload.json, key);
}

std::string invalid_args(const Invocation& inv, const char* key, const std::string& detail) {
    return "invalid args `" + std::string(key) + "` for command `" + inv.command + "`: " + detail;
}

// Null fails as a missing key, while an empty string passes. A number for url gives "invalid type:
// a number, expected a string" after the prefix from invalid_args.
Result<std::string> required_string(const Invocation& inv, const char* key) {
    const Json* v = member(inv, key);
    if (!v) return fail(invalid_args(inv, key, "command " + inv.command + " missing required key " + key));
    if (!v->is_string()) return fail(invalid_args(inv, key, wrong_type(*v, "a string")));
    return v->get<std::string>();
}

// Two layers: the Result tells whether the value was acceptable, the optional inside whether there
// was one. Callers must test both before they use the string.
Result<std::optional<std::string>> optional_string(const Invocation& inv, const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::optional<std::string>();
    if (!v->is_string()) return fail(invalid_args(inv, key, wrong_type(*v, "a string")));
    return std::optional<std::string>(v->get<std::string>());
}

Result<std::optional<bool>> optional_bool(const Invocation& inv, const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::optional<bool>();
    if (!v->is_boolean()) return fail(invalid_args(inv, key, wrong_type(*v, "a boolean")));
    return std::optional<bool>(v->get<bool>());
}

Result<std::optional<double>> optional_number(const Invocation& inv, const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::optional<double>();
    // Integers pass as well as fractions and are converted to double.
    if (!v->is_number()) return fail(invalid_args(inv, key, wrong_type(*v, "a number")));
    return std::optional<double>(v->get<double>());
}

void answer(Responder& r, const Status& s) {
    if (s)
        r.resolve("null");
    else
        r.reject_text(s.error());
}

Result<Window*> target_window(const Invocation& inv) {
    std::string label = inv.window_label;
    // A label of the wrong type is an error and does not fall back to the caller, so a faulty
    // request cannot act on the calling window by accident.
    if (const Json* l = member(inv, "label")) {
        if (!l->is_string()) return fail(invalid_args(inv, "label", wrong_type(*l, "a string")));
        label = l->get<std::string>();
    }
    Window* w = inv.app.get_window(label);
    if (!w) return fail("window not found: " + label);
    return w;
}

bool valid_name(const std::string& name) {
    if (name.empty()) return false;
    // The bytes are tested as ASCII whatever the locale, so a letter such as é, which is two bytes
    // in UTF-8, fails.
    for (unsigned char c : name)
        if (!(g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_')) return false;
    return true;
}

// Works on the text alone and never touches the file system. For example, "/a/./b//../c/" collects
// a, then b, drops b at "..", adds c and gives "/a/c".
Result<std::string> absolute_path(const std::string& path) {
    if (path.empty() || path[0] != '/') return fail("path must be absolute: " + path);
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped, so "/../x" becomes "/x".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    // No parts left means the root itself, as for "/" or "/a/..".
    return out.empty() ? std::string("/") : out;
}

namespace {

struct Launch {
    std::function<void(Status)> done;
};

void launched(GObject*, GAsyncResult* result, gpointer data) {
    // Takes back ownership of the Launch made in launch_default, so it is freed on both paths
    // after the callback has run.
    std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &error)) {
        launch->done(ok_status());
    } else {
        std::string text = error ? error->message : "no application could open the address";
        if (error) g_error_free(error);
        launch->done(fail(text));
    }
}

}  // namespace

void launch_default(const std::string& uri, GtkWindow* parent, std::function<void(Status)> done) {
    // The context ties the launch to the display the parent is on. With no display at all it stays
    // null, which GLib accepts.
    GdkDisplay* display = parent ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default();
    GAppLaunchContext* context =
        display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : nullptr;
    g_app_info_launch_default_for_uri_async(uri.c_str(), context, nullptr, launched, new Launch{std::move(done)});
    // Drops this function's reference; the launch under way keeps its own.
    if (context) g_object_unref(context);
}

}  // namespace zunta::shell::support

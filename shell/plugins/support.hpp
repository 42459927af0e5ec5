#pragma once
// What the plugins share: reading their arguments, answering, the calling
// window, system error texts and handing an address to the desktop.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zunta/shell/app.hpp"
#include "zunta/shell/os_error.hpp"
#include "zunta/shell/plugin.hpp"

typedef struct _GtkWindow GtkWindow;

namespace zunta::shell::support {

// For granted commands that the page never needs.
inline constexpr const char* kNotSupported = "not supported";

// The argument object's member, or nullptr when it is absent, null, or the
// payload is not an object.
const Json* member(const Invocation& inv, const char* key);
const Json* member(const Json& object, const char* key);

// "invalid args `<key>` for command `<command>`: <detail>", as for every command.
std::string invalid_args(const Invocation& inv, const char* key, const std::string& detail);

Result<std::string> required_string(const Invocation& inv, const char* key);
// Absent or null gives nothing; another kind of value is an error.
Result<std::optional<std::string>> optional_string(const Invocation& inv, const Json& object, const char* key);
Result<std::optional<bool>> optional_bool(const Invocation& inv, const Json& object, const char* key);
Result<std::optional<double>> optional_number(const Invocation& inv, const Json& object, const char* key);

void answer(Responder& r, const Status& s);
template <class T>
void answer(Responder& r, const Result<T>& v) {
    if (v)
        r.resolve_json(Json(v.value()));
    else
        r.reject_text(v.error());
}

// Gives true when v holds a value; otherwise answers with its error.
template <class T>
bool or_reject(Responder& r, const Result<T>& v) {
    if (v) return true;
    r.reject_text(v.error());
    return false;
}

// The window the command is about: the one named by `label`, else the caller.
Result<Window*> target_window(const Invocation& inv);

// Window labels and event names: not empty, only letters, digits, '-', '/', ':' and '_'.
bool valid_name(const std::string& name);

// Lexically normalised absolute path ("." and ".." resolved, no trailing
// "/"), or an error for a relative or empty path.
Result<std::string> absolute_path(const std::string& path);

// Opens the address with the desktop's default handler for its scheme;
// `done` runs on the GTK thread once the handler has been started or not.
void launch_default(const std::string& uri, GtkWindow* parent, std::function<void(Status)> done);

}  // namespace zunta::shell::support

/*
 * Routes a call by its command name to a handler that reads the arguments, calls the filesystem,
 * watcher, window or updater function and answers through the call's responder. Values become JSON
 * text through the body overloads; errors are sent as reject text. Handlers answer before they
 * return, except check_for_updates, which moves the responder into a task on the command runtime.
 * Arguments are read in the order written, so when several are bad only the first is reported.
 */
#include "dispatch.hpp"

#include <exception>
#include <string_view>
#include <unordered_map>

#include "args.hpp"
#include "commands/filesystem.hpp"
#include "commands/updater.hpp"
#include "commands/window_bounds.hpp"
#include "watcher.hpp"

namespace zunta {

namespace {

namespace fs = commands::filesystem;
using args::extract_command_argument;
using shell::Invocation;
using shell::Responder;

// Reply bodies, each written once straight into text.
std::string body(const fs::FileNode& v) { return fs::to_json_text(v); }
std::string body(const std::vector<fs::SearchResult>& v) { return fs::to_json_text(v); }
std::string body(const fs::FolderScanResult& v) { return fs::to_json_text(v); }
std::string body(const std::string& v) { return args::write_json_string(v); }
// No value gives a bare null, while an empty string gives a quoted empty string, so the page can
// tell the two apart.
std::string body(const std::optional<std::string>& v) { return v ? args::write_json_string(*v) : "null"; }
// The object is put together by hand, so the version must go through body to be quoted and
// escaped. The string overloads have to stay above this one to be found.
std::string body(const fs::SaveOutcome& v) {
    return std::string("{\"saved\":") + (v.saved ? "true" : "false") + ",\"version\":" + body(v.version) + "}";
}
std::string body(const commands::window::WindowBounds& v) { return args::write_json(commands::window::to_json(v)); }
std::string body(const std::optional<commands::updater::ReleasesJson>& v) {
    return v ? args::write_json(commands::updater::to_json(*v)) : "null";
}

// Success carries no value here but still needs an answer, so it resolves with the JSON text null.
void respond(Responder& r, const Status& s) {
    if (s)
        r.resolve("null");
    else
        r.reject_text(s.error());
}

// A new reply type needs its body overload above this template. The call depends on T, so an
// overload declared further down would be found only in the namespaces that belong to T, not in
// this one.
template <class T>
void respond(Responder& r, const Result<T>& s) {
    if (s)
        r.resolve(body(s.value()));
    else
        r.reject_text(s.error());
}

// Reads one argument into `var`, or answers with its error and leaves the
// handler; later arguments are not read.
#define ZUNTA_ARG(var, Kind, key)                                                               \
    auto var##_arg = extract_command_argument<args::Kind>(inv.command, key, inv.payload);      \
    if (!var##_arg) {                                                                          \
        inv.responder.reject_text(var##_arg.error());                                          \
        return;                                                                                \
    }                                                                                          \
    auto& var = var##_arg.value()

// On null the call has already been rejected, so the handler must stop without answering again. An
// invalid app handle is treated like a state that was not registered.
fs::ArchiveExtractionState* archive_state(Invocation& inv) {
    auto* state = inv.app.valid() ? inv.app.state<fs::ArchiveExtractionState>() : nullptr;
    if (!state)
        inv.responder.reject_text("state not managed for field `state` on command `" + inv.command +
                                  "`: the state must be registered before the command is used");
    return state;
}

// Returns as soon as the task is spawned. The responder moves into the task, so nothing after the
// spawn may answer through inv.
void check_for_updates(Invocation& inv) {
    // Answers from the command runtime; the responder hands the reply to the
    // GTK thread and drops it if the page is gone by then.
    inv.app.command_runtime().spawn([responder = std::move(inv.responder)]() mutable {
        // The task is not covered by the try block in dispatch_command, which may have returned by
        // the time this runs. Exceptions are therefore turned into rejections here, or the page
        // would wait for an answer that does not come.
        try {
            // A server answer outside 200-299 arrives as nullopt and resolves as null; only a
            // failed check rejects.
            respond(responder, commands::updater::check_for_updates());
        } catch (const std::exception& e) {
            responder.reject_text(e.what());
        } catch (...) {
            responder.reject_text("the update check failed");
        }
    });
}

using Handler = void (*)(Invocation&);

// The map is built on the first call and only read afterwards. Its keys are views of string
// literals, which live as long as the program; a key made from a temporary string would dangle.
// The lambdas must capture nothing, since only then do they convert to the plain function pointer
// Handler.
const std::unordered_map<std::string_view, Handler>& table() {
    static const std::unordered_map<std::string_view, Handler> t = {
        {"read_directory_tree",
         [](Invocation& inv) {
             // The macro also declares path_arg, and path is a reference to the value inside it,
             // valid until the handler returns.
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::read_directory_tree(path));
         }},
        {"read_directory_tree_filtered",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             ZUNTA_ARG(exts, TextList, "allowedExtensions");
             ZUNTA_ARG(empty, OptionalFlag, "showEmptyFolders");
             respond(inv.responder, fs::read_directory_tree_filtered(path, exts, empty));
         }},
        {"read_directory_tree_with_hidden",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             ZUNTA_ARG(exts, TextList, "allowedExtensions");
             ZUNTA_ARG(empty, OptionalFlag, "showEmptyFolders");
             respond(inv.responder, fs::read_directory_tree_with_hidden(path, exts, empty));
         }},
        {"scan_folder_file_types",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::scan_folder_file_types(path));
         }},
        {"search_files",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             ZUNTA_ARG(query, Text, "query");
             ZUNTA_ARG(options, Options, "options");
             respond(inv.responder, fs::search_files(path, query, options));
         }},
        {"create_file",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::create_file(path));
         }},
        {"create_directory",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::create_directory(path));
         }},
        {"rename_path",
         [](Invocation& inv) {
             // The quoted key is the name the page sends, so changing it breaks the callers; the
             // local name matters only inside the handler.
             ZUNTA_ARG(old_path, Text, "oldPath");
             ZUNTA_ARG(new_path, Text, "newPath");
             respond(inv.responder, fs::rename_path(old_path, new_path));
         }},
        {"delete_path",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::delete_path(path));
         }},
        {"start_watching",
         [](Invocation& inv) {
             ZUNTA_ARG(path, OwnedText, "path");
             ZUNTA_ARG(id, OwnedText, "watcherId");
             // The label comes from the invocation, not from the payload, so a page can only
             // manage watches of its own window. Two windows may use the same id, and starting a
             // pair of label and id again replaces its earlier watcher. The whole folder tree is
             // walked before the answer goes out.
             respond(inv.responder, watcher::start_watching(inv.app, inv.window_label, path, id));
         }},
        {"stop_watching",
         [](Invocation& inv) {
             ZUNTA_ARG(id, OwnedText, "watcherId");
             // An id that is not being watched still resolves, so stopping twice does no harm.
             respond(inv.responder, watcher::stop_watching(inv.app, inv.window_label, id));
         }},
        {"read_file_content",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::read_file_content(path));
         }},
        {"file_version",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::file_version(path));
         }},
        {"read_file_encoding",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             respond(inv.responder, fs::read_file_encoding(path));
         }},
        {"write_file_content",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             ZUNTA_ARG(content, Text, "content");
             // With an expected version the reply says whether it was written.
             ZUNTA_ARG(expected, OptionalText, "expectedVersion");
             // This asks whether a version was given, not what it says; without one, the file is
             // written with no comparison requested.
             if (expected)
                 respond(inv.responder, fs::write_file_content_checked(path, content, *expected));
             else
                 respond(inv.responder, fs::write_file_content(path, content));
         }},
        {"read_file_base64",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             ZUNTA_ARG(max_bytes, OptionalNumber, "maxBytes");
             respond(inv.responder, fs::read_file_base64(path, max_bytes));
         }},
        {"resolve_inside",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "path");
             ZUNTA_ARG(root, Text, "root");
             respond(inv.responder, fs::resolve_inside(path, root));
         }},
        {"extract_archive",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "archivePath");
             // The path is read first, so a bad archivePath is reported even when the state is not
             // registered.
             if (auto* state = archive_state(inv)) respond(inv.responder, fs::extract_archive(path, *state));
         }},
        {"cleanup_archive",
         [](Invocation& inv) {
             ZUNTA_ARG(path, Text, "archivePath");
             if (auto* state = archive_state(inv)) respond(inv.responder, fs::cleanup_archive(path, *state));
         }},
        {"cleanup_all_archives",
         [](Invocation& inv) {
             if (auto* state = archive_state(inv)) respond(inv.responder, fs::cleanup_all_archives(*state));
         }},
        {"set_window_bounds",
         [](Invocation& inv) {
             // Numbers are passed on unchecked because apply_bounds limits them: a width of -20
             // ends up as 1. All six arguments are read before the window is touched, so a bad
             // minHeight leaves it as it was.
             ZUNTA_ARG(width, Number, "width");
             ZUNTA_ARG(height, Number, "height");
             ZUNTA_ARG(center, Flag, "center");
             ZUNTA_ARG(maximized, Flag, "maximized");
             ZUNTA_ARG(min_width, Number, "minWidth");
             ZUNTA_ARG(min_height, Number, "minHeight");
             respond(inv.responder, commands::window::set_window_bounds(inv.app, width, height, center, maximized,
                                                                        min_width, min_height));
         }},
        {"get_window_bounds",
         [](Invocation& inv) { respond(inv.responder, commands::window::get_window_bounds(inv.app)); }},
        {"check_for_updates", check_for_updates},
    };
    return t;
}

#undef ZUNTA_ARG

}  // namespace

bool dispatch_command(Invocation& inv) {
    const auto& t = table();
    auto it = t.find(inv.command);
    if (it == t.end()) return false;
    try {
        // Errors returned as values are answered inside the handler by respond; the catch clauses
        // below are for exceptions only.
        it->second(inv);
    } catch (const std::exception& e) {
        // A handler that throws still answers, with what went wrong.
        inv.responder.reject_text(e.what());
    } catch (...) {
        inv.responder.reject_text("command " + inv.command + " failed");
    }
    // True means the name was found, even if the handler rejected or threw. For check_for_updates
    // the answer may still be on its way.
    return true;
}

}  // namespace zunta

// Native dialogs: file and folder choosers and message boxes. They never
// block the event loop: each answers its call when the user has answered it.
#include <gtk/gtk.h>
#include <sys/stat.h>

#include "core.hpp"
#include "zunta/shell/plugins.hpp"
#include "scripted.hpp"
#include "support.hpp"

namespace zunta::shell {

namespace {

// The result may be null when the calling window is gone; the dialog then opens without a parent.
GtkWindow* parent_of(const Invocation& inv) {
    Window* w = inv.app.get_window(inv.window_label);
    return w ? w->gtk_window() : nullptr;
}

// The shell's texts in the interface's language, as the page handed them.
std::string shell_text(const Invocation& inv, const std::string& key, const char* fallback) {
    // The fallback serves when there is no core to ask.
    AppCore* core = inv.app.core();
    return core ? core->text(key, fallback) : std::string(fallback);
}

bool is_dir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

#ifdef ZUNTA_TEST_HOOKS
// Hands the command and its arguments to the scripted answers; a byte payload has no JSON and is
// passed as null.
std::optional<Json> queued_answer(const Invocation& inv) {
    return take_scripted_answer(inv.command, inv.payload.is_bytes ? Json(nullptr) : inv.payload.json);
}
#endif

// ---- File and folder choosers ---------------------------------------------

struct Chooser {
    // Moved here from the invocation, because the answer comes long after the command has
    // returned.
    Responder responder;
    bool multiple = false;
};

// Takes ownership of the Chooser made in show_chooser and frees it on return, so this must run
// once per dialog.
void chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<Chooser> chooser(static_cast<Chooser*>(data));
    Json answer = nullptr;
    // Any other response, such as cancelling or closing, leaves the answer null.
    if (response == GTK_RESPONSE_ACCEPT) {
        GtkFileChooser* fc = GTK_FILE_CHOOSER(dialog);
        if (chooser->multiple) {
            // With multiple set the answer is a list even for a single file; without it, a plain
            // string.
            answer = Json::array();
            GSList* names = gtk_file_chooser_get_filenames(fc);
            for (GSList* n = names; n; n = n->next) answer.push_back(static_cast<const char*>(n->data));
            g_slist_free_full(names, g_free);
        } else if (gchar* name = gtk_file_chooser_get_filename(fc)) {
            answer = name;
            g_free(name);
        }
    }
    chooser->responder.resolve_json(answer);
    // Drops the reference that show_chooser got when it created the dialog and left to this
    // handler.
    g_object_unref(dialog);
}

// "*.[mM][dD]": extensions match whatever their case.
std::string extension_pattern(const std::string& ext) {
    // "*" stands for every file, so it must not become "*.*", which would hide names without a
    // dot.
    if (ext == "*") return "*";
    std::string p = "*.";
    for (unsigned char c : ext) {
        // Only ASCII letters get a two-case class: "mp3" becomes "*.[mM][pP]3". Bytes of other
        // UTF-8 characters pass through unchanged.
        if (g_ascii_isalpha(c)) {
            p += '[';
            p += static_cast<char>(g_ascii_tolower(c));
            p += static_cast<char>(g_ascii_toupper(c));
            p += ']';
        } else if (c == '[' || c == ']' || c == '*' || c == '?') {
            // Inside brackets a glob character stands for itself, so "a?" gives "*.[aA][?]" and
            // matches a real question mark.
            p += '[';
            p += static_cast<char>(c);
            p += ']';
        } else {
            p += static_cast<char>(c);
        }
    }
    return p;
}

// Missing filters are fine and add nothing. A malformed one stops the loop with an error, and the
// caller then discards the whole chooser along with any filters already added.
Status add_filters(const Invocation& inv, GtkFileChooser* fc, const Json& options) {
    const Json* filters = support::member(options, "filters");
    if (!filters) return ok_status();
    if (!filters->is_array()) return fail(support::invalid_args(inv, "filters", "expected a list of filters"));
    for (const Json& f : *filters) {
        const Json* name = support::member(f, "name");
        const Json* exts = support::member(f, "extensions");
        if (!name || !name->is_string() || !exts || !exts->is_array())
            return fail(support::invalid_args(inv, "filters", "each filter needs a name and a list of extensions"));
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, name->get_ref<const std::string&>().c_str());
        for (const Json& e : *exts)
            if (e.is_string()) gtk_file_filter_add_pattern(filter, extension_pattern(e.get<std::string>()).c_str());
        // The chooser takes over the new filter's floating reference, so there is nothing to unref
        // here.
        gtk_file_chooser_add_filter(fc, filter);
    }
    return ok_status();
}

void show_chooser(Invocation& inv, bool save) {
    const Json* options_member = support::member(inv, "options");
    // Options that are missing or not an object count as empty, so every setting falls back to its
    // default.
    Json options = options_member && options_member->is_object() ? *options_member : Json::object();
    auto directory = support::optional_bool(inv, options, "directory");
    auto multiple = support::optional_bool(inv, options, "multiple");
    auto title = support::optional_string(inv, options, "title");
    auto default_path = support::optional_string(inv, options, "defaultPath");
    // The chain stops at the first bad option, so the responder is answered once, and nothing has
    // been created yet that would need freeing.
    if (!support::or_reject(inv.responder, directory) || !support::or_reject(inv.responder, multiple) ||
        !support::or_reject(inv.responder, title) || !support::or_reject(inv.responder, default_path))
        return;
    // Saving ignores the directory option, and likewise multiple below: GTK allows selecting
    // several entries only when opening.
    bool folder = !save && directory.value().value_or(false);
    GtkFileChooserAction action = save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                           : GTK_FILE_CHOOSER_ACTION_OPEN;
    std::string default_title = save     ? shell_text(inv, "dialog.saveFile", "Save File")
                                : folder ? shell_text(inv, "dialog.openFolder", "Open Folder")
                                         : shell_text(inv, "dialog.openFile", "Open File");
    // Without texts from the page the buttons keep GTK's own labels.
    std::string accept = shell_text(inv, save ? "dialog.save" : folder ? "dialog.select" : "dialog.open", "");
    std::string cancel = shell_text(inv, "cancel", "");
    // A null label tells GTK to use its own, which is why an empty text is turned into null.
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        title.value() ? title.value()->c_str() : default_title.c_str(), parent_of(inv), action,
        accept.empty() ? nullptr : accept.c_str(), cancel.empty() ? nullptr : cancel.c_str());
    GtkFileChooser* fc = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    bool many = !save && multiple.value().value_or(false);
    gtk_file_chooser_set_select_multiple(fc, many);
    // GTK then asks before the user picks the name of an existing file.
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    // No handler is connected yet, so this path must release the dialog itself. The responder has
    // not been moved and can still reject.
    if (auto s = add_filters(inv, fc, options); !s) {
        g_object_unref(native);
        inv.responder.reject_text(s.error());
        return;
    }
    if (default_path.value() && !default_path.value()->empty()) {
        const std::string& p = *default_path.value();
        // An existing folder is where the chooser opens. Any other path is split: saving
        // "/home/u/notes.md" starts in "/home/u", if that exists, with "notes.md" filled in.
        if (is_dir(p)) {
            gtk_file_chooser_set_current_folder(fc, p.c_str());
        } else {
            gchar* dir = g_path_get_dirname(p.c_str());
            gchar* base = g_path_get_basename(p.c_str());
            if (g_path_is_absolute(p.c_str()) && is_dir(dir)) gtk_file_chooser_set_current_folder(fc, dir);
            // When saving, a bare "notes.md" still fills in the name, though its folder part "."
            // is ignored. When opening, a relative path has no effect.
            if (save)
                gtk_file_chooser_set_current_name(fc, base);
            else if (g_path_is_absolute(p.c_str()))
                gtk_file_chooser_set_filename(fc, p.c_str());
            g_free(dir);
            g_free(base);
        }
    }
    // From here the responder belongs to the Chooser, and inv.responder must not be used again.
    auto* chooser = new Chooser{std::move(inv.responder), many};
    g_signal_connect(native, "response", G_CALLBACK(chooser_response), chooser);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// ---- Message boxes --------------------------------------------------------

enum class Buttons { Ok, OkCancel, YesNo };

// Shared by two signal handlers: the response handler records the choice, and the destroy handler
// sends the answer and frees the box. Every way of closing thus gives one answer.
struct MessageBox {
    Responder responder;
    Buttons buttons;
    bool accepted = false;
};

void message_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* box = static_cast<MessageBox*>(data);
    // Cancel, No and closing the dialog all count as not accepted.
    box->accepted = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
    // This runs message_destroyed, which frees box, so box must not be touched afterwards.
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Also reached when the dialog goes with its window, unanswered.
void message_destroyed(GtkWidget*, gpointer data) {
    std::unique_ptr<MessageBox> box(static_cast<MessageBox*>(data));
    // A plain message resolves to null however it was closed; the two questions resolve to true or
    // false.
    if (box->buttons == Buttons::Ok)
        box->responder.resolve("null");
    else
        box->responder.resolve_json(Json(box->accepted));
}

// Checks every argument before building the dialog, so a rejected call leaves no widget behind.
// The answer comes later, from message_destroyed.
void show_message(Invocation& inv, Buttons buttons) {
    auto message = support::required_string(inv, "message");
    if (!message) {
        inv.responder.reject_text(message.error());
        return;
    }
    const Json& args = inv.payload.json;
    auto title = support::optional_string(inv, args, "title");
    auto kind = support::optional_string(inv, args, "kind");
    auto ok_label = support::optional_string(inv, args, "okLabel");
    auto cancel_label = support::optional_string(inv, args, "cancelLabel");
    if (!support::or_reject(inv.responder, title) || !support::or_reject(inv.responder, kind) ||
        !support::or_reject(inv.responder, ok_label) || !support::or_reject(inv.responder, cancel_label))
        return;
    // A missing or unknown kind keeps the information style.
    GtkMessageType type = GTK_MESSAGE_INFO;
    if (kind.value() == std::optional<std::string>("warning")) type = GTK_MESSAGE_WARNING;
    if (kind.value() == std::optional<std::string>("error")) type = GTK_MESSAGE_ERROR;

    GtkWindow* parent = parent_of(inv);
    // The message is passed through "%s" so that a percent sign in it is not read as a format. No
    // stock buttons are asked for, since they are added below with their own labels.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               type, GTK_BUTTONS_NONE, "%s", message.value().c_str());
    std::string window_title = title.value() ? *title.value() : inv.app.context().config.product_name;
    gtk_window_set_title(GTK_WINDOW(dialog), window_title.c_str());
    // The label from the call comes first, then the page's text for the key, then the English
    // fallback, whose underscore marks the keyboard mnemonic.
    auto label = [&inv](const std::optional<std::string>& given, const char* key, const char* fallback) {
        return given ? *given : shell_text(inv, key, fallback);
    };
    auto add = [dialog](const std::string& text, GtkResponseType response) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), text.c_str(), response);
    };
    switch (buttons) {
        case Buttons::Ok:
            add(label(ok_label.value(), "ok", "_OK"), GTK_RESPONSE_OK);
            break;
        case Buttons::OkCancel:
            // Buttons appear in the order they are added, so the refusing one goes before the
            // accepting one.
            add(label(cancel_label.value(), "cancel", "_Cancel"), GTK_RESPONSE_CANCEL);
            add(label(ok_label.value(), "ok", "_OK"), GTK_RESPONSE_OK);
            break;
        case Buttons::YesNo:
            add(label(cancel_label.value(), "no", "_No"), GTK_RESPONSE_NO);
            add(label(ok_label.value(), "yes", "_Yes"), GTK_RESPONSE_YES);
            break;
    }
    auto* box = new MessageBox{std::move(inv.responder), buttons};
    g_signal_connect(dialog, "response", G_CALLBACK(message_response), box);
    // Needed besides the response handler: if the parent window goes first, there is no response,
    // and the call would otherwise stay unanswered and the box would leak.
    g_signal_connect(dialog, "destroy", G_CALLBACK(message_destroyed), box);
    gtk_widget_show(dialog);
}

class DialogPlugin final : public Plugin {
public:
    std::string name() const override { return "dialog"; }

    // Returns false only for commands that are not its own. True means the call is taken, though
    // its answer may still wait for the user.
    bool handle(const std::string& command, Invocation& inv, const GrantScopes&) override {
        if (command != "open" && command != "save" && command != "confirm" && command != "ask" && command != "message")
            return false;
#ifdef ZUNTA_TEST_HOOKS
        // A scripted answer replaces the dialog, so nothing is shown. A message still resolves to
        // null, as the real box does.
        if (auto queued = queued_answer(inv)) {
            inv.responder.resolve_json(command == "message" ? Json(nullptr) : *queued);
            return true;
        }
#endif
        if (command == "open")
            show_chooser(inv, false);
        else if (command == "save")
            show_chooser(inv, true);
        else if (command == "confirm")
            show_message(inv, Buttons::OkCancel);
        else if (command == "ask")
            show_message(inv, Buttons::YesNo);
        else
            show_message(inv, Buttons::Ok);
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace zunta::shell

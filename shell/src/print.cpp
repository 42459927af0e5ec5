// Printing: the system print dialog, parented to the window whose page asked.
#include "scripted.hpp"
#include "window_impl.hpp"

namespace zunta::shell {

namespace {

constexpr const char* kPrintMessage = "zuntaPrint";
// The handler lives in a script world of its own, which only the script below
// enters, and that only in the top frame: no document frame (sandboxed or
// not, nested or not) can reach it, since none can see it.
constexpr const char* kPrintWorld = "zunta-print";

// The engine drops window.print() on a page under automation, so the page's
// call is handed to the shell instead: one road for the user and for tests.
// The page's own world asks by an event on its document, which a frame of
// another origin cannot reach.
constexpr const char* kPageScript =
    "(function () {\n"
    "  var request = function () { document.dispatchEvent(new Event('zunta-print-request')); };\n"
    "  window.print = function print() { request(); };\n"
    "})();\n";

constexpr const char* kWorldScript =
    "(function () {\n"
    "  var handler = window.webkit.messageHandlers.zuntaPrint;\n"
    "  document.addEventListener('zunta-print-request', function () { handler.postMessage(null); }, true);\n"
    "})();\n";

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer) {
    g_printerr("printing failed: %s\n", error ? error->message : "unknown error");
}

void on_print_finished(WebKitPrintOperation* operation, gpointer) { g_object_unref(operation); }

// Holds the operation until it has printed; "finished" lets it go.
void keep_until_finished(WebKitPrintOperation* operation) {
    g_object_ref(operation);
    g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), nullptr);
    g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), nullptr);
}

#ifdef ZUNTA_TEST_HOOKS
// A scripted answer {"printToFile": "/absolute/file.pdf"} prints the page to
// that PDF file without a dialog; any other answer is a cancelled dialog.
void print_scripted(WebKitPrintOperation* operation, const Json& answer) {
    const Json* target = answer.is_object() && answer.contains("printToFile") ? &answer["printToFile"] : nullptr;
    if (!target || !target->is_string()) return;
    gchar* uri = g_filename_to_uri(target->get_ref<const std::string&>().c_str(), nullptr, nullptr);
    if (!uri) {
        g_printerr("printing failed: the scripted output file is not an absolute path\n");
        return;
    }
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The file printer is known by its translated name.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    keep_until_finished(operation);
    webkit_print_operation_print(operation);
}
#endif

}  // namespace

void WindowImpl::install_print(WebKitUserContentManager* content) {
    webkit_user_content_manager_register_script_message_handler_in_world(content, kPrintMessage, kPrintWorld);
    g_signal_connect(content, "script-message-received::zuntaPrint",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
                         auto* w = static_cast<WindowImpl*>(self);
                         if (w->destroyed || !w->view_) return;
                         WebKitPrintOperation* operation = webkit_print_operation_new(w->view_);
                         w->print(operation);
                         g_object_unref(operation);
                     }),
                     this);
    WebKitUserScript* page = webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, page);
    webkit_user_script_unref(page);
    WebKitUserScript* world =
        webkit_user_script_new_for_world(kWorldScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kPrintWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, world);
    webkit_user_script_unref(world);
}

void WindowImpl::print(WebKitPrintOperation* operation) {
    // One print dialog per window at a time.
    if (printing_ || destroyed) return;
#ifdef ZUNTA_TEST_HOOKS
    if (auto answer = take_scripted_answer("print", Json{{"label", config_.label}})) {
        print_scripted(operation, *answer);
        return;
    }
#endif
    printing_ = true;
    AppCore* core = core_;
    std::string label = config_.label;
    keep_until_finished(operation);
    // Runs its own loop until the user answers; the page goes on meanwhile.
    if (webkit_print_operation_run_dialog(operation, GTK_WINDOW(window_)) != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
        g_object_unref(operation);
    // The window may have closed while the dialog was open.
    if (core->find_window(label) == this) printing_ = false;
}

gboolean WindowImpl::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
    static_cast<WindowImpl*>(self)->print(operation);
    return TRUE;
}

}  // namespace zunta::shell

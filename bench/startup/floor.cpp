// The floor of the start-up benchmark: the least a WebKitGTK program does to
// run a page script, a window with one view loading a blank page from a
// custom scheme. It reports the time its page's script begins like the
// program's probe does (ZUNTA_TEST_READY_FILE) and then exits.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

static const char kPage[] =
    "<!doctype html><html><head><meta charset=utf-8><title>floor</title>"
    "<script>window.webkit.messageHandlers.zuntaReady.postMessage(0);</script></head><body></body></html>";

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    bool sandbox = g_strcmp0(g_getenv("FLOOR_SANDBOX"), "0") != 0;
    WebKitWebContext* context = webkit_web_context_new();
    if (sandbox) webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "floor");
    webkit_web_context_register_uri_scheme(
        context, "floor",
        [](WebKitURISchemeRequest* request, gpointer) {
            GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
            webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
            g_object_unref(stream);
        },
        nullptr, nullptr);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "zuntaReady");
    g_signal_connect(content, "script-message-received::zuntaReady",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
                         std::string stamp = std::to_string(g_get_monotonic_time()) + "\n";
                         if (const char* file = g_getenv("ZUNTA_TEST_READY_FILE"))
                             g_file_set_contents(file, stamp.c_str(), -1, nullptr);
                         gtk_main_quit();
                     }),
                     nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 520, 800);
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/index.html");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "core.hpp"
#include "zunta/shell/window.hpp"

namespace zunta::shell {

class WindowImpl final : public Window {
public:
    WindowImpl(AppCore* core, WindowConfig config);
    ~WindowImpl() override;

    // Builds the GTK window and its view and starts loading the page.
    Status create();

    const std::string& label() const override { return config_.label; }
    GtkWindow* gtk_window() const override { return GTK_WINDOW(window_); }
    WebKitWebView* web_view() const override { return view_; }

    Result<double> scale_factor() const override;
    Result<PhysicalSize> outer_size() const override;
    Result<PhysicalSize> inner_size() const override;
    Result<PhysicalPosition> outer_position() const override;
    Result<PhysicalPosition> inner_position() const override;
    Result<bool> is_maximized() const override;
    Result<bool> is_minimized() const override;
    Result<bool> is_visible() const override;
    Result<bool> is_focused() const override;
    Result<bool> is_decorated() const override;
    Result<bool> is_resizable() const override;
    Result<bool> is_fullscreen() const override;
    Result<std::string> title() const override;

    Status set_min_size(double width, double height) override;
    Status set_size(double width, double height) override;
    Status center() override;
    Status maximize() override;
    Status unmaximize() override;
    Status toggle_maximize() override;
    Status minimize() override;
    Status show() override;
    Status hide() override;
    Status set_focus() override;
    Status start_dragging() override;
    Status close() override;
    Status reload_page() override;
    Result<bool> take_close_request() override;
    Status set_icon(const std::vector<uint8_t>& rgba, int width, int height) override;
    Status set_background(const std::string& color) override;
    void set_icon_list(const std::vector<Icon>& icons);
    void emit(const std::string& event, const Json& payload) override;

    // GTK thread: calls the page's event function with the JSON text.
    void dispatch_to_page(const std::string& event, const std::string& payload_json);

    bool closing = false;
    bool destroyed = false;

    // The window system asks to close the window (its close button, Alt+F4,
    // the taskbar): the page is asked first, as its own close button would.
    void ask_page_to_close();

private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static void on_view_close(WebKitWebView*, gpointer self);
    static gboolean on_close_unanswered(gpointer self);
    static void on_close_dialog_response(GtkDialog*, gint response, gpointer self);
    void ask_close_natively();
    void paint_background(const GdkRGBA& color);
    GtkCssProvider* background_css_ = nullptr;
    void stop_asking_to_close();

    // Printing (print.cpp): window.print() of the page, and the engine's own
    // print requests, open the print dialog on this window.
    void install_print(WebKitUserContentManager* content);
    void print(WebKitPrintOperation* operation);
    static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self);

    bool keeps_page(WebKitNavigationAction* action, const char* uri) const;
    void apply_geometry_hints();
    int scale() const;

    AppCore* core_;
    WindowConfig config_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::optional<PhysicalPosition> last_position_;
    std::optional<PhysicalSize> last_size_;
    // The size last asked of the window system (logical pixels) until a
    // configure event reports it: the resize is asynchronous.
    std::optional<std::pair<int, int>> requested_size_;
    bool printing_ = false;
    // Once our page has committed, its top frame stays on it; only a reload
    // the page asked for through the shell may replace it.
    bool page_loaded_ = false;
    bool reload_requested_ = false;
    // A close request the page has not yet taken, and the shell's own
    // question when the page did not take it in time.
    guint close_answer_timer_ = 0;
    GtkWidget* close_dialog_ = nullptr;
};

}  // namespace zunta::shell

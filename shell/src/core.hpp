#pragma once
// The shell's internals, shared by its source files only.
#include <gdk/gdk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "zunta/shell/app.hpp"
#include "zunta/shell/plugin.hpp"

namespace zunta::shell {

class WindowImpl;

// The scheme the page is served from, and its origin as requests carry it.
inline constexpr const char* kAssetScheme = "zunta";
inline constexpr const char* kCommandScheme = "ipc";
inline constexpr const char* kAppOrigin = "zunta://localhost";

class AppCore {
public:
    Context context;
    StateRegistry states;
    std::vector<std::unique_ptr<Plugin>> plugins;
    CommandHandler handler;
    std::vector<WindowEventHandler> window_handlers;
    SetupHook setup;
    bool automation = false;
    RunCallback run_callback;

    WebKitWebContext* web_context = nullptr;
    // Ordered by label; a window leaves the map when it is destroyed.
    std::map<std::string, std::unique_ptr<WindowImpl>> windows;

    std::once_flag command_runtime_once;
    std::unique_ptr<Runtime> command_runtime;

    int exit_code = 0;
    bool exit_requested = false;
    bool loop_running = false;
    bool main_view_handed_to_automation = false;

    AppHandle handle() { return AppHandle(this); }

    Status init_web_context();
    Result<Window*> create_window(const WindowConfig& config);
    WindowImpl* window_for_view(WebKitWebView* view) const;
    WindowImpl* find_window(const std::string& label) const;

    void window_event(WindowImpl& window, WindowEventKind kind);
    // The close itself: window-event handlers run, then the window goes.
    void request_close(WindowImpl& window);
    void window_destroyed(const std::string& label);
    void request_exit(std::optional<int> code);

    void emit_to(const std::string& label, const std::string& event, const Json& payload);
    void emit_all(const std::string& event, const Json& payload);

    // Scheme handlers (GTK thread).
    void serve_asset_request(WebKitURISchemeRequest* request);
    // Interface files as decoded once asked for, at most the table's decoded size (27 MB): a
    // long document starts seven workers from one 1.9 MB script, and decoding and handing it out
    // seven times in the window's thread held the engine's frames for 150 to 300 ms.
    std::map<std::string, std::pair<std::shared_ptr<GBytes>, std::string>> decoded_assets;
    void handle_command_request(WebKitURISchemeRequest* request);

    // The shell's own texts as the page last handed them, by key; the
    // fallback (English) stands until then.
    std::map<std::string, std::string> texts;
    std::string text(const std::string& key, const char* fallback) const;
    // The page's background colour, as last kept (also by an earlier run).
    std::optional<GdkRGBA> window_background();
    void keep_window_background(const GdkRGBA& color);

    WebKitWebView* view_for_automation();
    std::string page_url(const std::string& url) const;
    std::vector<std::string> page_scripts() const;

private:
    bool background_read_ = false;
    std::optional<GdkRGBA> background_;
};

// Answers a kept request on the GTK thread with a JSON body.
void finish_command_request(WebKitURISchemeRequest* request, int status, const std::string& body);
std::string percent_decode_component(std::string_view text);
// Sets the engine to paint on the CPU where the GL it would paint with is software only.
void choose_painting();

}  // namespace zunta::shell

/*
 * Builds and runs a GTK application whose windows show WebKit pages served from the application's
 * own assets. Builder collects plugins, handlers and settings; its build moves them into an
 * AppCore and sets up the web context before it initialises the plugins. App::run then creates the
 * configured windows, calls the setup hook, sends Ready, runs the GTK loop and ends the process.
 * AppCore holds the shared state: the window map, the plugin list, the served assets and the exit
 * flags. AppHandle is a thin pointer to that core, and its run_on_main hands work to the default
 * main context.
 */
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core.hpp"
#include "zunta/shell/plugins.hpp"
#include "window_impl.hpp"
#include "zunta/shell/fatal.hpp"

namespace zunta::shell {

namespace {

// "fr_CA.UTF-8" -> "fr-CA"; "C" and "POSIX" name no language.
std::vector<std::string> preferred_languages() {
    std::vector<std::string> out;
    // GLib lists a locale in several spellings, so different entries can end as the same tag. The
    // names "fr_CA.UTF-8", "fr_CA", "fr", "C" give "fr-CA" and "fr": the second is dropped as a
    // duplicate, and the order of preference stays.
    for (const char* const* name = g_get_language_names(); name && *name; ++name) {
        std::string tag(*name);
        tag = tag.substr(0, tag.find_first_of(".@"));
        if (tag.empty() || tag == "C" || tag == "POSIX") continue;
        std::replace(tag.begin(), tag.end(), '_', '-');
        if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
    }
    return out;
}

// The engine measures its web process every 30 s against a limit of at most 3 GiB, made for a
// browser's many processes, and past a third of it gives memory back there and then: caches,
// compiled code, a collection, all in the window's thread. A long document rendering takes the
// window's one process to about 2 GiB for a while, and each such measure held the window for
// 0.1 to 0.5 s. The window's process may use the machine's memory; the engine's watch of the
// system's free memory still has it give memory back when the machine runs short.
//
// The measure itself reads /proc/self/smaps in the window's thread, 35 to 110 ms once the process
// has thousands of mappings, while its own threads' allocations hold the lock the read waits on:
// every 30 s a scroll or a render stalled for it. Against a limit of the whole machine's memory
// it is taken every ten minutes.
constexpr double WEB_PROCESS_MEASURE_SECONDS = 600;

// Gives the physical memory in MiB, or 0 when the system does not tell, which the caller takes as
// "leave the engine's defaults". For example, 4194304 pages of 4096 bytes give 16384.
guint web_process_memory_limit_mib() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    // Both factors are widened first, as the product in bytes can overflow a 32-bit long. The
    // division then comes before the clamp, so the clamp compares MiB with the range of guint.
    unsigned long long bytes = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page);
    return static_cast<guint>(std::min<unsigned long long>(bytes / (1024 * 1024), G_MAXUINT));
}

// Joins the two parts with one separator, so "/data" and "demo" give "/data/demo". The string from
// GLib belongs to us, hence the copy and the g_free.
std::string user_dir(const char* base, const std::string& identifier) {
    char* path = g_build_filename(base, identifier.c_str(), nullptr);
    std::string out(path);
    g_free(path);
    return out;
}

}  // namespace

// ---- AppCore ---------------------------------------------------------------

Status AppCore::init_web_context() {
    std::string data = user_dir(g_get_user_data_dir(), context.config.identifier);
    std::string cache = user_dir(g_get_user_cache_dir(), context.config.identifier);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    // A limit of 0 is no usable value, so the limit and the interval are set together or not at
    // all.
    if (guint limit = web_process_memory_limit_mib(); limit > 0) {
        webkit_memory_pressure_settings_set_memory_limit(pressure, limit);
        webkit_memory_pressure_settings_set_poll_interval(pressure, WEB_PROCESS_MEASURE_SECONDS);
    }
    // Both settings are handed over while the context is constructed. The context keeps its own
    // reference to the manager and its own copy of the pressure settings, so ours are released
    // right after, before the check for failure.
    web_context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                  "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    g_object_unref(manager);
    if (!web_context) return fail("the web context could not be created");

    // This has to come before the first web view, since a web process that is already running does
    // not change its sandbox.
    webkit_web_context_set_sandbox_enabled(web_context, TRUE);
    webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    auto languages = preferred_languages();
    if (!languages.empty()) {
        // The list borrows its pointers from the strings in languages, so that vector has to
        // outlive the call below. The closing null marks the end of the list.
        std::vector<const char*> list;
        for (const auto& l : languages) list.push_back(l.c_str());
        list.push_back(nullptr);
        webkit_web_context_set_preferred_languages(web_context, list.data());
    }

    // Pages live under the asset scheme, so a request to the command scheme goes to another
    // origin. Registered as CORS-enabled, the scheme can take such requests; registered as secure,
    // it does not count as mixed content.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    for (const char* scheme : {kAssetScheme, kCommandScheme}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
    // The context gets a plain pointer to this core and no ownership. The core must therefore stay
    // at its address for as long as requests can arrive.
    webkit_web_context_register_uri_scheme(
        web_context, kAssetScheme,
        [](WebKitURISchemeRequest* request, gpointer self) { static_cast<AppCore*>(self)->serve_asset_request(request); },
        this, nullptr);
    webkit_web_context_register_uri_scheme(
        web_context, kCommandScheme,
        [](WebKitURISchemeRequest* request, gpointer self) {
            static_cast<AppCore*>(self)->handle_command_request(request);
        },
        this, nullptr);

    if (automation) {
        webkit_web_context_set_automation_allowed(web_context, TRUE);
        // The session arrives only once a client connects, so its name and its "create-web-view"
        // handler are set from inside this signal.
        g_signal_connect(
            web_context, "automation-started",
            G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                auto* core = static_cast<AppCore*>(self);
                WebKitApplicationInfo* info = webkit_application_info_new();
                webkit_application_info_set_name(info, core->context.config.product_name.c_str());
                webkit_automation_session_set_application_info(session, info);
                webkit_application_info_unref(info);
                g_signal_connect(session, "create-web-view",
                                 G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                                     return static_cast<AppCore*>(self)->view_for_automation();
                                 }),
                                 core);
            }),
            this);
    }
    return ok_status();
}

// Returns null when no window could be created. A window made here goes through create_window like
// the others, so it is in the window map and follows the same close and exit path.
WebKitWebView* AppCore::view_for_automation() {
    // The session's first browsing context is the main window; every later
    // one is a further window of ours.
    if (!main_view_handed_to_automation && !context.config.windows.empty()) {
        // Set before the lookup, so the main window is offered once at most. If it is already
        // gone, this call and the later ones fall through to a new window.
        main_view_handed_to_automation = true;
        if (WindowImpl* main = find_window(context.config.windows.front().label)) return main->web_view();
    }
    WindowConfig config = context.config.windows.empty() ? WindowConfig{} : context.config.windows.front();
    // Named like the further windows the page opens, so the same grants apply.
    for (gint64 ms = g_get_real_time() / 1000;; ++ms) {
        // The clock gives a first guess and the loop counts up until the label is free: with
        // "zunta-5000" taken, the next try is "zunta-5001".
        config.label = "zunta-" + std::to_string(ms);
        if (!find_window(config.label)) break;
    }
    // The copied configuration may belong to a window that starts hidden.
    config.visible = true;
    auto created = create_window(config);
    return created ? created.value()->web_view() : nullptr;
}

// Leaves a full asset URL alone and puts anything else under the host "localhost". Leading slashes
// are dropped first, so "/docs/a.html" and "docs/a.html" give the same URL, and an empty string
// gives the root.
std::string AppCore::page_url(const std::string& url) const {
    if (url.rfind(std::string(kAssetScheme) + "://", 0) == 0) return url;
    std::string path = url;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return std::string(kAssetScheme) + "://localhost/" + path;
}

// The scripts follow the order of the plugin list, so those of the built-in plugins come before
// the application's.
std::vector<std::string> AppCore::page_scripts() const {
    std::vector<std::string> out;
    for (const auto& plugin : plugins)
        for (auto& script : plugin->page_scripts()) out.push_back(std::move(script));
    return out;
}

// Labels are the keys of the window map and must be unique and not empty. The returned pointer is
// borrowed: the map owns the window until window_destroyed takes it out.
Result<Window*> AppCore::create_window(const WindowConfig& config) {
    if (config.label.empty()) return fail("a window needs a label");
    if (find_window(config.label)) return fail("a window with label `" + config.label + "` already exists");
    std::string scheme_prefix = std::string(kAssetScheme) + ":";
    // A colon anywhere counts as a sign of a scheme, so "docs/a:b.html" is refused too unless it
    // is written as a full asset URL.
    if (config.url.find(':') != std::string::npos && config.url.rfind(scheme_prefix, 0) != 0)
        return fail("a window can only load the application's own pages");
    auto window = std::make_unique<WindowImpl>(this, config);
    WindowImpl* raw = window.get();
    // The window enters the map before create runs, so a lookup by label already finds it during
    // creation. A failure has to take the entry out again, or the label would stay taken.
    windows.emplace(config.label, std::move(window));
    if (auto status = raw->create(); !status) {
        windows.erase(config.label);
        return fail(status.error());
    }
    return static_cast<Window*>(raw);
}

WindowImpl* AppCore::window_for_view(WebKitWebView* view) const {
    // Without this test a null view would match a window whose own view is null.
    if (!view) return nullptr;
    for (const auto& [label, window] : windows)
        if (window->web_view() == view) return window.get();
    return nullptr;
}

WindowImpl* AppCore::find_window(const std::string& label) const {
    auto it = windows.find(label);
    return it == windows.end() ? nullptr : it->second.get();
}

// Handlers run in the order they were registered, on the caller's thread, and get the window by
// reference.
void AppCore::window_event(WindowImpl& window, WindowEventKind kind) {
    WindowEvent event{kind, handle()};
    for (auto& h : window_handlers) h(window, event);
}

void AppCore::request_close(WindowImpl& window) {
    // The closing flag makes a second request do nothing, such as one made by a handler of the
    // event below.
    if (window.closing || window.destroyed) return;
    window.closing = true;
    window_event(window, WindowEventKind::CloseRequested);
    // A handler may already have destroyed the window, so the flag is read again after the event.
    // The object can still be read then because window_destroyed leaves its deletion to an idle
    // callback.
    if (!window.destroyed) gtk_widget_destroy(GTK_WIDGET(window.gtk_window()));
}

void AppCore::window_destroyed(const std::string& label) {
    auto it = windows.find(label);
    if (it == windows.end()) return;
    // Sent while the window is still in the map, so a handler can look it up by its label.
    window_event(*it->second, WindowEventKind::Destroyed);
    // The GTK window is going away with its view; drop our record of it later
    // so nothing of this signal's caller runs on a deleted object.
    WindowImpl* doomed = it->second.release();
    // The release above has to come first; erasing an entry that still owned the window would
    // delete it here.
    windows.erase(it);
    g_idle_add(
        [](gpointer p) -> gboolean {
            delete static_cast<WindowImpl*>(p);
            return G_SOURCE_REMOVE;
        },
        doomed);
    // The last window to go ends the application. No code is passed, so exit_code keeps its value.
    if (windows.empty()) request_exit(std::nullopt);
}

// Only the first call counts; later ones return at once, even with another code. The flag is set
// before the events go out, so a plugin that asks for an exit while handling one does not start a
// second round.
void AppCore::request_exit(std::optional<int> code) {
    if (exit_requested) return;
    exit_requested = true;
    if (code) exit_code = *code;
    RunEvent event{RunEventKind::ExitRequested, code};
    for (auto& plugin : plugins) plugin->on_run_event(handle(), event);
    if (run_callback) run_callback(handle(), event);
    // Before the loop has started there is nothing to quit. App::run checks exit_requested itself
    // and then never enters the loop.
    if (loop_running) gtk_main_quit();
}

void AppCore::emit_to(const std::string& label, const std::string& event, const Json& payload) {
    // Serialised on the calling thread, because the payload is only a reference and may be gone
    // when the delivery runs. The closure holds copies of the label, the event name and the text.
    std::string json = payload.dump();
    auto deliver = [this, label, event, json = std::move(json)] {
        // The window is looked up at delivery, not when the event was sent, so one that has closed
        // in between is skipped.
        if (WindowImpl* w = find_window(label)) w->dispatch_to_page(event, json);
    };
    // A caller that owns the default main context delivers before this returns; otherwise the
    // closure goes through run_on_main.
    if (g_main_context_is_owner(g_main_context_default()))
        deliver();
    else
        handle().run_on_main(std::move(deliver));
}

void AppCore::emit_all(const std::string& event, const Json& payload) {
    std::string json = payload.dump();
    auto deliver = [this, event, json = std::move(json)] {
        // Goes over the windows present at delivery, which may differ from those open when the
        // event was sent.
        for (auto& [label, w] : windows) w->dispatch_to_page(event, json);
    };
    if (g_main_context_is_owner(g_main_context_default()))
        deliver();
    else
        handle().run_on_main(std::move(deliver));
}

void AppCore::serve_asset_request(WebKitURISchemeRequest* request) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::string key = path ? path : "/";
    GBytes* bytes = nullptr;
    std::string content_type;
    // The cache key is the path as requested, not the asset it led to, so "/" and "/index.html"
    // are two entries even when they serve the same file.
    if (auto kept = decoded_assets.find(key); kept != decoded_assets.end()) {
        bytes = g_bytes_ref(kept->second.first.get());
        content_type = kept->second.second;
    } else {
        auto asset = context.assets ? serve_asset(*context.assets, key) : std::nullopt;
        if (!asset) {
            GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such asset");
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        // The string itself goes on the heap, not just its contents: a short string keeps its
        // characters inside the object, and GBytes points straight at them. The free function
        // deletes the string with the last reference.
        auto* bytes_owner = new std::string(std::move(asset->bytes));
        bytes = g_bytes_new_with_free_func(bytes_owner->data(), bytes_owner->size(),
                                           [](gpointer p) { delete static_cast<std::string*>(p); }, bytes_owner);
        content_type = std::move(asset->content_type);
        // The map takes a reference of its own, which the shared_ptr gives back through
        // g_bytes_unref. The local reference is dropped at the end, as it is for a cached asset.
        decoded_assets.emplace(key, std::make_pair(std::shared_ptr<GBytes>(g_bytes_ref(bytes), g_bytes_unref), content_type));
    }
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    // The page's own fetches read the type from the headers.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    // The response takes over the headers, which is why they are not released below with the other
    // objects.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// ---- AppHandle -------------------------------------------------------------

const StateRegistry& AppHandle::registry() const { return core_->states; }

Window* AppHandle::get_window(const std::string& label) const { return core_->find_window(label); }

// The pointers are borrowed from the window map and hold only until their windows are destroyed.
std::vector<Window*> AppHandle::windows() const {
    std::vector<Window*> out;
    for (auto& [label, w] : core_->windows) out.push_back(w.get());
    return out;
}

Result<Window*> AppHandle::create_window(const WindowConfig& config) const { return core_->create_window(config); }

void AppHandle::emit(const std::string& event, const Json& payload) const { core_->emit_all(event, payload); }

void AppHandle::emit_to(const std::string& label, const std::string& event, const Json& payload) const {
    core_->emit_to(label, event, payload);
}

void AppHandle::run_on_main(std::function<void()> fn) const {
    auto* task = new std::function<void()>(std::move(fn));
    // The function runs before this returns if the caller already owns the default main context;
    // otherwise it waits for the loop. The last argument deletes the task once it has run.
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            (*static_cast<std::function<void()>*>(p))();
            return G_SOURCE_REMOVE;
        },
        task, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

Runtime& AppHandle::command_runtime() const {
    // The runtime is created on first use. Threads that arrive together wait for the one creating
    // it, and then share it.
    std::call_once(core_->command_runtime_once,
                   [core = core_] { core->command_runtime = std::make_unique<Runtime>("command-runtime"); });
    return *core_->command_runtime;
}

const Context& AppHandle::context() const { return core_->context; }

void AppHandle::exit(int code) const {
    // The closure captures the core's pointer and not this handle, which may be gone by the time
    // it runs.
    AppCore* core = core_;
    run_on_main([core, code] { core->request_exit(code); });
}

// ---- App -------------------------------------------------------------------

App::App(std::unique_ptr<AppCore> core) : core_(std::move(core)) {}
App::~App() = default;

AppHandle App::handle() const { return AppHandle(core_.get()); }

// Does not return: it ends in _exit with the code kept in the core. A window or a setup hook that
// fails is fatal, and both come before Ready, so plugins hear Ready with the configured windows
// already created.
void App::run(RunCallback callback) {
    AppCore* core = core_.get();
    core->run_callback = std::move(callback);
    AppHandle app = core->handle();

    for (const auto& config : core->context.config.windows) {
        auto created = core->create_window(config);
        if (!created) fatal("Failed to setup app: " + created.error());
    }
    if (core->setup) {
        if (auto status = core->setup(app); !status) fatal("Failed to setup app: " + status.error());
    }
    RunEvent ready{RunEventKind::Ready, std::nullopt};
    for (auto& plugin : core->plugins) plugin->on_run_event(app, ready);
    if (core->run_callback) core->run_callback(app, ready);

    if (!core->exit_requested) {
        // With no window open, nothing would ever end the loop, so the exit is requested here.
        // That sets exit_requested, which is why it is tested again before gtk_main.
        if (core->windows.empty()) core->request_exit(std::nullopt);
        core->loop_running = true;
        if (!core->exit_requested) gtk_main();
        core->loop_running = false;
    }

    RunEvent exit_event{RunEventKind::Exit, std::nullopt};
    for (auto& plugin : core->plugins) plugin->on_run_event(app, exit_event);
    if (core->run_callback) core->run_callback(app, exit_event);

    // The process ends here; threads and tables go with it.
    std::fflush(stdout);
    // _exit does not flush the stdio buffers as a normal exit would, so pending output would be
    // lost without these calls.
    std::fflush(stderr);
    ::_exit(core->exit_code);
}

// ---- Builder ---------------------------------------------------------------

Builder::Builder() = default;
Builder::~Builder() = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

// Handlers add up with each call, whereas invoke_handler and setup replace what was set before.
Builder& Builder::on_window_event(WindowEventHandler handler) {
    window_handlers_.push_back(std::move(handler));
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::automation(bool enabled) {
    automation_ = enabled;
    return *this;
}

// Moves the collected parts out of the builder, so it serves for one build; a second would lack
// the application's plugins and handlers.
Result<std::unique_ptr<App>> Builder::build(Context context) {
    // The window class ("zunta", "Zunta") follows the product, not the file the
    // program was started from: the desktop entry's StartupWMClass names it.
    g_set_prgname(context.config.product_name.c_str());
    if (!gtk_init_check(nullptr, nullptr)) return fail("failed to initialise GTK: cannot open display");
    auto core = std::make_unique<AppCore>();
    core->context = std::move(context);
    core->states = std::move(states_);
    // The built-in plugins come first, then the application's in its order.
    core->plugins.push_back(make_window_plugin());
    core->plugins.push_back(make_webview_plugin());
    core->plugins.push_back(make_event_plugin());
    core->plugins.push_back(make_app_plugin());
    for (auto& plugin : plugins_) core->plugins.push_back(std::move(plugin));
    plugins_.clear();
    core->handler = std::move(handler_);
    core->window_handlers = std::move(window_handlers_);
    core->setup = std::move(setup_);
    core->automation = automation_;
    choose_painting();
    if (auto status = core->init_web_context(); !status) return fail(status.error());
    if (core->context.assets) core->context.assets->setup();
    // The handle keeps a plain pointer to the core. It stays valid after the move into App below,
    // as only the ownership moves and not the object.
    AppHandle app(core.get());
    for (auto& plugin : core->plugins) plugin->initialize(app, core->states);
    return std::unique_ptr<App>(new App(std::move(core)));
}

}  // namespace zunta::shell

#pragma once
// The application: event loop, windows, the two URI schemes, the command
// channel, events, managed state, plugins and the command runtime.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zunta/shell/assets.hpp"
#include "zunta/shell/grants.hpp"
#include "zunta/shell/invocation.hpp"
#include "zunta/shell/json.hpp"
#include "zunta/shell/result.hpp"
#include "zunta/shell/runtime.hpp"
#include "zunta/shell/state.hpp"
#include "zunta/shell/window.hpp"

namespace zunta::shell {

class AppCore;  // the shell's internals
class Plugin;

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;  // names the per-user data folder
    std::vector<WindowConfig> windows;
};

struct Icon {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct PackageInfo {
    std::string name;
    int major = 0, minor = 0, patch = 0;
    std::string authors;
    std::string description;
    std::string package_name;
};

struct Context {
    AppConfig config;
    std::unique_ptr<AssetProvider> assets;
    std::vector<Icon> window_icons;  // every window carries them, the window system picks a size
    PackageInfo package;
    GrantAuthority grants;
};

enum class WindowEventKind { CloseRequested, Destroyed, Moved, Resized, Focused, Unfocused, PageLoadStarted };

enum class RunEventKind { Ready, ExitRequested, Exit };

struct RunEvent {
    RunEventKind kind;
    std::optional<int> exit_code;  // for ExitRequested
};

// A cheap, copyable reference to the running application.
class AppHandle {
public:
    AppHandle() = default;
    explicit AppHandle(AppCore* core) : core_(core) {}

    template <class T>
    T* state() const {
        return registry().template get<T>();
    }

    // GTK thread only.
    Window* get_window(const std::string& label) const;
    std::vector<Window*> windows() const;
    Result<Window*> create_window(const WindowConfig& config) const;

    // Any thread. The payload goes to the page as JSON, never pasted into script.
    void emit(const std::string& event, const Json& payload) const;
    void emit_to(const std::string& label, const std::string& event, const Json& payload) const;

    // Any thread: runs fn on the GTK thread.
    void run_on_main(std::function<void()> fn) const;

    // Created on first use; lives until the process ends.
    Runtime& command_runtime() const;

    const Context& context() const;
    void exit(int code) const;

    bool valid() const { return core_ != nullptr; }
    AppCore* core() const { return core_; }

private:
    const StateRegistry& registry() const;
    AppCore* core_ = nullptr;
};

struct WindowEvent {
    WindowEventKind kind;
    AppHandle app;  // the application the window belongs to
};

struct Invocation {
    std::string command;
    Payload payload;
    std::string window_label;  // from the request's web view, never from the page
    AppHandle app;
    Responder responder;
};

using CommandHandler = std::function<bool(Invocation&)>;  // false: unknown command
using WindowEventHandler = std::function<void(Window&, const WindowEvent&)>;
using SetupHook = std::function<Status(AppHandle)>;
using RunCallback = std::function<void(AppHandle, const RunEvent&)>;

class App {
public:
    ~App();
    AppHandle handle() const;
    // Runs the event loop on the calling thread until the last window is gone,
    // then ends the process with the exit status.
    [[noreturn]] void run(RunCallback callback);

private:
    friend class Builder;
    explicit App(std::unique_ptr<AppCore> core);
    std::unique_ptr<AppCore> core_;
};

class Builder {
public:
    Builder();
    ~Builder();

    Builder& plugin(std::unique_ptr<Plugin> plugin);
    template <class T>
    Builder& manage(std::shared_ptr<T> value) {
        states_.manage<T>(std::move(value));
        return *this;
    }
    Builder& invoke_handler(CommandHandler handler);
    Builder& on_window_event(WindowEventHandler handler);
    Builder& setup(SetupHook hook);
    // Lets a WebDriver session control every window (development and test builds).
    Builder& automation(bool enabled);

    Result<std::unique_ptr<App>> build(Context context);

private:
    StateRegistry states_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    CommandHandler handler_;
    std::vector<WindowEventHandler> window_handlers_;
    SetupHook setup_;
    bool automation_ = false;
};

}  // namespace zunta::shell

/*
 * Puts the application together and runs it until the process ends. run registers plugins, shared
 * states, the command dispatcher and event handlers on a builder, has build_context create the
 * context on a separate thread, then builds the app and enters the event loop. The two states
 * registered here are the ones that command handlers and window events later look up by type. A
 * failure during start-up ends the process with a message.
 */
#include "program.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "commands/filesystem.hpp"
#include "dispatch.hpp"
#include "watcher.hpp"
#include "zunta/config/config.hpp"
#include "zunta/shell/analytics.hpp"
#include "zunta/shell/fatal.hpp"
#include "zunta/shell/os_error.hpp"
#include "zunta/shell/plugin.hpp"
#include "zunta/shell/plugins.hpp"

#ifndef ZUNTA_ANALYTICS_KEY
#define ZUNTA_ANALYTICS_KEY ""
#endif
#ifndef ZUNTA_ANALYTICS_ENDPOINT
#define ZUNTA_ANALYTICS_ENDPOINT ""
#endif

namespace zunta {

namespace {

shell::AnalyticsSettings analytics_settings() {
    shell::AnalyticsSettings settings;
    settings.key = ZUNTA_ANALYTICS_KEY;
    settings.endpoint = ZUNTA_ANALYTICS_ENDPOINT;
    settings.app_version = config::kVersion;
#ifdef ZUNTA_TEST_HOOKS
    // Lets the end-to-end tests point the client at a sink on 127.0.0.1.
    if (const char* key = std::getenv("ZUNTA_TEST_ANALYTICS_KEY")) settings.key = key;
    if (const char* endpoint = std::getenv("ZUNTA_TEST_ANALYTICS_ENDPOINT")) settings.endpoint = endpoint;
    // atol gives 0 for text that is not a number, and the floor lifts it: "abc" and "3" both give
    // 10 ms, "250" gives 250 ms.
    if (const char* ms = std::getenv("ZUNTA_TEST_ANALYTICS_INTERVAL_MS"))
        settings.interval = std::chrono::milliseconds(std::max(10L, std::atol(ms)));
#endif
    return settings;
}

// Lives on the stack of build_context, which joins the thread before leaving, so the thread's
// pointer to it stays valid. An empty context after the join means the assembly failed.
struct ContextJob {
    config::EmbeddedAssetTable table;
    std::optional<shell::Context> context;
};

// The caught exceptions end the thread normally and leave the context empty, which is how
// build_context learns of the failure.
void* context_thread(void* arg) {
    auto* job = static_cast<ContextJob*>(arg);
    shell::set_thread_name("context");
    try {
        job->context = config::context_thread_main(std::move(job->table));
    } catch (const shell::Panic&) {
        // Reported by the thread itself.
    } catch (const std::exception& e) {
        shell::write_panic_report(e.what(), std::source_location::current());
    }
    return nullptr;
}

// Runs the context assembly on a thread of its own with an 8 MiB stack and
// waits for it.
shell::Context build_context(config::EmbeddedAssetTable table) {
    ContextJob job{std::move(table), std::nullopt};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 8u << 20);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, context_thread, &job);
    pthread_attr_destroy(&attr);
    // pthread_create returns its error code instead of setting errno, so the text is made from rc.
    if (rc != 0)
        shell::fatal("unable to create thread with 8MiB stack: " + os_error_text(rc));
    pthread_join(thread, nullptr);
    if (!job.context) {
        std::fputs("error: the generated application context panicked during its creation\n", stderr);
        // _exit does not flush stdio buffers, so the message is flushed by hand first.
        std::fflush(stderr);
        ::_exit(101);
    }
    return std::move(*job.context);
}

}  // namespace

Status setup_application(shell::AppHandle app) {
    shell::track_usage(app, "app_started");
    return ok_status();
}

void handle_run_event(shell::AppHandle app, const shell::RunEvent& event) {
    if (event.kind != shell::RunEventKind::Exit) return;
    // The event is recorded before the flush so that the flush can include it.
    shell::track_usage(app, "app_exited");
    shell::flush_usage(app);
}

void run(shell::Runtime& main_runtime, AssetTableFactory assets, RunOptions options) {
    shell::Builder builder;
    builder.plugin(shell::make_analytics_plugin(analytics_settings(), main_runtime));
    builder.plugin(shell::make_opener_plugin());
    builder.plugin(shell::make_dialog_plugin());
    builder.plugin(shell::make_fs_plugin());
    builder.plugin(shell::make_shell_plugin());
    builder.manage(std::make_shared<watcher::WatcherState>());
    builder.manage(std::make_shared<commands::filesystem::ArchiveExtractionState>());
    builder.invoke_handler(dispatch_command);
    // The window is ignored: a close request from any window starts the cleanup of the shared
    // archive state.
    builder.on_window_event([](shell::Window&, const shell::WindowEvent& event) {
        if (event.kind != shell::WindowEventKind::CloseRequested) return;
        if (auto* archives = event.app.state<commands::filesystem::ArchiveExtractionState>())
            commands::filesystem::cleanup_archives_on_close(*archives);
    });
    // Stopping joins the threads of each watcher, so they have ended by the time this handler
    // returns.
    builder.on_window_event([](shell::Window& window, const shell::WindowEvent& event) {
        // A closed window or a reloaded page has no use for its watches.
        if (event.kind == shell::WindowEventKind::Destroyed || event.kind == shell::WindowEventKind::PageLoadStarted)
            watcher::stop_window_watchers(event.app, window.label());
    });
    builder.setup(setup_application);
    builder.automation(options.automation);

    shell::Context context = build_context(assets());

    auto app = builder.build(std::move(context));
    if (!app) shell::fatal("error while running the application: " + app.error());
    // The event loop must not come back, because run is declared [[noreturn]].
    app.value()->run(handle_run_event);
}

}  // namespace zunta

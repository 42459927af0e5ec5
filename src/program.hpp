#pragma once
// Start-up and shut-down of the program.
#include "zunta/config/assets.hpp"
#include "zunta/shell/app.hpp"
#include "zunta/shell/runtime.hpp"

namespace zunta {

struct RunOptions {
    bool automation = false;  // started by a WebDriver session (--automation)
};

// Builds the embedded asset table; the program passes the one linked into it.
using AssetTableFactory = config::EmbeddedAssetTable (*)();

// Configures the shell, builds the context on its own thread, and runs the
// event loop on the calling (first) thread until the process ends.
[[noreturn]] void run(shell::Runtime& main_runtime, AssetTableFactory assets, RunOptions options);

// Set-up hook: "app_started". Every window carries the icon list from its creation.
Status setup_application(shell::AppHandle app);
// Run callback: on exit, "app_exited" and the final flush.
void handle_run_event(shell::AppHandle app, const shell::RunEvent& event);

}  // namespace zunta

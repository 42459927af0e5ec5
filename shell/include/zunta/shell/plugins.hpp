#pragma once
// The shell's built-in plugins and the ones the application registers.
#include <memory>

#include "zunta/shell/plugin.hpp"

namespace zunta::shell {

// Built in: every application gets these.
std::unique_ptr<Plugin> make_window_plugin();
std::unique_ptr<Plugin> make_webview_plugin();
std::unique_ptr<Plugin> make_event_plugin();
std::unique_ptr<Plugin> make_app_plugin();

// Registered by the application.
std::unique_ptr<Plugin> make_opener_plugin();
std::unique_ptr<Plugin> make_dialog_plugin();
std::unique_ptr<Plugin> make_fs_plugin();
std::unique_ptr<Plugin> make_shell_plugin();

}  // namespace zunta::shell

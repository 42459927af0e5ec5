#pragma once
// The compiled-in application configuration and its assembly into the
// context the shell runs with.
#include <string_view>

#include "zunta/config/assets.hpp"
#include "zunta/config/version.hpp"
#include "zunta/shell/app.hpp"

namespace zunta::config {

inline constexpr std::string_view kProductName = "zunta";
inline constexpr std::string_view kIdentifier = "com.quibe.zunta";

shell::WindowConfig main_window_config();
shell::AppConfig app_config();
shell::PackageInfo package_metadata();

// 32 by 32 RGBA, rows top to bottom: the icon of every window made without one.
shell::Icon default_window_icon();
// The 512 by 512 RGBA PNG that the main window carries once set up.
std::string_view window_icon_png();

// Takes the asset table and boxes it behind the shell's asset interface.
shell::Context build_app_context(EmbeddedAssetTable table);
// Body of the context creation thread.
shell::Context context_thread_main(EmbeddedAssetTable table);

}  // namespace zunta::config

#pragma once
// The compiled-in application configuration and its assembly into the
// context the shell runs with.
#include <string_view>
#include <vector>

#include "zunta/config/assets.hpp"
#include "zunta/config/version.hpp"
#include "zunta/shell/app.hpp"

namespace zunta::config {

inline constexpr std::string_view kProductName = "zunta";
inline constexpr std::string_view kIdentifier = "com.quibe.zunta";

shell::WindowConfig main_window_config();
shell::AppConfig app_config();
shell::PackageInfo package_metadata();

// The logo from 16 by 16 to 256 by 256, smallest first, as RGBA rows top to
// bottom: the icon list of every window.
std::vector<shell::Icon> window_icons();

// Takes the asset table and boxes it behind the shell's asset interface.
shell::Context build_app_context(EmbeddedAssetTable table);
// Body of the context creation thread.
shell::Context context_thread_main(EmbeddedAssetTable table);

}  // namespace zunta::config

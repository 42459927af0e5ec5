#pragma once
#include <string>

namespace zunta::shell {

// Whether the shell plugin's open command may hand this target to the desktop.
bool shell_open_allowed(const std::string& target);

}  // namespace zunta::shell

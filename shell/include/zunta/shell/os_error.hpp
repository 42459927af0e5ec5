#pragma once
#include <string>
#include <system_error>

namespace zunta {

// "No such file or directory (os error 2)", in English whatever the locale.
std::string os_error_text(int errnum);
std::string os_error_text(const std::error_code& ec);

}  // namespace zunta

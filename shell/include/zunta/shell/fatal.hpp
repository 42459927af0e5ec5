#pragma once
#include <source_location>
#include <string_view>

namespace zunta::shell {

// Writes "thread '<name>' panicked at <file>:<line>:\n<message>" to standard
// error and ends the process with status 101, cleaning nothing up.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

// Name used in fatal reports for the calling thread ("main" for the first one).
void set_thread_name(std::string_view name);

}  // namespace zunta::shell

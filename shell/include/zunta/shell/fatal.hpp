#pragma once
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zunta::shell {

// Writes "thread '<name>' panicked at <file>:<line>:\n<message>" to standard
// error and ends the process with status 101, cleaning nothing up.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

// Writes the same report, then throws Panic: the calling thread unwinds
// instead of ending the process, so whoever joins it can decide.
class Panic : public std::runtime_error {
public:
    explicit Panic(std::string message) : std::runtime_error(std::move(message)) {}
};
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());
void write_panic_report(std::string_view message, const std::source_location& where);

// Name used in fatal reports for the calling thread ("main" for the first one).
void set_thread_name(std::string_view name);

}  // namespace zunta::shell

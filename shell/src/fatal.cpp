/*
 * Reports a failure to standard error with the thread's name and source location, then either ends
 * the process or throws a Panic for a caller to catch. Both ways share one report writer, which
 * uses the name the failing thread gave itself earlier.
 */
#include "zunta/shell/fatal.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zunta::shell {

namespace {
thread_local std::string t_thread_name;

std::string current_thread_name() {
    if (!t_thread_name.empty()) return t_thread_name;
    // On Linux the first thread's id equals the process id, so it is known without a name set.
    if (static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid()) return "main";
    return "<unnamed>";
}
}  // namespace

void set_thread_name(std::string_view name) { t_thread_name = std::string(name); }

void write_panic_report(std::string_view message, const std::source_location& where) {
    std::string report = "thread '" + current_thread_name() + "' panicked at " + where.file_name() + ":" +
                         std::to_string(where.line()) + ":\n" + std::string(message) + "\n";
    // One write, so reports of two threads do not interleave.
    ssize_t ignored = ::write(STDERR_FILENO, report.data(), report.size());
    (void)ignored;
}

// _exit runs no destructors or exit handlers and flushes no stdio buffers, hence the flush of
// stdout by hand.
void fatal(std::string_view message, std::source_location where) {
    write_panic_report(message, where);
    std::fflush(stdout);
    ::_exit(101);
}

void panic(std::string_view message, std::source_location where) {
    write_panic_report(message, where);
    throw Panic(std::string(message));
}

}  // namespace zunta::shell

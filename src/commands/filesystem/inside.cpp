// Whether a path names a file inside a folder, decided on the real paths:
// symbolic links followed and "." and ".." steps gone, so a link or a
// spelled-out detour that leaves the folder is seen for what it is.
#include <limits.h>
#include <stdlib.h>

#include <cerrno>

#include "commands/filesystem.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::commands::filesystem {

namespace {

Result<std::string> real_path(const std::string& path) {
    if (path.empty() || path.front() != '/') return fail("Failed to read file: " + os_error_text(EINVAL));
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return fail("Failed to read file: " + os_error_text(errno));
    return std::string(resolved);
}

}  // namespace

Result<std::optional<std::string>> resolve_inside(const std::string& path, const std::string& root) {
    auto real = real_path(path);
    if (!real) return fail(real.error());
    // A folder that is gone holds nothing.
    auto real_root = real_path(root);
    if (!real_root) return std::optional<std::string>();
    const std::string prefix = real_root.value() == "/" ? "/" : real_root.value() + "/";
    const std::string& file = real.value();
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) return std::optional<std::string>();
    return std::optional<std::string>(file);
}

}  // namespace zunta::commands::filesystem

#pragma once
// Whole-file reading shared by the content commands and the search.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace zunta::commands::filesystem {

// Opens a regular file for reading without blocking on opening; gives the
// descriptor and its size, or -EISDIR for a folder, -EINVAL for anything
// else that is not a regular file (a FIFO or a device would block or never
// end), -errno when it cannot be opened.
int open_regular_file(const std::string& path, size_t& size);
// read(2), retried when interrupted.
ssize_t read_some(int fd, char* buf, size_t len);

// Reads the whole file into `out`. Returns 0 or an errno: EISDIR for a
// folder, EINVAL for anything but a regular file (a FIFO or a device would
// block or never end). Never blocks on opening.
int read_whole_file(const std::string& path, std::string& out);

// s.reserve(n), asking for huge pages when n is large: touching a large
// buffer page by page costs more than the copy itself.
void reserve_large(std::string& s, size_t n);

// Text of `bytes` taken as UTF-8, every invalid sequence replaced by U+FFFD
// per maximal subpart.
std::string utf8_lossy(std::string&& bytes);

}  // namespace zunta::commands::filesystem

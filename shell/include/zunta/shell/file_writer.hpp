#pragma once
// The one way the program replaces a file's bytes: the save of a document and
// the shell's text-file command both go through it.
#include <sys/stat.h>

#include <string>
#include <string_view>

namespace zunta::shell {

// Replaces the bytes of the file at `path` with `content`, or creates it.
// The old bytes are never lost to a failed write: the text goes to a
// temporary file beside the target, which then replaces it in one rename,
// keeping its mode, owner, group, extended attributes and ACLs. A symbolic
// link is written through to its target. Where no such replacement can be
// made (a file with several names, a folder without room for a new entry,
// attributes the new file cannot carry), the file is overwritten in place,
// but only once its new length is reserved on the disk, or a copy of the old
// bytes is kept to put back; when neither can be done, nothing is written.
// Returns 0 or the errno of the refusal. On success `written`, when given,
// is the file's status after the write.
int write_file_safely(const std::string& path, std::string_view content, struct stat* written = nullptr);

}  // namespace zunta::shell

#pragma once
// Handlers of the folder and file commands. Plain functions: typed arguments
// in, a value or the error text the page sees out. They never touch GTK.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/filesystem/types.hpp"
#include "common/guarded.hpp"
#include "zunta/shell/result.hpp"

namespace zunta::commands::filesystem {

// Trees.
Result<FileNode> read_directory_tree(const std::string& path);
Result<FileNode> read_directory_tree_filtered(const std::string& path, const std::vector<std::string>& allowed_extensions,
                                              std::optional<bool> show_empty_folders);
Result<FileNode> read_directory_tree_with_hidden(const std::string& path,
                                                 const std::vector<std::string>& allowed_extensions,
                                                 std::optional<bool> show_empty_folders);

// The unfiltered tree below `root`, as read_directory_tree builds it; also
// used for the tree of an extraction folder. Fails with "Failed to build tree".
Result<std::vector<FileNode>> build_tree(const std::string& root);

// Child order of every tree: folders and archives first, then by
// lower-cased name, byte by byte.
bool compare_file_nodes(const FileNode& a, const FileNode& b);

// Scan and search.
Result<FolderScanResult> scan_folder_file_types(const std::string& path);
Result<std::vector<SearchResult>> search_files(const std::string& path, const std::string& query,
                                               const SearchOptions& options);

// File and folder operations.
Status create_file(const std::string& path);
Status create_directory(const std::string& path);
Status rename_path(const std::string& old_path, const std::string& new_path);
Status delete_path(const std::string& path);

// Contents.
Result<std::string> read_file_content(const std::string& path);
// The encoding read_file_content reads the file in: "utf-8", "utf-16be" or
// "utf-16le"; none when the bytes are no UTF-8 and carry no UTF-16 mark, so
// the text holds replacement characters and a save could not give them back.
Result<std::optional<std::string>> read_file_encoding(const std::string& path);
Status write_file_content(const std::string& path, const std::string& content);

// What identifies the version of a file on disk, as a text the page keeps
// and hands back: device, inode, size and modification time to the
// nanosecond. Any write by another program changes one of them. Asked
// before a read, it is never newer than the text read.
// The version on disk now; none when the path names nothing.
Result<std::optional<std::string>> file_version(const std::string& path);
// A save that first checks the file is still at `expected` (an empty text
// skips the check). When it is not, nothing is written and `saved` is false
// with the version found (none for a file gone); otherwise `version` is the
// one just written.
struct SaveOutcome {
    bool saved = false;
    std::optional<std::string> version;
};
Result<SaveOutcome> write_file_content_checked(const std::string& path, const std::string& content,
                                               const std::string& expected);
// Files larger than `max_bytes` are refused unread, with kTooLargeToShow, the
// size and the limit: a picture for display is never read whole past it.
inline constexpr std::string_view kTooLargeToShow = "File too large to show: ";
Result<std::string> read_file_base64(const std::string& path, std::optional<double> max_bytes = std::nullopt);
// The same data URL already written as its JSON reply text (a quoted
// string), sparing a copy of a reply that can be hundreds of megabytes.
Result<std::string> read_file_base64_json(const std::string& path, std::optional<double> max_bytes = std::nullopt);

// The real path of `path` (links followed, no "." or ".." steps) when it
// lies below the real path of `root`; none when it lies elsewhere or the
// folder is gone. Fails as a read would when `path` is missing or relative.
Result<std::optional<std::string>> resolve_inside(const std::string& path, const std::string& root);

// Archives: archive path -> extraction folder.
struct ArchiveExtractionState {
    Guarded<std::map<std::string, std::string>> archives;
};

Result<FileNode> extract_archive(const std::string& archive_path, ArchiveExtractionState& state);
Status cleanup_archive(const std::string& archive_path, ArchiveExtractionState& state);
Status cleanup_all_archives(ArchiveExtractionState& state);
// Window-event handler body for a close request: forgets every archive and
// removes every extraction folder, ignoring errors, holding the lock throughout.
void cleanup_archives_on_close(ArchiveExtractionState& state);

}  // namespace zunta::commands::filesystem

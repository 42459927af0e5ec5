#pragma once
// The recursive walk of the scan and the search: depth first, a folder's
// entry before its contents, listing order, links not followed (only the
// root is resolved), every entry through is_visible_entry, invisible
// folders not entered, unreadable entries skipped.
#include <functional>
#include <string>
#include <string_view>

namespace zunta::commands::filesystem {

struct WalkEntry {
    const std::string& path;  // the root joined with the components below it
    std::string_view name;
    // Whether the entry is a regular file, links followed.
    bool is_regular_file() const;

    unsigned char d_type;  // as the listing gave it
};

// `visit` returns false to end the walk early.
void walk_visible(const std::string& root, const std::function<bool(const WalkEntry&)>& visit);

// The folder check of the scan and the search: exists and is a folder.
bool is_existing_folder(const std::string& path);

}  // namespace zunta::commands::filesystem

// Counts a folder's files by lower-cased extension, most frequent first.
#include <algorithm>
#include <unordered_map>

#include "commands/filesystem.hpp"
#include "commands/filesystem/names.hpp"
#include "commands/filesystem/walk.hpp"

namespace zunta::commands::filesystem {

Result<FolderScanResult> scan_folder_file_types(const std::string& path) {
    if (!is_existing_folder(path)) return fail("Directory does not exist");
    std::unordered_map<std::string, uint32_t> counts;
    ExtensionCache extensions;
    walk_visible(path, [&](const WalkEntry& e) {
        // Returning true keeps the walk going, so a skipped entry never ends the scan early.
        if (!e.is_regular_file()) return true;
        const std::string& lower = extensions.lower_extension(e.name);
        if (is_excluded_extension(lower)) return true;
        ++counts[lower];
        return true;
    });
    FolderScanResult result;
    result.extensions.reserve(counts.size());
    for (auto& [ext, count] : counts) result.extensions.push_back({ext, count});
    // The map yields its entries in no fixed order, so the sort alone puts the result in order.
    // With md 2, txt 5 and cpp 2, txt comes first; md and cpp compare equal and stay in whatever
    // order the map gave them.
    std::stable_sort(result.extensions.begin(), result.extensions.end(),
                     [](const ExtensionInfo& a, const ExtensionInfo& b) { return a.count > b.count; });
    return result;
}

}  // namespace zunta::commands::filesystem

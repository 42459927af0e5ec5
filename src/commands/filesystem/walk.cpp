#include "commands/filesystem/walk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "commands/filesystem/names.hpp"

namespace zunta::commands::filesystem {

namespace {

struct Walker {
    const std::function<bool(const WalkEntry&)>& visit;
    bool stopped = false;

    struct Item {
        std::string name;
        unsigned char type;
    };

    // Walks the contents of the folder at `path` (already visited).
    void walk_folder(const std::string& path) {
        DIR* d = ::opendir(path.c_str());
        if (!d) return;
        // Take the listing in one go so that no descriptor stays open while
        // descending: deep trees must not run out of them.
        std::vector<Item> items;
        while (dirent* e = ::readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
            items.push_back({n, e->d_type});
        }
        ::closedir(d);
        std::string child;
        for (auto& item : items) {
            child = join_path(path, item.name);
            if (!is_visible_entry(item.name, child)) continue;
            WalkEntry entry{child, item.name, item.type};
            if (!visit(entry)) {
                stopped = true;
                return;
            }
            bool is_dir = item.type == DT_DIR;
            if (item.type == DT_UNKNOWN) {
                struct stat st;
                is_dir = ::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            if (is_dir) {
                walk_folder(child);
                if (stopped) return;
            }
        }
    }
};

}  // namespace

bool WalkEntry::is_regular_file() const {
    if (d_type == DT_REG) return true;
    if (d_type != DT_LNK && d_type != DT_UNKNOWN) return false;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_existing_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void walk_visible(const std::string& root, const std::function<bool(const WalkEntry&)>& visit) {
    // The root's own name decides its visibility; a path without a final
    // name stands for itself.
    auto name = final_name(root);
    std::string_view root_name = name ? *name : std::string_view(root);
    if (!is_visible_entry(root_name, root)) return;
    WalkEntry entry{root, root_name, DT_DIR};
    Walker w{visit};
    if (!visit(entry)) return;
    w.walk_folder(root);
}

}  // namespace zunta::commands::filesystem

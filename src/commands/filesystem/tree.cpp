// The three tree builders. Each lists a folder, applies its own entry rules
// and sorts the kept children: containers first, then by lower-cased name.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "commands/filesystem.hpp"
#include "commands/filesystem/names.hpp"

namespace zunta::commands::filesystem {

namespace {

// One listed name, for a single use: map_entry moves both strings out into the node it builds.
struct Entry {
    std::string name;
    std::string path;
    bool is_dir;
};

// Device and inode together identify a folder whatever path led to it, which is how a link back to
// an ancestor is recognised.
struct DirId {
    dev_t dev;
    ino_t ino;
    bool operator==(const DirId& o) const { return dev == o.dev && ino == o.ino; }
};

enum class Mode { plain, filtered, hidden };

// Subfolders handed to other threads. A large tree is mostly listing and
// allocating, which one thread does at well under the kernel's pace. A
// handed-over folder that no thread has started yet is built by the folder
// that waits for it, so a wait never depends on a free thread.
class FolderTasks {
public:
    // Shared by the queue and the folder that waits for it. Whichever side flips `taken` first
    // does the work, so it runs at most once.
    struct Task {
        std::function<void()> work;
        std::atomic<bool> taken{false};
        std::atomic<bool> done{false};

        void run_or_wait() {
            // The acquire pairs with the release store in run(), so the waiter sees the finished
            // node once `done` reads true. If it is already true, the wait returns at once.
            if (!run()) done.wait(false, std::memory_order_acquire);
        }
        bool run() {
            if (taken.exchange(true, std::memory_order_acq_rel)) return false;
            work();
            // A task built by its waiting folder can stay in the queue long afterwards. Clearing
            // the function here drops its copy of the Builder early.
            work = nullptr;
            done.store(true, std::memory_order_release);
            done.notify_all();
            return true;
        }
    };

    explicit FolderTasks(unsigned threads) : max_threads_(threads) {}
    FolderTasks(const FolderTasks&) = delete;
    FolderTasks& operator=(const FolderTasks&) = delete;
    ~FolderTasks() {
        {
            // The flag changes under the mutex so that a worker which has just found nothing to do
            // cannot fall asleep between its check and the notification.
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }

    // Whether to hand over one more folder: two waiting per thread keep them
    // all busy, and past that a folder is cheaper built where it is found.
    bool wanted() const { return queued_.load(std::memory_order_relaxed) < 2 * max_threads_; }

    // Threads are started on demand: only when a task arrives, none is idle and the limit is not
    // reached. A small tree may therefore start none at all.
    std::shared_ptr<Task> hand_over(std::function<void()> work) {
        auto task = std::make_shared<Task>();
        task->work = std::move(work);
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(task);
            queued_.fetch_add(1, std::memory_order_relaxed);
            if (threads_.size() < max_threads_ && idle_ == 0) start_thread();
        }
        ready_.notify_one();
        return task;
    }

private:
    // Call with mutex_ held, since it changes threads_. The new thread blocks in serve() until
    // hand_over releases the lock.
    void start_thread() {
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            // No thread to be had: the waiting folders build their tasks.
        }
    }

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            --idle_;
            // The wait ends only on closing or on a non-empty queue, so an empty queue here means
            // closing. Tasks still queued at closing are popped first.
            if (queue_.empty()) return;
            auto task = std::move(queue_.front());
            queue_.pop_front();
            // A task counts as queued until a worker pops it, even if its waiting folder has
            // already built it.
            queued_.fetch_sub(1, std::memory_order_relaxed);
            // The work may hand over subfolders of its own, which locks mutex_ again; holding the
            // lock here would deadlock.
            lock.unlock();
            // Returns at once when the waiting folder has already taken the task.
            task->run();
            lock.lock();
        }
    }

    const unsigned max_threads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::shared_ptr<Task>> queue_;
    std::atomic<unsigned> queued_{0};
    std::vector<std::thread> threads_;
    unsigned idle_ = 0;
    bool closing_ = false;
};

// The settings and current position of one walk. Each handed-over task works on its own copy, so
// `ancestors` is never shared between threads, while `allowed` and `tasks` point to objects that
// must outlive all copies.
struct Builder {
    explicit Builder(Mode m, const std::unordered_set<std::string>* a = nullptr, bool empty = false)
        : mode(m), allowed(a), show_empty(empty) {}
    Mode mode;
    const std::unordered_set<std::string>* allowed = nullptr;
    bool show_empty = false;
    // Folders on the current path; a folder met again (a link to an
    // ancestor) is listed empty instead of being entered.
    std::vector<DirId> ancestors;
    // Null means the whole tree is built on the calling thread, as in build_tree.
    FolderTasks* tasks = nullptr;

    // Needs a non-null set, so only the filtered and hidden modes may call it.
    bool allowed_has(const std::string& e) const { return allowed->count(e) != 0; }
};

// `children` is set even when it stays empty. Callers dereference it without a check, and
// build_tree tells a folder from a leaf by it.
FileNode folder_node(std::string name, std::string path) {
    FileNode n;
    n.name = std::move(name);
    n.path = std::move(path);
    n.is_directory = true;
    n.children.emplace();
    return n;
}

FileNode file_leaf(std::string name, std::string path, bool archive, std::optional<std::string> ext) {
    FileNode n;
    n.name = std::move(name);
    n.path = std::move(path);
    n.is_archive = archive;
    n.extension = std::move(ext);
    return n;
}

std::optional<std::string> extension_as_found(std::string_view name) {
    auto e = extension_of(name);
    return e ? std::optional<std::string>(std::string(*e)) : std::nullopt;
}

// Byte order of two lower-cased names, a prefix first. An ASCII name is
// lower-cased on the fly; any other is passed already lower-cased.
bool lowered_less(std::string_view a, bool a_ascii, std::string_view b, bool b_ascii) {
    // Compares as unsigned bytes: 'B' (66) becomes 98 in an ASCII name, and the lead bytes of
    // non-ASCII characters sort after every ASCII letter.
    auto lower = [](char c, bool ascii) {
        return static_cast<unsigned char>(ascii && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = lower(a[i], a_ascii), cb = lower(b[i], b_ascii);
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

// Sorts small keys instead of the nodes, then moves each node once into its place. Names that
// differ only in case, such as "A" and "a", compare equal and keep their listing order.
void sort_children(std::vector<FileNode>& kids) {
    if (kids.size() < 2) return;
    // ASCII names are lower-cased while comparing; only the others need a
    // lower-cased copy.
    struct Keyed {
        bool container;
        bool ascii;
        std::string_view key;
        size_t index;
    };
    std::vector<std::string> lowered;
    std::vector<Keyed> keys;
    keys.reserve(kids.size());
    for (size_t i = 0; i < kids.size(); ++i) {
        bool container = kids[i].is_directory || kids[i].is_archive;
        if (is_ascii(kids[i].name)) {
            // The key is a view into the node's own name, so `kids` must stay untouched until the
            // sort is over.
            keys.push_back({container, true, kids[i].name, i});
        } else {
            keys.push_back({container, false, {}, i});
        }
    }
    // The keys view these strings, so the vector must not reallocate while it fills: a short
    // string keeps its text inside itself and would leave its view dangling.
    lowered.reserve(kids.size());
    for (auto& k : keys)
        if (!k.ascii) k.key = lowered.emplace_back(to_lower(kids[k.index].name));
    std::stable_sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.container != b.container) return a.container;
        return lowered_less(a.key, a.ascii, b.key, b.ascii);
    });
    std::vector<FileNode> sorted;
    sorted.reserve(kids.size());
    for (const auto& k : keys) sorted.push_back(std::move(kids[k.index]));
    kids = std::move(sorted);
}

// Lists `path` into entries with valid UTF-8 names, deciding folders by
// following links. False when the folder cannot be opened.
bool list_folder(const std::string& path, std::vector<Entry>& out, DirId& id) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return false;
    struct stat st;
    if (::fstat(::dirfd(d), &st) != 0) {
        ::closedir(d);
        return false;
    }
    // Read from the open handle, so the identity belongs to the folder actually being listed even
    // if the path is swapped meanwhile.
    id = {st.st_dev, st.st_ino};
    while (dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        std::string_view nv(name);
        if (!is_valid_utf8(nv)) continue;
        std::string full = join_path(path, nv);
        bool is_dir;
        if (e->d_type == DT_DIR) {
            is_dir = true;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat es;
            // stat follows the link: a link to a folder counts as a folder, while a broken link
            // fails here and is kept as a file.
            is_dir = ::stat(full.c_str(), &es) == 0 && S_ISDIR(es.st_mode);
        } else {
            is_dir = false;
        }
        out.push_back({std::string(nv), std::move(full), is_dir});
    }
    ::closedir(d);
    return true;
}

std::optional<FileNode> build_folder(Builder& b, std::string name, std::string path);

// Entry rules; nullopt drops the entry.
std::optional<FileNode> map_entry(Builder& b, Entry& e) {
    const bool dot = !e.name.empty() && e.name[0] == '.';
    // True for dot names other than env-like and ignore files. Plain mode drops every dot folder
    // regardless, while filtered mode applies this test to folders and files alike.
    const bool dot_special = dot && !is_env_like(e.name) && !is_ignore_file(e.name);
    switch (b.mode) {
        case Mode::plain: {
            if (e.is_dir) {
                if (dot) return std::nullopt;
                return build_folder(b, std::move(e.name), std::move(e.path));
            }
            if (dot_special) return std::nullopt;
            if (is_archive_file(e.name)) {
                // Taken before the call below, because the name is moved from there and the order
                // in which arguments are evaluated is not fixed.
                auto ext = extension_as_found(e.name);
                return file_leaf(std::move(e.name), std::move(e.path), true, std::move(ext));
            }
            auto ext = extension_as_found(e.name);
            if (ext && is_excluded_extension(*ext)) return std::nullopt;
            return file_leaf(std::move(e.name), std::move(e.path), false, std::move(ext));
        }
        case Mode::filtered: {
            if (dot_special) return std::nullopt;
            if (e.is_dir) {
                auto node = build_folder(b, std::move(e.name), std::move(e.path));
                // Pruning works from the bottom up: a folder whose only subfolder was dropped is
                // empty by now and goes too. A link back to an ancestor comes back empty and is
                // treated the same way.
                if (node && node->children->empty() && !b.show_empty) return std::nullopt;
                return node;
            }
            auto ext = extension_as_found(e.name);
            // Archives are kept whatever the allowed set holds.
            if (is_archive_file(e.name)) return file_leaf(std::move(e.name), std::move(e.path), true, std::move(ext));
            std::string lower = ext ? to_lower(*ext) : std::string();
            if (is_excluded_extension(lower)) return std::nullopt;
            // With "md" allowed, an extension "MD" matches through its lower-cased form but is
            // stored as found. With an empty set both lookups fail, so of the non-archive files
            // only ignore files without an extension remain.
            bool keep = (!b.allowed->empty() && b.allowed_has(lower)) ||
                        (lower.empty() && ((is_env_like(e.name) && b.allowed_has("env")) || is_ignore_file(e.name)));
            if (!keep) return std::nullopt;
            return file_leaf(std::move(e.name), std::move(e.path), false, std::move(ext));
        }
        case Mode::hidden: {
            if (e.is_dir) {
                auto node = build_folder(b, std::move(e.name), std::move(e.path));
                if (!node) return std::nullopt;
                // A dot folder is kept even when empty, and its children keep their own flags.
                if (dot) {
                    node->is_hidden = true;
                    return node;
                }
                const auto& kids = *node->children;
                if (kids.empty() && !b.show_empty) return std::nullopt;
                // A folder counts as hidden when all it holds is hidden. The emptiness test is
                // needed because all_of is true for no elements, which would hide an empty folder
                // that was asked for.
                node->is_hidden =
                    !kids.empty() && std::all_of(kids.begin(), kids.end(), [](const FileNode& k) { return k.is_hidden; });
                return node;
            }
            if (is_archive_file(e.name)) {
                auto ext = extension_as_found(e.name);
                return file_leaf(std::move(e.name), std::move(e.path), true, std::move(ext));
            }
            // This mode stores the lower-cased extension in the leaf, unlike the other two.
            std::string lower = lower_extension_or_empty(e.name);
            if (is_excluded_extension(lower)) return std::nullopt;
            bool special_empty =
                lower.empty() && (is_ignore_file(e.name) || (is_env_like(e.name) && b.allowed_has("env")));
            // Files outside the allowed set are flagged here rather than dropped: with only "md"
            // allowed, a "txt" file stays in the tree as hidden. An empty set hides nothing but
            // the special dot names.
            bool hidden = dot_special || (!b.allowed->empty() && !b.allowed_has(lower) && !special_empty);
            std::optional<std::string> ext;
            if (!lower.empty()) ext = std::move(lower);
            FileNode leaf = file_leaf(std::move(e.name), std::move(e.path), false, std::move(ext));
            leaf.is_hidden = hidden;
            return leaf;
        }
    }
    return std::nullopt;
}

// Lists one folder, maps each entry through map_entry, which calls back here for subfolders, then
// sorts what was kept. Returns nullopt only when the folder cannot be listed.
std::optional<FileNode> build_folder(Builder& b, std::string name, std::string path) {
    std::vector<Entry> entries;
    DirId id{};
    if (!list_folder(path, entries, id)) return std::nullopt;
    FileNode node = folder_node(std::move(name), std::move(path));
    // Only folders on the way down are compared, so a folder reached through two sibling links is
    // shown in full both times.
    if (std::find(b.ancestors.begin(), b.ancestors.end(), id) != b.ancestors.end()) return node;
    b.ancestors.push_back(id);
    // One slot per entry, sized once: threads write to separate slots through references, and the
    // order before sorting does not depend on which finishes first.
    std::vector<std::optional<FileNode>> found(entries.size());
    std::vector<std::shared_ptr<FolderTasks::Task>> handed;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (e.is_dir && b.tasks && b.tasks->wanted()) {
            // The copy of `b` is made now, with this folder already among its ancestors. `e` and
            // `slot` refer to this call's vectors, so the task must finish before they are
            // cleared.
            auto build = [inner = b, &e, &slot = found[i]]() mutable { slot = map_entry(inner, e); };
            handed.push_back(b.tasks->hand_over(std::move(build)));
        } else {
            found[i] = map_entry(b, e);
        }
    }
    // Runs the tasks nobody has started and waits for the others. Nothing below may touch
    // `entries` or `found` before this loop ends.
    for (auto& task : handed) task->run_or_wait();
    b.ancestors.pop_back();
    entries = {};
    std::vector<FileNode> kids;
    kids.reserve(found.size());
    for (auto& child : found)
        if (child) kids.push_back(std::move(*child));
    found = {};
    sort_children(kids);
    // sort_children returns early for fewer than two nodes, leaving room for the whole listing:
    // one child kept out of 100 entries would hold space for 100.
    kids.shrink_to_fit();
    *node.children = std::move(kids);
    return node;
}

// The node of a builder's root path: a folder node, or a leaf when the path
// is not a folder; nothing when it has no usable name or cannot be listed.
std::optional<FileNode> build_root(Builder& b, const std::string& path) {
    auto name = final_name(path);
    if (!name || !is_valid_utf8(*name) || !is_valid_utf8(path)) return std::nullopt;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return build_folder(b, std::string(*name), path);
    // Also reached when stat fails. The leaf has no children, which build_tree reports as a
    // failure.
    return file_leaf(std::string(*name), path, false, extension_as_found(*name));
}

Result<FileNode> read_tree(Builder& b, const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail("Directory does not exist");
    if (!S_ISDIR(st.st_mode)) return fail("Path is not a directory");
    // The caller works too, hence the minus one: 4 hardware threads give 3 helpers, 16 give 7. An
    // unknown count reads as 0 and is raised to 1, giving no helpers, so wanted() stays false and
    // nothing is handed over.
    FolderTasks tasks(std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1);
    // Points to a local, so the builder must not be used for another walk after this function
    // returns.
    b.tasks = &tasks;
    auto node = build_root(b, path);
    if (!node) return fail("Failed to build tree");
    return std::move(*node);
}

}  // namespace

bool compare_file_nodes(const FileNode& a, const FileNode& b) {
    bool ca = a.is_directory || a.is_archive;
    bool cb = b.is_directory || b.is_archive;
    if (ca != cb) return ca;
    // Both names are already lower-cased, so false makes lowered_less compare their bytes as they
    // are.
    return lowered_less(to_lower(a.name), false, to_lower(b.name), false);
}

Result<std::vector<FileNode>> build_tree(const std::string& root) {
    Builder b(Mode::plain);
    auto node = build_root(b, root);
    // A path that is a file gives a leaf without children and fails here, as does a folder that
    // cannot be listed.
    if (!node || !node->children) return fail("Failed to build tree");
    return std::move(*node->children);
}

Result<FileNode> read_directory_tree(const std::string& path) {
    Builder b(Mode::plain);
    return read_tree(b, path);
}

Result<FileNode> read_directory_tree_filtered(const std::string& path, const std::vector<std::string>& allowed_extensions,
                                              std::optional<bool> show_empty_folders) {
    auto allowed = allowed_extension_set(allowed_extensions);
    // The builder keeps only a pointer to `allowed`. That holds because read_tree joins its
    // threads before it returns, while the set is still alive.
    Builder b(Mode::filtered, &allowed, show_empty_folders.value_or(false));
    return read_tree(b, path);
}

Result<FileNode> read_directory_tree_with_hidden(const std::string& path,
                                                 const std::vector<std::string>& allowed_extensions,
                                                 std::optional<bool> show_empty_folders) {
    auto allowed = allowed_extension_set(allowed_extensions);
    Builder b(Mode::hidden, &allowed, show_empty_folders.value_or(false));
    return read_tree(b, path);
}

}  // namespace zunta::commands::filesystem

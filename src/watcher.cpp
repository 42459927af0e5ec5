#include "watcher.hpp"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <algorithm>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "commands/filesystem/file_io.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::watcher {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDebounce = std::chrono::milliseconds(500);

// Creations, deletions, moves, writes and attribute changes; never opening or
// reading, so the refreshes that follow an announcement stay silent.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                           IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

std::string quoted_paths_text(const std::string& error, const std::vector<std::string>& paths) {
    if (paths.empty()) return error;
    std::string text = error + " about [";
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i) text += ", ";
        text += '"';
        // Folder names below the root need not be UTF-8; the text must be.
        for (char c : commands::filesystem::utf8_lossy(std::string(paths[i]))) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    return text + "]";
}

std::string watch_error_text(int err, const std::string& path) {
    std::string base = err == ENOSPC ? "OS file watch limit reached." : os_error_text(err);
    return quoted_paths_text(base, {path});
}

std::string join(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

struct FolderWatcher::Impl {
public:
    explicit Impl(std::function<void(std::vector<std::string>)> announce) : announce_(std::move(announce)) {}

    ~Impl() { stop(); }

    // The watch instance and both threads; fails with the system's text.
    Result<Unit> create() {
        inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotify_ < 0) return fail(os_error_text(errno));
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wake_ < 0) return fail(os_error_text(errno));
        try {
            debouncer_ = std::thread([this] { debounce_loop(); });
        } catch (const std::system_error& e) {
            return fail(os_error_text(e.code()));
        }
        return Unit{};
    }

    Result<Unit> watch(const std::string& root) {
        root_ = root;
        std::string error;
        {
            std::lock_guard<std::mutex> lock(watches_mutex_);
            if (!add_tree(root, nullptr, error)) return fail(error);
        }
        try {
            reader_ = std::thread([this] { read_loop(); });
        } catch (const std::system_error& e) {
            return fail(os_error_text(e.code()));
        }
        return Unit{};
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(queue_mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        queue_cv_.notify_all();
        if (wake_ >= 0) {
            uint64_t one = 1;
            [[maybe_unused]] auto n = write(wake_, &one, sizeof one);
        }
        if (reader_.joinable()) reader_.join();
        if (debouncer_.joinable()) debouncer_.join();
        if (inotify_ >= 0) close(inotify_);
        if (wake_ >= 0) close(wake_);
        inotify_ = wake_ = -1;
    }

private:
    struct Message {
        Clock::time_point at;
        std::vector<std::string> paths;
        std::optional<std::string> error;
    };
    struct Pending {
        Clock::time_point first, last;
    };

    // Adds a watch on `dir` and every folder below it (links to folders
    // followed; a folder reached twice keeps its first watch). With `found`,
    // every entry seen is collected: a folder that appears after the start
    // may already hold entries whose creation was never reported.
    // With `rescan`, folders already watched are entered too (each once), to
    // find folders whose creation was lost.
    bool add_tree(const std::string& dir, std::vector<std::string>* found, std::string& error,
                  std::unordered_set<int>* rescan = nullptr) {
        int wd = inotify_add_watch(inotify_, dir.c_str(), kMask);
        if (wd < 0) {
            int err = errno;
            // Gone again before the watch was placed: nothing to follow.
            if (found && (err == ENOENT || err == ENOTDIR)) return true;
            error = watch_error_text(err, dir);
            return false;
        }
        // The same folder reached again (a link back up the tree): one watch.
        bool known = !paths_.try_emplace(wd, dir).second;
        if (rescan ? !rescan->insert(wd).second : known) return true;
        DIR* d = opendir(dir.c_str());
        if (!d) {
            int err = errno;
            if (found && (err == ENOENT || err == ENOTDIR)) return true;
            error = watch_error_text(err, dir);
            return false;
        }
        std::vector<std::string> subdirs;
        while (dirent* e = readdir(d)) {
            const char* name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            std::string child = join(dir, name);
            if (found) found->push_back(child);
            bool is_dir = e->d_type == DT_DIR;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st;
                is_dir = stat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            if (is_dir) subdirs.push_back(std::move(child));
        }
        closedir(d);
        for (const auto& sub : subdirs)
            if (!add_tree(sub, found, error, rescan)) return false;
        return true;
    }

    static bool under(const std::string& path, const std::string& dir) {
        return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
               (path[dir.size()] == '/' || dir.back() == '/');
    }

    // A folder moved away or deleted: its watches and those below it go.
    void drop_tree(const std::string& dir) {
        for (auto it = paths_.begin(); it != paths_.end();) {
            if (it->second == dir || under(it->second, dir)) {
                inotify_rm_watch(inotify_, it->first);
                it = paths_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void read_loop() {
        constexpr size_t kBufSize = 256 * 1024;
        std::unique_ptr<char[]> storage(new char[kBufSize + alignof(inotify_event)]);
        char* buf = storage.get();
        while (reinterpret_cast<uintptr_t>(buf) % alignof(inotify_event)) ++buf;
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
        for (;;) {
            int n = poll(fds, 2, -1);
            if (n < 0) {
                if (errno == EINTR) continue;
                push({Clock::now(), {}, os_error_text(errno)});
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            Message msg{Clock::now(), {}, std::nullopt};
            for (;;) {
                ssize_t len = read(inotify_, buf, kBufSize);
                if (len < 0) {
                    if (errno == EINTR) continue;
                    if (errno != EAGAIN) msg.error = os_error_text(errno);
                    break;
                }
                std::lock_guard<std::mutex> lock(watches_mutex_);
                for (char* p = buf; p < buf + len;) {
                    auto* ev = reinterpret_cast<inotify_event*>(p);
                    handle(*ev, msg.paths);
                    p += sizeof(inotify_event) + ev->len;
                }
                if (msg.paths.size() > 4096) {
                    push(std::move(msg));
                    msg = Message{Clock::now(), {}, std::nullopt};
                }
            }
            if (!msg.paths.empty() || msg.error) push(std::move(msg));
        }
    }

    void handle(const inotify_event& ev, std::vector<std::string>& out) {
        if (ev.mask & IN_Q_OVERFLOW) {
            // Changes were lost: the root makes every window read its tree
            // again, and folders made meanwhile get their watches.
            out.push_back(root_);
            std::unordered_set<int> seen;
            std::string error;
            add_tree(root_, nullptr, error, &seen);
            return;
        }
        auto it = paths_.find(ev.wd);
        if (it == paths_.end()) return;
        if (ev.mask & IN_IGNORED) {
            paths_.erase(it);
            return;
        }
        const std::string dir = it->second;
        if (ev.len == 0 || ev.name[0] == 0) {
            // A folder's own change; below the root its parent reports it already.
            if (dir == root_ && (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB))) out.push_back(dir);
            return;
        }
        std::string path = join(dir, ev.name);
        out.push_back(path);
        bool is_dir = ev.mask & IN_ISDIR;
        if (ev.mask & (IN_MOVED_FROM | IN_DELETE)) {
            if (is_dir) drop_tree(path);
        } else if (ev.mask & (IN_CREATE | IN_MOVED_TO)) {
            if (!is_dir && (ev.mask & IN_CREATE)) {
                struct stat st;  // a new link to a folder is followed too
                is_dir = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            if (is_dir) {
                // A folder that cannot be followed (gone again, or the watch
                // limit reached) stays unwatched; errors after the start are
                // not announced, and the queue's lock is never taken while
                // the watches' is held.
                std::string error;
                (void)add_tree(path, &out, error);
            }
        }
    }

    void push(Message msg) {
        {
            std::lock_guard<std::mutex> lock(queue_mutex_);
            queue_.push_back(std::move(msg));
        }
        queue_cv_.notify_one();
    }

    void debounce_loop() {
        constexpr auto kNone = Clock::time_point::max();
        std::unordered_map<std::string, Pending> pending;
        auto deadline = kNone;
        std::unique_lock<std::mutex> lock(queue_mutex_);
        for (;;) {
            if (stopping_) return;
            // A notification that came before the deadline is taken first.
            if (!queue_.empty() && queue_.front().at < deadline) {
                Message msg = std::move(queue_.front());
                queue_.pop_front();
                if (msg.error) continue;  // errors after the start are ignored
                if (deadline == kNone) deadline = msg.at + kDebounce;
                for (auto& p : msg.paths) {
                    auto [it, inserted] = pending.try_emplace(std::move(p), Pending{msg.at, msg.at});
                    if (!inserted) it->second.last = msg.at;
                }
                continue;
            }
            if (deadline != kNone && Clock::now() >= deadline) {
                deadline = kNone;
                const auto now = Clock::now();
                std::vector<std::string> settled;
                for (auto it = pending.begin(); it != pending.end();) {
                    if (now - it->second.last >= kDebounce) {
                        settled.push_back(it->first);
                        it = pending.erase(it);
                        continue;
                    }
                    // Kept: the next deadline is the earliest moment one of them is quiet long enough.
                    deadline = std::min(deadline, it->second.last + kDebounce);
                    ++it;
                }
                if (!settled.empty()) {
                    lock.unlock();
                    announce_(std::move(settled));
                    lock.lock();
                }
                continue;
            }
            if (deadline != kNone) {
                queue_cv_.wait_until(lock, deadline);
            } else {
                queue_cv_.wait(lock);
            }
        }
    }

    std::function<void(std::vector<std::string>)> announce_;
    std::string root_;
    int inotify_ = -1;
    int wake_ = -1;

    std::mutex watches_mutex_;
    std::unordered_map<int, std::string> paths_;  // watch descriptor -> folder path

    std::mutex queue_mutex_;
    std::condition_variable queue_cv_;
    std::deque<Message> queue_;
    bool stopping_ = false;

    std::thread reader_;
    std::thread debouncer_;
};

FolderWatcher::FolderWatcher(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FolderWatcher::~FolderWatcher() = default;

Result<std::unique_ptr<FolderWatcher>> watch_folder(const std::string& path,
                                                    std::function<void(std::vector<std::string>)> announce) {
    auto w = std::make_unique<FolderWatcher::Impl>(std::move(announce));
    if (auto r = w->create(); !r) return fail("Error al crear watcher: " + r.error());
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail("La ruta no existe o no es un directorio");
    if (auto r = w->watch(path); !r) return fail("Error al iniciar watcher: " + r.error());
    return std::make_unique<FolderWatcher>(std::move(w));
}

namespace {

// One announcement: every path once, as valid UTF-8.
void announce_changes(shell::AppHandle app, std::vector<std::string> paths) {
    std::set<std::string> unique;
    for (auto& p : paths) unique.insert(commands::filesystem::utf8_lossy(std::move(p)));
    if (unique.empty()) return;
    Json payload = Json::array();
    for (const auto& p : unique) payload.push_back(p);
    app.emit("fs-changed", payload);
}

}  // namespace

Status start_watching_in(WatcherState& state, const std::string& window_label, const std::string& path,
                         const std::string& watcher_id, std::function<void(std::vector<std::string>)> announce) {
    // The tree is walked and a replaced watcher's threads are joined outside
    // the lock: a large folder must not hold up the other windows' watches.
    if (state.watchers.poisoned()) return fail(kPoisonedLock);
    auto w = watch_folder(path, std::move(announce));
    if (!w) return fail(w.error());
    std::unique_ptr<FolderWatcher> replaced = std::move(w.value());
    auto result = state.watchers.with([&](auto& watchers) {
        // A watcher kept under the same key stops, its pending changes dropped.
        std::swap(watchers[{window_label, watcher_id}], replaced);
    });
    if (!result) return fail(result.error());
    return ok_status();
}

Status stop_watching_in(WatcherState& state, const std::string& window_label, const std::string& watcher_id) {
    std::unique_ptr<FolderWatcher> stopped;  // stopped after the lock is released
    auto result = state.watchers.with([&](auto& watchers) {
        auto it = watchers.find({window_label, watcher_id});
        if (it == watchers.end()) return;
        stopped = std::move(it->second);
        watchers.erase(it);
    });
    if (!result) return fail(result.error());
    return ok_status();
}

void stop_window_watchers_in(WatcherState& state, const std::string& window_label) {
    std::vector<std::unique_ptr<FolderWatcher>> stopped;
    (void)state.watchers.with([&](auto& watchers) {
        for (auto it = watchers.begin(); it != watchers.end();) {
            if (it->first.first == window_label) {
                stopped.push_back(std::move(it->second));
                it = watchers.erase(it);
            } else {
                ++it;
            }
        }
    });
}

Status start_watching(shell::AppHandle app, const std::string& window_label, const std::string& path,
                      const std::string& watcher_id) {
    auto* state = app.state<WatcherState>();
    if (!state) return fail("state not managed for field `state` on command `start_watching`");
    return start_watching_in(*state, window_label, path, watcher_id,
                             [app](std::vector<std::string> paths) { announce_changes(app, std::move(paths)); });
}

Status stop_watching(shell::AppHandle app, const std::string& window_label, const std::string& watcher_id) {
    auto* state = app.state<WatcherState>();
    if (!state) return fail("state not managed for field `state` on command `stop_watching`");
    return stop_watching_in(*state, window_label, watcher_id);
}

void stop_window_watchers(shell::AppHandle app, const std::string& window_label) {
    if (auto* state = app.state<WatcherState>()) stop_window_watchers_in(*state, window_label);
}

}  // namespace zunta::watcher

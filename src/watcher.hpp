#pragma once
// Recursive folder watching on inotify with a 500 ms debounce. Each active
// watcher owns a reader thread and a debouncer thread; dropping it stops both.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/guarded.hpp"
#include "zunta/shell/app.hpp"
#include "zunta/shell/result.hpp"

namespace zunta::watcher {

// One active watch. Destroying it stops the watch, ends both threads and
// closes its descriptors; pending changes are dropped.
class FolderWatcher {
public:
    struct Impl;
    explicit FolderWatcher(std::unique_ptr<Impl> impl);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

private:
    std::unique_ptr<Impl> impl_;
};

// Watchers are kept per calling window: (window label, watcher id).
struct WatcherState {
    Guarded<std::map<std::pair<std::string, std::string>, std::unique_ptr<FolderWatcher>>> watchers;
};

// Starts a watch whose announcements go to `announce` (called from the
// debouncer thread with the changed paths).
Result<std::unique_ptr<FolderWatcher>> watch_folder(const std::string& path,
                                                    std::function<void(std::vector<std::string>)> announce);

// The commands' work on a given state, with the announcement sink of the
// new watcher; the handlers below pass the event to every window.
Status start_watching_in(WatcherState& state, const std::string& window_label, const std::string& path,
                         const std::string& watcher_id, std::function<void(std::vector<std::string>)> announce);
Status stop_watching_in(WatcherState& state, const std::string& window_label, const std::string& watcher_id);
void stop_window_watchers_in(WatcherState& state, const std::string& window_label);

// Command handlers; they find WatcherState through the handle.
Status start_watching(shell::AppHandle app, const std::string& window_label, const std::string& path,
                      const std::string& watcher_id);
Status stop_watching(shell::AppHandle app, const std::string& window_label, const std::string& watcher_id);
// A window was destroyed or its page reloaded.
void stop_window_watchers(shell::AppHandle app, const std::string& window_label);

}  // namespace zunta::watcher

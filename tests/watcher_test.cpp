// Recursive inotify watching and the 500 ms debounce, through watch_folder
// with a recording callback in place of the event to the windows.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands/filesystem.hpp"
#include "commands/filesystem/names.hpp"
#include "fs_fixture.hpp"
#include "watcher.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zunta::watcher::watch_folder;

namespace {

// One call of the callback: when it came and the paths it carried.
struct Batch {
    Clock::time_point at;
    std::vector<std::string> paths;
};

// Takes announcements on the watcher's thread and hands them to the test's thread under one mutex.
// The callback holds a bare `this`, so the recorder has to outlive any watcher that may still call
// it.
class Recorder {
public:
    std::function<void(std::vector<std::string>)> callback() {
        return [this](std::vector<std::string> paths) {
            std::lock_guard<std::mutex> lock(mutex_);
            batches_.push_back({Clock::now(), std::move(paths)});
            cv_.notify_all();
        };
    }

    // Waits until `path` has been announced or the time is up.
    std::optional<Clock::time_point> wait_for(const std::string& path, std::chrono::milliseconds limit = 3000ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::optional<Clock::time_point> at;
        // The condition is tested before the first sleep, so a path that was announced earlier
        // returns at once. Batches are scanned from the oldest, which makes the result the time of
        // the first announcement; on a timeout `at` stays empty.
        cv_.wait_for(lock, limit, [&] {
            for (const auto& b : batches_)
                for (const auto& p : b.paths)
                    if (p == path) return (at = b.at), true;
            return false;
        });
        return at;
    }

    // Returns a copy, so callers can walk it without the lock while further batches arrive.
    std::vector<Batch> batches() {
        std::lock_guard<std::mutex> lock(mutex_);
        return batches_;
    }

    // Takes no lock here: `batches()` locks for itself, and std::mutex must not be locked twice by
    // one thread.
    std::set<std::string> all() {
        std::set<std::string> out;
        for (const auto& b : batches())
            for (const auto& p : b.paths) out.insert(p);
        return out;
    }

    // Counts announcements, not distinct paths: a path in two batches gives 2. The comparison
    // binds tighter than +=, adding 0 or 1.
    size_t count(const std::string& path) {
        size_t n = 0;
        for (const auto& b : batches())
            for (const auto& p : b.paths) n += p == path;
        return n;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Batch> batches_;
};

class WatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zunta-watch-XXXXXX";
        root = mkdtemp(tmpl);
    }
    // The error_code overloads keep a failed clean-up from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    // The temporary stream is closed at the end of the statement, so the create, write and close
    // have all happened on return.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    // A change made now and announced: whatever came before it has been
    // announced too, so what has not been announced by then never will be.
    std::string settle(Recorder& rec) {
        // A fresh name each time, `.settled-0`, then `.settled-1`: `wait_for` looks through old
        // batches too, so a reused name would match at once and settle nothing.
        const std::string marker = root + "/.settled-" + std::to_string(markers_++);
        write(marker, "");
        // EXPECT, since the ASSERT macros need a function that returns void.
        EXPECT_TRUE(rec.wait_for(marker)) << marker;
        return marker;
    }

    std::string root;

private:
    int markers_ = 0;
};

// Includes the descriptor the iteration itself holds open. That cancels out as long as counts are
// compared only with each other.
size_t open_fds() {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

size_t threads() {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

size_t kernel_queue_limit() {
    // Kept when the proc file cannot be opened, because extraction from such a stream leaves its
    // target untouched.
    size_t limit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    return limit;
}

// Stops this whole process, the watcher's reader with it, from a child that
// creates `files` and then the folder `last` before letting the process go
// on: the kernel's queue overflows without depending on how fast the reader
// is. The child makes only system calls, as a child of threads must.
void burst_while_stopped(const std::vector<std::string>& files, const std::string& last) {
    // Taken before the fork: in the child, getpid would name the child itself.
    const pid_t self = getpid();
    // The strings are built before the fork as well. The child has a copy of the calling thread
    // only, so a heap lock held by another thread at that moment would stay locked there for good.
    std::vector<std::string> tasks;
    for (auto& e : fs::directory_iterator("/proc/self/task"))
        tasks.push_back("/proc/" + std::to_string(self) + "/task/" + e.path().filename().string() + "/stat");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // kill can return before all threads have come to a halt, hence the look at each one's
        // state below before any file is made.
        kill(self, SIGSTOP);
        for (const auto& task : tasks) {
            // At 1 ms a round this gives a thread about ten seconds, after which the child goes on
            // regardless.
            for (int wait = 0; wait < 10000; ++wait) {  // until the thread is stopped (or gone)
                char buf[1024];
                int fd = open(task.c_str(), O_RDONLY);
                if (fd < 0) break;
                ssize_t len = read(fd, buf, sizeof buf - 1);
                close(fd);
                if (len <= 0) break;
                buf[len] = 0;
                // The thread name in brackets may itself hold spaces or brackets, so the last
                // bracket is the one to look for. In `12 (a) b) T 1` it is followed by a space and
                // then the state letter; T means stopped, t stopped by a tracer.
                const char* end = strrchr(buf, ')');
                if (!end || end[1] == 0 || end[2] == 'T' || end[2] == 't') break;
                usleep(1000);
            }
        }
        for (const auto& file : files) {
            int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) close(fd);
        }
        mkdir(last.c_str(), 0755);
        kill(self, SIGCONT);
        // _exit, because a plain exit would run the parent's exit handlers and flush its copied
        // stdio buffers a second time.
        _exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so EINTR tries again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
}

TEST_F(WatcherTest, StartFailuresHaveTheirTexts) {
    Recorder rec;
    auto missing = watch_folder(root + "/nope", rec.callback());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "La ruta no existe o no es un directorio");
    write(root + "/file.txt", "x");
    auto file = watch_folder(root + "/file.txt", rec.callback());
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), "La ruta no existe o no es un directorio");

    // An unreadable folder below the root fails the whole start; root reads
    // anything, so the start runs as a plain user.
    fs::create_directories(root + "/locked");
    // mkdtemp gives mode 0700, which would shut the plain user out of the root itself; with 0755
    // the locked folder is the one that fails.
    chmod(root.c_str(), 0755);
    chmod((root + "/locked").c_str(), 0);
    std::string error = fs_test::run_unprivileged([&] {
        Recorder quiet;
        auto locked = watch_folder(root, quiet.callback());
        return locked.ok() ? std::string("started") : locked.error();
    });
    EXPECT_EQ(error, "Error al iniciar watcher: Permission denied (os error 13) about [\"" + root + "/locked\"]");
    // Opened up again so that TearDown can enter and remove it.
    chmod((root + "/locked").c_str(), 0700);
}

TEST_F(WatcherTest, StartErrorNamingANonUtf8FolderIsValidText) {
    // Below a folder whose name is not UTF-8, a chain of long names passes
    // the longest path a watch accepts, so the start fails naming it.
    const std::string bad = root + "/bad\xFF";
    ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
    int dir = open(bad.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    // 24 names of 200 bytes plus a slash each come to 4824 bytes, beyond the 4096 of PATH_MAX,
    // while each name stays under the usual limit of 255.
    const std::string long_name(200, 'n');
    for (int i = 0; i < 24; ++i) {
        // Made relative to an open descriptor, as the full path soon becomes too long for a plain
        // mkdir. The parent is closed once the child is open, so no more than two are held at a
        // time.
        ASSERT_EQ(mkdirat(dir, long_name.c_str(), 0700), 0);
        int sub = openat(dir, long_name.c_str(), O_RDONLY | O_DIRECTORY);
        close(dir);
        ASSERT_GE(sub, 0);
        dir = sub;
    }
    close(dir);
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_FALSE(w.ok());
    EXPECT_TRUE(zunta::commands::filesystem::is_valid_utf8(w.error()));
    // The lone byte FF must come out as EF BF BD, the UTF-8 form of the replacement character
    // U+FFFD.
    EXPECT_NE(w.error().find("about [\"" + root + "/bad\xEF\xBF\xBD/"), std::string::npos) << w.error();
    EXPECT_TRUE(zunta::commands::filesystem::delete_path(bad).ok());
}

TEST_F(WatcherTest, ChangeIsAnnouncedAfterHalfASecondOfQuiet) {
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    auto start = Clock::now();
    write(root + "/a.md", "hello");
    auto at = rec.wait_for(root + "/a.md");
    ASSERT_TRUE(at);
    auto latency = *at - start;
    // 50 ms of slack below the nominal 500 ms.
    EXPECT_GE(latency, 450ms);
    settle(rec);
    EXPECT_EQ(rec.count(root + "/a.md"), 1u);  // created, written, closed: one announcement
}

TEST_F(WatcherTest, NestedAndLaterFoldersAreFollowed) {
    fs::create_directories(root + "/deep/er/.hidden");
    Recorder rec;
    auto w = watch_folder(root + "/", rec.callback());  // the path as given is the prefix
    ASSERT_TRUE(w.ok()) << w.error();
    write(root + "/deep/er/.hidden/x.txt", "1");
    ASSERT_TRUE(rec.wait_for(root + "/deep/er/.hidden/x.txt"));

    // A folder tree made at once, then a file written into it later.
    fs::create_directories(root + "/new/a/b");
    // May be written before the new folders have watches of their own, so its creation can go by
    // without an event. The file must be announced all the same.
    write(root + "/new/a/b/early.txt", "1");
    ASSERT_TRUE(rec.wait_for(root + "/new/a/b/early.txt"));
    // Written once the first file has been announced, so this one tests that the new folder is
    // still followed.
    write(root + "/new/a/b/late.txt", "2");
    ASSERT_TRUE(rec.wait_for(root + "/new/a/b/late.txt"));
    EXPECT_TRUE(rec.all().count(root + "/new"));
}

TEST_F(WatcherTest, RenameAnnouncesBothPathsAndMovedFoldersKeepReporting) {
    write(root + "/old.txt", "x");
    fs::create_directories(root + "/dir/sub");
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    fs::rename(root + "/old.txt", root + "/new.txt");
    ASSERT_TRUE(rec.wait_for(root + "/new.txt"));
    // A short wait is enough: both names belong to the same batch, as the count of one confirms.
    ASSERT_TRUE(rec.wait_for(root + "/old.txt", 100ms));
    EXPECT_EQ(rec.batches().size(), 1u);

    fs::rename(root + "/dir", root + "/moved");
    ASSERT_TRUE(rec.wait_for(root + "/moved"));
    // An inotify watch follows the folder, not its name, and so survives the rename. The path kept
    // for `sub` has to change with it, or this file would be announced under the old `/dir/sub`.
    write(root + "/moved/sub/f.txt", "1");
    ASSERT_TRUE(rec.wait_for(root + "/moved/sub/f.txt"));
    EXPECT_FALSE(rec.all().count(root + "/dir/sub/f.txt"));
}

TEST_F(WatcherTest, ReadingAndOpeningAreNotAnnounced) {
    write(root + "/a.txt", "content");
    fs::create_directories(root + "/d");
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    for (int i = 0; i < 5; ++i) {
        std::ifstream in(root + "/a.txt");
        std::string s;
        in >> s;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(root + "/d")) {
        }
        for ([[maybe_unused]] auto& e : fs::recursive_directory_iterator(root)) {
        }
    }
    const std::string marker = settle(rec);
    // Exact equality: an announcement caused by the listing or reading above would show up beside
    // the marker.
    EXPECT_EQ(rec.all(), std::set<std::string>{marker});
}

TEST_F(WatcherTest, StaggeredChangesComeAtLaterDeadlines) {
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    const auto t0 = Clock::now();
    write(root + "/a", "1");
    std::this_thread::sleep_for(100ms);
    write(root + "/b", "1");
    std::this_thread::sleep_for(100ms);
    write(root + "/c", "1");
    ASSERT_TRUE(rec.wait_for(root + "/c"));
    auto batches = rec.batches();
    // With changes at about 0, 100 and 200 ms, one batch for all three would mean that a path was
    // sent before its own quiet time was over, or that `a` was held back by the others.
    ASSERT_GE(batches.size(), 2u);
    EXPECT_EQ(batches[0].paths, std::vector<std::string>{root + "/a"});
    EXPECT_GE(batches[0].at - t0, 450ms);
    // Each later path at least 500 ms after its own change.
    for (size_t i = 1; i < batches.size(); ++i)
        for (const auto& p : batches[i].paths) {
            // The sleeps last at least 100 ms each, so these are lower bounds for the time of the
            // change: `b` may not come before 590 ms, `c` not before 690 ms.
            auto own = p == root + "/b" ? 100ms : 200ms;
            EXPECT_GE(batches[i].at - t0, own + 490ms) << p;
        }
}

TEST_F(WatcherTest, BusyFileWaitsUntilQuiet) {
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    const std::string busy = root + "/busy.log";
    Clock::time_point last;
    // The gaps of about 100 ms are well under the 500 ms of quiet, so every write has to push the
    // deadline back. The count of one at the end shows that nothing was announced in between.
    for (int i = 0; i < 20; ++i) {  // every 100 ms for 2 s
        std::ofstream(busy, std::ios::app) << i << "\n";
        last = Clock::now();
        std::this_thread::sleep_for(100ms);
    }
    auto at = rec.wait_for(busy);
    ASSERT_TRUE(at);
    EXPECT_GE(*at - last, 490ms);
    settle(rec);
    EXPECT_EQ(rec.count(busy), 1u);
}

TEST_F(WatcherTest, BurstOfTenThousandChangesKeepsEveryPath) {
    // Moved in from outside, one event a file: the whole burst fits the
    // kernel's queue even if the reader sleeps through it, so nothing is lost
    // and the root is never announced instead.
    const size_t n = std::min<size_t>(10000, kernel_queue_limit() - 64);
    char tmpl[] = "/tmp/zunta-watch-other-XXXXXX";
    const std::string outside = mkdtemp(tmpl);
    // Filled before the watch starts and outside the watched tree, so that creating and writing
    // these files costs no events.
    for (size_t i = 0; i < n; ++i) write(outside + "/f" + std::to_string(i), "x");
    fs::create_directories(root + "/burst");
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    for (size_t i = 0; i < n; ++i) fs::rename(outside + "/f" + std::to_string(i), root + "/burst/f" + std::to_string(i));
    // Every earlier path settles no later than the last one.
    ASSERT_TRUE(rec.wait_for(root + "/burst/f" + std::to_string(n - 1), 5000ms));
    auto all = rec.all();
    size_t seen = 0;
    for (size_t i = 0; i < n; ++i) seen += all.count(root + "/burst/f" + std::to_string(i));
    EXPECT_EQ(seen, n);
    // The root in the set would mean that the watcher had reported an overflow instead of single
    // paths.
    EXPECT_FALSE(all.count(root));
    for (const auto& b : rec.batches()) {
        std::set<std::string> unique(b.paths.begin(), b.paths.end());
        EXPECT_EQ(unique.size(), b.paths.size());
    }
    fs::remove_all(outside);
}

TEST_F(WatcherTest, OverflowingTheKernelQueueAnnouncesTheRootAndFollowsLostFolders) {
    const size_t limit = kernel_queue_limit();
    // The test has to create more files than the queue holds, which is too many with a limit this
    // high.
    if (limit > 1000000) GTEST_SKIP() << "the kernel queues " << limit << " events";
    fs::create_directories(root + "/burst");
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    std::vector<std::string> files;
    // Creating a file raises at least one event, so 100 more files than places fill the queue even
    // if each gave no more than that.
    for (size_t i = 0; i < limit + 100; ++i) files.push_back(root + "/burst/f" + std::to_string(i));
    // Made last, after the queue is full: its creation is lost.
    burst_while_stopped(files, root + "/late");
    ASSERT_TRUE(rec.wait_for(root, 5000ms));
    // A report from inside `late` needs a watch on it, and the event of its creation was lost. The
    // watcher must therefore have found the folder by looking through the tree again.
    write(root + "/late/after.txt", "1");
    EXPECT_TRUE(rec.wait_for(root + "/late/after.txt"));
}

TEST_F(WatcherTest, LinkCyclesAndLinkedFoldersAreWatchedOnce) {
    fs::create_directories(root + "/real/inner");
    // `real/up` leads back to the root, so a walk that follows links without remembering where it
    // has been would not end.
    fs::create_directory_symlink(root, root + "/real/up");  // a cycle
    char tmpl[] = "/tmp/zunta-watch-other-XXXXXX";
    std::string other = mkdtemp(tmpl);
    fs::create_directory_symlink(other, root + "/linked");
    Recorder rec;
    auto w = watch_folder(root, rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    // Written by the folder's real path but expected under the link's, since paths are announced
    // as seen from the watched root.
    write(other + "/through-link.txt", "1");
    EXPECT_TRUE(rec.wait_for(root + "/linked/through-link.txt"));
    write(root + "/real/inner/x", "1");
    EXPECT_TRUE(rec.wait_for(root + "/real/inner/x"));
    // Ends the watcher before its linked folder is removed.
    w.value().reset();
    fs::remove_all(other);
}

TEST_F(WatcherTest, StoppingEndsThreadsClosesDescriptorsAndDropsPending) {
    // Taken before the watcher exists; the inner scope then destroys it, and both counts must
    // return to these values.
    const size_t fds_before = open_fds(), threads_before = threads();
    Recorder rec;
    {
        auto w = watch_folder(root, rec.callback());
        ASSERT_TRUE(w.ok()) << w.error();
        EXPECT_EQ(threads(), threads_before + 2);
        write(root + "/pending.txt", "x");
        // Long enough for the event to be read, short enough to stay within the 500 ms, so the
        // path is still pending when the watcher stops.
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(open_fds(), fds_before);
    EXPECT_EQ(threads(), threads_before);
    // Carries the time past the point where the dropped path would have come due, so a timer left
    // running would be noticed.
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(rec.batches().empty());
}

TEST_F(WatcherTest, DeletedRootIsAnnounced) {
    fs::create_directories(root + "/gone/sub");
    Recorder rec;
    auto w = watch_folder(root + "/gone", rec.callback());
    ASSERT_TRUE(w.ok()) << w.error();
    fs::remove_all(root + "/gone");
    EXPECT_TRUE(rec.wait_for(root + "/gone"));
    // Needs no wait of its own: the subfolder is deleted before its parent.
    EXPECT_TRUE(rec.all().count(root + "/gone/sub"));
}

TEST_F(WatcherTest, StateKeepsWatchersPerWindowAndId) {
    using namespace zunta::watcher;
    WatcherState state;
    fs::create_directories(root + "/one");
    fs::create_directories(root + "/two");
    Recorder main_first, main_second, other;
    ASSERT_TRUE(start_watching_in(state, "main", root + "/one", "w-1", main_first.callback()).ok());
    // Another window with the same id keeps its own watcher.
    ASSERT_TRUE(start_watching_in(state, "window-2", root + "/two", "w-1", other.callback()).ok());
    // The same window and id again: the first watcher stops.
    ASSERT_TRUE(start_watching_in(state, "main", root + "/two", "w-1", main_second.callback()).ok());
    auto failed = start_watching_in(state, "main", root + "/missing", "w-2", main_first.callback());
    EXPECT_EQ(failed.ok() ? "" : failed.error(), "La ruta no existe o no es un directorio");
    // Two entries, `w-1` of each window: the replacement took over its predecessor's place and the
    // failed start left nothing behind.
    EXPECT_EQ(state.watchers.with([](auto& m) { return m.size(); }).value(), 2u);

    write(root + "/one/a.txt", "1");
    write(root + "/two/b.txt", "2");
    ASSERT_TRUE(main_second.wait_for(root + "/two/b.txt"));
    ASSERT_TRUE(other.wait_for(root + "/two/b.txt"));
    // `one/a.txt` lies in the folder that only main's first watcher followed, so a batch here
    // would mean that it outlived its replacement.
    EXPECT_TRUE(main_first.batches().empty());

    EXPECT_TRUE(stop_watching_in(state, "main", "w-9").ok());  // unknown id
    EXPECT_TRUE(stop_watching_in(state, "main", "w-1").ok());
    EXPECT_EQ(state.watchers.with([](auto& m) { return m.size(); }).value(), 1u);
    // window-2 now has `w-1` and `w-2`, so the count of 0 below shows that closing a window stops
    // all of its watchers.
    ASSERT_TRUE(start_watching_in(state, "window-2", root + "/one", "w-2", other.callback()).ok());
    stop_window_watchers_in(state, "window-2");
    EXPECT_EQ(state.watchers.with([](auto& m) { return m.size(); }).value(), 0u);
}

TEST_F(WatcherTest, ReplacingABusyWatcherDoesNotHoldUpOtherWindows) {
    using namespace zunta::watcher;
    // These and the recorders are declared before `state`, so they are destroyed after it and
    // outlive the watchers whose callbacks use them.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    Recorder other, replacement;
    WatcherState state;
    // Keeps the watcher inside its announcement until the test sets `release`.
    auto busy = [&](std::vector<std::string>) {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    };
    ASSERT_TRUE(start_watching_in(state, "main", root, "w-1", busy).ok());
    ASSERT_TRUE(start_watching_in(state, "window-2", root, "w-1", other.callback()).ok());
    write(root + "/a.txt", "1");
    {
        // Without this wait the replacement could begin before the announcement does and would
        // have nothing to wait for.
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 3s, [&] { return entered; }));
    }
    // Replacing the busy watcher waits for its announcement to end; another
    // window stopping its own watch meanwhile does not.
    std::thread replacing([&] { (void)start_watching_in(state, "main", root, "w-1", replacement.callback()); });
    // Gives the replacing thread time to get into its wait, which is where a lock held too long
    // would block the other window.
    std::this_thread::sleep_for(200ms);
    auto stopped = std::async(std::launch::async, [&] { return stop_watching_in(state, "window-2", "w-1").ok(); });
    // Kept in a variable and judged later: an ASSERT failing here would return with `release`
    // unset and `replacing` still joinable, and destroying a joinable thread terminates the
    // program.
    bool in_time = stopped.wait_for(2s) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(m);
        // Changed under the mutex, so the callback cannot miss it between testing the flag and
        // going to sleep.
        release = true;
    }
    cv.notify_all();
    replacing.join();
    EXPECT_TRUE(in_time);
    EXPECT_TRUE(stopped.get());
    EXPECT_EQ(state.watchers.with([](auto& w) { return w.size(); }).value(), 1u);
}

TEST_F(WatcherTest, PoisonedStateIsReported) {
    using namespace zunta::watcher;
    WatcherState state;
    // An exception that leaves `with` marks the state as poisoned and still reaches the caller, so
    // it is caught here. Later starts and stops then return the poisoned text as an ordinary
    // error.
    try {
        (void)state.watchers.with([](auto&) -> int { throw std::runtime_error("failure inside"); });
    } catch (const std::runtime_error&) {
    }
    Recorder rec;
    const std::string poisoned = "poisoned lock: another task failed inside";
    auto started = start_watching_in(state, "main", root, "w-1", rec.callback());
    EXPECT_EQ(started.ok() ? "" : started.error(), poisoned);
    auto stopped = stop_watching_in(state, "main", "w-1");
    EXPECT_EQ(stopped.ok() ? "" : stopped.error(), poisoned);
    stop_window_watchers_in(state, "main");  // nothing to do, and no failure
}

}  // namespace

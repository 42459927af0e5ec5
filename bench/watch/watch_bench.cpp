// Watch latency (a file written to its announcement) and the CPU time of an
// idle watcher on a large tree.
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "watcher.hpp"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// User plus system time of the whole process, so work done on a watcher's own threads is counted
// as well.
double cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: watch_bench LATENCY_DIR BIG_TREE_DIR IDLE_SECONDS\n");
        return 2;
    }
    const std::string dir = argv[1], big = argv[2];
    const int idle_seconds = std::atoi(argv[3]);

    std::mutex m;
    std::condition_variable cv;
    std::string wanted;
    Clock::time_point seen;
    // Runs for each announced batch and records the time only if the batch holds the path main is
    // waiting for. The mutex guards both wanted and seen.
    auto w = zunta::watcher::watch_folder(dir, [&](std::vector<std::string> paths) {
        std::lock_guard<std::mutex> lock(m);
        if (std::find(paths.begin(), paths.end(), wanted) != paths.end()) {
            seen = Clock::now();
            cv.notify_all();
        }
    });
    if (!w) {
        std::fprintf(stderr, "%s\n", w.error().c_str());
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < 15; ++i) {
        std::string path = dir + "/sample-" + std::to_string(i) + ".txt";
        // Held from before the write until wait_for releases it, so the callback cannot look at
        // wanted too early and a very quick announcement is not lost.
        std::unique_lock<std::mutex> lock(m);
        wanted = path;
        // The zero time point means "not announced yet", which is what the wait below tests for.
        seen = {};
        auto start = Clock::now();
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, "change\n", 7) != 7) return 1;
        close(fd);
        if (!cv.wait_for(lock, 5s, [&] { return seen != Clock::time_point{}; })) {
            std::fprintf(stderr, "no announcement for %s\n", path.c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(seen - start).count());
        // Unlocked before the pause so that late batches for this file can pass through the
        // callback.
        lock.unlock();
        std::this_thread::sleep_for(100ms);
    }
    std::sort(ms.begin(), ms.end());
    // With 15 sorted samples, index 7 is the middle one.
    std::printf("latency_median_ms %.1f\nlatency_max_ms %.1f\n", ms[ms.size() / 2], ms.back());

    // Bursts of 10,000 changes: memory after the fifth burst is that after the first.
    auto rss_kb = [] {
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(f);
        }
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    };
    // Atomic because the callback adds to it while main polls it.
    std::atomic<size_t> announced{0};
    auto burst_watch = zunta::watcher::watch_folder(dir, [&](std::vector<std::string> paths) { announced += paths.size(); });
    if (!burst_watch) return 1;
    long first_rss = 0;
    for (int round = 0; round < 5; ++round) {
        // The count is never reset, so each round measures its growth from here. Paths are counted
        // as announced, repeats included.
        const size_t before = announced.load();
        for (int i = 0; i < 10000; ++i) {
            std::string path = dir + "/burst-" + std::to_string(i);
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || write(fd, "x", 1) != 1) return 1;
            close(fd);
        }
        // Limits the wait to ten seconds; a round that falls short is reported and the next one
        // still runs.
        auto until = Clock::now() + 10s;
        while (announced.load() - before < 10000 && Clock::now() < until) std::this_thread::sleep_for(50ms);
        // The first round is the baseline, so memory set aside once for a burst is not taken for
        // growth.
        if (round == 0) first_rss = rss_kb();
        if (announced.load() - before < 10000) std::printf("burst %d: only %zu paths announced\n", round, announced.load() - before);
    }
    std::printf("burst_rss_growth_kb %ld\n", rss_kb() - first_rss);
    // Drops this watcher before the large tree is measured.
    burst_watch.value().reset();

    auto t0 = Clock::now();
    auto idle = zunta::watcher::watch_folder(big, [](std::vector<std::string>) {});
    if (!idle) {
        std::fprintf(stderr, "%s\n", idle.error().c_str());
        return 1;
    }
    std::printf("big_tree_start_s %.3f\n", std::chrono::duration<double>(Clock::now() - t0).count());
    // Read after watch_folder has returned, so the CPU time spent inside that call is not counted
    // as idle.
    double before = cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
    std::printf("idle_cpu_ms %.2f over %d s\n", (cpu_seconds() - before) * 1000, idle_seconds);
    return 0;
}

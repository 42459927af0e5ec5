// The task runtime: tasks on workers, delayed tasks in deadline order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "zunta/shell/runtime.hpp"

using namespace std::chrono_literals;
using zunta::shell::Runtime;

// Runtime is tested from outside: tasks report through variables captured by reference, and the
// test thread waits for them with a time limit. The cases cover immediate tasks on several
// workers, delayed tasks on one worker, a task that throws, and shutdown.
TEST(RuntimeTest, RunsTasksOnItsWorkers) {
    Runtime runtime("rt", 3);
    std::mutex m;
    std::condition_variable cv;
    int done = 0;
    std::vector<std::thread::id> ids;
    for (int i = 0; i < 20; ++i)
        runtime.spawn([&] {
            std::lock_guard lock(m);
            ids.push_back(std::this_thread::get_id());
            ++done;
            cv.notify_all();
        });
    std::unique_lock lock(m);
    // The predicate is tested before the first wait, so tasks that finished earlier are not
    // missed. Waiting releases the mutex, which the tasks need in order to report.
    ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return done == 20; }));
    for (auto id : ids) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(RuntimeTest, DelayedTasksRunInDeadlineOrderAfterTheirDelay) {
    // With a single worker the tasks cannot overlap, so the order comes from the deadlines alone.
    // The 120 ms task is queued first, so plain queue order would give 2, 1.
    Runtime runtime("rt", 1);
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> order;
    // Taken before either task is queued, so the measured time cannot come out shorter than the
    // real delay.
    auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration first_at{};
    runtime.spawn_after(120ms, [&] {
        std::lock_guard lock(m);
        order.push_back(2);
        cv.notify_all();
    });
    runtime.spawn_after(40ms, [&] {
        std::lock_guard lock(m);
        first_at = std::chrono::steady_clock::now() - start;
        order.push_back(1);
        cv.notify_all();
    });
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_GE(first_at, 40ms);
}

TEST(RuntimeTest, AFailingTaskDoesNotStopTheWorker) {
    // One worker only: if the exception ended it, nobody would be left to run the second task.
    Runtime runtime("rt", 1);
    std::atomic<bool> ran{false};
    runtime.spawn([] { throw std::runtime_error("task failed"); });
    runtime.spawn([&] { ran = true; });
    // Waits at most 250 times 20 ms, about five seconds.
    for (int i = 0; i < 250 && !ran; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(ran);
}

TEST(RuntimeTest, ShutdownDropsTasksNotStarted) {
    // Declared outside the block so that it outlives the runtime and is read only after the
    // runtime has been destroyed.
    std::atomic<int> ran{0};
    {
        Runtime runtime("rt", 1);
        runtime.spawn_after(10s, [&] { ++ran; });
        runtime.shutdown();
        // Queuing after shutdown must be harmless to the caller, and the task must not run.
        runtime.spawn([&] { ++ran; });
    }
    EXPECT_EQ(ran, 0);
}

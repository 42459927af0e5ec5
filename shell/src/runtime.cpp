/*
 * Runs posted functions on a set of threads started by the constructor, which share a ready queue,
 * a time-ordered map of delayed tasks and one mutex. Each worker moves due tasks into the queue,
 * runs one at a time, and otherwise sleeps until it is notified or the earliest deadline comes.
 * shutdown sets the stopping flag, waits for the threads and then drops what never started; a task
 * spawned after that is discarded.
 */
#include "zunta/shell/runtime.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "zunta/shell/fatal.hpp"

namespace zunta::shell {

using Clock = std::chrono::steady_clock;

struct Runtime::Impl {
    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> ready;
    std::multimap<Clock::time_point, std::function<void()>> delayed;
    std::vector<std::thread> workers;
    bool stopping = false;

    void work() {
        set_thread_name(name);
        std::unique_lock lock(mutex);
        for (;;) {
            if (stopping) return;
            auto now = Clock::now();
            // Due tasks join the back of the queue in deadline order: at time 100, entries for 90
            // and 95 move and one for 120 stays.
            while (!delayed.empty() && delayed.begin()->first <= now) {
                ready.push_back(std::move(delayed.begin()->second));
                delayed.erase(delayed.begin());
            }
            if (!ready.empty()) {
                auto task = std::move(ready.front());
                ready.pop_front();
                // The mutex is free while the task runs, so a task may itself call spawn or
                // spawn_after without deadlocking.
                lock.unlock();
                try {
                    task();
                } catch (const Panic&) {
                    // Reported already; the failure stays inside the task.
                } catch (const std::exception& e) {
                    write_panic_report(e.what(), std::source_location::current());
                }
                lock.lock();
                continue;
            }
            if (delayed.empty())
                wake.wait(lock);
            else
                wake.wait_until(lock, delayed.begin()->first);
        }
    }
};

Runtime::Runtime(std::string name, unsigned threads) : impl_(std::make_unique<Impl>()) {
    impl_->name = std::move(name);
    if (threads == 0) threads = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < threads; ++i) impl_->workers.emplace_back([impl = impl_.get()] { impl->work(); });
}

Runtime::~Runtime() { shutdown(); }

void Runtime::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->stopping) return;
        impl_->ready.push_back(std::move(task));
    }
    impl_->wake.notify_one();
}

void Runtime::spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->stopping) return;
        impl_->delayed.emplace(Clock::now() + delay, std::move(task));
    }
    // Every worker may be sleeping until a later deadline.
    impl_->wake.notify_all();
}

void Runtime::shutdown() {
    {
        std::lock_guard lock(impl_->mutex);
        // A repeated call, such as the destructor's after an explicit shutdown, returns here.
        if (impl_->stopping && impl_->workers.empty()) return;
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    for (auto& worker : impl_->workers) {
        // A thread cannot join itself, so a worker that runs shutdown detaches its own thread.
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else if (worker.joinable())
            worker.join();
    }
    impl_->workers.clear();
    std::lock_guard lock(impl_->mutex);
    impl_->ready.clear();
    impl_->delayed.clear();
}

}  // namespace zunta::shell

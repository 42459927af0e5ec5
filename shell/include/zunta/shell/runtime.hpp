#pragma once
// A multi-threaded task runtime with timers: a fixed pool of worker threads
// taking tasks from one queue, plus delayed tasks.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace zunta::shell {

class Runtime {
public:
    // threads == 0 means one worker per hardware thread (at least 2).
    explicit Runtime(std::string name, unsigned threads = 0);
    ~Runtime();  // stops the workers; queued tasks that have not started are dropped
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void spawn(std::function<void()> task);
    void spawn_after(std::chrono::milliseconds delay, std::function<void()> task);
    void shutdown();  // idempotent; joins the workers

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zunta::shell

#pragma once
// A value behind one mutex that remembers a failure while it was held: an
// exception leaving a locked section poisons it, and every later lock is
// answered with "poisoned lock: another task failed inside".
#include <exception>
#include <mutex>
#include <type_traits>
#include <utility>

#include "zunta/shell/result.hpp"

namespace zunta {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    // Runs fn(T&) under the lock. A poisoned lock gives the poisoned-lock
    // error; an exception thrown by fn poisons the lock and propagates.
    template <class Fn>
    auto with(Fn&& fn) -> Result<std::conditional_t<std::is_void_v<decltype(fn(std::declval<T&>()))>, Unit,
                                                     decltype(fn(std::declval<T&>()))>> {
        std::lock_guard<std::mutex> lock(mutex_);
        if (poisoned_) return fail(kPoisonedLock);
        int uncaught = std::uncaught_exceptions();
        struct Poison {
            bool& flag;
            int uncaught;
            ~Poison() {
                if (std::uncaught_exceptions() > uncaught) flag = true;
            }
        } poison{poisoned_, uncaught};
        if constexpr (std::is_void_v<decltype(fn(value_))>) {
            fn(value_);
            return Unit{};
        } else {
            return fn(value_);
        }
    }

    bool poisoned() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return poisoned_;
    }

private:
    mutable std::mutex mutex_;
    bool poisoned_ = false;
    T value_{};
};

}  // namespace zunta

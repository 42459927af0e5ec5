#pragma once
// Usage events: a queue of named events with text properties, sent in
// batches to the analytics service from the main runtime's workers, and a
// blocking flush with a time cap for the end of the process.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "zunta/shell/analytics.hpp"
#include "zunta/shell/plugin.hpp"
#include "zunta/shell/runtime.hpp"

namespace zunta::shell {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> props;
    std::string timestamp;  // UTC, ISO 8601 with milliseconds
};

class AnalyticsClient : public std::enable_shared_from_this<AnalyticsClient> {
public:
    // `runtime` runs the periodic sends and the network work of flushes.
    AnalyticsClient(AnalyticsSettings settings, Runtime& runtime);
    ~AnalyticsClient();

    bool enabled() const { return enabled_; }
    const std::string& endpoint() const { return endpoint_; }

    // Any thread; never blocks on the network.
    void track(const std::string& name, std::map<std::string, std::string> props = {});
    // Starts the periodic sending.
    void start();
    // Sends everything queued and returns when that is done or `cap` has
    // passed. All flushes of one process share a total budget of
    // kFlushBudget, counted from the first one, so exit cannot hang.
    void flush(std::chrono::milliseconds cap = std::chrono::milliseconds(1500));

    static constexpr std::chrono::milliseconds kFlushBudget{2000};

    size_t queued() const;

private:
    void tick();
    // Posts one batch; true when the service took it.
    bool post(const std::vector<AnalyticsEvent>& batch, std::chrono::milliseconds timeout);

    AnalyticsSettings settings_;
    Runtime& runtime_;
    bool enabled_ = false;
    std::string endpoint_;
    std::string session_id_;

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<AnalyticsEvent> queue_;
    int sending_ = 0;
    bool started_ = false;
    std::optional<std::chrono::steady_clock::time_point> budget_end_;
};

}  // namespace zunta::shell

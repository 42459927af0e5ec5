#pragma once
// What the program needs to register usage events: the settings and the plugin
// that serves "plugin:analytics|track_event". The client itself is the shell's own.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "zunta/shell/app.hpp"
#include "zunta/shell/plugin.hpp"
#include "zunta/shell/runtime.hpp"

namespace zunta::shell {

struct AnalyticsSettings {
    std::string key;       // "<letter>-<region>-<ten digits>"; empty: nothing is sent
    std::string endpoint;  // full address of the batch POST; empty: derived from the key's region
    std::string app_version;
    std::chrono::milliseconds interval{std::chrono::seconds(30)};
    size_t max_queue = 1000;  // oldest events are dropped beyond this
};

// True for one letter, two letters and ten digits joined by hyphens.
bool valid_analytics_key(const std::string& key);
// "https://<region>.analytics.quibe.com/v1/events" with the region in lower case.
std::string analytics_endpoint_for_key(const std::string& key);

// Serves "plugin:analytics|track_event" and manages the client as state.
std::unique_ptr<Plugin> make_analytics_plugin(AnalyticsSettings settings, Runtime& runtime);

// Queue an event from the program itself; nothing happens without the plugin.
void track_usage(AppHandle app, const std::string& name);
// Send what is queued before the process ends, within the client's time budget.
void flush_usage(AppHandle app);

}  // namespace zunta::shell

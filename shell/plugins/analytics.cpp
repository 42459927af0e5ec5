/*
 * Queues usage events in memory and posts them in JSON batches with libcurl. track only appends to
 * the queue; start sets off a chain of tick calls, each of which takes the queue, posts it and
 * schedules the next. flush takes over at exit: its first call fixes a shared end time, which also
 * tells tick to stop, and it waits until no batch is in flight. mutex_ guards the queue and these
 * counters but is released during network work. The plugin shares one client between the page's
 * command, the exit event and the free functions at the end.
 */
#include "analytics.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>
#include <random>

#include "zunta/shell/json.hpp"

namespace zunta::shell {

namespace {

// Whole seconds go through gmtime_r, which fills a local tm instead of a shared static one, so
// threads can call this at once. The rest is padded to three digits: 1007 ms gives second 1 and
// the suffix .007Z.
std::string utc_timestamp() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

std::string random_session_id() {
    std::random_device device;
    std::string id;
    static const char digits[] = "0123456789abcdef";
    // Each digit carries 4 random bits, so 32 digits make a 128-bit id.
    for (int i = 0; i < 32; ++i) id.push_back(digits[device() % 16]);
    return id;
}

// libcurl would otherwise write the response to stdout. Returning less than size * count would
// make it abort the transfer as a write error.
size_t discard_body(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

// The form is one letter, a dash, two letters, a dash and ten digits, 15 characters in all, as in
// A-EU-0123456789. The size is tested first, so the fixed indexes below stay in range.
bool valid_analytics_key(const std::string& key) {
    if (key.size() != 15 || key[1] != '-' || key[4] != '-') return false;
    auto alpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    if (!alpha(key[0]) || !alpha(key[2]) || !alpha(key[3])) return false;
    return std::all_of(key.begin() + 5, key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The two letters at positions 2 and 3 pick the host: A-EU-0123456789 gives a host starting with
// "eu.". An invalid key gives an empty string, which leaves the client disabled.
std::string analytics_endpoint_for_key(const std::string& key) {
    if (!valid_analytics_key(key)) return {};
    std::string region{static_cast<char>(std::tolower(static_cast<unsigned char>(key[2]))),
                       static_cast<char>(std::tolower(static_cast<unsigned char>(key[3])))};
    return "https://" + region + ".analytics.quibe.com/v1/events";
}

AnalyticsClient::AnalyticsClient(AnalyticsSettings settings, Runtime& runtime)
    : settings_(std::move(settings)), runtime_(runtime), session_id_(random_session_id()) {
    // A configured endpoint wins over the one derived from the key, but the key must still be
    // valid for the client to be enabled.
    endpoint_ = settings_.endpoint.empty() ? analytics_endpoint_for_key(settings_.key) : settings_.endpoint;
    enabled_ = valid_analytics_key(settings_.key) && !endpoint_.empty();
    if (enabled_) {
        static std::once_flag curl_once;
        // The global setup runs once per process, however many clients are built, and before any
        // of them can post.
        std::call_once(curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }
}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::track(const std::string& name, std::map<std::string, std::string> props) {
    std::lock_guard lock(mutex_);
    // A full queue gives up its oldest event: with a cap of 3, a, b, c plus d becomes b, c, d.
    if (queue_.size() >= settings_.max_queue) queue_.erase(queue_.begin());
    queue_.push_back({name, std::move(props), utc_timestamp()});
}

size_t AnalyticsClient::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void AnalyticsClient::start() {
    if (!enabled_) return;
    {
        std::lock_guard lock(mutex_);
        // A second call must not begin a second chain of ticks.
        if (started_) return;
        started_ = true;
    }
    // A pending timer holds only a weak reference, so it does not keep the client alive; if the
    // client is gone, the chain ends. This needs the client to be owned by a shared_ptr.
    std::weak_ptr<AnalyticsClient> weak = weak_from_this();
    runtime_.spawn_after(settings_.interval, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
}

void AnalyticsClient::tick() {
    std::vector<AnalyticsEvent> batch;
    {
        std::lock_guard lock(mutex_);
        // Returning here also skips the rescheduling below, which ends the chain.
        if (budget_end_) return;  // the final flush owns the queue now
        batch.swap(queue_);
        // Counted under the same lock as the swap, so flush cannot find an empty queue and miss
        // the batch that has just left it.
        if (!batch.empty()) ++sending_;
    }
    if (!batch.empty()) {
        // Posted without the lock, so track does not wait for the network.
        bool sent = post(batch, std::chrono::seconds(10));
        std::lock_guard lock(mutex_);
        if (!sent && !budget_end_) {
            // Keep them for the next round, oldest first, within the cap.
            batch.insert(batch.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            // Events tracked during the failed post now follow the batch. With a cap of 4, batch
            // a, b, c and queue d, e make five, so one is dropped from the front and b, c, d, e
            // stay.
            if (batch.size() > settings_.max_queue)
                batch.erase(batch.begin(), batch.begin() + static_cast<long>(batch.size() - settings_.max_queue));
            queue_.swap(batch);
        }
        // Lowered only after the events are back in the queue, then flush is woken to look again.
        --sending_;
        idle_.notify_all();
    }
    std::weak_ptr<AnalyticsClient> weak = weak_from_this();
    runtime_.spawn_after(settings_.interval, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
}

void AnalyticsClient::flush(std::chrono::milliseconds cap) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    // Only the first flush sets the end. With the 2000 ms budget and a 1500 ms cap, a flush at 0
    // waits until 1500 at most, one at 1800 gets 200 ms, and one at 2000 or later returns at once.
    if (!budget_end_) budget_end_ = now + kFlushBudget;
    auto deadline = std::min(now + cap, *budget_end_);
    if (deadline <= now) return;
    std::vector<AnalyticsEvent> batch;
    batch.swap(queue_);
    if (!batch.empty()) {
        ++sending_;
        auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The network work runs on a worker: the caller may be the GTK
        // thread, whose loop no longer turns.
        runtime_.spawn([self = shared_from_this(), batch = std::move(batch), timeout] {
            // The captured shared_ptr keeps the client alive if the wait below ends before the
            // post does.
            self->post(batch, timeout);
            std::lock_guard inner(self->mutex_);
            --self->sending_;
            self->idle_.notify_all();
        });
    }
    // Waiting releases the mutex, which the worker needs to lower sending_. The count also covers
    // a batch that tick is still posting.
    idle_.wait_until(lock, deadline, [this] { return sending_ == 0; });
}

// Runs without the lock: besides its arguments it reads only members that do not change after
// construction.
bool AnalyticsClient::post(const std::vector<AnalyticsEvent>& batch, std::chrono::milliseconds timeout) {
    Json events = Json::array();
    for (const auto& e : batch) {
        Json props = Json::object();
        for (const auto& [k, v] : e.props) props[k] = v;
        events.push_back({{"eventName", e.name}, {"timestamp", e.timestamp}, {"sessionId", session_id_}, {"props", props}});
    }
    Json body = {{"appKey", settings_.key}, {"appVersion", settings_.app_version}, {"events", events}};
    std::string text = body.dump();

    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, ("App-Key: " + settings_.key).c_str());
    // libcurl reads a timeout of 0 as no limit of ours, so less than a millisecond left is raised
    // to 1.
    long ms = std::max<long>(1, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_URL, endpoint_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying, so text must outlive the perform call.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard_body);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "zunta-analytics");
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // An HTTP error such as 500 still gives CURLE_OK, so the status must be checked too.
    return result == CURLE_OK && status >= 200 && status < 300;
}

namespace {

class AnalyticsPlugin final : public Plugin {
public:
    AnalyticsPlugin(AnalyticsSettings settings, Runtime& runtime)
        : client_(std::make_shared<AnalyticsClient>(std::move(settings), runtime)) {}

    std::string name() const override { return "analytics"; }

    void initialize(AppHandle, StateRegistry& states) override {
        // Registering the client as state is what lets track_usage and flush_usage find it.
        states.manage<AnalyticsClient>(client_);
        client_->start();
    }

    bool handle(const std::string& command, Invocation& inv, const GrantScopes&) override {
        if (command != "track_event") return false;
        const Json& args = inv.payload.json;
        if (inv.payload.is_bytes || !args.is_object() || !args.contains("name") || !args["name"].is_string()) {
            inv.responder.reject_text("invalid args `name` for command `track_event`: expected a text");
            return true;
        }
        std::map<std::string, std::string> props;
        if (auto it = args.find("props"); it != args.end() && it->is_object())
            for (const auto& [k, v] : it->items()) props[k] = v.is_string() ? v.get<std::string>() : v.dump();
        client_->track(args["name"].get<std::string>(), std::move(props));
        // Answers once the event is queued; the page does not learn whether it was sent.
        inv.responder.resolve_json(nullptr);
        return true;
    }

    void on_run_event(AppHandle, const RunEvent& event) override {
        if (event.kind == RunEventKind::Exit) client_->flush();
    }

private:
    std::shared_ptr<AnalyticsClient> client_;
};

}  // namespace

std::unique_ptr<Plugin> make_analytics_plugin(AnalyticsSettings settings, Runtime& runtime) {
    return std::make_unique<AnalyticsPlugin>(std::move(settings), runtime);
}

void track_usage(AppHandle app, const std::string& name) {
    if (auto* client = app.state<AnalyticsClient>()) client->track(name);
}

void flush_usage(AppHandle app) {
    if (auto* client = app.state<AnalyticsClient>()) client->flush();
}

}  // namespace zunta::shell

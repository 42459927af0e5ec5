// The analytics client against a loopback stand-in for the service.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "../shell/plugins/analytics.hpp"
#include "zunta/shell/json.hpp"

using namespace std::chrono_literals;
using zunta::Json;
using zunta::shell::AnalyticsClient;
using zunta::shell::AnalyticsSettings;
using zunta::shell::Runtime;

namespace {

// Accepts HTTP POSTs on 127.0.0.1 and records their JSON bodies; when
// `silent`, it accepts and never answers.
class Sink {
public:
    // The address leaves the port at 0, so the system picks a free one and getsockname reads it
    // back for url. Listening starts before the thread does, so a client can connect as soon as
    // the constructor returns.
    explicit Sink(bool silent = false) : silent_(silent) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ is set first, then shutting the socket down makes a blocked accept fail, so serve
    // returns and the join can finish. Held connections are closed only after that, when the
    // thread can no longer add to them.
    ~Sink() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        for (int c : held_) ::close(c);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/events"; }
    std::vector<Json> batches() {
        // Returns a copy made under the lock, because the server thread may append while the test
        // is reading.
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // Takes no lock itself: batches() locks the mutex, which is not recursive, so holding it
        // here as well would deadlock.
        for (const auto& b : batches())
            for (const auto& e : b["events"]) out.push_back(e["eventName"]);
        return out;
    }

private:
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            if (silent_) {
                // Keeping the connection open matters: closing it would tell the client at once
                // that no answer is coming.
                held_.push_back(c);
                continue;
            }
            std::string request;
            char buf[4096];
            // body_at stays npos until the blank line after the headers has been seen. Without a
            // Content-Length the body counts as empty.
            size_t body_at = std::string::npos, length = 0;
            while (true) {
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
                // The search covers all bytes so far, so a blank line split across two reads is
                // still found.
                if (body_at == std::string::npos && (body_at = request.find("\r\n\r\n")) != std::string::npos) {
                    body_at += 4;
                    auto cl = request.find("Content-Length: ");
                    // 16 is the length of the header name with its colon and space, so the number
                    // starts right behind it.
                    if (cl != std::string::npos) length = std::stoul(request.substr(cl + 16));
                }
                // With the blank line at offset 100 and a length of 50, the body starts at 104 and
                // the request is complete at 154 bytes.
                if (body_at != std::string::npos && request.size() >= body_at + length) break;
            }
            if (body_at != std::string::npos) {
                // The batch is recorded before the reply goes out, so a client that has its answer
                // can rely on the test seeing the events.
                std::lock_guard lock(mutex_);
                batches_.push_back(Json::parse(request.substr(body_at)));
            }
            // The stated length of 2 matches the body {}, and the write leaves off the literal's
            // closing NUL.
            static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            (void)!::write(c, reply, sizeof reply - 1);
            ::close(c);
        }
    }

    bool silent_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Json> batches_;
    // Needs no lock: only the server thread touches it until the destructor has joined that
    // thread.
    std::vector<int> held_;
};

// The one-hour default keeps periodic sending out of the way, so in tests that do not pass an
// interval only flush can deliver events.
AnalyticsSettings settings_for(const std::string& endpoint, std::chrono::milliseconds interval = 1h) {
    AnalyticsSettings s;
    s.key = "A-EU-0123456789";
    s.endpoint = endpoint;
    s.app_version = "1.0.2";
    s.interval = interval;
    return s;
}

TEST(AnalyticsKey, FormatAndRegionEndpoint) {
    // Letter case does not matter, as the lower-case key below shows, but there must be exactly
    // ten digits.
    EXPECT_TRUE(zunta::shell::valid_analytics_key("A-EU-0123456789"));
    EXPECT_TRUE(zunta::shell::valid_analytics_key("a-us-9999999999"));
    // Each entry breaks one thing: empty, nine digits, eleven digits, a misplaced dash,
    // underscores, a digit in the region, a letter among the digits.
    for (const char* bad : {"", "A-EU-012345678", "A-EU-01234567890", "AB-E-0123456789", "A_EU_0123456789",
                            "A-E1-0123456789", "A-EU-01234x6789"})
        EXPECT_FALSE(zunta::shell::valid_analytics_key(bad)) << bad;
    EXPECT_EQ(zunta::shell::analytics_endpoint_for_key("A-EU-0123456789"), "https://eu.analytics.quibe.com/v1/events");
    EXPECT_EQ(zunta::shell::analytics_endpoint_for_key("A-US-0123456789"), "https://us.analytics.quibe.com/v1/events");
    EXPECT_EQ(zunta::shell::analytics_endpoint_for_key("bad"), "");
}

TEST(AnalyticsClientTest, FlushSendsEverythingQueuedFromAnyThread) {
    // Locals go in reverse order, so the sink is destroyed last and the address stays served while
    // the runtime still exists.
    Sink sink;
    Runtime runtime("test-runtime", 2);
    auto client = std::make_shared<AnalyticsClient>(settings_for(sink.url()), runtime);
    ASSERT_TRUE(client->enabled());
    client->track("app_started");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { client->track("file_viewed", {{"file_type", "t" + std::to_string(t)}}); });
    // Joining first guarantees that all five events, one from here and four from the threads, are
    // queued before the flush.
    for (auto& th : threads) th.join();
    client->flush(2000ms);
    auto names = sink.names();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.front(), "app_started");
    auto batch = sink.batches().front();
    EXPECT_EQ(batch["appKey"], "A-EU-0123456789");
    EXPECT_EQ(batch["appVersion"], "1.0.2");
    // The four threads queue in any order, so only the common prefix is checked. Just app_started,
    // tracked before they began, has a fixed place.
    EXPECT_TRUE(batch["events"][1]["props"]["file_type"].get<std::string>().starts_with("t"));
    EXPECT_EQ(client->queued(), 0u);
}

TEST(AnalyticsClientTest, PeriodicSendingWithoutAFlush) {
    Sink sink;
    Runtime runtime("test-runtime", 2);
    auto client = std::make_shared<AnalyticsClient>(settings_for(sink.url(), 50ms), runtime);
    // No flush follows, so the 50 ms timer set going here has to deliver the event.
    client->start();
    client->track("screen_view", {{"name", "settings"}});
    // The deadline only bounds a failing run; normally the loop ends soon after the first batch
    // arrives.
    auto end = std::chrono::steady_clock::now() + 10s;
    while (sink.names().empty() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(sink.names(), std::vector<std::string>{"screen_view"});
}

TEST(AnalyticsClientTest, FlushGivesUpOnASilentServiceWithinItsBudget) {
    // The connection succeeds but no byte ever comes back, so only the client's own time limit can
    // end a flush.
    Sink silent(true);
    Runtime runtime("test-runtime", 2);
    auto client = std::make_shared<AnalyticsClient>(settings_for(silent.url()), runtime);
    client->track("app_started");
    client->flush(5000ms);  // capped by the shared budget
    client->track("app_exited");
    client->flush(5000ms);  // what is left of it
    // Both flushes returned although the service never answered: the test's
    // own time-out catches a flush that waits for ever.
}

TEST(AnalyticsClientTest, NoKeyMeansNothingIsSentAndNothingWaits) {
    Sink sink;
    Runtime runtime("test-runtime", 2);
    auto settings = settings_for(sink.url());
    // The endpoint stays valid, so the empty key alone is what disables the client.
    settings.key.clear();
    auto client = std::make_shared<AnalyticsClient>(settings, runtime);
    EXPECT_FALSE(client->enabled());
    client->start();
    client->track("app_started");
    EXPECT_EQ(client->queued(), 1u);  // still queued, never sent
    client->flush(2000ms);
    // Flushing a disabled client neither sends the event nor drops it.
    EXPECT_EQ(client->queued(), 1u);
    EXPECT_TRUE(sink.names().empty());
}

}  // namespace

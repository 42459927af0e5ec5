// The release-manifest check against a loopback HTTPS server with a test CA
// made by the openssl command line, and the strict manifest reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/updater.hpp"

// Handed to posix_spawnp so that the python3 child gets this process's environment.
extern char** environ;

namespace fs = std::filesystem;
using zunta::Json;
using namespace zunta::commands::updater;

namespace {

// The line breaks between members matter: the record expected back has none, so a reply passed
// through unparsed would not match.
const char* kManifest = R"({"version":"1.2.0","releaseDate":"2026-01-02","minVersion":"1.0.0",
 "windows":{"exe":"https://d/z.exe","msi":"https://d/z.msi"},
 "macos":{"dmg":"https://d/z.dmg","tarball":"https://d/z.tar.gz"},
 "linux":{"appimage":"https://d/z.AppImage","deb":"https://d/z.deb","rpm":"https://d/z.rpm"}})";


// Gives the wait status from std::system, which is 0 when the command exits with 0; its output is
// discarded.
int run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// One server serves the whole suite. The members are static because gtest builds a new fixture
// object for each test, while the set-up below runs once. Tests differ by the route they ask for,
// and they share the process environment, so one that changes a variable must put it back.
class UpdateServer : public ::testing::Test {
protected:
    static inline fs::path dir;
    // Stays -1 until the server is spawned. TearDownTestSuite tests for a positive value because
    // kill(-1, ...) would signal every process this user may signal.
    static inline pid_t pid = -1;
    static inline int port = 0;

    // The order counts: the certificate files and manifest must exist before the server is given
    // their paths, and the port must be read before `check` can build a URL.
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/zunta-updater-XXXXXX";
        dir = mkdtemp(tmpl);
        std::ofstream(dir / "manifest.json") << kManifest;
        const std::string d = dir.string();
        ASSERT_EQ(0, run("bash " + std::string(ZUNTA_SOURCE_DIR) + "/tests/support/make_test_ca.sh " + d));

        int out[2];
        // The pipe carries one thing back, the port number the server prints on its standard
        // output.
        ASSERT_EQ(0, pipe(out));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Named strings, not temporaries, since argv points into their buffers until posix_spawnp
        // has returned.
        std::string script = std::string(ZUNTA_SOURCE_DIR) + "/tests/support/release_server.py", cert = d + "/server.pem", key = d + "/server.key",
                    body = d + "/manifest.json";
        char* argv[] = {const_cast<char*>("python3"), script.data(), cert.data(), key.data(), body.data(), nullptr};
        ASSERT_EQ(0, posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ));
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, a server that dies before printing gives end of
        // file; otherwise the fscanf below would block for good.
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        // Blocks until the number has arrived, so it also serves as the wait for the server to
        // start.
        ASSERT_EQ(1, fscanf(f, "%d", &port));
        fclose(f);
        setenv("ZUNTA_TEST_CA_FILE", (dir / "ca.pem").c_str(), 1);
    }

    static void TearDownTestSuite() {
        if (pid > 0) {
            // Signal first, then reap: the wait leaves no zombie and makes sure the server is gone
            // before its files are deleted.
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The address goes through the environment, which belongs to the whole process, so this must
    // not run on several threads at once.
    static auto check(const std::string& route) {
        setenv("ZUNTA_TEST_RELEASE_SERVER", ("https://127.0.0.1:" + std::to_string(port) + "/" + route).c_str(), 1);
        return check_for_updates();
    }
};

TEST_F(UpdateServer, ServedManifestIsAnsweredAsCompactRecord) {
    auto r = check("ok");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_TRUE(r.value().has_value());
    EXPECT_EQ(to_json(*r.value()).dump(),
              R"({"version":"1.2.0","releaseDate":"2026-01-02","minVersion":"1.0.0",)"
              R"("windows":{"exe":"https://d/z.exe","msi":"https://d/z.msi"},)"
              R"("macos":{"dmg":"https://d/z.dmg","tarball":"https://d/z.tar.gz"},)"
              R"("linux":{"appimage":"https://d/z.AppImage","deb":"https://d/z.deb","rpm":"https://d/z.rpm"}})");
}

// A reply with an unsuccessful status is not an error: the result is ok but holds an empty
// optional. Failures of the transfer or of decoding, tested further down, make the result itself
// fail.
TEST_F(UpdateServer, UnsuccessfulStatusGivesNull) {
    for (const char* route : {"missing", "down"}) {
        auto r = check(route);
        ASSERT_TRUE(r.ok()) << route << ": " << r.error();
        EXPECT_FALSE(r.value().has_value()) << route;
    }
}

TEST_F(UpdateServer, PermanentRedirectIsFollowed) {
    auto r = check("moved");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_TRUE(r.value().has_value());
    EXPECT_EQ(r.value()->version, "1.2.0");
}

TEST_F(UpdateServer, TransportFailuresGiveTheClientText) {
    struct Case {
        const char* route;
        const char* text;
    } cases[] = {
        {"loop", "Number of redirects hit maximum amount"},
        {"plain", "Protocol \"http\""},  // redirects never leave HTTPS
        {"bad", "error decoding response body"},
        {"empty", "error decoding response body"},
    };
    // The texts are searched for inside the error, so wording around them may vary. ASSERT_FALSE
    // comes first because `error()` is meant for a failed result.
    for (const auto& c : cases) {
        auto r = check(c.route);
        ASSERT_FALSE(r.ok()) << c.route;
        EXPECT_NE(r.error().find(c.text), std::string::npos) << c.route << ": " << r.error();
    }
}

TEST_F(UpdateServer, UntrustedCertificateFails) {
    // Copied into a string before unsetenv, as the pointer from getenv need not stay valid
    // afterwards. The variable is restored before the first assertion, because a failing ASSERT
    // returns at once and would leave later tests without the CA.
    const std::string ca = getenv("ZUNTA_TEST_CA_FILE");
    unsetenv("ZUNTA_TEST_CA_FILE");
    auto r = check("ok");
    setenv("ZUNTA_TEST_CA_FILE", ca.c_str(), 1);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("certificate"), std::string::npos) << r.error();
}

TEST_F(UpdateServer, SeveralChecksAtOnceEachGetTheirAnswer) {
    // Set once before any thread starts; calling `check` in the threads would run setenv while
    // others read the environment, which is a data race.
    setenv("ZUNTA_TEST_RELEASE_SERVER", ("https://127.0.0.1:" + std::to_string(port) + "/ok").c_str(), 1);
    std::vector<std::thread> threads;
    // Ints, not bools: vector<bool> packs its elements into shared words, so neighbouring writes
    // from two threads would collide. The full size is set up front, and the values are judged
    // after the joins.
    std::vector<int> good(6, 0);
    for (size_t i = 0; i < good.size(); ++i)
        threads.emplace_back([&good, i] {
            auto r = check_for_updates();
            good[i] = r.ok() && r.value().has_value() && r.value()->version == "1.2.0";
        });
    for (auto& t : threads) t.join();
    for (int g : good) EXPECT_TRUE(g);
}

TEST_F(UpdateServer, TrickledBodyHitsTheTenSecondLimit) {
    auto start = std::chrono::steady_clock::now();
    auto r = check("slow");
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("Timeout was reached"), std::string::npos) << r.error();
    // Half a second of slack below the ten-second limit. The lower bound tells the overall limit
    // apart from a transfer that fails early.
    EXPECT_GE(took, std::chrono::milliseconds(9500));
}

// The reader, with a table of documents.
TEST(ManifestReader, Documents) {
    const std::string groups =
        R"("windows":{"exe":"e","msi":"m"},"macos":{"dmg":"d","tarball":"t"},"linux":{"appimage":"a","deb":"b","rpm":"r"})";
    // Starts with the opening brace so that rows can drop it with `substr(1)` and put members in
    // front: `{"version":"3",` plus the rest gives a document with two versions.
    const std::string good = R"({"version":"2","releaseDate":"x","minVersion":"1",)" + groups + "}";
    struct Case {
        std::string name, body;
        bool ok;
        // Left empty where the common prefix is check enough. The "invalid length" texts count the
        // elements present: 5 of the 6 top-level ones, or 3 in a group of 2.
        std::string error_part;
    } cases[] = {
        {"plain", good, true, ""},
        {"white space around", " \t\r\n" + good + "\n\t ", true, ""},
        {"extra members anywhere",
         R"({"extra":{"a":[1,null]},"version":"2","releaseDate":"x","minVersion":"1",)"
         R"("windows":{"exe":"e","msi":"m","arm":"z"},"macos":{"dmg":"d","tarball":"t"},)"
         R"("linux":{"appimage":"a","deb":"b","rpm":"r","snap":null}})",
         true, ""},
        {"repeated unknown member is skipped", R"({"x":1,"x":2,)" + good.substr(1), true, ""},
        {"empty strings", R"({"version":"","releaseDate":"","minVersion":"",)" + groups + "}", true, ""},
        {"array forms", R"(["2","x","1",["e","m"],{"dmg":"d","tarball":"t"},["a","b","r"]])", true, ""},
        {"empty body", "", false, ""},
        {"only white space", "  \n", false, ""},
        {"not JSON", "<html>", false, ""},
        {"byte-order mark", "\xEF\xBB\xBF" + good, false, ""},
        {"second value", good + " {}", false, ""},
        {"trailing garbage", good + "x", false, ""},
        {"null minVersion", R"({"version":"2","releaseDate":"x","minVersion":null,)" + groups + "}", false,
         "invalid type: null"},
        {"number version", R"({"version":2,"releaseDate":"x","minVersion":"1",)" + groups + "}", false,
         "invalid type"},
        {"linux without rpm",
         R"({"version":"2","releaseDate":"x","minVersion":"1","windows":{"exe":"e","msi":"m"},)"
         R"("macos":{"dmg":"d","tarball":"t"},"linux":{"appimage":"a","deb":"b"}})",
         false, "missing field `rpm`"},
        {"version twice", R"({"version":"3",)" + good.substr(1), false, "duplicate field `version`"},
        {"rpm twice",
         R"({"version":"2","releaseDate":"x","minVersion":"1","windows":{"exe":"e","msi":"m"},)"
         R"("macos":{"dmg":"d","tarball":"t"},"linux":{"appimage":"a","deb":"b","rpm":"r","rpm":"s"}})",
         false, "duplicate field `rpm`"},
        {"group as string", R"({"version":"2","releaseDate":"x","minVersion":"1","windows":"w",)" +
                                groups.substr(groups.find("\"macos\"")) + "}",
         false, "invalid type"},
        {"short array", R"(["2","x","1",["e","m"],["d","t"]])", false, "invalid length 5"},
        {"long group array", R"(["2","x","1",["e","m","z"],["d","t"],["a","b","r"]])", false, "invalid length 3"},
        {"top-level string", R"("hello")", false, "invalid type"},
    };
    for (const auto& c : cases) {
        auto r = parse_manifest(c.body);
        EXPECT_EQ(r.ok(), c.ok) << c.name << (r.ok() ? "" : ": " + r.error());
        if (!r.ok()) {
            // `rfind` with position 0 can match only at the start, so this is a starts-with test:
            // decoding failures share one prefix, with the detail after it.
            EXPECT_EQ(r.error().rfind("error decoding response body", 0), 0u) << c.name;
            if (!c.error_part.empty()) {
                EXPECT_NE(r.error().find(c.error_part), std::string::npos) << c.name << ": " << r.error();
            }
        }
    }
    // Mixes both forms: arrays for the document, windows and linux, an object for macos. The
    // output has named members throughout, and the unknown `q` is gone.
    auto r = parse_manifest(R"(["2","x","1",["e","m"],{"dmg":"d","tarball":"t","q":1},["a","b","r"]])");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(to_json(r.value()).dump(),
              R"({"version":"2","releaseDate":"x","minVersion":"1","windows":{"exe":"e","msi":"m"},)"
              R"("macos":{"dmg":"d","tarball":"t"},"linux":{"appimage":"a","deb":"b","rpm":"r"}})");
}

TEST(ManifestReader, StringsAreEscapedWhenWritten) {
    auto r = parse_manifest(
        R"({"version":"1\"\\\n\u00e9","releaseDate":"","minVersion":"","windows":["",""],"macos":["",""],"linux":["","",""]})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().version, "1\"\\\n\xC3\xA9");
    EXPECT_EQ(to_json(r.value()).dump().substr(0, 22), R"({"version":"1\"\\\né")");
}

}  // namespace

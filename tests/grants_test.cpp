// The compiled-in grant table, judged by the shell's own check.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "../shell/plugins/shell_open.hpp"
#include "zunta/config/grants.hpp"

namespace zunta::config {
namespace {

// The tests look at the grant table in two ways: directly, by its keys and entries, and through a
// GrantAuthority built from it, which decides for a command, a window and whether the page is
// local. A permitted check returns a value whose allows() then judges a path or address, so the
// command check comes first and its result must be tested before use. The last test calls
// shell_open_allowed on its own, without the table.
shell::GrantAuthority authority() { return shell::GrantAuthority(grant_table()); }

TEST(GrantsTest, TableHoldsEveryKeyOnceAndNothingElse) {
    auto t = grant_table();
    // This is the sum of the counts per plugin further down, so a new key means changing both
    // places.
    EXPECT_EQ(t.allowed.size(), 123u);
    EXPECT_TRUE(t.denied.empty());
    EXPECT_FALSE(t.app_grants);
    std::map<std::string, int> per_plugin;
    for (const auto& [key, grants] : t.allowed) {
        // The prefix must be right before the next step, which skips its 7 characters and reads up
        // to the bar: "plugin:fs|read_dir" gives "fs".
        ASSERT_EQ(key.rfind("plugin:", 0), 0u) << key;
        per_plugin[key.substr(7, key.find('|') - 7)]++;
        for (const auto& g : grants) {
            EXPECT_TRUE(g.local_only) << key;
            // The lists are compared in order, so swapping the two window patterns would fail
            // here.
            EXPECT_EQ(g.windows, (std::vector<std::string>{"zunta-*", "main"})) << key;
            EXPECT_TRUE(g.webviews.empty()) << key;
        }
    }
    EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"analytics", 1},
                                                      {"app", 8},
                                                      {"dialog", 5},
                                                      {"event", 4},
                                                      {"fs", 10},
                                                      {"image", 5},
                                                      {"menu", 22},
                                                      {"opener", 2},
                                                      {"path", 8},
                                                      {"resources", 1},
                                                      {"shell", 1},
                                                      {"tray", 11},
                                                      {"webview", 6},
                                                      {"window", 39}}));
    // Reading has a second grant with a scope of its own, while writing has a single grant that
    // carries its scope. The positions are fixed by these checks, so the order of the grants
    // matters.
    EXPECT_EQ(t.allowed.at("plugin:fs|read_text_file").size(), 2u);
    EXPECT_EQ(t.allowed.at("plugin:fs|read_text_file")[1].scope, 1);
    EXPECT_EQ(t.allowed.at("plugin:fs|read_dir")[1].scope, 2);
    EXPECT_EQ(t.allowed.at("plugin:fs|write_text_file").size(), 1u);
    EXPECT_EQ(t.allowed.at("plugin:fs|write_text_file")[0].scope, 3);
}

TEST(GrantsTest, WindowsAndLocalPages) {
    auto a = authority();
    struct Case {
        const char* key;
        const char* window;
        bool local;
        bool allowed;
    } cases[] = {
        {"plugin:window|show", "main", true, true},
        {"plugin:window|show", "zunta-1734200000000", true, true},
        {"plugin:dialog|confirm", "zunta-123", true, true},
        {"plugin:window|show", "other", true, false},
        {"plugin:window|show", "Main", true, false},
        {"plugin:window|show", "main", false, false},
        {"plugin:window|set_title", "main", true, false},
        {"plugin:window|hide", "main", true, false},
        {"plugin:window|set_position", "main", true, false},
        {"plugin:window|set_decorations", "main", true, false},
        {"plugin:window|destroy", "main", true, false},
        {"plugin:shell|execute", "main", true, false},
        {"plugin:shell|spawn", "main", true, false},
        {"plugin:app|version", "main", true, true},
        {"plugin:analytics|track_event", "zunta-9", true, true},
        {"plugin:opener|reveal_item_in_dir", "main", true, true},
        {"plugin:webview|create_webview_window", "main", true, true},
        {"plugin:event|listen", "zunta-5", true, true},
        {"plugin:nothing|here", "main", true, false},
    };
    // Only the presence of a grant is compared, not its scope. "zunta-*" accepts any of the
    // numbered windows, names are compared with their case, and a page that is not local is
    // refused even in "main". Having some "window" commands granted does not cover others, such as
    // set_title or hide.
    for (const auto& c : cases)
        EXPECT_EQ(a.check(c.key, c.window, c.local).has_value(), c.allowed) << c.key << " " << c.window;
}

TEST(GrantsTest, ApplicationCommandsBypassTheTable) {
    auto a = authority();
    // The window "other" is refused for plugin commands above but accepted here, since a name
    // without the "plugin:" prefix is not looked up in the table.
    EXPECT_TRUE(a.check("read_file_content", "other", true).has_value());
    EXPECT_TRUE(a.check("set_window_bounds", "main", true).has_value());
}

TEST(GrantsTest, Scopes) {
    auto a = authority();
    auto write = a.check("plugin:fs|write_text_file", "main", true);
    // The result is optional, so the test must stop here if it is empty; the next lines read
    // through it.
    ASSERT_TRUE(write);
    EXPECT_TRUE(write->allows("path", "/home/u/zunta-settings.json"));
    // Spaces and letters beyond ASCII in a path must not keep the scope from matching.
    EXPECT_TRUE(write->allows("path", "/tmp/a b/ñ.json"));

    auto read = a.check("plugin:fs|read_text_file", "zunta-1", true);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->allows("path", "/etc/hosts"));

    auto open = a.check("plugin:opener|open_url", "main", true);
    ASSERT_TRUE(open);
    // This scope accepts "tel:+123", which shell_open_allowed refuses in the next test. The two
    // rules are separate, so a change to one does not carry over to the other.
    for (const char* ok : {"https://example.com/a/b?c#d", "http://localhost:8080/", "mailto:a@b.c", "tel:+123"})
        EXPECT_TRUE(open->allows("url", ok)) << ok;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "zunta://localhost/"})
        EXPECT_FALSE(open->allows("url", bad)) << bad;
}

TEST(GrantsTest, ShellOpenTakesOnlyWebMailAndTelephoneAddresses) {
    for (const char* ok : {"https://example.com", "http://localhost:8080/x", "mailto:someone@example.com",
                           "tel:0123", "https://ñandú.example/", "https://ab"})
        EXPECT_TRUE(shell::shell_open_allowed(ok)) << ok;
    for (const char* bad : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "https://", "https://a",
                            "https://-x.com", "https:///x", "HTTPS://example.com", "mailto:", "tel:+123",
                            " https://example.com", "https://a\nb", "ftp://example.com", "zunta://localhost/x"})
        EXPECT_FALSE(shell::shell_open_allowed(bad)) << bad;
    EXPECT_TRUE(shell::shell_open_allowed("https://ab\nc"));
}

}  // namespace
}  // namespace zunta::config

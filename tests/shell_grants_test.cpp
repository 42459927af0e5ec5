// The grant check: globs, window patterns, local pages, denials and scopes.
#include <gtest/gtest.h>

#include "zunta/shell/grants.hpp"

using namespace zunta::shell;

// Permission checks are tested from the bottom up: first the glob matcher on its own, then
// GrantAuthority over a small table built by sample_table. A check takes a command key, a window
// label and whether the page is local, and yields either nothing or the scopes that apply. Those
// scopes are then asked about single paths and addresses. The last test changes one flag of the
// same table to bring the application's own commands under it.
TEST(GlobMatch, Table) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // A pattern must cover the whole text, so *.json rejects settings.json5. A star may match
    // nothing and also crosses slashes, while a question mark needs exactly one character. In
    // *a*b* against xxaxxbxx each star takes one xx.
    const Case cases[] = {
        {"main", "main", true},
        {"main", "main2", false},
        {"zunta-*", "zunta-1734300000000", true},
        {"zunta-*", "zunta-", true},
        {"zunta-*", "zunta", false},
        {"zunta-*", "other-1", false},
        {"**/*", "/home/user/notes.md", true},
        {"**/*", "/x", true},
        {"https://*", "https://example.com/a/b?c", true},
        {"https://*", "http://example.com", false},
        {"mailto:*", "mailto:someone@example.com", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"[ab]x", "bx", true},
        {"[!ab]x", "bx", false},
        {"[a-c]*", "cat", true},
        {"*.json", "/tmp/settings.json", true},
        {"*.json", "/tmp/settings.json5", false},
        {"*a*b*", "xxaxxbxx", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
}

namespace {
GrantTable sample_table() {
    PermissionGrant local{true, {"zunta-*", "main"}, {}, std::nullopt};
    // The trailing 1 is the scope's number, which leads to command_scopes[1] below; a nullopt
    // there means the grant brings no scope of its own.
    PermissionGrant scoped{true, {"zunta-*", "main"}, {}, 1};
    GrantTable t;
    t.allowed["plugin:window|show"] = {local};
    t.allowed["plugin:fs|read_text_file"] = {local, scoped};
    t.allowed["plugin:opener|open_url"] = {local};
    // This label also matches zunta-* in the allowed list, so the table can show that a denial
    // wins over a grant.
    t.denied["plugin:window|show"] = {PermissionGrant{true, {"zunta-blocked"}, {}, std::nullopt}};
    // The first list allows and the second denies. /secret/key matches both patterns and is
    // refused.
    t.command_scopes[1] = GrantScope{{{"path", "**/*"}}, {{"path", "/secret/*"}}};
    // Keyed by the plugin's name, so it applies to the opener's commands without any number in
    // their grants.
    t.plugin_scopes["opener"] = GrantScope{{{"url", "https://*"}, {"url", "mailto:*"}}, {}};
    return t;
}
}  // namespace

TEST(GrantAuthority, WindowsAndLocality) {
    GrantAuthority grants(sample_table());
    EXPECT_TRUE(grants.check("plugin:window|show", "main", true));
    EXPECT_TRUE(grants.check("plugin:window|show", "zunta-1734300000000", true));
    EXPECT_FALSE(grants.check("plugin:window|show", "other", true));
    EXPECT_FALSE(grants.check("plugin:window|show", "main", false));      // not our own page
    EXPECT_FALSE(grants.check("plugin:window|show", "zunta-blocked", true));  // denied wins
    EXPECT_FALSE(grants.check("plugin:window|set_title", "main", true));  // not in the table
    // The application's own commands are outside the table.
    EXPECT_TRUE(grants.check("read_file_content", "anything", false));
}

TEST(GrantAuthority, ScopesOfMatchingGrantsAndPlugin) {
    GrantAuthority grants(sample_table());
    auto fs_scopes = grants.check("plugin:fs|read_text_file", "main", true);
    ASSERT_TRUE(fs_scopes);
    EXPECT_TRUE(fs_scopes->allows("path", "/home/u/a.json"));
    EXPECT_FALSE(fs_scopes->allows("path", "/secret/key"));
    EXPECT_TRUE(fs_scopes->allows("url", "file:///anything"));  // no entry of that key: unrestricted

    auto opener = grants.check("plugin:opener|open_url", "main", true);
    ASSERT_TRUE(opener);
    EXPECT_TRUE(opener->allows("url", "https://example.com"));
    EXPECT_TRUE(opener->allows("url", "mailto:a@b.c"));
    // Here the scope does have url entries, so an address matching none of them is refused, unlike
    // the file scope above, which has no url entry.
    EXPECT_FALSE(opener->allows("url", "file:///etc/passwd"));
}

TEST(GrantAuthority, AppGrantsFlagPutsOwnCommandsUnderTheTable) {
    GrantTable t = sample_table();
    // With the flag off the same command passed for any window. Now it has to be listed in the
    // table, and it is not.
    t.app_grants = true;
    GrantAuthority grants(t);
    EXPECT_FALSE(grants.check("read_file_content", "main", true));
}

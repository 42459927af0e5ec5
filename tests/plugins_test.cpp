// Shell plugins that need no window, called as the shell calls them: after
// the grant check, with the scopes it gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include "zunta/shell/plugins.hpp"
#include "zunta/config/grants.hpp"

namespace zunta::shell {
namespace {

namespace stdfs = std::filesystem;

// Requests run through a plugin in-process: call looks up the command's scopes in the real grant
// table, builds an Invocation around the arguments, and catches the answer in a shared slot that
// the responder fills. Tests then compare the status and the JSON value, or find no reply at all
// when the plugin does not know the command. The file tests also share a temporary folder and one
// plugin object, both made anew for each test.
struct Reply {
    int status = 0;
    Json value;
};

// nullopt: the plugin does not know the command.
std::optional<Reply> call(Plugin& plugin, const std::string& command, const Json& args) {
    // For a plugin named fs and the command exists, this gives plugin:fs\|exists, the form in
    // which the grant table is keyed.
    const std::string key = "plugin:" + plugin.name() + "|" + command;
    // A command the table does not grant is tried with no scope at all.
    auto scopes = GrantAuthority(config::grant_table()).check(key, "main", true);
    // The sink holds its own share of the slot, so an answer arriving after call has returned
    // would still write to live memory.
    auto reply = std::make_shared<std::optional<Reply>>();
    Invocation inv;
    inv.command = key;
    // The parsed value and its text come from the same args, so a plugin sees the same request
    // whichever one it reads.
    inv.payload.json = args;
    inv.payload.json_text = args.dump();
    inv.window_label = "main";
    inv.responder = Responder::from_sink(key, [reply](int status, std::string body) {
        *reply = Reply{status, Json::parse(body)};
    });
    // A missing grant does not stop the call here, so any refusal a test sees was made by the
    // plugin itself.
    if (!plugin.handle(command, inv, scopes ? *scopes : GrantScopes{})) return std::nullopt;
    // Nothing waits for the answer, so only commands answered inside handle can be tested this
    // way. An unanswered one fails here and yields status 0 with a null value.
    EXPECT_TRUE(reply->has_value()) << key << " was not answered at once";
    return reply->value_or(Reply{});
}

class FsPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // reuse the same folder, so TearDown has to remove it.
        dir_ = stdfs::temp_directory_path() / ("zunta-fsplugin-" + std::to_string(::getpid()));
        stdfs::create_directories(dir_);
    }
    void TearDown() override { stdfs::remove_all(dir_); }
    std::string path(const std::string& rel) const { return (dir_ / rel).string(); }

    stdfs::path dir_;
    std::unique_ptr<Plugin> fs_ = make_fs_plugin();
};

TEST_F(FsPluginTest, WritesAndReadsTextAnywhereAbsolute) {
    const std::string file = path("zunta-settings.json");
    auto w = call(*fs_, "write_text_file", {{"path", file}, {"contents", "{\n  \"a\": \"ñ\"\n}"}});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->status, 200) << w->value;
    auto r = call(*fs_, "read_text_file", {{"path", file}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, "{\n  \"a\": \"ñ\"\n}");
    EXPECT_EQ(call(*fs_, "exists", {{"path", file}})->value, true);
    EXPECT_EQ(call(*fs_, "exists", {{"path", path("nope")}})->value, false);
    // Writing again replaces the whole text.
    call(*fs_, "write_text_file", {{"path", file}, {"contents", "x"}});
    EXPECT_EQ(call(*fs_, "read_text_file", {{"path", file}})->value, "x");
}

// An export over an older export: a write that fails half-way (a full disk,
// here a file size limit) leaves the older file whole; one that goes through
// keeps the file's mode.
TEST_F(FsPluginTest, ExportNeverCutsTheOlderFileShort) {
    const std::string file = path("zunta-settings.json");
    const std::string older = "{\n  \"fontSize\": 16\n}";
    // The unnamed stream is closed at the end of this statement, so the older text is on file
    // before the mode and the limit change.
    std::ofstream(file, std::ios::binary) << older;
    ::chmod(file.c_str(), 0600);
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit drops to 8 bytes. Keeping the hard limit lets the old value be restored
    // without privileges. SIGXFSZ is ignored because it would otherwise end the process, whereas
    // now the write fails with error 27.
    struct rlimit small = {8, old.rlim_max};
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto w = call(*fs_, "write_text_file", {{"path", file}, {"contents", "{\n  \"fontSize\": 18,\n  \"lineHeight\": 1.6\n}"}});
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Results are checked only after the limit is restored, because it holds for the whole
    // process, including any file the test framework writes.
    EXPECT_EQ(w->status, 400);
    EXPECT_EQ(w->value, "File too large (os error 27)");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), older);
    EXPECT_EQ(call(*fs_, "write_text_file", {{"path", file}, {"contents", "{}"}})->status, 200);
    // The mode is still the 0600 set above, although this write replaced the contents.
    EXPECT_EQ(stdfs::status(file).permissions(), stdfs::perms::owner_read | stdfs::perms::owner_write);
    // Neither the failed write nor the good one may leave a second file, such as a temporary, in
    // the folder.
    for (const auto& e : stdfs::directory_iterator(dir_)) EXPECT_EQ(e.path().filename(), "zunta-settings.json");
}

TEST_F(FsPluginTest, ErrorsAreClear) {
    auto missing = call(*fs_, "read_text_file", {{"path", path("missing.json")}});
    EXPECT_EQ(missing->status, 400);
    EXPECT_EQ(missing->value, "No such file or directory (os error 2)");
    auto relative = call(*fs_, "read_text_file", {{"path", "settings.json"}});
    EXPECT_EQ(relative->status, 400);
    EXPECT_EQ(relative->value, "path must be absolute: settings.json");
    // Writing does not create missing parent folders.
    auto folder = call(*fs_, "write_text_file", {{"path", path("no/such/dir/f.json")}, {"contents", ""}});
    EXPECT_EQ(folder->value, "No such file or directory (os error 2)");
    // Absent contents are an error and not an empty text, and no file may be created on the way to
    // it.
    auto no_contents = call(*fs_, "write_text_file", {{"path", path("f.json")}});
    EXPECT_EQ(no_contents->status, 400);
    EXPECT_FALSE(stdfs::exists(path("f.json")));
    // A command the plugin knows but does not offer is answered with an error. One it does not
    // know, like remove below, gets no reply, so call returns nullopt.
    EXPECT_EQ(call(*fs_, "read_text_file_lines", {{"path", path("f")}})->value, "not supported");
    EXPECT_FALSE(call(*fs_, "remove", {{"path", path("f")}}));
}

TEST_F(FsPluginTest, TextThatIsNotUtf8IsStillShown) {
    std::ofstream(path("latin1.txt"), std::ios::binary) << "caf\xe9";
    EXPECT_EQ(call(*fs_, "read_text_file", {{"path", path("latin1.txt")}})->value, "caf\xef\xbf\xbd");
}

TEST_F(FsPluginTest, ListsAndMakesFolders) {
    // The parent a does not exist yet, so making a/b fails unless recursive is set, which creates
    // both.
    EXPECT_EQ(call(*fs_, "mkdir", {{"path", path("a/b")}})->status, 400);
    EXPECT_EQ(call(*fs_, "mkdir", {{"path", path("a/b")}, {"options", {{"recursive", true}}}})->status, 200);
    std::ofstream(path("a/f.txt")) << "1";
    auto list = call(*fs_, "read_dir", {{"path", path("a")}});
    ASSERT_EQ(list->status, 200);
    ASSERT_EQ(list->value.size(), 2u);
    // Directory order is unspecified, so each entry is judged by its own name: b must be the
    // folder and f.txt the file.
    for (const Json& e : list->value) {
        EXPECT_EQ(e["isDirectory"], e["name"] == "b") << e;
        EXPECT_EQ(e["isFile"], e["name"] == "f.txt") << e;
    }
}

TEST(AppPluginTest, ShellTextsMustBeTextsByKey) {
    auto app = make_app_plugin();
    // In turn: no texts at all, a string, an array, then objects whose value is a number or null.
    // Only an object from key to string is acceptable.
    for (const Json& args : {Json::object(), Json{{"texts", "Abbrechen"}}, Json{{"texts", Json::array({"a"})}},
                             Json{{"texts", {{"cancel", 1}}}}, Json{{"texts", {{"cancel", nullptr}}}}}) {
        auto r = call(*app, "set_texts", args);
        ASSERT_TRUE(r) << args.dump();
        EXPECT_NE(r->status, 200) << args.dump();
        // The error has to name the argument at fault.
        EXPECT_NE(r->value.dump().find("texts"), std::string::npos) << r->value.dump();
    }
}

TEST(EventPluginTest, ListenersAndNames) {
    auto events = make_event_plugin();
    auto first = call(*events, "listen", {{"event", "fs-changed"}});
    auto second = call(*events, "listen", {{"event", "zunta://resize"}});
    ASSERT_EQ(first->status, 200);
    // Each listener gets its own id, which unlisten then takes together with the event name.
    EXPECT_NE(first->value, second->value);
    EXPECT_EQ(call(*events, "unlisten", {{"event", "fs-changed"}, {"eventId", first->value}})->status, 200);
    // The space is the offending character. The two names accepted above already cover the dash,
    // colon and slash.
    auto bad = call(*events, "listen", {{"event", "a b"}});
    EXPECT_EQ(bad->status, 400);
    EXPECT_EQ(bad->value, "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`");
    EXPECT_EQ(call(*events, "listen", {})->status, 400);
}

TEST(ShellPluginTest, RefusesWhatIsNotAWebMailOrTelephoneAddress) {
    auto shell = make_shell_plugin();
    auto file = call(*shell, "open", {{"path", "file:///etc/passwd"}});
    EXPECT_EQ(file->status, 400);
    EXPECT_EQ(file->value, "Not allowed to open file:///etc/passwd: only web, mail and telephone addresses may be opened");
    // The address itself is of a permitted kind, so what is refused here is the request for a
    // particular program through with.
    auto with = call(*shell, "open", {{"path", "https://example.com"}, {"with", "sh"}});
    EXPECT_EQ(with->status, 400);
    EXPECT_FALSE(call(*shell, "execute", {{"program", "sh"}}));
}

TEST(OpenerPluginTest, OpenUrlObeysItsScope) {
    auto opener = make_opener_plugin();
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "zunta://localhost/index.html"}) {
        auto r = call(*opener, "open_url", {{"url", url}});
        EXPECT_EQ(r->status, 400) << url;
        // The message repeats the address unchanged, so the caller can see which one was refused.
        EXPECT_EQ(r->value, std::string("Not allowed to open url ") + url);
    }
    auto relative = call(*opener, "reveal_item_in_dir", {{"paths", {"docs/a.md"}}});
    EXPECT_EQ(relative->value, "path must be absolute: docs/a.md");
    // An empty list is reported as an error instead of succeeding with nothing to reveal.
    auto none = call(*opener, "reveal_item_in_dir", {{"paths", Json::array()}});
    EXPECT_EQ(none->status, 400);
}

}  // namespace
}  // namespace zunta::shell

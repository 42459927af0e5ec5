// The dispatch table from JSON text in to reply text out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "dispatch.hpp"

namespace zunta {
namespace {

namespace stdfs = std::filesystem;

struct Reply {
    int status = 0;
    std::string body;
};

// Runs one command; nullopt when the dispatcher did not know the name.
std::optional<Reply> call(const std::string& command, const std::string& json) {
    auto reply = std::make_shared<std::optional<Reply>>();
    shell::Invocation inv;
    inv.command = command;
    inv.payload.json = Json::parse(json);
    inv.payload.json_text = json;
    inv.window_label = "main";
    inv.responder = shell::Responder::from_sink(command, [reply](int status, std::string body) {
        *reply = Reply{status, std::move(body)};
    });
    if (!dispatch_command(inv)) {
        EXPECT_FALSE(inv.responder.answered()) << command;
        return std::nullopt;
    }
    EXPECT_TRUE(reply->has_value()) << command << " was not answered";
    return reply->value_or(Reply{});
}

std::string error_of(const std::string& command, const std::string& json) {
    auto r = call(command, json);
    if (!r) return "<unknown command>";
    EXPECT_EQ(r->status, 400) << r->body;
    return Json::parse(r->body).get<std::string>();
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = stdfs::temp_directory_path() / ("zunta-dispatch-" + std::to_string(::getpid()));
        stdfs::create_directories(dir_ / "docs");
        std::ofstream(dir_ / "docs" / "a.md") << "# A\n";
    }
    void TearDown() override { stdfs::remove_all(dir_); }
    std::string path(const std::string& rel = "") const { return (dir_ / rel).string(); }
    static std::string quoted(const std::string& s) { return Json(s).dump(); }

    stdfs::path dir_;
};

TEST_F(DispatchTest, NamesMatchExactly) {
    for (const char* name : {"Read_file_content", "read_file_content ", " read_file_content", "read_file", "",
                             "plugin:fs|read_text_file"})
        EXPECT_FALSE(call(name, R"({"path":"/x"})").has_value()) << name;
}

TEST_F(DispatchTest, ValuesComeBackAsJsonText) {
    auto read = call("read_file_content", R"({"path":)" + quoted(path("docs/a.md")) + "}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    EXPECT_EQ(read->body, "\"# A\\n\"");

    auto write = call("write_file_content", R"({"path":)" + quoted(path("docs/b.md")) + R"(,"content":"x"})");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->status, 200);
    EXPECT_EQ(write->body, "null");

    auto tree = call("read_directory_tree_filtered",
                     R"({"path":)" + quoted(path()) + R"(,"allowedExtensions":["md"],"showEmptyFolders":null})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->status, 200) << tree->body;
    Json t = Json::parse(tree->body);
    std::vector<std::string> keys;
    for (const auto& [k, v] : t.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "path", "isDirectory", "isArchive", "isHidden", "children",
                                              "extension"}));
    EXPECT_TRUE(t["extension"].is_null());

    auto search = call("search_files", R"({"path":)" + quoted(path()) +
                                           R"(,"query":"A","options":[true,false,[],""]})");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->status, 200) << search->body;
    EXPECT_TRUE(Json::parse(search->body).is_array());
}

TEST_F(DispatchTest, TheFirstBadArgumentDecides) {
    const std::string p = quoted(path());
    struct Case {
        std::string command, json, error;
    } cases[] = {
        {"read_directory_tree_filtered", "{}",
         "invalid args `path` for command `read_directory_tree_filtered`: command read_directory_tree_filtered "
         "missing required key path"},
        {"read_directory_tree_filtered", R"({"path":)" + p + "}",
         "invalid args `allowedExtensions` for command `read_directory_tree_filtered`: command "
         "read_directory_tree_filtered missing required key allowedExtensions"},
        {"read_directory_tree_filtered", R"({"path":)" + p + R"(,"allowedExtensions":[],"showEmptyFolders":"true"})",
         "invalid args `showEmptyFolders` for command `read_directory_tree_filtered`: invalid type: string \"true\", "
         "expected a boolean"},
        {"rename_path", R"({"oldPath":1,"newPath":2})",
         "invalid args `oldPath` for command `rename_path`: invalid type: integer `1`, expected a borrowed string"},
        {"stop_watching", R"({"watcherId":1.5})",
         "invalid args `watcherId` for command `stop_watching`: invalid type: floating point `1.5`, expected a string"},
        {"set_window_bounds", R"({"width":1200,"height":800,"center":1})",
         "invalid args `center` for command `set_window_bounds`: invalid type: integer `1`, expected a boolean"},
        {"set_window_bounds", R"({"width":1200.5,"height":800,"center":true,"maximized":false,"minWidth":800})",
         "invalid args `minHeight` for command `set_window_bounds`: command set_window_bounds missing required key "
         "minHeight"},
        {"search_files", R"({"path":)" + p + R"(,"query":"x","options":[true,false,[]]})",
         "invalid args `options` for command `search_files`: invalid length 3, expected struct SearchOptions with 4 "
         "elements"},
        {"search_files",
         R"({"path":)" + p +
             R"(,"query":"x","options":{"caseSensitive":true,"regex":false,"extensionFilter":[],"folderFilter":"",)"
             R"("folderFilter":"a"}})",
         "invalid args `options` for command `search_files`: duplicate field `folderFilter`"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.command, c.json), c.error) << c.json;
}

TEST_F(DispatchTest, ArchiveCommandsReadTheirKeyBeforeTheState) {
    EXPECT_EQ(error_of("extract_archive", R"({"path":"/x.zip"})"),
              "invalid args `archivePath` for command `extract_archive`: command extract_archive missing required key "
              "archivePath");
    // Without a running application nothing is registered.
    EXPECT_EQ(error_of("cleanup_all_archives", "[]"),
              "state not managed for field `state` on command `cleanup_all_archives`: the state must be registered "
              "before the command is used");
}

TEST_F(DispatchTest, HandlerErrorsPassUnchanged) {
    EXPECT_EQ(error_of("read_directory_tree", R"({"path":)" + quoted(path("missing")) + "}"),
              "Directory does not exist");
    EXPECT_EQ(error_of("create_file", R"({"path":)" + quoted(path("docs/a.md")) + "}"),
              "Ya existe un archivo con ese nombre");
}

}  // namespace
}  // namespace zunta

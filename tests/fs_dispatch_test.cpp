// The folder and file commands through the dispatch table: JSON text in,
// status and JSON text out, as the page sends and receives them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dispatch.hpp"
#include "fs_fixture.hpp"
#include "zunta/shell/app.hpp"

namespace {

// Sends JSON argument text through zunta::dispatch_command and compares the status and JSON body
// that come back with expected values. The helper call builds an invocation whose responder writes
// into a local Reply, and q turns paths into JSON strings for requests and expected bodies alike.
// Each test works in its own temporary folder. The second test is one sequence: its later checks
// depend on files that earlier commands created, moved or deleted, so its steps cannot be
// reordered freely.
struct Reply {
    int status = 0;
    std::string body;
    bool operator==(const Reply& o) const { return status == o.status && body == o.body; }
};

// gtest uses this to print both replies when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Reply& r) { return os << r.status << " " << r.body; }

// The sink writes to the local reply by reference, so this works only for commands that answer
// before dispatch_command returns. A command that never answers leaves status 0 and an empty body,
// which matches none of the replies expected below.
Reply call(const std::string& command, const std::string& json_args) {
    Reply reply;
    zunta::shell::Invocation inv;
    inv.command = command;
    inv.payload.json = zunta::Json::parse(json_args);
    inv.window_label = "main";
    inv.responder = zunta::shell::Responder::from_sink(command, [&](int status, std::string body) {
        reply.status = status;
        reply.body = std::move(body);
    });
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_TRUE(zunta::dispatch_command(inv)) << command;
    return reply;
}

// The result already carries its quotes and escapes, so callers join it into JSON text without
// adding any.
std::string q(const std::string& s) { return zunta::Json(s).dump(); }

}  // namespace

TEST(FsDispatch, TreesScanAndSearch) {
    fs_test::TempDir t;
    t.file("docs/a.md", "hello\n");
    // Must not show up in the plain and filtered trees, whose expected bodies hold a.md as the
    // single child.
    t.file("docs/.git/x", "");
    std::string docs = t / "docs";
    // Bodies are compared as text, so field order matters too. A file has null children, a folder
    // a null extension.
    std::string leaf = "{\"name\":\"a.md\",\"path\":" + q(docs + "/a.md") +
                       ",\"isDirectory\":false,\"isArchive\":false,\"isHidden\":false,\"children\":null,\"extension\":\"md\"}";
    std::string root_head = "{\"name\":\"docs\",\"path\":" + q(docs) +
                            ",\"isDirectory\":true,\"isArchive\":false,\"isHidden\":false,\"children\":[";
    EXPECT_EQ(call("read_directory_tree", "{\"path\":" + q(docs) + "}"),
              (Reply{200, root_head + leaf + "],\"extension\":null}"}));
    // The filter is given as MD and still keeps a.md, so its case does not matter.
    EXPECT_EQ(call("read_directory_tree_filtered", "{\"path\":" + q(docs) + ",\"allowedExtensions\":[\"MD\"]}"),
              (Reply{200, root_head + leaf + "],\"extension\":null}"}));
    // An empty extension list filters nothing out, and showEmptyFolders may be null.
    Reply hidden = call("read_directory_tree_with_hidden",
                        "{\"path\":" + q(docs) + ",\"allowedExtensions\":[],\"showEmptyFolders\":null}");
    EXPECT_EQ(hidden.status, 200);
    EXPECT_NE(hidden.body.find("\"name\":\".git\""), std::string::npos);
    EXPECT_EQ(call("read_directory_tree", "{\"path\":" + q(t / "nope") + "}"), (Reply{400, "\"Directory does not exist\""}));

    EXPECT_EQ(call("scan_folder_file_types", "{\"path\":" + q(docs) + "}"),
              (Reply{200, "{\"extensions\":[{\"extension\":\"md\",\"count\":1}]}"}));

    std::string options = ",\"options\":{\"caseSensitive\":true,\"regex\":false,\"extensionFilter\":[],\"folderFilter\":\"\"}";
    // In "hello" the match "ell" starts at 1 and ends at 1 + 3 = 4, so the end is exclusive. Lines
    // count from 1 and the content comes without its newline.
    EXPECT_EQ(call("search_files", "{\"path\":" + q(docs) + ",\"query\":\"ell\"" + options + "}"),
              (Reply{200, "[{\"filePath\":" + q(docs + "/a.md") +
                              ",\"fileName\":\"a.md\",\"matches\":[{\"lineNumber\":1,\"lineContent\":\"hello\","
                              "\"matchStart\":1,\"matchEnd\":4}]}]"}));
    // The options may also come as an array in the order of the object's fields. Here the second
    // value turns regex on, which makes the unclosed group an error.
    Reply bad = call("search_files", "{\"path\":" + q(docs) + ",\"query\":\"(x\",\"options\":[false,true,[],\"\"]}");
    EXPECT_EQ(bad.status, 400);
    // Tests for a prefix only; the detail after it is left open.
    EXPECT_EQ(bad.body.rfind("\"Invalid regex: ", 0), 0u) << bad.body;
}

TEST(FsDispatch, OperationsAndContents) {
    fs_test::TempDir t;
    std::string f = t / "new.txt";
    EXPECT_EQ(call("create_file", "{\"path\":" + q(f) + "}"), (Reply{200, "null"}));
    EXPECT_EQ(call("create_file", "{\"path\":" + q(f) + "}"), (Reply{400, "\"Ya existe un archivo con ese nombre\""}));
    EXPECT_EQ(call("write_file_content", "{\"path\":" + q(f) + ",\"content\":\"a\\u0000\\u2028\\r\\n\"}"),
              (Reply{200, "null"}));
    // The length is given because the literal contains a NUL, which would otherwise end the string
    // after "a". The bytes add up to 1 + 1 + 3 + 1 + 1 = 7.
    EXPECT_EQ(fs_test::slurp(f), std::string("a\0\xE2\x80\xA8\r\n", 7));
    // In the reply NUL, CR and LF are escaped, while U+2028 travels as its raw three bytes.
    EXPECT_EQ(call("read_file_content", "{\"path\":" + q(f) + "}"), (Reply{200, "\"a\\u0000\xE2\x80\xA8\\r\\n\""}));
    EXPECT_EQ(call("read_file_content", "{\"path\":" + q(t / "missing") + "}"),
              (Reply{400, "\"Failed to read file: No such file or directory (os error 2)\""}));
    t.file("bad.txt", "\xFF");
    // A byte that is not valid UTF-8 does not fail the read; it becomes U+FFFD, the bytes EF BF
    // BD.
    EXPECT_EQ(call("read_file_content", "{\"path\":" + q(t / "bad.txt") + "}"), (Reply{200, "\"\xEF\xBF\xBD\""}));

    EXPECT_EQ(call("create_directory", "{\"path\":" + q(t / "d") + "}"), (Reply{200, "null"}));
    EXPECT_EQ(call("rename_path", "{\"oldPath\":" + q(f) + ",\"newPath\":" + q(t / "d/moved.txt") + "}"),
              (Reply{200, "null"}));
    // The file was moved away just above, so the old path is now the missing one.
    EXPECT_EQ(call("rename_path", "{\"oldPath\":" + q(f) + ",\"newPath\":" + q(t / "x") + "}"),
              (Reply{400, "\"La ruta original no existe\""}));
    // The folder still holds moved.txt, so this also covers deleting a folder with contents.
    EXPECT_EQ(call("delete_path", "{\"path\":" + q(t / "d") + "}"), (Reply{200, "null"}));
    EXPECT_EQ(call("delete_path", "{\"path\":" + q(t / "d") + "}"), (Reply{400, "\"La ruta no existe\""}));

    t.file("p.png", "ab");
    // The content is no real image, so the type in the data URL comes from the file name.
    EXPECT_EQ(call("read_file_base64", "{\"path\":" + q(t / "p.png") + "}"),
              (Reply{200, "\"data:image/png;base64,YWI=\""}));
    // A limit, when given, refuses a larger file; null is no limit.
    EXPECT_EQ(call("read_file_base64", "{\"path\":" + q(t / "p.png") + ",\"maxBytes\":2}"),
              (Reply{200, "\"data:image/png;base64,YWI=\""}));
    EXPECT_EQ(call("read_file_base64", "{\"path\":" + q(t / "p.png") + ",\"maxBytes\":null}"),
              (Reply{200, "\"data:image/png;base64,YWI=\""}));
    // The file has 2 bytes: a limit of 2 let it through above, a limit of 1 refuses it.
    EXPECT_EQ(call("read_file_base64", "{\"path\":" + q(t / "p.png") + ",\"maxBytes\":1}"),
              (Reply{400, "\"File too large to show: 2 bytes, more than 1\""}));
    // A number inside a string is not converted. The error is itself a JSON string, hence the
    // escaped quotes.
    EXPECT_EQ(call("read_file_base64", "{\"path\":" + q(t / "p.png") + ",\"maxBytes\":\"1\"}"),
              (Reply{400, "\"invalid args `maxBytes` for command `read_file_base64`: invalid type: string \\\"1\\\", expected f64\""}));
}

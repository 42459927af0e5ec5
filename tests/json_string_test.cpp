// The one JSON string writer behind every reply: the argument writer and the
// folder tree's and search results' text.
#include <gtest/gtest.h>

#include <string>

#include "args.hpp"
#include "commands/filesystem/types.hpp"
#include "common/json_string.hpp"
#include "zunta/shell/json.hpp"

namespace zunta {
namespace {

// Each test turns bytes into a quoted JSON string through append_json_string and compares the
// result with an independent reference. For valid text that is the Json library's own dump, and
// the size function and the two wrappers must agree with it as well. For bytes that are not UTF-8
// the expected text is spelled out by hand, and the result must still parse.
std::string written(std::string_view s) {
    std::string out;
    append_json_string(out, s);
    return out;
}

TEST(JsonStringTest, ValidTextIsWrittenAsTheJsonLibraryWritesIt) {
    // Escapes and many-byte characters on both sides of the eight-byte steps.
    for (std::string s : {std::string(), std::string("plain"), std::string("1234567\"tail and more"),
                          std::string("12345678\\x"), std::string("abcdefg\xc3\xa9hijklmno"),
                          std::string("abcdefgh\xf0\x9f\x98\x80" "ijklmnop\x7f"), std::string("\x01\x1f\b\f\n\r\t"),
                          std::string("Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\xe7\x95\x8c, \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"),
                          std::string(3, '\0')}) {
        // The inputs put special bytes around index 8: the quote after 1234567 is byte 7, the
        // backslash after 12345678 is byte 8, and the é after abcdefg covers bytes 7 and 8.
        EXPECT_EQ(written(s), Json(s).dump()) << s;
        // The size counts the two enclosing quotes and the escapes, so the empty string gives 2.
        EXPECT_EQ(json_string_size(s), written(s).size()) << s;
        EXPECT_EQ(args::write_json_string(s), written(s));
        EXPECT_EQ(commands::filesystem::json_string_text(s), written(s));
    }
}

TEST(JsonStringTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const std::string r = "\xef\xbf\xbd";
    struct Case {
        std::string in, out;
    };
    // The first literal is split before b because b is a hex digit and would otherwise be read as
    // part of the \xff escape.
    for (const Case& c : std::initializer_list<Case>{
             {"a\xff" "b", "a" + r + "b"},
             {"cut \xe2\x82", "cut " + r + r},              // a sequence the text ends inside
             {"\xc0\xaf", r + r},                           // overlong
             {"\xed\xa0\x80", r + r + r},                   // a surrogate
             {"\xf4\x90\x80\x80", r + r + r + r},           // past U+10FFFF
             {"long plain run\x80then \xc3\xa9", "long plain run" + r + "then \xc3\xa9"},
             {"latin-1 caf\xe9.txt", "latin-1 caf" + r + ".txt"},
         }) {
        std::string out = written(c.in);
        EXPECT_EQ(out, "\"" + c.out + "\"") << c.in;
        EXPECT_NO_THROW((void)Json::parse(out)) << c.in;
    }
}

TEST(JsonStringTest, FolderTreeWithANameThatIsNotUtf8StillParses) {
    commands::filesystem::FileNode node;
    // \xe9 opens a three-byte sequence, but a dot follows. Only that one byte is replaced and the
    // dot stays.
    node.name = "caf\xe9.md";
    node.path = "/home/u/caf\xe9.md";
    node.extension = "md";
    Json parsed = Json::parse(commands::filesystem::to_json_text(node));
    EXPECT_EQ(parsed["name"], "caf\xef\xbf\xbd.md");
    EXPECT_EQ(parsed["path"], "/home/u/caf\xef\xbf\xbd.md");
}

}  // namespace
}  // namespace zunta

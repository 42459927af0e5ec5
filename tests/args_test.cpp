// The argument reader's texts are what the page shows; they are checked
// here letter for letter, from JSON text in.
#include <gtest/gtest.h>

#include <string>

#include "args.hpp"

namespace zunta::args {
namespace {

// Fills both the parsed tree and the raw text from the same string. The duplicate-field cases
// depend on the text, because a parsed object holds one value per key and no longer shows that
// `regex` was written twice. A payload with only one of the two set would not exercise the reader
// the way these tests intend.
shell::Payload body(const std::string& text) {
    shell::Payload p;
    p.json = Json::parse(text);
    p.json_text = text;
    return p;
}

// Leaves the JSON members at their defaults, so a refusal in the tests must come from `is_bytes`
// and not from a failed key lookup, which has its own wording.
shell::Payload bytes() {
    shell::Payload p;
    p.is_bytes = true;
    p.bytes = "\x01\x02";
    return p;
}

// `Kind` cannot be deduced from the arguments, so every caller names it, as in
// `error_of<Text>(...)`. If extraction succeeds, the marker `<accepted>` is returned, so a case
// that should have failed shows up as a plain text mismatch and `error()` is not read from a
// result that holds a value.
template <class Kind>
std::string error_of(const char* command, const char* key, const shell::Payload& p) {
    auto r = extract_command_argument<Kind>(command, key, p);
    return r ? std::string("<accepted>") : r.error();
}

TEST(ArgsTest, ValueFoundIsNamedByItsJsonKind) {
    struct Case {
        const char* json;
        const char* named;
    } cases[] = {
        {"null", "null"},
        {"true", "boolean `true`"},
        {"false", "boolean `false`"},
        {"7", "integer `7`"},
        {"-7", "integer `-7`"},
        {"18446744073709551615", "integer `18446744073709551615`"},
        {"1.5", "floating point `1.5`"},
        {"1200.0", "floating point `1200.0`"},
        {"-0.25", "floating point `-0.25`"},
        {"1e21", "floating point `1e21`"},
        {"1.5e300", "floating point `1.5e300`"},
        {"0.0001", "floating point `0.0001`"},
        {"1e-7", "floating point `1e-7`"},
        {"123456789.125", "floating point `123456789.125`"},
        {"1e15", "floating point `1000000000000000.0`"},
        {"\"x\"", "string \"x\""},
        {"\"say \\\"hi\\\"\\n\\\\\"", "string \"say \\\"hi\\\"\\n\\\\\""},
        {"\"\\u0001\"", "string \"\\u{1}\""},
        {"\"ñ\"", "string \"ñ\""},
        {"[1]", "sequence"},
        {"{}", "map"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_value(Json::parse(c.json)), c.named) << c.json;
}

// Each message joins a prefix naming the argument and command with a detail giving the found and
// the expected kind. `Text` and `OwnedText` both want a string but word it differently, so they
// are not interchangeable. For a list, the blame falls on the innermost mismatch: `"md"` fails as
// a whole against a sequence, but in `["md",3]` only the 3 is reported, against a string.
TEST(ArgsTest, EachKindNamesWhatItExpected) {
    struct Case {
        std::string got;
        std::string want;
    } cases[] = {
        {error_of<Text>("read_file_content", "path", body(R"({"path":null})")),
         "invalid args `path` for command `read_file_content`: invalid type: null, expected a borrowed string"},
        {error_of<OwnedText>("start_watching", "watcherId", body(R"({"path":"/x","watcherId":7})")),
         "invalid args `watcherId` for command `start_watching`: invalid type: integer `7`, expected a string"},
        {error_of<TextList>("read_directory_tree_filtered", "allowedExtensions",
                            body(R"({"allowedExtensions":"md"})")),
         "invalid args `allowedExtensions` for command `read_directory_tree_filtered`: invalid type: string \"md\", "
         "expected a sequence"},
        {error_of<TextList>("read_directory_tree_filtered", "allowedExtensions",
                            body(R"({"allowedExtensions":["md",3]})")),
         "invalid args `allowedExtensions` for command `read_directory_tree_filtered`: invalid type: integer `3`, "
         "expected a string"},
        {error_of<OptionalFlag>("read_directory_tree_filtered", "showEmptyFolders",
                                body(R"({"showEmptyFolders":"true"})")),
         "invalid args `showEmptyFolders` for command `read_directory_tree_filtered`: invalid type: string \"true\", "
         "expected a boolean"},
        {error_of<Flag>("set_window_bounds", "center", body(R"({"center":1})")),
         "invalid args `center` for command `set_window_bounds`: invalid type: integer `1`, expected a boolean"},
        {error_of<Number>("set_window_bounds", "width", body(R"({"width":"1200"})")),
         "invalid args `width` for command `set_window_bounds`: invalid type: string \"1200\", expected f64"},
        {error_of<Number>("set_window_bounds", "width", body(R"({"width":{}})")),
         "invalid args `width` for command `set_window_bounds`: invalid type: map, expected f64"},
        {error_of<Options>("search_files", "options", body(R"({"options":"x"})")),
         "invalid args `options` for command `search_files`: invalid type: string \"x\", expected struct "
         "SearchOptions"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ArgsTest, MissingMembersBytesAndNonObjects) {
    EXPECT_EQ(error_of<Text>("read_file_content", "path", body("{}")),
              "invalid args `path` for command `read_file_content`: command read_file_content missing required key "
              "path");
    // A payload that is not an object has no members.
    EXPECT_EQ(error_of<Text>("read_file_content", "path", body(R"(["path"])")),
              "invalid args `path` for command `read_file_content`: command read_file_content missing required key "
              "path");
    // Keys are matched with case: `Path` does not find the member `path`, and the message repeats
    // the key as it was asked for.
    EXPECT_EQ(error_of<Text>("read_file_content", "Path", body(R"({"path":"/x"})")),
              "invalid args `Path` for command `read_file_content`: command read_file_content missing required key "
              "Path");
    // A bytes payload gets its own wording, so a caller can tell a wrong transport form from a
    // forgotten key.
    EXPECT_EQ(error_of<Text>("read_file_content", "path", bytes()),
              "invalid args `path` for command `read_file_content`: command read_file_content expected a value for key "
              "path but the IPC call used a bytes payload");
    // Even the optional flag refuses a bytes payload.
    EXPECT_EQ(error_of<OptionalFlag>("read_directory_tree_filtered", "showEmptyFolders", bytes()),
              "invalid args `showEmptyFolders` for command `read_directory_tree_filtered`: command "
              "read_directory_tree_filtered expected a value for key showEmptyFolders but the IPC call used a bytes "
              "payload");
}

TEST(ArgsTest, AcceptedValues) {
    auto p = body(R"({"path":"/a b/ñ","n":1200,"f":1200.5,"u":18446744073709551615,"b":false,
                      "l":["md","TXT"],"o":null,"app":1,"state":2})");
    EXPECT_EQ(extract_command_argument<Text>("c", "path", p).value(), "/a b/ñ");
    EXPECT_EQ(extract_command_argument<Number>("c", "n", p).value(), 1200.0);
    EXPECT_EQ(extract_command_argument<Number>("c", "f", p).value(), 1200.5);
    // A double cannot hold 2^64 - 1 exactly. The extracted value and the literal both round to
    // 2^64, so the comparison holds although the last digits are lost.
    EXPECT_EQ(extract_command_argument<Number>("c", "u", p).value(), 18446744073709551615.0);
    EXPECT_FALSE(extract_command_argument<Flag>("c", "b", p).value());
    EXPECT_EQ(extract_command_argument<TextList>("c", "l", p).value(), (std::vector<std::string>{"md", "TXT"}));
    // Null and a missing member both succeed with an empty optional. An explicit false, checked
    // last, must stay distinct from them.
    EXPECT_EQ(extract_command_argument<OptionalFlag>("c", "o", p).value(), std::nullopt);
    EXPECT_EQ(extract_command_argument<OptionalFlag>("c", "missing", p).value(), std::nullopt);
    EXPECT_EQ(extract_command_argument<OptionalFlag>("c", "b", p).value(), std::optional<bool>(false));
}

// The options can be an object, matched by name in any order with unknown members such as `extra`
// ignored, or an array, matched by position: case sensitivity, regex, extension filter, folder
// filter. Changing that positional order would change what array callers mean.
TEST(ArgsTest, SearchOptionsObjectAndArrayForms) {
    auto ok = extract_command_argument<Options>(
        "search_files", "options",
        body(R"({"options":{"folderFilter":"src","extra":1,"regex":true,"caseSensitive":false,
                 "extensionFilter":["md"]}})"));
    // Stops the test on failure, so the lines below do not read a value from a result that holds
    // an error.
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_FALSE(ok.value().case_sensitive);
    EXPECT_TRUE(ok.value().regex);
    EXPECT_EQ(ok.value().extension_filter, std::vector<std::string>{"md"});
    EXPECT_EQ(ok.value().folder_filter, "src");

    auto arr = extract_command_argument<Options>("search_files", "options",
                                                 body(R"({"options":[true,false,[],"docs"]})"));
    ASSERT_TRUE(arr) << arr.error();
    EXPECT_TRUE(arr.value().case_sensitive);
    EXPECT_FALSE(arr.value().regex);
    EXPECT_EQ(arr.value().folder_filter, "docs");

    const std::string prefix = "invalid args `options` for command `search_files`: ";
    // Missing fields are judged only after the members present have been read, and the first one
    // absent in positional order is named: `{"regex":true}` lacks three fields but reports
    // `caseSensitive`. A repeated name is reported before its second value is looked at, so
    // `"regex":true,"regex":1` is a duplicate and not a type error. A null member counts as
    // present with the wrong type.
    struct Case {
        const char* options;
        const char* detail;
    } cases[] = {
        {R"([true,false,[]])", "invalid length 3, expected struct SearchOptions with 4 elements"},
        {R"([])", "invalid length 0, expected struct SearchOptions with 4 elements"},
        {R"([true,false,[],"",5])", "invalid length 5, expected fewer elements in array"},
        // Values are read before the length is judged.
        {R"([true,1,[]])", "invalid type: integer `1`, expected a boolean"},
        {R"([true,false,[],null,5])", "invalid type: null, expected a string"},
        {R"({"regex":true,"extensionFilter":[],"folderFilter":""})", "missing field `caseSensitive`"},
        {R"({"caseSensitive":true,"regex":true,"extensionFilter":[]})", "missing field `folderFilter`"},
        {R"({"caseSensitive":null,"regex":true,"extensionFilter":[],"folderFilter":""})",
         "invalid type: null, expected a boolean"},
        {R"({"caseSensitive":true,"regex":true,"extensionFilter":[1],"folderFilter":""})",
         "invalid type: integer `1`, expected a string"},
        {R"({"caseSensitive":true,"regex":true,"regex":false,"extensionFilter":[],"folderFilter":""})",
         "duplicate field `regex`"},
        // Members are taken in the order written: the first problem decides.
        {R"({"regex":1,"regex":true,"caseSensitive":true,"extensionFilter":[],"folderFilter":""})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"regex":true,"regex":1})", "duplicate field `regex`"},
        {R"({"regex":true})", "missing field `caseSensitive`"},
        {"null", "invalid type: null, expected struct SearchOptions"},
        {"7", "invalid type: integer `7`, expected struct SearchOptions"},
    };
    for (const auto& c : cases) {
        // The options are spliced in as text, since building them through `Json` would lose the
        // repeated members some cases rely on.
        std::string text = std::string(R"({"path":"/p","options":)") + c.options + "}";
        EXPECT_EQ(error_of<Options>("search_files", "options", body(text)), prefix + c.detail) << c.options;
    }
}

TEST(ArgsTest, RepeatedMembersElsewhereDoNotCount) {
    // Only the last top-level "options" is the argument, and repeats inside
    // nested values or outside options are not its concern.
    auto r = extract_command_argument<Options>(
        "search_files", "options",
        body(R"({"options":{"regex":true,"regex":true},"path":"/a","path":"/b",
                 "options":{"caseSensitive":true,"regex":false,"extensionFilter":["a","a"],"folderFilter":"",
                            "extra":{"x":1,"x":2}}})"));
    ASSERT_TRUE(r) << r.error();
    // Only the last `options` sets `caseSensitive`, so true here shows which one was used. The
    // earlier one repeats `regex` and would have been refused.
    EXPECT_TRUE(r.value().case_sensitive);
}

// `zeta` is inserted before `alpha` and must come out first, so members are not sorted.
TEST(ArgsTest, WriterIsCompactAndKeepsOrder) {
    Json v = Json::object();
    v["zeta"] = 1;
    // 1.0 keeps its `.0` so it reads back as floating point. The exponent is written `1e+21` here,
    // whereas `describe_value` gives `1e21`.
    v["alpha"] = Json::array({1.0, 0.1, 1e21, -2.5, nullptr, true});
    v["text"] = "q\"\\\n\t\x01 é";
    // JSON has no way to write infinity, so null is expected in its place.
    v["inf"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(write_json(v),
              "{\"zeta\":1,\"alpha\":[1.0,0.1,1e+21,-2.5,null,true],\"text\":\"q\\\"\\\\\\n\\t\\u0001 é\",\"inf\":null}");
    // Shortest round-trip digits.
    for (double d : {0.1, 1.0 / 3, 1200.5, 5e-324, 1.7976931348623157e308, 123456789.0}) {
        // The list includes the smallest and largest positive finite doubles, 5e-324 and
        // 1.7976931348623157e308, where too few digits would change the value read back.
        std::string s = write_json(Json(d));
        EXPECT_EQ(Json::parse(s).get<double>(), d) << s;
    }
    EXPECT_EQ(write_json(Json(0.3)), "0.3");
    // Bytes that are not UTF-8 become U+FFFD instead of breaking the reply.
    EXPECT_EQ(write_json_string("a\xff" "b\xe2\x82"), "\"a\xef\xbf\xbd" "b\xef\xbf\xbd\xef\xbf\xbd\"");
    // These three bytes encode the surrogate U+D800, which UTF-8 forbids. Each byte is replaced
    // separately, giving three U+FFFD and not one.
    EXPECT_EQ(write_json_string("\xed\xa0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
    EXPECT_EQ(write_json_string("\xf0\x9f\x98\x80"), "\"\xf0\x9f\x98\x80\"");
}

TEST(ArgsTest, WriterHandlesLargeReplies) {
    std::string big(50 * 1024 * 1024, 'A');
    big[12345] = '"';
    std::string out = write_json_string(big);
    // The three extra bytes are the two enclosing quotes and the backslash before the single quote
    // character placed at index 12345.
    EXPECT_EQ(out.size(), big.size() + 3);
    Json tree = Json::array();
    for (int i = 0; i < 100000; ++i)
        tree.push_back({{"name", "file" + std::to_string(i)}, {"path", "/p/file" + std::to_string(i)},
                        {"isDirectory", false}, {"children", nullptr}});
    std::string s = write_json(tree);
    // Parsing the output back and comparing trees checks all 100000 entries, including their false
    // and null members, without spelling out the expected text.
    EXPECT_EQ(Json::parse(s), tree);
}

}  // namespace
}  // namespace zunta::args

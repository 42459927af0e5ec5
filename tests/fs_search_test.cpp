// Text search across fixture folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "commands/filesystem.hpp"
#include "fs_fixture.hpp"

using namespace zunta::commands::filesystem;

namespace {

// The tests write small files, run search_files on the folder and compare the hits in a short text
// form. This helper builds the options, by default a case-insensitive literal search with no
// filter; search() runs the query and passes the results to flat(), which sorts them, so the order
// of results is not tested. Tests that need error texts, line contents or result counts call
// search_files directly.
SearchOptions opts(bool case_sensitive = false, bool regex = false, std::vector<std::string> ext = {},
                   std::string folder = "") {
    return SearchOptions{case_sensitive, regex, std::move(ext), std::move(folder)};
}

// "name:line:start-end" per match, "name" for a name-only result.
std::vector<std::string> flat(const std::vector<SearchResult>& results) {
    // A result without matches means that only the file name matched, so it gives one entry
    // without offsets.
    std::vector<std::string> out;
    for (const auto& r : results) {
        if (r.matches.empty()) out.push_back(r.file_name);
        for (const auto& m : r.matches)
            out.push_back(r.file_name + ":" + std::to_string(m.line_number) + ":" + std::to_string(m.match_start) + "-" +
                          std::to_string(m.match_end));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> search(const fs_test::TempDir& t, const std::string& q, const SearchOptions& o) {
    auto r = search_files(t.path(), q, o);
    // ASSERT_TRUE can't be used here because it returns without a value. After a failure the next
    // line gives back an empty list instead of reading a missing value, and the test still counts
    // as failed.
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? flat(r.value()) : std::vector<std::string>{};
}

using V = std::vector<std::string>;

}  // namespace

TEST(FsSearch, ErrorsAndEmptyQuery) {
    fs_test::TempDir t;
    t.file("a.txt", "abc");
    EXPECT_EQ(search_files(t / "missing", "a", opts()).error(), "Directory does not exist");
    EXPECT_EQ(search_files(t / "a.txt", "a", opts()).error(), "Directory does not exist");
    // An empty query succeeds with no results, even as a regex, where an empty pattern could match
    // at every position.
    EXPECT_TRUE(search_files(t.path(), "", opts(false, true)).value().empty());
    // Look-around, back-references and the other constructs that need backtracking are refused.
    for (const char* bad : {"(abc", "a(?=b)", "(a)\\1", "\\C", "[a", "(?<!x)y", "(?>ab)", "a++", "a{2}+", "(?1)(a)",
                            "(?R)", "(*FAIL)", "(?<n>a)\\k<n>", "a\\Kb", "(?(1)a|b)"}) {
        auto r = search_files(t.path(), bad, opts(false, true));
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error().rfind("Invalid regex: ", 0), 0u) << r.error();
    }
    // A literal can only fail by its size.
    auto huge = search_files(t.path(), std::string(3'000'000, 'x') + "(", opts(true, false));
    // The unclosed "(" would be a syntax error in a regex, but this query is literal. The failure
    // therefore carries the other prefix, "Regex error: ".
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().rfind("Regex error: ", 0), 0u) << huge.error();
}

TEST(FsSearch, LiteralRegexAndCase) {
    fs_test::TempDir t;
    t.file("one.txt", "a.b\naxb\n");
    t.file("README.md", "say ReadMe\n");
    EXPECT_EQ(search(t, "a.b", opts(true)), V{"one.txt:1:0-3"});
    EXPECT_EQ(search(t, "a.b", opts(true, true)), (V{"one.txt:1:0-3", "one.txt:2:0-3"}));
    EXPECT_EQ(search(t, "readme", opts(false)), (V{"README.md:1:4-10"}));
    auto r = search_files(t.path(), "readme", opts(false));
    ASSERT_EQ(r.value().size(), 1u);
    // README.md matches by name and by content, yet gives one result with one match; the name hit
    // adds no entry of its own.
    EXPECT_EQ(r.value()[0].matches.size(), 1u);  // and it matched by name as well
    EXPECT_EQ(search(t, "readme", opts(true)), V{});
    // The text "say ReadMe" has a single space, so a query of two spaces must find nothing.
    // Shortening it to one space would give a hit.
    EXPECT_EQ(search(t, "  ", opts(true)), V{});
}

TEST(FsSearch, MatchOffsetsLinesAndLimits) {
    fs_test::TempDir t;
    t.file("u.txt", "héllo wörld\n");
    t.file("three.txt", "xx cat cat cat\n");
    t.file("crlf.txt", "one\r\ntwo\r\n\r\nfour cat\rx\n");
    std::string many;
    for (int i = 0; i < 60; ++i) many += "cat cat\n";
    t.file("many.txt", many);

    // Offsets count bytes, not characters. "héllo" takes 6 bytes and the space 1, so "wörld"
    // starts at 7, and its own 6 bytes end at 13.
    EXPECT_EQ(search(t, "wörld", opts(true)), V{"u.txt:1:7-13"});
    auto three = search_files(t.path(), "cat", opts(true, false, {"txt"}));
    ASSERT_TRUE(three.ok());
    for (const auto& r : three.value()) {
        if (r.file_name == "three.txt") {
            ASSERT_EQ(r.matches.size(), 3u);
            EXPECT_EQ(r.matches[2].line_content, "xx cat cat cat");
            // In "xx cat cat cat" the matches start at 3, 7 and 11.
            EXPECT_EQ(r.matches[1].match_start, 7u);
        }
        if (r.file_name == "many.txt") {
            ASSERT_EQ(r.matches.size(), 100u);
            EXPECT_EQ(r.matches.back().line_number, 50u);
        }
        if (r.file_name == "crlf.txt") {
            ASSERT_EQ(r.matches.size(), 1u);
            EXPECT_EQ(r.matches[0].line_number, 4u);  // empty lines count
            EXPECT_EQ(r.matches[0].line_content, "four cat\rx");  // a lone CR stays
        }
    }
    // Line endings and the last line.
    EXPECT_EQ(search(t, "^two$", opts(true, true)), V{"crlf.txt:2:0-3"});
    t.file("end.txt", "last\n");
    // The newline that ends end.txt does not open another empty line. The only empty line in these
    // files is the third of crlf.txt.
    EXPECT_EQ(search(t, "^$", opts(true, true, {"txt"})), V{"crlf.txt:3:0-0"});
}

TEST(FsSearch, EmptyMatchesFollowTheIterationRule) {
    fs_test::TempDir t;
    t.file("f.txt", "abxd\n");
    // After the match 2-3 an empty match at 3 would touch its end, so it is dropped and the next
    // one is at 4, the end of the line.
    EXPECT_EQ(search(t, "x*", opts(true, true)), (V{"f.txt:1:0-0", "f.txt:1:1-1", "f.txt:1:2-3", "f.txt:1:4-4"}));
    t.file("g.dat2", "éa\n");
    // Empty matches move on by whole characters.
    EXPECT_EQ(search(t, "b*", opts(true, true, {"dat2"})), (V{"g.dat2:1:0-0", "g.dat2:1:2-2", "g.dat2:1:3-3"}));
}

TEST(FsSearch, UnicodeClassesAndCaseFolding) {
    fs_test::TempDir t;
    t.file("u.txt", "٣ x\nnaïve\n\xE2\x80\x83tab\nΣίσυφος\n");
    EXPECT_EQ(search(t, "\\d", opts(true, true)), V{"u.txt:1:0-2"});                // Arabic-Indic digit
    EXPECT_EQ(search(t, "^\\w+$", opts(true, true)), (V{"u.txt:2:0-6", "u.txt:4:0-14"}));
    EXPECT_EQ(search(t, "^\\stab", opts(true, true)), V{"u.txt:3:0-6"});            // em space
    EXPECT_EQ(search(t, "[\\d]", opts(true, true)), V{"u.txt:1:0-2"});
    EXPECT_EQ(search(t, "^[^\\w\\s]", opts(true, true)), V{});
    // The last letter is a final sigma, which must fold to the same letter as the capital one.
    EXPECT_EQ(search(t, "ΣΊΣΥΦΟΣ", opts(false)), V{"u.txt:4:0-14"});
    // \x{41} is "A", which the file does not contain, so the hit comes from the second
    // alternative: seven Greek letters in a row.
    EXPECT_EQ(search(t, "\\x{41}|\\p{Greek}{7}", opts(true, true)), V{"u.txt:4:0-14"});
}

TEST(FsSearch, WordBoundariesKnowLettersBeyondAscii) {
    fs_test::TempDir t;
    t.file("w.txt", "un café noir\nDobrý den\nЗдравствуйте, мир\ncafés\nx_y 12\n");
    EXPECT_EQ(search(t, "café\\b", opts(true, true)), V{"w.txt:1:3-8"});
    EXPECT_EQ(search(t, "Dobrý\\b", opts(true, true)), V{"w.txt:2:0-6"});
    // Seven letters of two bytes come first, so the match starts at 14; its five letters end at
    // 24, just before the comma.
    EXPECT_EQ(search(t, "вуйте\\b", opts(true, true)), V{"w.txt:3:14-24"});
    EXPECT_EQ(search(t, "\\bмир\\b", opts(true, true)), V{"w.txt:3:26-32"});
    // Inside a word there is no boundary; \B finds exactly those places.
    EXPECT_EQ(search(t, "caf\\B", opts(true, true)), (V{"w.txt:1:3-6", "w.txt:4:0-3"}));
    // The words per line are 3, 2, 2, 1 and 2, which makes 10.
    EXPECT_EQ(search(t, "\\w+\\b", opts(true, true)).size(), 10u);
    EXPECT_EQ(search(t, "\\bx_y\\b", opts(true, true)), V{"w.txt:5:0-3"});
    // In a class \b stays a backspace.
    EXPECT_EQ(search(t, "[\\b]", opts(true, true)), V{});
    // Case folding and boundaries together.
    EXPECT_EQ(search(t, "\\bCAFÉ\\b", opts(false, true)), V{"w.txt:1:3-8"});
}

TEST(FsSearch, APatternThatNeedsTooManyStepsEndsWithAClearError) {
    fs_test::TempDir t;
    t.file("a.txt", std::string(40, 'a') + "\n");
    auto r = search_files(t.path(), "(a|a)*[bc]", opts(true, true));
    // Each "a" can be taken by either alternative and no "b" or "c" follows, so a backtracking
    // search faces about 2 to the power 40 paths. The pattern itself is valid: the error arises
    // while searching, yet has the same prefix as a syntax error.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Invalid regex: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find("too many steps"), std::string::npos) << r.error();
}

TEST(FsSearch, FiltersAndSkippedFiles) {
    fs_test::TempDir t;
    t.file("src/a.ts", "needle");
    t.file("srcx/b.ts", "needle");
    t.file("a.md", "needle");
    t.file("Makefile", "needle");
    t.file("logo.svg", "needle");
    t.file("needle.svg", "none");
    t.file("notes.PDF", "needle");
    t.file("needle.png", "needle");
    t.file("song.mp3", "needle");
    t.file(".env", "needle");
    t.file(".gitignore", "needle");
    t.file(".npmrc", "needle");
    t.file(".git/c.txt", "needle");
    t.file("query.txt", "nothing");
    t.file("db.sqlite", std::string("\xFF\xFE needle", 9));
    t.file("needle.bin2", std::string("\xFF needle", 8));
    // The length is given because the text contains zero bytes; a plain C string would end after
    // the "n".
    t.file("utf16.txt", std::string("\xFF\xFEn\0e\0", 6));
    t.link(t / "a.md", "link.md");
    t.link(t / "src", "dirlink");

    // logo.svg and notes.PDF contain the word but are not listed. needle.svg and needle.bin2 are
    // found by name only, the latter because its bytes are not UTF-8. needle.png is left out
    // although its name matches. The folder link is not entered, so a.ts appears once.
    EXPECT_EQ(search(t, "needle", opts()), (V{".env:1:0-6", ".gitignore:1:0-6", "Makefile:1:0-6", "a.md:1:0-6",
                                              "a.ts:1:0-6", "b.ts:1:0-6", "link.md:1:0-6", "needle.bin2",
                                              "needle.svg"}));
    // Extensions are compared without regard to case, but without their dot, so ".md" in the next
    // check selects nothing.
    EXPECT_EQ(search(t, "needle", opts(false, false, {"MD"})), (V{"a.md:1:0-6", "link.md:1:0-6"}));
    EXPECT_EQ(search(t, "needle", opts(false, false, {".md"})), V{});
    // An empty string selects files that have no extension, and .env and .gitignore count as such.
    EXPECT_EQ(search(t, "needle", opts(false, false, {""})), (V{".env:1:0-6", ".gitignore:1:0-6", "Makefile:1:0-6"}));
    EXPECT_EQ(search(t, "needle", opts(false, false, {"pdf"})), V{});
    // The folder must match as a whole path component, so "srcx" is not taken for "src".
    EXPECT_EQ(search(t, "needle", opts(false, false, {}, t / "src")), V{"a.ts:1:0-6"});
    EXPECT_EQ(search(t, "needle", opts(false, false, {}, t / "src//")), V{"a.ts:1:0-6"});
    // The folder filter takes the full path; a name relative to the search root selects nothing.
    EXPECT_EQ(search(t, "needle", opts(false, false, {}, "src")), V{});
    EXPECT_EQ(search(t, "needle", opts(false, false, {"ts"}, t.path())), (V{"a.ts:1:0-6", "b.ts:1:0-6"}));
    EXPECT_EQ(search(t, "query", opts()), V{"query.txt"});
    EXPECT_EQ(search(t, "sqlite", opts()), V{"db.sqlite"});
}

TEST(FsSearch, StopsAtFiveHundredResults) {
    fs_test::TempDir t;
    // The 600 files are spread over seven folders, so the limit has to hold for the whole search,
    // not for one folder.
    for (int i = 0; i < 600; ++i) t.file("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt", "hit\n");
    auto r = search_files(t.path(), "hit", opts());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().size(), 500u);
    std::string json = to_json_text(r.value());
    EXPECT_EQ(json, to_json(r.value()).dump());
}

TEST(FsSearch, PatternsThatExplodeInNaiveEnginesStillAnswer) {
    fs_test::TempDir t;
    t.file("a.txt", std::string(20000, 'a') + "\n");
    auto r = search_files(t.path(), "(a*)*b", opts(true, true));
    // The line has 20000 letters and no "b". The nested repeats must end in an ordinary empty
    // result, not in the step error.
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().empty());
    auto r2 = search_files(t.path(), "(x+x+)+y|a{500}", opts(true, true));
    ASSERT_TRUE(r2.ok());
    // Matches do not overlap: 20000 letters divided by 500 give 40.
    EXPECT_EQ(r2.value().at(0).matches.size(), 40u);
}

TEST(FsSearch, NamesThatAreNotUtf8AreSkipped) {
    fs_test::TempDir t;
    t.file("bad\xFF.txt", "needle");
    t.file("good.txt", "needle");
    // Opening a pipe for reading waits for a writer, so a search that tried to read it would hang.
    // It is not reported by name either.
    ASSERT_EQ(::mkfifo((t / "needle.fifo").c_str(), 0644), 0);
    EXPECT_EQ(search(t, "needle", opts()), V{"good.txt:1:0-6"});
}

TEST(FsSearch, WholeTextScanAgreesWithLineByLine) {
    // "(?:$|)" adds nothing to a match but makes the search try every line
    // on its own, so both ways must give the same matches.
    fs_test::TempDir t;
    t.file("a.txt", "ab\n c\r\nb c\r\n\r\nx\ry z\n\nend");
    t.file("b.txt", "héllo\nwörld  \n\t\n");
    for (const char* p : {"b\\s+c", "\\s", "[^x]+", "^", "\\b", "\\B", "o\\b", "\\bw", "c?", "\\W+", "z", "(?s).", "[\\s\\S]", "\\r", "^\\s*$",
                          "o.", "(?i)B"}) {
        // The group holds the pattern together, so a flag such as (?i) ends with it and the added
        // part stays separate.
        std::string wrapped = std::string("(?:") + p + ")(?:$|)";
        EXPECT_EQ(search(t, p, opts(true, true)), search(t, wrapped, opts(true, true))) << p;
    }
}

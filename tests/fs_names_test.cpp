// The shared name rules, as tables.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "commands/filesystem/names.hpp"
#include "zunta/shell/os_error.hpp"
#include "fs_fixture.hpp"

using namespace zunta::commands::filesystem;

// Checks the name helpers of the file commands against tables of inputs and expected results, and
// the wording of system errors. Most cases are pure string work; only the visibility test needs a
// temporary folder, because there the answer can depend on what lies at the path. The last test
// changes the locale of the whole process and has to set it back before its checks.
TEST(FsNames, ExtensionOfName) {
    struct Case {
        const char* name;
        // No extension and an empty one are different results. "notes." ends in a dot and gives
        // "", while "Makefile" has no dot and gives nothing. A leading dot alone starts no
        // extension, so ".env" has none but ".env.local" has "local".
        std::optional<std::string> ext;
    } cases[] = {
        {"notes.md", "md"},       {"notes.tar.gz", "gz"}, {"Makefile", std::nullopt}, {".gitignore", std::nullopt},
        {".env", std::nullopt},   {".env.local", "local"}, {"notes.", ""},           {"Photo.PNG", "PNG"},
        {"...", ""},              {"a.b.", ""},           {"..", std::nullopt},       {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = extension_of(c.name);
        EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, c.ext) << c.name;
    }
}

TEST(FsNames, LowerCaseIsFullUnicode) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"README.MD", "readme.md"},
        {"ÄÖÜ", "äöü"},
        {"ΣΑΣ", "σας"},          // final sigma at the end of a word
        {"ΣΑΣ.TXT", "σασ.txt"},  // a dot is skipped: a letter follows, so not final
        {"ΟΔΟΣ.", "οδος."},      // ... and here nothing does
        {"Σ", "σ"},              // alone it is not final
        {"İ", "i\xCC\x87"},       // grows: dotted capital I
        {"\xE2\x84\xAA", "k"},   // Kelvin sign
        {"ǅ", "ǆ"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_lower(c.in), c.out) << c.in;
}

TEST(FsNames, Predicates) {
    for (const char* n : {".gitignore", ".ignore", "x.ignore", ".gitignore_global", ".ai-rules", ".duplicatiignore",
                          ".npmignore", "abc.ignore"})
        EXPECT_TRUE(is_ignore_file(n)) << n;
    // Unlike the archive and extension checks below, this one is case-sensitive, and the ending
    // has to match in full.
    for (const char* n : {".GITIGNORE", "x.IGNORE", ".gitignore2", "ignore", ".ignor", "gitignore", ".envrc"})
        EXPECT_FALSE(is_ignore_file(n)) << n;

    // Compound endings count as a whole: "b.tar.bz2" is an archive, while "a.gz" and "a.tar" are
    // not.
    for (const char* n : {"a.zip", ".zip", "A.TAR.GZ", "b.tar.bz2", "c.TGZ", ".old.zip"}) EXPECT_TRUE(is_archive_file(n)) << n;
    for (const char* n : {"a.gz", "a.tar", "zip", "a.zip.txt", "a.7z"}) EXPECT_FALSE(is_archive_file(n)) << n;

    // Extensions are passed without their dot and compared whole in any case, so "o" is excluded
    // but "oo" is not.
    for (const char* e : {"o", "SO", "Mp3", "woff2", "dylib", "DOCX", "bin", "dat", "7z"})
        EXPECT_TRUE(is_excluded_extension(e)) << e;
    for (const char* e : {"", "pdf", "png", "zip", "woff3", "md", "oo"}) EXPECT_FALSE(is_excluded_extension(e)) << e;

    for (const char* n : {".env", ".env.local", ".env.production"}) EXPECT_TRUE(is_env_like(n)) << n;
    // Of these only ".env." is expected to be true: the dot after ".env" is enough, even with
    // nothing behind it.
    for (const char* n : {".envrc", ".env-example", "env", ".env.", ".Env"}) EXPECT_EQ(is_env_like(n), std::string(n) == ".env.") << n;
}

// The name and the path are passed separately. A name like ".env" is visible only as a file, so
// the path has to be looked up on disk.
TEST(FsNames, VisibleEntry) {
    fs_test::TempDir t;
    t.file(".env", "A=1");
    t.dir(".env.d");
    t.file(".gitignore");
    t.file(".npmrc");
    t.dir(".git");
    t.dir("src");
    EXPECT_TRUE(is_visible_entry(".env", t / ".env"));
    EXPECT_FALSE(is_visible_entry(".env.d", t / ".env.d"));  // an env-like folder is hidden
    EXPECT_TRUE(is_visible_entry(".gitignore", t / ".gitignore"));
    EXPECT_FALSE(is_visible_entry(".npmrc", t / ".npmrc"));
    EXPECT_FALSE(is_visible_entry(".git", t / ".git"));
    EXPECT_TRUE(is_visible_entry("src", t / "src"));
    EXPECT_TRUE(is_visible_entry("", t / ""));
    // No such file is created here; a name that is not valid UTF-8 counts as not visible.
    EXPECT_FALSE(is_visible_entry("bad\xFF", t / "bad\xFF"));
}

// Trailing slashes and a trailing "/." are skipped, so "/srv/docs/." still gives "docs". A path
// ending in ".." gives no name rather than that of the parent.
TEST(FsNames, FinalNameAndUtf8) {
    struct Case {
        const char* path;
        std::optional<std::string> name;
    } cases[] = {
        {"/srv/docs/", "docs"}, {"/srv/docs", "docs"}, {"docs", "docs"},      {"/srv/docs/.", "docs"},
        {"/", std::nullopt},    {".", std::nullopt},   {"/a/..", std::nullopt}, {"", std::nullopt},
        {"a//b//", "b"},
    };
    for (const auto& c : cases) {
        auto got = final_name(c.path);
        EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, c.name) << c.path;
    }
    EXPECT_TRUE(is_valid_utf8("h\xC3\xA9llo \xF0\x9F\x98\x80"));
    // In order: a byte that never occurs in UTF-8, an overlong form, a surrogate, a value above
    // U+10FFFF, a cut-off sequence, and a stray continuation byte after eight ASCII ones.
    for (const char* bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "abcdefgh\x80"})
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

// Both a plain errno value and a std::error_code are accepted and give the same form of text.
TEST(FsNames, OsErrorTextIsEnglishWithNumber) {
    EXPECT_EQ(zunta::os_error_text(ENOENT), "No such file or directory (os error 2)");
    EXPECT_EQ(zunta::os_error_text(EISDIR), "Is a directory (os error 21)");
    EXPECT_EQ(zunta::os_error_text(std::make_error_code(std::errc::permission_denied)),
              "Permission denied (os error 13)");
}

TEST(FsNames, OsErrorTextStaysEnglishUnderATranslatedLocale) {
    const char* found = nullptr;
    // The first installed locale is enough; setlocale returns null for one that is missing and
    // leaves the current one in place.
    for (const char* loc : {"es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, loc)) {
            found = loc;
            break;
        }
    if (!found) GTEST_SKIP() << "no translated locale installed (localedef -i es_ES -f UTF-8 es_ES.UTF-8)";
    std::string translated = std::strerror(ENOENT);
    std::string ours = zunta::os_error_text(ENOENT);
    std::string from_code = zunta::os_error_text(std::make_error_code(std::errc::is_a_directory));
    // Set back before the checks, so that a failure cannot leave later tests in this process
    // running under the translated locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    // Guards the test itself: if strerror still answered in English, the two checks below would
    // prove nothing.
    EXPECT_NE(translated, "No such file or directory") << "the locale " << found << " is not translated";
    EXPECT_EQ(ours, "No such file or directory (os error 2)");
    EXPECT_EQ(from_code, "Is a directory (os error 21)");
}

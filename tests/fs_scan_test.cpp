// The folder scan by file type.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "commands/filesystem.hpp"
#include "fs_fixture.hpp"

using namespace zunta::commands::filesystem;

namespace {
// Each test fills a temporary folder, runs scan_folder_file_types on it and checks either the
// per-extension counts or the JSON text. This helper turns the result list into a map, so a
// comparison by counts ignores the order of the list; order is tested separately, through
// neighbouring counts or exact JSON. Errors come back inside the result, so value() is read where
// the scan is expected to succeed.
std::map<std::string, uint32_t> counts(const FolderScanResult& r) {
    std::map<std::string, uint32_t> m;
    for (const auto& e : r.extensions) m[e.extension] = e.count;
    return m;
}
}  // namespace

TEST(FsScan, CountsByLowerCasedExtensionMostFrequentFirst) {
    fs_test::TempDir t;
    for (const char* f : {"a.MD", "b.md", "c.txt", "Makefile", "LICENSE", ".gitignore", ".env", "notes.", ".env.local",
                          ".npmrc", "archive.tar.gz", "photo.JPG", "song.mp3", "lib.so", "font.woff2", "report.pdf",
                          "image.png", "sub/d.md", "sub/deeper/e.MD", ".git/x.md", ".vscode/y.md", "other/.env/z.md",
                          "ΣΑΣ.ΤΧΤ"})
        t.file(f);
    t.link(t / "c.txt", "link.md");      // counted under the link's own name
    // The folder behind this link holds d.md and deeper/e.MD. Entering it would count both twice
    // and raise "md" from 5 to 7.
    t.link(t / "sub", "dirlink");        // not entered
    t.link(t / "missing", "broken.rs");  // not counted
    ASSERT_EQ(::mkfifo((t / "pipe.fifo").c_str(), 0644), 0);

    auto r = scan_folder_file_types(t.path());
    ASSERT_TRUE(r.ok());
    const auto& list = r.value().extensions;
    // The five "md" files are a.MD, b.md, sub/d.md, sub/deeper/e.MD and link.md. The five without
    // an extension are Makefile, LICENSE, .gitignore, .env and "notes.". Files below dot folders
    // add nothing, even below a folder named .env, and the .npmrc, mp3, so, woff2 and fifo entries
    // are absent too.
    EXPECT_EQ(counts(r.value()), (std::map<std::string, uint32_t>{{"md", 5},
                                                                   {"", 5},
                                                                   {"txt", 1},
                                                                   {"local", 1},
                                                                   {"gz", 1},
                                                                   {"jpg", 1},
                                                                   {"pdf", 1},
                                                                   {"png", 1},
                                                                   {"τχτ", 1}}));
    // "md" and "" tie at 5, so this checks that counts never rise and leaves the order within a
    // tie open.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].count, list[i].count);
    std::string json = to_json_text(r.value());
    EXPECT_EQ(json, to_json(r.value()).dump());
    EXPECT_EQ(json.rfind("{\"extensions\":[{\"extension\":", 0), 0u);
}

TEST(FsScan, OrderOfDistinctCounts) {
    fs_test::TempDir t;
    for (int i = 0; i < 12; ++i) t.file("n" + std::to_string(i) + ".md");
    for (int i = 0; i < 3; ++i) t.file("p" + std::to_string(i) + ".png");
    t.file("README");
    auto r = scan_folder_file_types(t.path());
    // With counts of 12, 3 and 1 there are no ties, so the whole text can be compared.
    EXPECT_EQ(to_json_text(r.value()),
              "{\"extensions\":[{\"extension\":\"md\",\"count\":12},{\"extension\":\"png\",\"count\":3},"
              "{\"extension\":\"\",\"count\":1}]}");
}

TEST(FsScan, RootRulesAndErrors) {
    fs_test::TempDir t;
    t.file("f.txt");
    t.file(".config/a.md");
    t.dir("empty");
    EXPECT_EQ(scan_folder_file_types(t / "missing").error(), "Directory does not exist");
    EXPECT_EQ(scan_folder_file_types(t / "f.txt").error(), "Directory does not exist");
    EXPECT_TRUE(scan_folder_file_types(t / "empty").value().extensions.empty());
    // A root whose own name begins with a dot is itself invisible.
    EXPECT_TRUE(scan_folder_file_types(t / ".config").value().extensions.empty());
    // A root that is a link is followed.
    t.link(t / "empty", "root-link");
    // Added after the folder was checked as empty above, so the order of these steps matters.
    t.file("empty/x.rs");
    EXPECT_EQ(counts(scan_folder_file_types(t / "root-link").value()), (std::map<std::string, uint32_t>{{"rs", 1}}));
}

TEST(FsScan, UnreadableFolderIsSkipped) {
    fs_test::TempDir t;
    t.file("locked/a.md");
    t.file("b.md");
    ::chmod(t.path().c_str(), 0755);
    ::chmod((t / "locked").c_str(), 0);
    // The callback returns its JSON as a string and the comparison is made outside it. Only b.md
    // is counted, and the locked folder causes no error.
    std::string out = fs_test::run_unprivileged([&] { return to_json_text(scan_folder_file_types(t.path()).value()); });
    EXPECT_EQ(out, "{\"extensions\":[{\"extension\":\"md\",\"count\":1}]}");
}

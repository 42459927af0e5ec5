// Reading text and data URLs, and saving text.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "commands/filesystem.hpp"
#include "fs_fixture.hpp"

using namespace zunta::commands::filesystem;
namespace sfs = std::filesystem;

namespace {
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}
const std::string kFffd = "\xEF\xBF\xBD";
}  // namespace

TEST(FsContent, DecodesMarksAndRepairsUtf8) {
    fs_test::TempDir t;
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {bytes({0xFF, 0xFE}), ""},
        {bytes({0xFE, 0xFF}), ""},
        {bytes({0xFF}), kFffd},
        {bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), "A"},
        {bytes({0xFE, 0xFF, 0x00, 0x41}), "A"},
        {bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
        {bytes({0xFF, 0xFE, 0x00, 0xD8, 0x41, 0x00}), kFffd + "A"},
        {bytes({0xFF, 0xFE, 0x00, 0xDC}), kFffd},
        {bytes({0xFF, 0xFE, 0x00, 0x00}), std::string(1, '\0')},  // a UTF-32 mark is UTF-16 plus NUL
        {bytes({0xEF, 0xBB, 0xBF, 0x41}), "\xEF\xBB\xBF" "A"},
        {bytes({0x41, 0xFF, 0x42}), "A" + kFffd + "B"},
        {bytes({0xF0, 0x80, 0x41}), kFffd + kFffd + "A"},
        {bytes({0xED, 0xA0, 0x80}), kFffd + kFffd + kFffd},
        {bytes({0xE0, 0x80, 0x80}), kFffd + kFffd + kFffd},
        {bytes({0xF4, 0x90, 0x80, 0x80}), kFffd + kFffd + kFffd + kFffd},
        {bytes({0xE2, 0x82, 0x41}), kFffd + "A"},  // a sequence broken off is one replacement
        {bytes({0x41, 0x00, 0x42, 0x00}), std::string("A\0B\0", 4)},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string p = t.file("f" + std::to_string(i++), c.in);
        auto r = read_file_content(p);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), c.out) << "case " << i - 1;
    }
}

// What a save could give back: only a text read without loss. Realistic
// files of each kind, and the edges between them.
TEST(FsContent, EncodingTellsWhetherTheTextKeepsTheBytes) {
    fs_test::TempDir t;
    struct Case {
        const char* name;
        std::string in;
        std::optional<std::string> encoding;
    } cases[] = {
        {"empty", "", "utf-8"},
        {"ascii readme with CRLF", "# Notes\r\n\r\nSee CHANGELOG.\r\n", "utf-8"},
        {"utf-8 with a mark", "\xEF\xBB\xBF" "caf\xC3\xA9\n", "utf-8"},
        {"utf-8 holding a replacement character of its own", "lost: " + kFffd + "\n", "utf-8"},
        {"utf-16le with a mark", bytes({0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00}), "utf-16le"},
        {"utf-16be with a mark", bytes({0xFE, 0xFF, 0x00, 0x41}), "utf-16be"},
        {"utf-16le with a lone surrogate", bytes({0xFF, 0xFE, 0x00, 0xD8}), "utf-16le"},
        {"latin-1 readme", "Caf\xE9 cr\xE8me, na\xEFve \xFC ber\n", std::nullopt},
        {"windows-1252 csv with CRLF", "name;price\r\n\x93" "Cr\xE8me\x94;3\x80\r\n", std::nullopt},
        {"a single stray byte at the end", "all fine until\xFF", std::nullopt},
        {"utf-16le without a mark", bytes({0x41, 0x00, 0xE9, 0x00}), std::nullopt},
        {"utf-8 cut inside a character", "caf\xC3", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string p = t.file(std::string(c.name) + ".txt", c.in);
        auto r = read_file_encoding(p);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), c.encoding) << c.name;
        // Lossless, or a text with replacements in it: never a silent loss.
        if (!c.encoding) {
            EXPECT_NE(read_file_content(p).value().find(kFffd), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(read_file_encoding(t / "missing").error(), "Failed to read file: No such file or directory (os error 2)");
    t.dir("folder");
    EXPECT_EQ(read_file_encoding(t / "folder").error(), "Failed to read file: Is a directory (os error 21)");
}

TEST(FsContent, ReadErrors) {
    fs_test::TempDir t;
    t.dir("folder");
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(read_file_content(t / "missing").error(), "Failed to read file: No such file or directory (os error 2)");
    EXPECT_EQ(read_file_content(t / "folder").error(), "Failed to read file: Is a directory (os error 21)");
    // A FIFO would block the interface forever; it is refused instead.
    EXPECT_EQ(read_file_content(t / "pipe").error(), "Failed to read file: Invalid argument (os error 22)");
    EXPECT_EQ(read_file_base64(t / "pipe").error(), "Failed to read file: Invalid argument (os error 22)");
    EXPECT_EQ(read_file_base64(t / "missing.png").error(),
              "Failed to read file: No such file or directory (os error 2)");
}

TEST(FsContent, Base64LimitRefusesLargeFilesUnread) {
    fs_test::TempDir t;
    // A sparse picture of 400 MB: refused from its size, nothing read or held.
    auto huge = t.file("huge.png", "\x89PNG\r\n\x1a\n");
    ASSERT_EQ(::truncate(huge.c_str(), 400 << 20), 0);
    constexpr double kLimit = 50 << 20;
    EXPECT_EQ(read_file_base64(huge, kLimit).error(), "File too large to show: 419430400 bytes, more than 52428800");
    EXPECT_EQ(read_file_base64_json(huge, kLimit).error(), "File too large to show: 419430400 bytes, more than 52428800");
    // Up to the limit the file is read as without one; a missing file still says so.
    auto small = t.file("small.png", "abc");
    EXPECT_EQ(read_file_base64(small, 3).value(), "data:image/png;base64,YWJj");
    EXPECT_EQ(read_file_base64(small, 2).error(), "File too large to show: 3 bytes, more than 2");
    EXPECT_EQ(read_file_base64(t / "missing.png", kLimit).error(),
              "Failed to read file: No such file or directory (os error 2)");
}

TEST(FsContent, WriteReplacesSafely) {
    fs_test::TempDir t;
    std::string p = t.file("doc.md", "a much longer old text");
    ::chmod(p.c_str(), 0640);
    ASSERT_TRUE(write_file_content(p, "new").ok());
    EXPECT_EQ(fs_test::slurp(p), "new");
    struct stat st;
    ::stat(p.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The BOM round-trips, line endings pass unchanged.
    std::string bom = t.file("bom.txt", "\xEF\xBB\xBF" "A\r\n");
    auto text = read_file_content(bom);
    ASSERT_TRUE(write_file_content(bom, text.value()).ok());
    EXPECT_EQ(fs_test::slurp(bom), "\xEF\xBB\xBF" "A\r\n");

    // A link keeps pointing at the rewritten file.
    std::string target = t.file("real/target.txt", "old");
    std::string link = t.link(target, "link.txt");
    ASSERT_TRUE(write_file_content(link, "through link").ok());
    EXPECT_TRUE(sfs::is_symlink(link));
    EXPECT_EQ(fs_test::slurp(target), "through link");

    // A file with two names stays one file.
    std::string hard = t / "hard.txt";
    ASSERT_EQ(::link(p.c_str(), hard.c_str()), 0);
    ASSERT_TRUE(write_file_content(hard, "both").ok());
    EXPECT_EQ(fs_test::slurp(p), "both");

    // New files are created; no temporary file is left behind.
    ASSERT_TRUE(write_file_content(t / "fresh.txt", std::string("x\0y", 3)).ok());
    EXPECT_EQ(fs_test::slurp(t / "fresh.txt"), std::string("x\0y", 3));
    for (const auto& e : sfs::directory_iterator(t.path()))
        EXPECT_EQ(e.path().filename().string().find(".zunta-save"), std::string::npos) << e.path();
}

TEST(FsContent, WriteErrors) {
    fs_test::TempDir t;
    t.dir("folder");
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(write_file_content(t / "missing/x.txt", "x").error(),
              "Failed to write file: No such file or directory (os error 2)");
    EXPECT_EQ(write_file_content(t / "folder", "x").error(), "Failed to write file: Is a directory (os error 21)");
    EXPECT_EQ(write_file_content(t / "pipe", "x").error(), "Failed to write file: Invalid argument (os error 22)");
}

TEST(FsContent, WriteFailureKeepsTheOldFile) {
    // A write that fails half-way (as on a full disk), made here by a file
    // size limit; a file with two names is written in place, so its limit
    // is known before a byte is touched.
    fs_test::TempDir t;
    std::string p = t.file("keep.txt", "precious");
    std::string shared = t.file("shared.txt", "precious");
    ASSERT_EQ(::link(shared.c_str(), (t / "other.txt").c_str()), 0);
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = {4, old.rlim_max};
    ::signal(SIGXFSZ, SIG_IGN);
    for (const std::string& target : {p, shared}) {
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto r = write_file_content(target, "far too long for the limit");
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(r.error(), "Failed to write file: File too large (os error 27)") << target;
        EXPECT_EQ(fs_test::slurp(target), "precious") << target;
    }
    for (const auto& e : sfs::directory_iterator(t.path()))
        EXPECT_EQ(e.path().filename().string().find(".zunta-save"), std::string::npos) << e.path();
}

// A save checked against the version the text was read from writes only
// over that version; its reply is the version a later save checks against.
TEST(FsContent, VersionsGuardASave) {
    fs_test::TempDir t;
    std::string p = t.file("shared.md", "# Shared\n");
    auto read = file_version(p);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_TRUE(read.value());
    EXPECT_EQ(file_version(p).value(), read.value());

    // Another program appends a line, keeping nothing but the name.
    { std::ofstream(p, std::ios::app) << "their line\n"; }
    auto stale = write_file_content_checked(p, "# Shared\nmine\n", *read.value());
    ASSERT_TRUE(stale.ok()) << stale.error();
    EXPECT_FALSE(stale.value().saved);
    EXPECT_EQ(stale.value().version, file_version(p).value());
    EXPECT_EQ(fs_test::slurp(p), "# Shared\ntheir line\n");

    // Saved over what is on disk now, then again from the version it gave.
    auto saved = write_file_content_checked(p, "# Shared\nmine\n", *stale.value().version);
    ASSERT_TRUE(saved.value().saved);
    EXPECT_EQ(saved.value().version, file_version(p).value());
    auto again = write_file_content_checked(p, "# Shared\nmine, more\n", *saved.value().version);
    EXPECT_TRUE(again.value().saved);
    EXPECT_EQ(fs_test::slurp(p), "# Shared\nmine, more\n");

    // An empty expectation writes whatever is there; a file gone is a change.
    EXPECT_TRUE(write_file_content_checked(p, "forced", "").value().saved);
    std::string version = *file_version(p).value();
    sfs::remove(p);
    EXPECT_EQ(file_version(p).value(), std::nullopt);
    auto gone = write_file_content_checked(p, "back", version);
    EXPECT_FALSE(gone.value().saved);
    EXPECT_FALSE(sfs::exists(p));
    // Failures keep the command's own text.
    EXPECT_EQ(write_file_content_checked(t / "missing/x", "x", "").error(),
              "Failed to write file: No such file or directory (os error 2)");
    ASSERT_EQ(::chmod(t.dir("closed").c_str(), 0), 0);
    if (::geteuid() != 0) {
        EXPECT_EQ(file_version(t / "closed/x").error(), "Failed to read file: Permission denied (os error 13)");
    }
}

TEST(FsContent, Base64DataUrls) {
    fs_test::TempDir t;
    struct Case {
        std::string name;
        std::string content;
        std::string url;
    } cases[] = {
        {"empty.png", "", "data:image/png;base64,"},
        {"Photo.JPG", "abc", "data:image/jpeg;base64,YWJj"},
        {"scan.Jpeg", "ab", "data:image/jpeg;base64,YWI="},
        {"one.gif", "a", "data:image/gif;base64,YQ=="},
        {".png", "a", "data:application/octet-stream;base64,YQ=="},
        {"notes", "", "data:application/octet-stream;base64,"},
        {"archive.", "", "data:application/octet-stream;base64,"},
        {"drawing.svg", "<svg/>", "data:image/svg+xml;base64,PHN2Zy8+"},
        {"b.bmp", "", "data:image/bmp;base64,"},
        {"i.ico", "", "data:image/x-icon;base64,"},
        {"w.WEBP", "", "data:image/webp;base64,"},
        {"d.pdf", "", "data:application/pdf;base64,"},
        {"e.epub", "", "data:application/epub+zip;base64,"},
        {"bin.dat", bytes({0xFB, 0xFF, 0x00}), "data:application/octet-stream;base64,+/8A"},
    };
    for (const auto& c : cases) {
        auto r = read_file_base64(t.file(c.name, c.content));
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value(), c.url) << c.name;
    }
    // Every byte value and every tail length round-trips, also across the
    // pieces a large file is read in.
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto reference = [](const std::string& in) {
        std::string out;
        for (size_t i = 0; i < in.size(); i += 3) {
            uint32_t v = uint8_t(in[i]) << 16;
            if (i + 1 < in.size()) v |= uint8_t(in[i + 1]) << 8;
            if (i + 2 < in.size()) v |= uint8_t(in[i + 2]);
            out += a[v >> 18];
            out += a[(v >> 12) & 63];
            out += i + 1 < in.size() ? a[(v >> 6) & 63] : '=';
            out += i + 2 < in.size() ? a[v & 63] : '=';
        }
        return out;
    };
    std::string expected;
    for (size_t size : {770u, 786432u, 786433u, 786434u, 2u * 786432u + 2u}) {
        std::string all;
        for (size_t i = 0; i < size; ++i) all.push_back(static_cast<char>(i * 7 + i / 251));
        auto r = read_file_base64(t.file("all.bin", all));
        expected = "data:application/octet-stream;base64," + reference(all);
        EXPECT_EQ(r.value(), expected) << size;
    }
    // The reply text written directly is the same JSON string.
    EXPECT_EQ(read_file_base64_json(t / "all.bin").value(), zunta::Json(expected).dump());
    EXPECT_EQ(read_file_base64_json(t / "missing").error(), "Failed to read file: No such file or directory (os error 2)");
}

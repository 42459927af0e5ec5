// Archive extraction: folder naming, every zip method, tar.gz and tar.bz2,
// and a table of hostile archives made here with small generators,
// libarchive's writer, the compression libraries and 7zz.
#include <archive.h>
#include <archive_entry.h>
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commands/filesystem.hpp"
#include "commands/filesystem/archive_internal.hpp"
#include "commands/filesystem/names.hpp"

namespace fs = std::filesystem;
using namespace zunta::commands::filesystem;
namespace ar = zunta::commands::filesystem::archive;

namespace {

// A file that cannot be opened yields an empty string, not an error, so a comparison with
// non-empty content also shows that the file exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on file before
// the next call reads them. An existing file is replaced.
void spit(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

// ---- a zip writer that writes what it is told, hostile or not ----

enum Method : uint16_t { Stored = 0, Deflate = 8, Bzip2 = 12, Lzma = 14, Zstd = 93, Xz = 95 };

// Describes one zip entry, including headers that disagree with its data. The constructor sets
// what an ordinary entry needs; tests then overwrite single fields to make the archive lie in one
// respect.
struct ZipEntry {
    ZipEntry(std::string n, std::string d, uint16_t m = Stored) : name(std::move(n)), data(std::move(d)), method(m) {}
    std::string name;
    std::string data;  // uncompressed
    // Kept as a plain number and not as Method, so that a test can record values such as 77 or 99
    // that the enum does not have.
    uint16_t method;
    // General purpose bits as written to both headers. Tests set bit 0 for encryption and bit 11
    // for a UTF-8 name; compress adds bit 1 for LZMA.
    uint16_t flags = 0;
    uint32_t unix_mode = 0;  // 0: written as from a DOS host
    // Goes into the central directory record alone; make_zip writes the local header with an extra
    // length of 0.
    std::string extra;
    bool bad_crc = false;
    // Signed and wider than the 32-bit header field, so -1 can mean "record the true size" without
    // taking a value away from the tests.
    int64_t usize = -1;  // a different recorded size
};

// Packs data in the form a zip entry of this method holds. flags is read and written: LZMA adds a
// bit to it, the other methods leave it alone. A method without an encoder here returns the data
// unpacked, which lets tests label plain bytes with any number.
std::string compress(uint16_t method, const std::string& data, uint16_t& flags) {
    std::string out;
    switch (method) {
        case Stored: return data;
        case Deflate: {
            z_stream z{};
            // Negative window bits give a raw deflate stream. Zip entries hold no zlib header or
            // trailer, so a positive value would make the entry unreadable.
            deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            // The output is sized for the worst case so that one deflate call with Z_FINISH
            // completes the stream; there is no loop to continue with a fuller buffer.
            out.resize(deflateBound(&z, data.size()) + 16);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            z.avail_in = data.size();
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = out.size();
            deflate(&z, Z_FINISH);
            out.resize(z.total_out);
            deflateEnd(&z);
            return out;
        }
        case Bzip2: {
            // bzip2 may grow its input by one percent plus 600 bytes, and this leaves a little
            // more. For the 70012 bytes of the method test it gives 70012 + 700 + 700 = 71412. The
            // call then replaces len with the size written.
            unsigned len = data.size() + data.size() / 100 + 700;
            out.resize(len);
            BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()), data.size(), 9, 0, 0);
            out.resize(len);
            return out;
        }
        case Lzma: {
            lzma_options_lzma opt;
            lzma_lzma_preset(&opt, 6);
            lzma_stream s = LZMA_STREAM_INIT;
            // This encoder writes the old .lzma layout: 5 bytes of properties, 8 bytes of
            // uncompressed size, then the stream. The code below cuts it apart to build the zip
            // form.
            if (lzma_alone_encoder(&s, &opt) != LZMA_OK) return {};
            std::string alone(data.size() + 1024, '\0');
            s.next_in = reinterpret_cast<const uint8_t*>(data.data());
            s.avail_in = data.size();
            s.next_out = reinterpret_cast<uint8_t*>(alone.data());
            s.avail_out = alone.size();
            // LZMA_OK means there is more to do. The end of the stream, or an error such as no
            // room left, returns another code and ends the loop.
            while (lzma_code(&s, LZMA_FINISH) == LZMA_OK) {
            }
            alone.resize(s.total_out);
            lzma_end(&s);
            // Zip's form: version 9.20, properties size 5, properties, then the stream (with end marker).
            out = std::string("\x09\x14\x05\x00", 4) + alone.substr(0, 5) + alone.substr(13);
            // Bit 1 tells the reader that an LZMA stream finishes with an end marker, as this one
            // does. The caller must therefore write its headers after compressing.
            flags |= 2;
            return out;
        }
        case Xz: {
            out.resize(lzma_stream_buffer_bound(data.size()));
            // An in-out position: encoding starts at 0 in the buffer and leaves the packed length
            // here.
            size_t pos = 0;
            lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                                    data.size(), reinterpret_cast<uint8_t*>(out.data()), &pos, out.size());
            out.resize(pos);
            return out;
        }
        case Zstd: {
            out.resize(ZSTD_compressBound(data.size()));
            // The inner call runs before the outer resize, so it sees the full bound as capacity
            // and the string then shrinks to the bytes produced.
            out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3));
            return out;
        }
    }
    // Reached for numbers without a case above, such as the 77 and 99 of the hostile archives.
    return data;
}

// Appends the low 16 bits, least significant byte first, whatever the host's byte order. Higher
// bits are dropped: 63 becomes 3f 00.
void put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}
// The low half goes first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" mark that starts a
// local header.
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// Builds the archive in two buffers in one pass: local headers with their data go to out, the
// matching directory records to central, which is appended at the end. Names, sizes and flags are
// written unchecked. Sizes and offsets are 32-bit and the entry count 16-bit, so inputs must stay
// below those limits.
std::string make_zip(const std::vector<ZipEntry>& entries) {
    std::string out, central;
    for (const auto& e : entries) {
        // A copy, because compress may add a bit and the entry is const. Both headers below must
        // carry the resulting value.
        uint16_t flags = e.flags;
        std::string packed = compress(e.method, e.data, flags);
        // Zip checksums cover the uncompressed data. Flipping one bit is enough to make the
        // checksum wrong while the packed stream stays intact.
        uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size());
        if (e.bad_crc) crc ^= 1;
        uint32_t usize = e.usize >= 0 ? static_cast<uint32_t>(e.usize) : e.data.size();
        // Taken before the local header is written, since the directory must point at its first
        // byte. With "ok.txt" holding "1" as first entry, the second starts at 30 + 6 + 1 = 37.
        uint32_t offset = out.size();
        put32(out, 0x04034b50);
        put16(out, 63);
        put16(out, flags);
        put16(out, e.method);
        // Time and date of the entry, both zero.
        put32(out, 0);
        put32(out, crc);
        put32(out, packed.size());
        put32(out, usize);
        put16(out, e.name.size());
        put16(out, 0);
        out += e.name + packed;

        put32(central, 0x02014b50);
        // The high byte names the host system. 3 is Unix and makes the mode below meaningful; 0 is
        // DOS, where those bits carry no Unix mode.
        put16(central, e.unix_mode ? (3 << 8) | 63 : 63);
        put16(central, 63);
        put16(central, flags);
        put16(central, e.method);
        put32(central, 0);
        put32(central, crc);
        put32(central, packed.size());
        put32(central, usize);
        put16(central, e.name.size());
        put16(central, e.extra.size());
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // The upper 16 bits of the external attributes hold the Unix mode. A link with mode
        // 0120777 is 0xA1FF, written as 0xA1FF0000.
        put32(central, e.unix_mode << 16);
        put32(central, offset);
        central += e.name + e.extra;
    }
    // Must be read before the directory is appended, because the end record states where the
    // directory begins.
    uint32_t cd_offset = out.size();
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count is stored twice, once for this disk and once for the whole archive; the two agree
    // because there is one disk.
    put16(out, entries.size());
    put16(out, entries.size());
    put32(out, central.size());
    put32(out, cd_offset);
    // An empty archive comment, which makes the end record exactly 22 bytes long and the last
    // thing in the file.
    put16(out, 0);
    return out;
}

// ---- tar through libarchive's writer ----

struct TarEntry {
    // The defaults describe a regular file with mode 0644, so a short brace list of name and text
    // is enough. Folders, links and pipes give the type, and links also their target.
    TarEntry(std::string n, std::string d = "", mode_t t = AE_IFREG, mode_t p = 0644, std::string s = "",
             std::string h = "")
        : name(std::move(n)), data(std::move(d)), type(t), perm(p), symlink(std::move(s)), hardlink(std::move(h)) {}
    std::string name;
    std::string data;
    mode_t type;
    mode_t perm;
    // A non-empty hardlink turns the entry into a link to an earlier name, even though its type
    // stays AE_IFREG.
    std::string symlink, hardlink;
};

// Writes the entries in the given order, which matters to the tests: a later entry can replace or
// pass through an earlier one. The result is compressed with gzip, or with bzip2 on request.
std::string make_tar(const std::vector<TarEntry>& entries, bool bzip2 = false) {
    struct archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    if (bzip2) archive_write_add_filter_bzip2(a);
    else archive_write_add_filter_gzip(a);
    // The memory writer does not grow its buffer, so the compressed archive must fit in 16 MiB.
    // The 80 MiB of zeros in the bounds tests do, because they pack to very little.
    std::vector<char> buf(16 << 20);
    size_t used = 0;
    archive_write_open_memory(a, buf.data(), buf.size(), &used);
    for (const auto& e : entries) {
        struct archive_entry* en = archive_entry_new();
        archive_entry_set_pathname(en, e.name.c_str());
        archive_entry_set_filetype(en, e.type);
        archive_entry_set_perm(en, e.perm);
        if (!e.symlink.empty()) archive_entry_set_symlink(en, e.symlink.c_str());
        if (!e.hardlink.empty()) archive_entry_set_hardlink(en, e.hardlink.c_str());
        // Links, folders and pipes have no body. Recording a size for them would promise bytes
        // that are not written and so break the entries after them.
        archive_entry_set_size(en, e.type == AE_IFREG && e.hardlink.empty() ? e.data.size() : 0);
        archive_write_header(a, en);
        if (e.type == AE_IFREG && !e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
        archive_entry_free(en);
    }
    // Closing flushes the end of the tar and of the compression filter into buf, so used has its
    // final value only from here on.
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buf.data(), used);
}

// Makes exactly n bytes of text that repeats enough to compress and varies enough to exercise the
// decoders. The same seed gives the same text, so a test can rebuild its expected content.
std::string random_text(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, ' ');
    const char* words[] = {"alpha ", "beta ", "gamma\n", "delta ", "zunta ", "archive ", "folder\n"};
    size_t i = 0;
    while (i < n) {
        const char* w = words[rng() % 7];
        // The last word is cut at n, so the text can end in the middle of one.
        for (; *w && i < n; ++w) s[i++] = *w;
        if (rng() % 5 == 0 && i < n) s[i++] = static_cast<char>('A' + rng() % 26);
    }
    return s;
}

// Asks the shell whether the tool is on the PATH. Tests that need an outside program skip
// themselves when it is not.
bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Gives each test its own folder tree, with archives in src and extraction under tmp, and its own
// ArchiveExtractionState. TMPDIR belongs to the whole process, so tests of this fixture must not
// run as threads side by side.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, which is why this is a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/zunta-archive-test-XXXXXX";
        base = mkdtemp(tmpl);
        tmp = base / "tmp";
        src = base / "src";
        fs::create_directories(tmp);
        fs::create_directories(src);
        // Extraction finds its root through TMPDIR. Without this line the tests would work in the
        // shared /tmp/zunta-archives.
        setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override {
        cleanup_archives_on_close(state);
        // Also takes what the state clean-up leaves behind, such as the folder kept after a
        // poisoned lock.
        ar::remove_tree(base.string());
        unsetenv("TMPDIR");
    }

    // The file name is part of the test: its suffix decides which format extraction tries. Writing
    // the same name again replaces the archive.
    fs::path archive_file(const std::string& name, const std::string& bytes) {
        fs::path p = src / name;
        spit(p, bytes);
        return p;
    }
    // Works out the expected folder from the path text, independently of what extraction returns.
    // It uses the tmp member, so a fixture that moves TMPDIR has to move tmp as well.
    fs::path folder_of(const fs::path& archive) {
        return tmp / "zunta-archives" / ar::extraction_folder_name(archive.string());
    }
    // Counts direct children, hidden ones included. A folder that does not exist gives 0, because
    // the iterator then reports an error in ec; tests can thus ask about "zunta-archives" before
    // anything created it.
    size_t entries_in(const fs::path& dir) {
        size_t n = 0;
        std::error_code ec;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
        return n;
    }

    fs::path base, tmp, src;
    ArchiveExtractionState state;
};

// ---- naming ----

TEST(ArchiveNaming, SipHashOneThreeWithZeroKey) {
    // A fixed expected value: any change to the hash, its key or its formatting would give known
    // archives a different folder.
    EXPECT_EQ(ar::extraction_folder_name("abc"), "ef09e0f4895a251d");
    // Short inputs across the block boundary hash differently and stay stable.
    EXPECT_NE(ar::siphash13("abcdefg"), ar::siphash13("abcdefgh"));
    EXPECT_EQ(ar::siphash13("abcdefgh\xff"), ar::siphash13(std::string("abcdefgh\xff")));
    // A value below 2^60 has fewer than 16 digits, none of them a leading zero.
    int found = 0;
    // About one hash in 16 is below 2^60, so 2000 paths are far more than needed. The loop stops
    // at the first short name and checks the full rule on the names before it.
    for (int i = 0; i < 2000 && !found; ++i) {
        std::string name = ar::extraction_folder_name("/p/" + std::to_string(i));
        // The hashed input is the path followed by one 0xff byte, not the bare path.
        std::string input = "/p/" + std::to_string(i) + "\xff";
        uint64_t h = ar::siphash13(input);
        char hex[17];
        // No width or zero padding in the format, so a small value prints fewer than 16 digits.
        // The buffer holds 16 digits and the terminator.
        snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(h));
        ASSERT_EQ(name, hex);
        if (name.size() < 16) {
            EXPECT_NE(name[0], '0');
            found = 1;
        }
    }
    EXPECT_TRUE(found);
}

// The root is worked out anew at each call, so changing TMPDIR takes effect at once. A trailing
// slash is not doubled, and the test ends with the variable unset so that later tests start clean.
TEST(ArchiveNaming, FolderRootFollowsTmpdir) {
    setenv("TMPDIR", "/var/x/", 1);
    EXPECT_EQ(ar::archives_root(), "/var/x/zunta-archives");
    setenv("TMPDIR", "", 1);  // an empty value counts as unset
    EXPECT_EQ(ar::archives_root(), "/tmp/zunta-archives");
    unsetenv("TMPDIR");
    EXPECT_EQ(ar::archives_root(), "/tmp/zunta-archives");
}

TEST(ArchiveNaming, Cp437) {
    // ASCII passes through, while 0x82, 0x81, 0xe1 and 0xff become é, ü, ß and a no-break space,
    // two UTF-8 bytes each.
    EXPECT_EQ(ar::cp437_to_utf8("caf\x82 \x81\xe1\xff"), "caf\xc3\xa9 \xc3\xbc\xc3\x9f\xc2\xa0");
    // Shading and block characters need three bytes in UTF-8: 0xb0 is U+2591 and 0xdb is U+2588.
    EXPECT_EQ(ar::cp437_to_utf8("\xb0\xdb"), "\xe2\x96\x91\xe2\x96\x88");
}

// ---- extraction ----

TEST_F(ArchiveTest, ZipWithEveryMethodExtractsIntoAPrivateFolder) {
    std::vector<ZipEntry> entries;
    const Method methods[] = {Stored, Deflate, Bzip2, Lzma, Xz, Zstd};
    for (Method m : methods) {
        // The method number sets name, length and seed, so the files all differ and a mix-up
        // shows. Deflate, for example, gives docs/m8.txt with 70008 bytes.
        entries.emplace_back("docs/m" + std::to_string(m) + ".txt", random_text(70000 + m, m), m);
    }
    entries.push_back({"docs/empty.txt", "", Deflate});
    entries.push_back({"docs/sub/", "", Stored});
    // The capitals check that the suffix is matched without regard to case, while name and
    // extension keep their spelling in the result.
    auto zip = archive_file("Notes.ZIP", make_zip(entries));
    auto r = extract_archive(zip.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    const FileNode& node = r.value();
    EXPECT_EQ(node.name, "Notes.ZIP");
    EXPECT_EQ(node.path, zip.string());
    // The returned node stands for the archive file itself. It is not a directory, yet it carries
    // the extracted top level as its children.
    EXPECT_FALSE(node.is_directory);
    EXPECT_TRUE(node.is_archive);
    EXPECT_FALSE(node.is_hidden);
    EXPECT_EQ(node.extension, std::optional<std::string>("ZIP"));
    ASSERT_TRUE(node.children.has_value());
    // All entries lie under docs, so the top level has a single child.
    ASSERT_EQ(node.children->size(), 1u);
    EXPECT_EQ((*node.children)[0].name, "docs");

    fs::path dir = folder_of(zip);
    for (const auto& e : entries)
        if (e.name.back() != '/') {
            EXPECT_EQ(slurp(dir / e.name), e.data) << e.name;
        }
    EXPECT_TRUE(fs::is_directory(dir / "docs/sub"));
    struct stat st;
    // lstat looks at the path itself, so a symbolic link here would show its own mode and not that
    // of the folder behind it.
    ASSERT_EQ(lstat((tmp / "zunta-archives").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(entries_in(tmp / "zunta-archives"), 1u);  // no staging folder left
    EXPECT_EQ(state.archives.with([](auto& m) { return m.size(); }).value(), 1u);
}

TEST_F(ArchiveTest, Deflate64ZipFrom7zz) {
    if (!have("7zz")) GTEST_SKIP() << "7zz is not installed";
    fs::path in = base / "in";
    fs::create_directories(in / "d");
    // Repeats further apart than 32 KiB need the larger window.
    std::string block = random_text(45000, 7);
    // The second copy of the block lies 48000 bytes after the first, and the third 45000 after the
    // second. Both distances exceed the 32768 of plain deflate and fit in the 65536 of Deflate64.
    std::string big = block + random_text(3000, 8) + block + block;
    spit(in / "big.txt", big);
    spit(in / "d/small.txt", "small");
    spit(in / "d/zero.bin", std::string(300000, '\0'));
    fs::path zip = src / "d64.zip";
    // Running inside the input folder keeps the stored names relative, so they come out as big.txt
    // and d/... below the extraction folder.
    ASSERT_EQ(std::system(("cd " + in.string() + " && 7zz a -tzip -mm=Deflate64 -mx=9 " + zip.string() +
                           " big.txt d >/dev/null")
                              .c_str()),
              0);
    std::string bytes = slurp(zip);
    // Every entry really is method 9.
    size_t methods9 = 0;
    // Looks for central directory records by their mark; the byte at offset 10 is the low half of
    // the method. Method 0 counts as well, as for a folder or a file stored unpacked. The loop
    // bound keeps offset 10 inside the string.
    for (size_t i = 0; i + 12 < bytes.size(); ++i)
        if (bytes.compare(i, 4, "PK\x01\x02") == 0) methods9 += bytes[i + 10] == 9 || bytes[i + 10] == 0;
    EXPECT_GE(methods9, 3u);
    auto r = extract_archive(zip.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    fs::path dir = folder_of(zip);
    EXPECT_EQ(slurp(dir / "big.txt"), big);
    EXPECT_EQ(slurp(dir / "d/small.txt"), "small");
    EXPECT_EQ(slurp(dir / "d/zero.bin"), std::string(300000, '\0'));
}

// Calls the decoder directly on raw streams instead of through extract_archive, so that thousands
// of damaged inputs run without touching the disk.
TEST_F(ArchiveTest, Deflate64DecoderSurvivesDamagedInput) {
    if (!have("7zz")) GTEST_SKIP() << "7zz is not installed";
    fs::path in = base / "fz";
    fs::create_directories(in);
    spit(in / "t.txt", random_text(90000, 3) + random_text(2000, 4) + random_text(90000, 3));
    fs::path zip = base / "fz.zip";
    ASSERT_EQ(std::system(("cd " + in.string() + " && 7zz a -tzip -mm=Deflate64 " + zip.string() + " t.txt >/dev/null").c_str()), 0);
    std::string bytes = slurp(zip);
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    // The data begins after the fixed 30 bytes, the name and the extra field, whose lengths stand
    // at offsets 26 and 28. With "t.txt" and no extra field that is 30 + 5 + 0 = 35.
    size_t start = 30 + static_cast<uint8_t>(bytes[26]) + (static_cast<uint8_t>(bytes[28]) | (bytes[29] << 8));
    // Reads the packed size from the local header, least significant byte first. This needs an
    // archive that records the size there and not in a descriptor after the data.
    size_t csize = static_cast<uint8_t>(bytes[18]) | (static_cast<uint8_t>(bytes[19]) << 8) |
                   (static_cast<uint8_t>(bytes[20]) << 16) | (static_cast<uint8_t>(bytes[21]) << 24);
    const std::string stream = bytes.substr(start, csize);
    // Runs inflate64 over a string and tells whether it succeeded. The output is collected only
    // when out is given; the fuzz rounds pass null and just count bytes.
    auto decode = [](const std::string& data, size_t limit, std::string* out) {
        size_t pos = 0, produced = 0;
        ar::ReadFn read = [&](uint8_t* buf, size_t cap) {
            // At the end of the input this is 0, which is how the decoder learns that nothing more
            // will come.
            size_t n = std::min(cap, data.size() - pos);
            memcpy(buf, data.data() + pos, n);
            pos += n;
            return n;
        };
        ar::WriteFn write = [&](const uint8_t* p, size_t n) {
            produced += n;
            if (out) out->append(reinterpret_cast<const char*>(p), n);
            // Returning false asks the decoder to stop. Without a limit, damaged data that decodes
            // to endless repeats could run for a long time.
            return produced <= limit;
        };
        return ar::inflate64(read, write).ok();
    };
    std::string whole;
    // The intact stream must decode first. If the header arithmetic above were off, the rounds
    // below would be damaging the wrong bytes.
    ASSERT_TRUE(decode(stream, SIZE_MAX, &whole));
    EXPECT_EQ(whole, slurp(in / "t.txt"));
    // A fixed seed makes a failing round come back on the next run.
    std::mt19937 rng(12345);
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = stream;
        int flips = 1 + rng() % 8;
        // Flips one bit at a time. Two flips can cancel out and leave the stream intact, which is
        // one reason why the result of decoding is not checked.
        for (int k = 0; k < flips; ++k) damaged[rng() % damaged.size()] ^= static_cast<char>(1 << (rng() % 8));
        // About one stream in four is also cut short, possibly to nothing. This must follow the
        // flips, since they take a remainder by the length, which may not be 0.
        if (rng() % 4 == 0) damaged.resize(rng() % damaged.size());
        decode(damaged, 1 << 20, nullptr);  // ends, with or without an error, and never runs wild
    }
    // Pure noise of 1 to 4000 bytes reaches the block header checks more often than slightly
    // damaged streams do.
    for (int i = 0; i < 500; ++i) {
        std::string noise(1 + rng() % 4000, '\0');
        for (auto& c : noise) c = static_cast<char>(rng());
        decode(noise, 1 << 20, nullptr);
    }
}

TEST_F(ArchiveTest, TarFormatsAndSuffixes) {
    std::vector<TarEntry> entries = {
        {"top/", "", AE_IFDIR, 0755},
        {"top/a.txt", "alpha"},
        {"top/deep/b.md", random_text(200000, 1)},
    };
    for (const char* name : {"report.tar.GZ", "data.TGZ", "x.tar.bz2"}) {
        // Chooses the writer's filter to match the suffix; the other two names get gzip.
        bool bz = std::string(name).find("bz2") != std::string::npos;
        auto file = archive_file(name, make_tar(entries, bz));
        auto r = extract_archive(file.string(), state);
        ASSERT_TRUE(r.ok()) << name << ": " << r.error();
        fs::path dir = folder_of(file);
        EXPECT_EQ(slurp(dir / "top/a.txt"), "alpha") << name;
        EXPECT_EQ(slurp(dir / "top/deep/b.md"), entries[2].data) << name;
    }
    // A tar.gz that is no gzip stream, and a damaged one.
    auto plain = archive_file("plain.tar.gz", "not compressed at all, just text that is long enough to look at");
    auto r = extract_archive(plain.string(), state);
    ASSERT_FALSE(r.ok());
    // A search for the text from position 0 backwards can match at the start alone, so a result of
    // 0 means "begins with". The same test is used throughout.
    EXPECT_EQ(r.error().rfind("Failed to extract tar.gz: ", 0), 0u) << r.error();
    std::string gz = make_tar(entries);
    // Half a stream may already have produced files before the error shows, so the folder check
    // below proves that partial output is removed.
    gz.resize(gz.size() / 2);
    auto cut = archive_file("cut.tgz", gz);
    r = extract_archive(cut.string(), state);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Failed to extract tar.gz: ", 0), 0u) << r.error();
    EXPECT_FALSE(fs::exists(folder_of(cut)));
    std::string bz = make_tar(entries, true);
    // The tar itself stays well-formed; the changed byte damages the compressed stream, which
    // bzip2 guards with checksums.
    bz[bz.size() / 2] ^= 0x55;
    auto bad = archive_file("bad.tar.bz2", bz);
    r = extract_archive(bad.string(), state);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Failed to extract tar.bz2: ", 0), 0u) << r.error();
}

TEST_F(ArchiveTest, FailuresBeforeExtracting) {
    auto r = extract_archive((src / "missing.zip").string(), state);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Archive does not exist");
    // A link whose target does not exist is reported like an absent file.
    fs::create_symlink(src / "nowhere.zip", src / "dangling.zip");
    r = extract_archive((src / "dangling.zip").string(), state);
    // The conditional avoids asking a successful result for its error. An unexpected success turns
    // into an empty string, which fails the comparison.
    EXPECT_EQ(r.ok() ? "" : r.error(), "Archive does not exist");

    auto rar = archive_file("archive.rar", "Rar!");
    r = extract_archive(rar.string(), state);
    EXPECT_EQ(r.ok() ? "" : r.error(), "Unsupported archive format");
    EXPECT_EQ(entries_in(tmp / "zunta-archives"), 0u);

    auto junk = archive_file("junk.zip", "this is not a zip file at all");
    r = extract_archive(junk.string(), state);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Invalid zip: could not find central directory end");
    std::string zip = make_zip({{"a.txt", "hello", Deflate}});
    // Removes the 22 bytes of the end record and the last 8 bytes of the directory before it, so
    // no valid end can be found.
    auto truncated = archive_file("truncated.zip", zip.substr(0, zip.size() - 30));
    r = extract_archive(truncated.string(), state);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Invalid zip: ", 0), 0u) << r.error();
    EXPECT_EQ(entries_in(tmp / "zunta-archives"), 0u);
    // A failed extraction must not be registered, or clean-up would later look for a folder that
    // was not made.
    EXPECT_EQ(state.archives.with([](auto& m) { return m.size(); }).value(), 0u);
}

// One archive per row, each broken in one way. A bad name or header fails the whole zip and leaves
// no folder, even when a good entry came first.
TEST_F(ArchiveTest, HostileZips) {
    struct Case {
        const char* label;
        std::vector<ZipEntry> entries;
        const char* error;  // nullptr: extracts
    };
    ZipEntry encrypted{"secret.txt", "x"};
    // Bit 0 marks the entry as encrypted; the data itself is plain text.
    encrypted.flags = 1;
    ZipEntry aes{"aes.txt", "x"};
    // 99 is the method number zip uses for AES entries, so this one must be recognised by its
    // method, with the encryption bit unset.
    aes.method = 99;
    ZipEntry bad_crc{"a.txt", "hello", Deflate};
    bad_crc.bad_crc = true;
    ZipEntry liar{"big.txt", std::string(100000, 'a'), Deflate};
    // The data unpacks to 100000 bytes while the headers promise 10. Extraction has to notice
    // while writing and not trust the recorded size.
    liar.usize = 10;
    ZipEntry short_size{"s.txt", "abc"};
    // The opposite case: 3 bytes arrive where 10 were promised.
    short_size.usize = 10;
    ZipEntry unknown{"m.txt", "x"};
    unknown.method = 77;
    // Errors are compared as prefixes, so a row may give just the start. The row with the zero
    // byte passes its length of 7, since the text would otherwise end after "a". The row that
    // succeeds must stay last, at index 10, because its archive is looked up by number below.
    std::vector<Case> cases = {
        {"parent escape", {{"ok.txt", "1"}, {"../evil.txt", "x"}}, "Failed to extract zip: invalid file path: \"../evil.txt\""},
        {"deep escape", {{"a/../../evil.txt", "x"}}, "Failed to extract zip: invalid file path"},
        {"absolute", {{"/etc/evil.txt", "x"}}, "Failed to extract zip: invalid file path"},
        {"nul in name", {{std::string("a\0b.txt", 7), "x"}}, "Failed to extract zip: invalid file path"},
        {"encrypted flag", {{"ok.txt", "1"}, encrypted}, "Failed to extract zip: encrypted entry \"secret.txt\""},
        {"aes", {aes}, "Failed to extract zip: encrypted entry"},
        {"bad checksum", {bad_crc}, "Failed to extract zip: invalid checksum of \"a.txt\""},
        {"larger than recorded", {liar}, "Failed to extract zip: entry \"big.txt\" is larger"},
        {"shorter than recorded", {short_size}, "Failed to extract zip: entry \"s.txt\" is shorter"},
        {"unknown method", {unknown}, "Failed to extract zip: unsupported compression method 77"},
        {"climb that stays inside", {{"sub/../inside.txt", "in"}}, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto zip = archive_file("hostile" + std::to_string(n++) + ".zip", make_zip(c.entries));
        auto r = extract_archive(zip.string(), state);
        if (!c.error) {
            ASSERT_TRUE(r.ok()) << c.label << ": " << r.error();
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.label;
        EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << c.label << ": " << r.error();
        EXPECT_FALSE(fs::exists(folder_of(zip))) << c.label;
    }
    // "sub/../inside.txt" goes down one level and back up, which stays within the folder, so it
    // lands as inside.txt.
    EXPECT_EQ(slurp(folder_of(src / "hostile10.zip") / "inside.txt"), "in");
    EXPECT_FALSE(fs::exists(tmp / "zunta-archives/evil.txt"));
    EXPECT_FALSE(fs::exists(tmp / "evil.txt"));
    // Of all the rows, just the one that succeeds leaves a folder.
    EXPECT_EQ(entries_in(tmp / "zunta-archives"), 1u);
}

// A link that leads outside, or a special file, is skipped and the rest of the zip still extracts.
// That differs from an entry name that leads outside, which fails the archive.
TEST_F(ArchiveTest, ZipLinksModesAndSpecialEntries) {
    // In a zip the data of a link entry is its target.
    ZipEntry inside_link{"link-in", "sub/f.txt"};
    inside_link.unix_mode = S_IFLNK | 0777;
    // Targets count from the folder holding the link: from sub, "../sub/f.txt" comes back to
    // sub/f.txt and is allowed.
    ZipEntry up_link{"sub/up", "../sub/f.txt"};
    up_link.unix_mode = S_IFLNK | 0777;
    ZipEntry escape{"sub/out", "../../../etc"};
    escape.unix_mode = S_IFLNK | 0777;
    ZipEntry absolute{"abs", "/etc/passwd"};
    absolute.unix_mode = S_IFLNK | 0777;
    // Begins with a harmless step down, then climbs two levels: depth 1, 0, -1. Looking at the
    // start of the target alone would miss it.
    ZipEntry sneaky{"sneaky", "sub/../../x"};
    sneaky.unix_mode = S_IFLNK | 0777;
    ZipEntry fifo{"pipe", ""};
    fifo.unix_mode = S_IFIFO | 0644;
    ZipEntry locked_dir{"locked/", ""};
    // The folder is not writable and comes before its file, so extraction must not let this mode
    // block the next entry.
    locked_dir.unix_mode = S_IFDIR | 0555;
    ZipEntry in_locked{"locked/f.txt", "in a locked folder"};
    in_locked.unix_mode = S_IFREG | 0444;
    ZipEntry setuid{"tool", "#!/bin/sh\n"};
    setuid.unix_mode = S_IFREG | 04755;
    auto zip = archive_file("links.zip", make_zip({{"sub/f.txt", "target"}, inside_link, up_link, escape, absolute,
                                                   sneaky, fifo, locked_dir, in_locked, setuid}));
    auto r = extract_archive(zip.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    fs::path dir = folder_of(zip);
    EXPECT_TRUE(fs::is_symlink(dir / "link-in"));
    EXPECT_EQ(slurp(dir / "link-in"), "target");
    EXPECT_EQ(slurp(dir / "sub/up"), "target");
    // symlink_status examines the link itself. A plain exists would follow it and report a
    // dangling link as absent, hiding that it was created.
    for (const char* skipped : {"sub/out", "abs", "sneaky", "pipe"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / skipped))) << skipped;
    struct stat st;
    ASSERT_EQ(stat((dir / "locked").c_str(), &st), 0);
    // The recorded 0555 has become 0755: the owner gains write permission, which clean-up needs to
    // empty the folder.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(slurp(dir / "locked/f.txt"), "in a locked folder");
    ASSERT_EQ(stat((dir / "tool").c_str(), &st), 0);
    // The mask covers the setuid, setgid and sticky bits. They are dropped while the execute
    // permission survives.
    EXPECT_EQ(st.st_mode & 07000, 0u);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    ASSERT_TRUE(cleanup_archive(zip.string(), state).ok());
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(ArchiveTest, ZipNameEncodings) {
    // No flag and not valid UTF-8, so the name is read as code page 437, where 0x82 is é.
    ZipEntry cp437{"caf\x82.txt", "cp437"};
    ZipEntry flagged{"\xc3\xbc.txt", "utf8 flag"};
    flagged.flags = 1 << 11;
    // Valid UTF-8 without the flag is kept as it is; reading it as code page 437 would garble it.
    ZipEntry plain_utf8{"\xe2\x82\xac.txt", "utf8 without flag"};
    ZipEntry unicode_extra{"na\x8fve.txt", "unicode path field"};
    {
        // The two names differ by "-u", so the extracted file shows which of them was used.
        std::string raw = unicode_extra.name, utf = "na\xc3\xafve-u.txt";
        std::string field;
        put16(field, 0x7075);
        // The length covers a version byte, a 4-byte checksum and the name: 5 + 12 = 17 here.
        put16(field, 5 + utf.size());
        field.push_back(1);
        // The checksum is that of the name in the header and ties the field to it, so a reader can
        // ignore a field left over from a renamed entry.
        put32(field, crc32(0, reinterpret_cast<const Bytef*>(raw.data()), raw.size()));
        field += utf;
        unicode_extra.extra = field;
    }
    auto zip = archive_file("names.zip", make_zip({cp437, flagged, plain_utf8, unicode_extra}));
    auto r = extract_archive(zip.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    fs::path dir = folder_of(zip);
    EXPECT_EQ(slurp(dir / "caf\xc3\xa9.txt"), "cp437");
    EXPECT_EQ(slurp(dir / "\xc3\xbc.txt"), "utf8 flag");
    EXPECT_EQ(slurp(dir / "\xe2\x82\xac.txt"), "utf8 without flag");
    EXPECT_EQ(slurp(dir / "na\xc3\xafve-u.txt"), "unicode path field");
    EXPECT_EQ(r.value().children->size(), 4u);  // every name is UTF-8, so the tree shows all
}

TEST_F(ArchiveTest, HostileTars) {
    // In a tar, unlike a zip, entries leading outside are skipped and the rest extracts. The order
    // of rows is part of the test: l-dir precedes the file written through it, hard precedes the
    // second sub/f.txt, and ro precedes the file inside it.
    auto tgz = archive_file(
        "hostile.tar.gz",
        make_tar({
            {"../outside.txt", "escaped"},
            {"a/../../b.txt", "escaped"},
            {"/abs.txt", "leading slash dropped"},
            {"./dot/ok.txt", "dot"},
            {"sub/", "", AE_IFDIR, 0755},
            {"sub/f.txt", "target"},
            {"sub/setuid", "x", AE_IFREG, 06755},
            {"l-in", "", AE_IFLNK, 0777, "sub/f.txt"},
            {"l-dir", "", AE_IFLNK, 0777, "sub"},
            {"l-dir/through.txt", "written through an inside link"},
            {"l-root", "", AE_IFLNK, 0777, "/"},
            {"l-up", "", AE_IFLNK, 0777, "../.."},
            {"sub/l-sneaky", "", AE_IFLNK, 0777, "../sub/../../x"},
            {"hard", "", AE_IFREG, 0644, "", "sub/f.txt"},
            {"hard-out", "", AE_IFREG, 0644, "", "/etc/passwd"},
            {"hard-up", "", AE_IFREG, 0644, "", "../outside.txt"},
            {"fifo", "", AE_IFIFO, 0644},
            {"ro/", "", AE_IFDIR, 0500},
            {"ro/file", "read-only folder", AE_IFREG, 0400},
            {"sub/f.txt", "overwritten"},
        }));
    auto r = extract_archive(tgz.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    fs::path dir = folder_of(tgz);
    EXPECT_FALSE(fs::exists(tmp / "zunta-archives/outside.txt"));
    EXPECT_FALSE(fs::exists(tmp / "b.txt"));
    // The climbing name is dropped altogether, not shortened into a file within the folder.
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_EQ(slurp(dir / "abs.txt"), "leading slash dropped");
    EXPECT_EQ(slurp(dir / "dot/ok.txt"), "dot");
    // A symbolic link stores a path, so it shows the content of the later entry that replaced
    // sub/f.txt.
    EXPECT_EQ(slurp(dir / "l-in"), "overwritten");
    EXPECT_EQ(slurp(dir / "sub/through.txt"), "written through an inside link");
    EXPECT_EQ(slurp(dir / "hard"), "target");  // linked before the file was replaced
    for (const char* skipped : {"l-root", "l-up", "sub/l-sneaky", "hard-out", "hard-up", "fifo"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / skipped))) << skipped;
    struct stat st;
    ASSERT_EQ(stat((dir / "sub/setuid").c_str(), &st), 0);
    // 06755 loses its setuid and setgid bits and keeps the rest.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(stat((dir / "ro").c_str(), &st), 0);
    // The recorded 0500 is widened to full owner access, so the file inside could be written and
    // the folder can be removed.
    EXPECT_EQ(st.st_mode & 0700, 0700u);
    EXPECT_EQ(slurp(dir / "ro/file"), "read-only folder");
    // The tree of the archive never leaves its folder.
    std::function<void(const std::vector<FileNode>&)> walk = [&](const std::vector<FileNode>& nodes) {
        for (const auto& n : nodes) {
            EXPECT_EQ(n.path.rfind(dir.string(), 0), 0u) << n.path;
            if (n.children) walk(*n.children);
        }
    };
    walk(*r.value().children);
    ASSERT_TRUE(cleanup_archive(tgz.string(), state).ok());
    EXPECT_FALSE(fs::exists(dir));
}

// Error messages name the entry. The byte 0xFF is not valid UTF-8, so it must appear as the
// replacement character, bytes EF BF BD, or the message could not be passed on as text.
TEST_F(ArchiveTest, FailureNamingANonUtf8EntryIsValidText) {
    struct Case {
        const char* label;
        std::vector<TarEntry> entries;
        std::string error;
    } cases[] = {
        {"file in the way of a folder", {{"bad\xFF", "x"}, {"bad\xFF/in.txt", "y"}},
         "Not a directory (os error 20) for \"bad\xEF\xBF\xBD\""},
        {"file over a folder", {{"bad\xFF/", "", AE_IFDIR, 0755}, {"bad\xFF", "x"}},
         "Is a directory (os error 21) for \"bad\xEF\xBF\xBD\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto tgz = archive_file("nonutf8-" + std::to_string(n++) + ".tar.gz", make_tar(c.entries));
        auto r = extract_archive(tgz.string(), state);
        ASSERT_FALSE(r.ok()) << c.label;
        EXPECT_TRUE(zunta::commands::filesystem::is_valid_utf8(r.error())) << c.label;
        // Searches anywhere in the message, since other text comes before the system error.
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.label << ": " << r.error();
    }
}

TEST_F(ArchiveTest, StagingFoldersOfEndedRunsAreRemoved) {
    auto zip = archive_file("s.zip", make_zip({{"a.txt", "x"}}));
    fs::create_directories(tmp / "zunta-archives");
    // create_directories follows the umask and might leave the folder writable by the group; a
    // folder too open is refused, which would end the test early.
    chmod((tmp / "zunta-archives").c_str(), 0700);
    // A pid that cannot be running, and this process's own.
    const std::string name = ar::extraction_folder_name(zip.string());
    // The inner folder makes the staging folder non-empty, so removing it has to be recursive.
    fs::create_directories(tmp / "zunta-archives" / (name + ".partial-2147483646") / "half");
    fs::create_directories(tmp / "zunta-archives" / (name + ".partial-" + std::to_string(getpid())));
    ASSERT_TRUE(extract_archive(zip.string(), state).ok());
    EXPECT_EQ(entries_in(tmp / "zunta-archives"), 1u);
    EXPECT_TRUE(fs::exists(folder_of(zip) / "a.txt"));
}

TEST_F(ArchiveTest, FolderIsReusedAsItIs) {
    auto zip = archive_file("reuse.zip", make_zip({{"a.txt", "first", Deflate}}));
    ASSERT_TRUE(extract_archive(zip.string(), state).ok());
    fs::path dir = folder_of(zip);
    spit(dir / "added.txt", "added later");
    // Changes the archive after its first extraction. The second call must still show the earlier
    // content together with added.txt, because an existing folder is taken without comparing.
    spit(zip, make_zip({{"b.txt", "changed archive"}}));
    auto r = extract_archive(zip.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    std::vector<std::string> names;
    for (const auto& c : *r.value().children) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "added.txt"}));

    // The same archive through a second path text gets a folder of its own.
    fs::create_symlink(zip, src / "alias.zip");
    // Folders are keyed by path text and links are not resolved. The new folder is filled from the
    // archive as it is now, hence b.txt.
    ASSERT_TRUE(extract_archive((src / "alias.zip").string(), state).ok());
    EXPECT_NE(folder_of(src / "alias.zip"), dir);
    EXPECT_TRUE(fs::exists(folder_of(src / "alias.zip") / "b.txt"));
}

// Takes one unacceptable folder after another. Each step restores the state the following one
// needs, so their order matters.
TEST_F(ArchiveTest, ForeignOrUnsafeFoldersAreRefused) {
    auto zip = archive_file("p.zip", make_zip({{"a.txt", "x"}}));
    // "zunta-archives" as a link to somewhere else.
    fs::create_directories(base / "elsewhere");
    fs::create_directory_symlink(base / "elsewhere", tmp / "zunta-archives");
    auto r = extract_archive(zip.string(), state);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Cannot create temp dir: ", 0), 0u) << r.error();
    EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
    fs::remove(tmp / "zunta-archives");

    // Writable by others.
    fs::create_directory(tmp / "zunta-archives");
    // Set explicitly, because the umask would have removed the write permission for others from
    // the new folder.
    chmod((tmp / "zunta-archives").c_str(), 0777);
    r = extract_archive(zip.string(), state);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Cannot create temp dir: ", 0), 0u) << r.error();
    chmod((tmp / "zunta-archives").c_str(), 0700);

    // A link of ours in place of the archive's folder is replaced, not followed.
    fs::create_directory_symlink(base / "elsewhere", folder_of(zip));
    r = extract_archive(zip.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(fs::is_symlink(folder_of(zip)));
    EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
    ASSERT_TRUE(cleanup_archive(zip.string(), state).ok());

    // Giving a folder to another user needs root, so an ordinary run ends before this part.
    if (geteuid() == 0) {
        // A folder planted by another user is neither used nor removed.
        fs::create_directory(folder_of(zip));
        spit(folder_of(zip) / "planted.txt", "forged");
        ASSERT_EQ(chown(folder_of(zip).c_str(), 4242, 4242), 0);
        r = extract_archive(zip.string(), state);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().rfind("Cannot create temp dir: ", 0), 0u) << r.error();
        EXPECT_TRUE(fs::exists(folder_of(zip) / "planted.txt"));
        // Removed by the test itself, so that the last check depends on the owner of
        // "zunta-archives" alone.
        ar::remove_tree(folder_of(zip).string());

        ASSERT_EQ(chown((tmp / "zunta-archives").c_str(), 4242, 4242), 0);
        r = extract_archive(zip.string(), state);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().rfind("Cannot create temp dir: ", 0), 0u) << r.error();
    }
}

TEST_F(ArchiveTest, CleanupCommands) {
    auto a = archive_file("a.zip", make_zip({{"x.txt", "a"}}));
    auto b = archive_file("b.tar.gz", make_tar({{"y.txt", "b"}}));
    ASSERT_TRUE(extract_archive(a.string(), state).ok());
    ASSERT_TRUE(extract_archive(b.string(), state).ok());
    // Cleaning an archive that was not extracted counts as success.
    EXPECT_TRUE(cleanup_archive((src / "unknown.zip").string(), state).ok());
    ASSERT_TRUE(cleanup_archive(a.string(), state).ok());
    EXPECT_FALSE(fs::exists(folder_of(a)));
    EXPECT_TRUE(fs::exists(folder_of(b)));
    EXPECT_TRUE(fs::exists(tmp / "zunta-archives"));

    // The close request empties the state and every folder, keeping "zunta-archives".
    ASSERT_TRUE(extract_archive(a.string(), state).ok());
    cleanup_archives_on_close(state);
    EXPECT_FALSE(fs::exists(folder_of(a)));
    EXPECT_FALSE(fs::exists(folder_of(b)));
    EXPECT_TRUE(fs::exists(tmp / "zunta-archives"));
    EXPECT_EQ(state.archives.with([](auto& m) { return m.size(); }).value(), 0u);

    // Clean-up of everything also removes "zunta-archives" once empty, and only then.
    ASSERT_TRUE(extract_archive(a.string(), state).ok());
    ASSERT_TRUE(cleanup_all_archives(state).ok());
    EXPECT_FALSE(fs::exists(tmp / "zunta-archives"));
    ASSERT_TRUE(extract_archive(a.string(), state).ok());
    // A file that belongs to no archive keeps the parent folder from being empty, so it must
    // survive along with the file.
    spit(tmp / "zunta-archives/stray", "x");
    ASSERT_TRUE(cleanup_all_archives(state).ok());
    EXPECT_FALSE(fs::exists(folder_of(a)));
    EXPECT_TRUE(fs::exists(tmp / "zunta-archives/stray"));
}

TEST_F(ArchiveTest, PoisonedLock) {
    auto a = archive_file("a.zip", make_zip({{"x.txt", "a"}}));
    ASSERT_TRUE(extract_archive(a.string(), state).ok());
    // An exception leaving the callback marks the guarded map as poisoned for good. The exception
    // still reaches the caller and is swallowed here.
    try {
        (void)state.archives.with([](auto&) -> int { throw std::runtime_error("failure inside"); });
    } catch (const std::runtime_error&) {
    }
    const std::string poisoned = "poisoned lock: another task failed inside";
    // The folder exists already, yet the call fails: reusing it needs the map as well.
    auto r = extract_archive(a.string(), state);
    EXPECT_EQ(r.ok() ? "" : r.error(), poisoned);
    auto c = cleanup_archive(a.string(), state);
    EXPECT_EQ(c.ok() ? "" : c.error(), poisoned);
    auto all = cleanup_all_archives(state);
    EXPECT_EQ(all.ok() ? "" : all.error(), poisoned);
    cleanup_archives_on_close(state);  // does nothing
    EXPECT_TRUE(fs::exists(folder_of(a)));
}

// The inner archive's folder is placed next to the outer one and not inside it, so cleaning the
// outer archive removes inner.zip but leaves its extracted files usable.
TEST_F(ArchiveTest, NestedArchiveOpensBesideTheOuterOne) {
    std::string inner = make_zip({{"inner.txt", "inside the inner archive"}});
    auto outer = archive_file("outer.zip", make_zip({{"nested/inner.zip", inner}}));
    ASSERT_TRUE(extract_archive(outer.string(), state).ok());
    fs::path inner_path = folder_of(outer) / "nested/inner.zip";
    auto r = extract_archive(inner_path.string(), state);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(folder_of(inner_path).parent_path(), folder_of(outer).parent_path());
    ASSERT_TRUE(cleanup_archive(outer.string(), state).ok());
    EXPECT_TRUE(fs::exists(folder_of(inner_path) / "inner.txt"));
}

// ---- bounds: a bomb archive against a small filesystem ----

uint64_t free_bytes(const fs::path& dir) {
    struct statvfs v;
    if (statvfs(dir.c_str(), &v) != 0) return 0;
    return static_cast<uint64_t>(v.f_bavail) * v.f_frsize;
}

// A 64 MiB tmpfs as TMPDIR when this may mount (root); elsewhere the test's
// own folder with the free-space bound set just above what it has now.
class ArchiveBoundsTest : public ArchiveTest {
protected:
    void SetUp() override {
        // The base fixture runs first, since small lies inside its folder. Afterwards TMPDIR and
        // tmp both move to small, or folder_of would look in the wrong place.
        ArchiveTest::SetUp();
        small = base / "small";
        fs::create_directories(small);
        // The mount is tried for root alone and may still be refused, for instance in a container;
        // the test then takes the other branch.
        mounted = geteuid() == 0 && mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m") == 0;
        setenv("TMPDIR", small.c_str(), 1);
        tmp = small;
        if (mounted) {
            // Leaves about 48 of the 64 MiB for extraction. Five percent would be roughly 3 MiB,
            // so this bound is the one that applies.
            limits.min_free_bytes = 16 << 20;  // and 5 % of 64 MiB
        } else {
            // Extraction may use some 24 MiB before the bound is met: enough for the 4 MiB
            // archive, too little for the 80 MiB ones.
            limits.min_free_bytes = free_bytes(small) - (24 << 20);
            // On a large disk a percentage could demand more than is free and refuse even the
            // small archive.
            limits.min_free_percent = 0;
        }
    }
    void TearDown() override {
        cleanup_archives_on_close(state);
        // The detached unmount succeeds even if something still uses the filesystem. It precedes
        // the base TearDown, which removes the tree containing the mount point.
        if (mounted) umount2(small.c_str(), MNT_DETACH);
        ArchiveTest::TearDown();
    }
    // Nothing of the extraction is left: no folder, no staging folder.
    void expect_nothing_left() {
        size_t left = entries_in(small / "zunta-archives");
        EXPECT_EQ(left, 0u);
    }

    fs::path small;
    bool mounted = false;
    // Starts with the program's own values, lowered by SetUp or a test. It takes effect where a
    // test passes it to extract_archive.
    ar::ExtractionLimits limits;
};

// Pins the defaults, which the other bounds tests override and so would not notice changing.
TEST(ArchiveBounds, TheProgramKeepsAGibibyteAndFivePercentFreeAndAMillionEntries) {
    ar::ExtractionLimits limits;
    EXPECT_EQ(limits.min_free_bytes, uint64_t{1} << 30);
    EXPECT_EQ(limits.min_free_percent, 5u);
    EXPECT_EQ(limits.max_entries, 1000000u);
}

TEST_F(ArchiveBoundsTest, BombsStopBeforeTheDiskFills) {
    // 80 MiB of zeros exceeds both the tmpfs and the 24 MiB allowance, yet compresses to well
    // under 1 MiB.
    const std::string zeros(80u << 20, '\0');
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        // The zip's directory gives its sizes: refused before anything is written.
        {"bomb.zip", make_zip({{"readme.txt", "a small file first"}, {"disk.img", zeros, Deflate}})},
        // A tar is a stream: it stops while writing.
        {"bomb.tar.gz", make_tar({{"readme.txt", "a small file first"}, {"disk.img", zeros}})},
        {"bomb.tar.bz2", make_tar({{"disk.img", zeros}}, true)},
    };
    for (auto& c : cases) {
        // Shows that the archive itself is small, so the refusal can come only from what it
        // unpacks to.
        ASSERT_LT(c.bytes.size(), 1u << 20) << c.name;
        // Measured per case, before extraction, to compare with the space left once the failure
        // has been cleaned up.
        const uint64_t before = free_bytes(small);
        auto file = archive_file(c.name, c.bytes);
        auto r = extract_archive(file.string(), state, limits);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error(), ar::kArchiveTooLarge) << c.name;
        expect_nothing_left();
        EXPECT_FALSE(state.archives.with([&](auto& a) { return a.count(file.string()) > 0; }).value()) << c.name;
        // The disk got its space back (within a few blocks).
        EXPECT_GE(free_bytes(small) + (1 << 20), before) << c.name;
    }
    // The same content, small enough, extracts.
    auto fits = archive_file("fits.tar.gz", make_tar({{"disk.img", std::string(4u << 20, '\0')}}));
    auto r = extract_archive(fits.string(), state, limits);
    ASSERT_TRUE(r.ok()) << r.error();
    // Notes in the test report which of the two setups ran, as they exercise different bounds.
    RecordProperty("small filesystem", mounted ? "tmpfs of 64 MiB" : "the test folder's own");
    EXPECT_EQ(fs::file_size(folder_of(fits) / "disk.img"), 4u << 20);
}

TEST_F(ArchiveBoundsTest, EntryCountIsBounded) {
    limits.max_entries = 50;
    // Builds a zip and a tar with the same n files. The tar lists the folder d as an entry of its
    // own; in the zip the folder exists only through the names.
    auto entries = [](size_t n) {
        std::vector<ZipEntry> zip;
        std::vector<TarEntry> tar = {{"d/", "", AE_IFDIR, 0755}};
        for (size_t i = 0; i < n; ++i) {
            zip.emplace_back("d/f" + std::to_string(i), "x");
            tar.emplace_back("d/f" + std::to_string(i), "x");
        }
        return std::make_pair(make_zip(zip), make_tar(tar));
    };
    auto [zip_ok, tar_ok] = entries(49);  // with the folder, 50 entries
    // 51 files exceed the bound of 50 in both formats, however the folder is counted.
    auto [zip_over, tar_over] = entries(51);
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"ok.zip", zip_ok, true}, {"ok.tgz", tar_ok, true}, {"over.zip", zip_over, false}, {"over.tgz", tar_over, false}};
    for (auto& c : cases) {
        auto file = archive_file(c.name, c.bytes);
        auto r = extract_archive(file.string(), state, limits);
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << (r.ok() ? "" : r.error());
        if (c.ok) continue;
        EXPECT_EQ(r.error(), ar::kArchiveTooLarge) << c.name;
        EXPECT_FALSE(fs::exists(folder_of(file))) << c.name;
    }
    EXPECT_EQ(entries_in(small / "zunta-archives"), 2u);  // the two that fitted, no staging folder
}

}  // namespace

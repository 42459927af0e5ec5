// The packer's table: keys, Brotli round trip, script hashes and the
// perfect-hash lookup, read back through the run-time table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "pack.hpp"
#include "zunta/config/assets.hpp"

namespace fs = std::filesystem;
using zunta::config::EmbeddedAssetTable;
namespace packer = zunta::config::packer;

namespace {

class PackedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("zunta-pack-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& rel, const std::string& bytes) {
        fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    EmbeddedAssetTable pack() {
        blob_ = packer::build_blob(packer::pack_directory(root_, 5));
        return EmbeddedAssetTable(reinterpret_cast<const unsigned char*>(blob_.data()), blob_.size());
    }

    fs::path root_;
    std::string blob_;
};

TEST_F(PackedFolder, EveryFileIsFoundUnderItsKeyByteForByte) {
    std::string binary;
    for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xff));
    std::map<std::string, std::string> files = {
        {"index.html", "<!doctype html><title>x</title>"},
        {"assets/index-AbC123.js", "console.log('main');"},
        {"assets/index-AbC123.css", "body{}"},
        {"cmaps/UniJIS-UTF16-V.bcmap", binary},
        {"empty.txt", ""},
    };
    // Enough keys that buckets share and displacements are needed.
    for (int i = 0; i < 300; ++i) files["assets/chunk-" + std::to_string(i) + ".js"] = "export default " + std::to_string(i) + ";";
    for (const auto& [rel, bytes] : files) write(rel, bytes);

    auto table = pack();
    ASSERT_TRUE(table.valid());
    EXPECT_EQ(table.size(), files.size());
    for (const auto& [rel, bytes] : files) {
        auto got = table.get("/" + rel);
        ASSERT_TRUE(got) << rel;
        EXPECT_EQ(*got, bytes) << rel;
    }
    size_t seen = 0;
    table.for_each([&](std::string_view key, std::string_view compressed) {
        ++seen;
        EXPECT_TRUE(files.count(std::string(key.substr(1)))) << key;
        EXPECT_FALSE(compressed.empty());
    });
    EXPECT_EQ(seen, files.size());
}

TEST_F(PackedFolder, LookupIsExactAndCaseSensitive) {
    write("index.html", "page");
    write("assets/App.js", "x");
    auto table = pack();
    EXPECT_TRUE(table.get("/assets/App.js"));
    for (std::string key : {"/assets/app.js", "assets/App.js", "/assets/App.js ", "/assets", "", "/index.htm", "//index.html"})
        EXPECT_FALSE(table.get(key)) << key;
}

TEST_F(PackedFolder, ScriptHashesCoverJsAndMjsWithOneEntryPerFile) {
    write("a.js", "same");
    write("b.js", "same");
    write("c.mjs", "other");
    write("d.css", "same");
    write("e.json", "same");
    auto table = pack();
    const auto& hashes = table.script_hashes();
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_NE(hashes[0], hashes[2]);
    for (auto h : hashes) {
        EXPECT_EQ(h.size(), 53u);
        EXPECT_TRUE(h.starts_with("'sha256-") && h.ends_with("'")) << h;
    }
    // SHA-256 of "abc", the standard test vector.
    EXPECT_EQ(packer::script_hash("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
    EXPECT_EQ(table.csp_hashes("/index.html").size(), 3u);
}

TEST(EmbeddedAssetTableTest, BrokenDataGivesNothing) {
    EXPECT_FALSE(EmbeddedAssetTable(nullptr, 0).valid());
    const unsigned char junk[] = "not a table at all";
    EXPECT_FALSE(EmbeddedAssetTable(junk, sizeof junk).valid());
    EXPECT_FALSE(EmbeddedAssetTable(junk, sizeof junk).get("/index.html"));
    EXPECT_FALSE(zunta::config::brotli_decode("\x1b\x03\x00\x00"));  // truncated stream
    EXPECT_FALSE(zunta::config::brotli_decode("definitely not brotli"));
}

TEST(EmbeddedAssetTableTest, TruncatedBlobIsRejected) {
    fs::path root = fs::temp_directory_path() / ("zunta-pack-t-" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    std::ofstream(root / "index.html") << "page";
    std::string blob = packer::build_blob(packer::pack_directory(root, 1));
    fs::remove_all(root);
    EmbeddedAssetTable whole(reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
    EXPECT_TRUE(whole.get("/index.html"));
    EmbeddedAssetTable cut(reinterpret_cast<const unsigned char*>(blob.data()), blob.size() - 2);
    EXPECT_FALSE(cut.valid());
}

}  // namespace

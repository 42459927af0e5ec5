// The one file writer on small filesystems made for the test: full, out of
// inodes, read-only; and what identifies a file beyond its bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "commands/filesystem.hpp"
#include "fs_fixture.hpp"
#include "zunta/shell/file_writer.hpp"

using zunta::shell::write_file_safely;
namespace sfs = std::filesystem;

namespace {

// A tmpfs (or another memory filesystem) mounted for one test (needs the right to mount: the tests run as
// root in CI); unmounted again at the end.
class SmallFs {
public:
    SmallFs(const std::string& at, const std::string& options, const char* type = "tmpfs") : path_(at) {
        sfs::create_directories(at);
        if (::mount(type, at.c_str(), type, 0, options.c_str()) != 0) error_ = std::strerror(errno);
    }
    ~SmallFs() {
        if (error_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }
    void remount(unsigned long flags) const {
        ASSERT_EQ(::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | flags, nullptr), 0) << std::strerror(errno);
    }

private:
    std::string path_;
    std::string error_;
};

#define MOUNT_OR_SKIP(fs) \
    if (!(fs).mounted()) GTEST_SKIP() << "cannot mount a memory filesystem here: " << (fs).error()

// Fills the filesystem's free space with one file, so that not one more page
// fits.
void fill(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    ::close(fd);
}

// Makes empty files until no inode is left.
void use_up_inodes(const std::string& folder) {
    for (int i = 0;; ++i) {
        int fd = ::open((folder + "/inode" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) break;
        ::close(fd);
    }
}

std::string xattr(const std::string& path, const char* name) {
    char buf[256];
    ssize_t n = ::getxattr(path.c_str(), name, buf, sizeof buf);
    return n < 0 ? std::string("<none: ") + std::strerror(errno) + ">" : std::string(buf, static_cast<size_t>(n));
}

std::string no_leftovers(const std::string& folder) {
    std::string found;
    for (const auto& e : sfs::directory_iterator(folder))
        if (e.path().filename().string().find(".zunta-save") != std::string::npos) found += e.path().string() + " ";
    return found;
}

// A page of old text exactly: any longer text needs a page more.
const std::string kOld = std::string(4095, 'o') + "\n";

}  // namespace

TEST(FileWriter, FullFilesystemRefusesAndKeepsTheFile) {
    fs_test::TempDir t;
    SmallFs fs(t / "mnt", "size=64k");
    MOUNT_OR_SKIP(fs);
    std::string doc = fs / "doc.txt";
    std::ofstream(doc, std::ios::binary) << kOld;
    std::string twin = fs / "twin.txt";
    ASSERT_EQ(::link(doc.c_str(), twin.c_str()), 0);
    std::string single = fs / "single.txt";
    std::ofstream(single, std::ios::binary) << kOld;
    fill(fs / "filler");

    // Longer than the room left: refused whether the file has one name or two.
    for (const std::string& p : {doc, single}) {
        EXPECT_EQ(write_file_safely(p, kOld + "more"), ENOSPC) << p;
        EXPECT_EQ(fs_test::slurp(p), kOld) << p;
    }
    EXPECT_EQ(zunta::commands::filesystem::write_file_content(single, kOld + "more").error(),
              "Failed to write file: No space left on device (os error 28)");
    EXPECT_EQ(no_leftovers(fs / ""), "");

    // What fits in the room the old bytes held is written in place; the
    // twin names stay one file.
    EXPECT_EQ(write_file_safely(twin, "short"), 0);
    EXPECT_EQ(fs_test::slurp(doc), "short");
    EXPECT_EQ(write_file_safely(single, std::string(4096, 'n')), 0);
    EXPECT_EQ(fs_test::slurp(single), std::string(4096, 'n'));
}

TEST(FileWriter, NoFreeInodeWritesInPlaceKeepingAttributes) {
    fs_test::TempDir t;
    SmallFs fs(t / "mnt", "size=1m,nr_inodes=16");
    MOUNT_OR_SKIP(fs);
    std::string doc = fs / "notes.md";
    std::ofstream(doc, std::ios::binary) << "# Notes\r\nold\r\n";
    ::chmod(doc.c_str(), 0604);
    ASSERT_EQ(::setxattr(doc.c_str(), "user.xdg.tags", "red", 3, 0), 0) << std::strerror(errno);
    use_up_inodes(fs / "");

    EXPECT_EQ(write_file_safely(doc, "# Notes\r\nnew, and longer than before\r\n"), 0);
    EXPECT_EQ(fs_test::slurp(doc), "# Notes\r\nnew, and longer than before\r\n");
    EXPECT_EQ(xattr(doc, "user.xdg.tags"), "red");
    struct stat st;
    ::stat(doc.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(no_leftovers(fs / ""), "");
    // A new file needs an inode: refused with the system's reason.
    EXPECT_EQ(write_file_safely(fs / "fresh.txt", "x"), ENOSPC);
}

TEST(FileWriter, ReplacementCarriesAttributesAndAcls) {
    fs_test::TempDir t;
    SmallFs fs(t / "mnt", "size=1m");
    MOUNT_OR_SKIP(fs);
    std::string doc = fs / "tagged.txt";
    std::ofstream(doc, std::ios::binary) << "old";
    struct stat before;
    ::stat(doc.c_str(), &before);
    // user::rw- user:1234:r-- group::r-- mask::r-- other::---
    const unsigned char acl[] = {2, 0, 0, 0,  1, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2,    0,    4,    0,    0xD2, 4,
                                 0, 0, 4, 0,  4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(::setxattr(doc.c_str(), "system.posix_acl_access", acl, sizeof acl, 0), 0) << std::strerror(errno);
    ASSERT_EQ(::setxattr(doc.c_str(), "user.xdg.tags", "red,work", 8, 0), 0);
    ASSERT_EQ(::setxattr(doc.c_str(), "user.empty", "", 0, 0), 0);
    struct stat acl_set;
    ::stat(doc.c_str(), &acl_set);

    ASSERT_EQ(write_file_safely(doc, "new text"), 0);
    struct stat after;
    ::stat(doc.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename";
    EXPECT_EQ(fs_test::slurp(doc), "new text");
    EXPECT_EQ(xattr(doc, "user.xdg.tags"), "red,work");
    EXPECT_EQ(xattr(doc, "user.empty"), "");
    EXPECT_EQ(xattr(doc, "system.posix_acl_access"), std::string(reinterpret_cast<const char*>(acl), sizeof acl));
    EXPECT_EQ(after.st_mode & 07777, acl_set.st_mode & 07777);
}

TEST(FileWriter, ReadOnlyFilesystemSaysSo) {
    fs_test::TempDir t;
    SmallFs fs(t / "mnt", "size=64k");
    MOUNT_OR_SKIP(fs);
    std::string doc = fs / "doc.txt";
    std::ofstream(doc, std::ios::binary) << "kept";
    fs.remount(MS_RDONLY);
    EXPECT_EQ(zunta::commands::filesystem::write_file_content(doc, "new").error(),
              "Failed to write file: Read-only file system (os error 30)");
    EXPECT_EQ(fs_test::slurp(doc), "kept");
    fs.remount(0);
}

// ramfs reserves nothing ahead (no fallocate): a file written in place there
// has its old bytes kept elsewhere first, and that copy is gone afterwards.
TEST(FileWriter, InPlaceWithoutReservationKeepsACopyFirst) {
    fs_test::TempDir t;
    SmallFs fs(t / "ram", "mode=0755", "ramfs");
    MOUNT_OR_SKIP(fs);
    std::string doc = fs / "doc.txt";
    std::ofstream(doc, std::ios::binary) << "old text";
    ASSERT_EQ(::link(doc.c_str(), (fs / "twin.txt").c_str()), 0);
    std::string backups = t.dir("tmp");
    const char* was = std::getenv("TMPDIR");
    std::string saved = was ? was : "";
    ::setenv("TMPDIR", backups.c_str(), 1);
    int err = write_file_safely(doc, "new text, longer than the old one");
    was ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fs_test::slurp(fs / "twin.txt"), "new text, longer than the old one");
    EXPECT_TRUE(sfs::is_empty(backups));
}

TEST(FileWriter, DanglingLinkCreatesItsTarget) {
    fs_test::TempDir t;
    t.dir("real");
    std::string link = t.link("real/new.txt", "link.txt");
    EXPECT_EQ(write_file_safely(link, "made"), 0);
    EXPECT_TRUE(sfs::is_symlink(link));
    EXPECT_EQ(fs_test::slurp(t / "real/new.txt"), "made");
}

// Create, rename and delete on fixture folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "commands/filesystem.hpp"
#include "fs_fixture.hpp"

using namespace zunta::commands::filesystem;
namespace sfs = std::filesystem;

// Runs the create, rename, delete, write and tree functions on real temporary folders, checking
// the returned error text and what is left on disk. Links get special attention, since an
// operation must neither write nor delete through one. The permission tests set modes first and
// then work in a child process through run_unprivileged, because root is not held back by them.
// The child only returns text, and the parent does the checking.
TEST(FsOps, CreateFile) {
    fs_test::TempDir t;
    t.dir("folder");
    t.file("existing.txt", "keep me");
    t.file("plain");
    // The target does not exist, so a check that follows links would take this name for free.
    t.link(t / "nowhere", "dangling");

    ASSERT_TRUE(create_file(t / "new.txt").ok());
    EXPECT_EQ(sfs::file_size(t / "new.txt"), 0u);
    // A missing parent has its own message. In "plain/x.txt" the parent exists but is a file, so
    // the refusal comes from the system instead.
    struct {
        std::string path;
        std::string error;
    } cases[] = {
        {t / "folder", "Ya existe un archivo con ese nombre"},
        {t / "existing.txt", "Ya existe un archivo con ese nombre"},
        {t / "missing/x.txt", "El directorio padre no existe"},
        {t / "plain/x.txt", "Error al crear archivo: Not a directory (os error 20)"},
        // Creating through a dangling link would make a file elsewhere.
        {t / "dangling", "Ya existe un archivo con ese nombre"},
    };
    for (const auto& c : cases) EXPECT_EQ(create_file(c.path).error(), c.error) << c.path;
    EXPECT_EQ(fs_test::slurp(t / "existing.txt"), "keep me");
    // Shows that no file was made at the target of the dangling link.
    EXPECT_FALSE(sfs::exists(t / "nowhere"));
}

TEST(FsOps, CreateDirectory) {
    fs_test::TempDir t;
    t.file("file.txt");
    ASSERT_TRUE(create_directory(t / "new").ok());
    EXPECT_TRUE(sfs::is_directory(t / "new"));
    // The name is taken by a file, yet the message speaks of a folder: anything already there gets
    // the same text.
    EXPECT_EQ(create_directory(t / "file.txt").error(), "Ya existe una carpeta con ese nombre");
    EXPECT_EQ(create_directory(t / "new").error(), "Ya existe una carpeta con ese nombre");
    // Parents are not created on the way, and unlike create_file a missing one is reported with
    // the system's own error.
    EXPECT_EQ(create_directory(t / "missing/new").error(),
              "Error al crear carpeta: No such file or directory (os error 2)");
}

TEST(FsOps, RenamePath) {
    fs_test::TempDir t;
    t.file("a.txt", "A");
    t.file("b.txt", "B");
    t.file("dir/sub/deep.txt", "deep");
    t.link(t / "nowhere", "dangling");

    EXPECT_EQ(rename_path(t / "missing", t / "x").error(), "La ruta original no existe");
    // A plain POSIX rename would silently replace b.txt, so an existing target has to be refused
    // beforehand.
    EXPECT_EQ(rename_path(t / "a.txt", t / "b.txt").error(), "Ya existe un elemento con ese nombre");
    // Renaming a path to itself is refused as well, since the target exists.
    EXPECT_EQ(rename_path(t / "a.txt", t / "a.txt").error(), "Ya existe un elemento con ese nombre");
    // A dangling link also occupies its name; the next check makes sure it was not replaced.
    EXPECT_EQ(rename_path(t / "a.txt", t / "dangling").error(), "Ya existe un elemento con ese nombre");
    EXPECT_TRUE(sfs::is_symlink(t / "dangling"));
    EXPECT_EQ(fs_test::slurp(t / "b.txt"), "B");
    EXPECT_EQ(rename_path(t / "a.txt", t / "nope/a.txt").error(),
              "Error al renombrar: No such file or directory (os error 2)");

    // A folder moves with everything below it.
    ASSERT_TRUE(rename_path(t / "dir", t / "moved").ok());
    EXPECT_EQ(fs_test::slurp(t / "moved/sub/deep.txt"), "deep");
    EXPECT_FALSE(sfs::exists(t / "dir"));
    ASSERT_TRUE(rename_path(t / "a.txt", t / "moved/a.txt").ok());
    EXPECT_EQ(fs_test::slurp(t / "moved/a.txt"), "A");
}

// Deleting a tree removes the links inside it but leaves what they point to. The file in outside/
// is read again after each removal that meets a link to it.
TEST(FsOps, DeletePath) {
    fs_test::TempDir t;
    t.file("f.txt");
    t.file("tree/a/b/c.txt");
    t.file("tree/.hidden/x");
    t.file("outside/precious.txt", "keep");
    t.link(t / "outside", "tree/a/link-out");        // met during the removal
    t.link(t / "outside/precious.txt", "tree/file-link");
    t.link(t / "outside", "dir-link");                // the path itself
    t.link(t / "nowhere", "dangling");

    EXPECT_EQ(delete_path(t / "missing").error(), "La ruta no existe");
    // Here the link counts as missing because its target is, although the link itself is on disk.
    EXPECT_EQ(delete_path(t / "dangling").error(), "La ruta no existe");
    ASSERT_TRUE(delete_path(t / "f.txt").ok());
    EXPECT_FALSE(sfs::exists(t / "f.txt"));

    ASSERT_TRUE(delete_path(t / "tree").ok());
    // symlink_status looks at the entry itself, so a leftover link would be noticed even if its
    // target were gone.
    EXPECT_FALSE(sfs::exists(sfs::symlink_status(t / "tree")));
    EXPECT_EQ(fs_test::slurp(t / "outside/precious.txt"), "keep");

    // With a trailing slash the system would normally resolve the link to its target folder. The
    // link has to go and the target has to stay.
    ASSERT_TRUE(delete_path(t / "dir-link/").ok());  // even with a trailing separator
    EXPECT_FALSE(sfs::exists(sfs::symlink_status(t / "dir-link")));
    EXPECT_EQ(fs_test::slurp(t / "outside/precious.txt"), "keep");
}

TEST(FsOps, DeleteStopsAtAnErrorAndKeepsTheFolder) {
    fs_test::TempDir t;
    t.file("tree/a.txt");
    // The folder gets mode 0555 below: its entries can be listed but not removed, which makes the
    // deletion fail partway through the tree.
    t.file("tree/locked/x.txt");
    ::chmod(t.path().c_str(), 0777);
    ::chmod((t / "tree").c_str(), 0777);
    ::chmod((t / "tree/a.txt").c_str(), 0666);
    ::chmod((t / "tree/locked").c_str(), 0555);
    // The result leaves the child process as text, so the error string is what gets passed back.
    std::string out = fs_test::run_unprivileged([&] { return delete_path(t / "tree").error(); });
    EXPECT_EQ(out, "Error al eliminar carpeta: Permission denied (os error 13)");
    // Only the file in the locked folder is certain to remain; nothing is checked about a.txt.
    EXPECT_TRUE(sfs::exists(t / "tree/locked/x.txt"));
}

TEST(FsOps, SystemRefusalsKeepTheirTexts) {
    fs_test::TempDir t;
    t.dir("ro");
    t.file("ro/f.txt");
    // The file is writable but its folder will not be, so saving cannot rely on creating a second
    // file beside it.
    t.file("ro/writable.txt", "old");
    ::chmod((t / "ro/writable.txt").c_str(), 0666);
    // The reverse case: the folder allows replacing entries, but the file's own mode forbids
    // writing and has to decide.
    t.file("open/readonly.txt", "keep");
    ::chmod((t / "open").c_str(), 0777);
    ::chmod((t / "open/readonly.txt").c_str(), 0444);
    ::chmod(t.path().c_str(), 0755);
    ::chmod((t / "ro").c_str(), 0555);
    // Seven outcomes are joined with "|" into one string, because the child hands back a single
    // text. Their order must match the expected string below.
    std::string out = fs_test::run_unprivileged([&] {
        return create_file(t / "ro/new.txt").error() + "|" + create_directory(t / "ro/d").error() + "|" +
               rename_path(t / "ro/f.txt", t / "ro/g.txt").error() + "|" + delete_path(t / "ro/f.txt").error() + "|" +
               write_file_content(t / "ro/f.txt", "x").error() + "|" +
               // No temporary file can be made here: the file is written in place.
               (write_file_content(t / "ro/writable.txt", "new").ok() ? "saved" : "not saved") + "|" +
               // A file that may not be written is not replaced through its folder.
               write_file_content(t / "open/readonly.txt", "x").error();
    });
    EXPECT_EQ(out,
              "Error al crear archivo: Permission denied (os error 13)|"
              "Error al crear carpeta: Permission denied (os error 13)|"
              "Error al renombrar: Permission denied (os error 13)|"
              "Error al eliminar archivo: Permission denied (os error 13)|"
              "Failed to write file: Permission denied (os error 13)|saved|"
              "Failed to write file: Permission denied (os error 13)");
    // The contents are read in the parent, which confirms on disk what the child reported.
    EXPECT_EQ(fs_test::slurp(t / "open/readonly.txt"), "keep");
    EXPECT_EQ(fs_test::slurp(t / "ro/writable.txt"), "new");
}

// Reading, scanning and deleting must all cope with 400 nested folders.
TEST(FsOps, DeepFoldersAreReadAndRemoved) {
    fs_test::TempDir t;
    std::string p = t / "deep";
    for (int i = 0; i < 400; ++i) p += "/d";
    sfs::create_directories(p);
    std::ofstream(p + "/leaf.md") << "x";
    auto tree = read_directory_tree(t / "deep");
    ASSERT_TRUE(tree.ok());
    const FileNode* n = &tree.value();
    int depth = 0;
    // Goes down while the first child is a folder and stops at the one holding leaf.md. The root
    // "deep" is not counted, so the depth equals the 400 added levels.
    while (!n->children->empty() && n->children->front().is_directory) {
        n = &n->children->front();
        ++depth;
    }
    EXPECT_EQ(depth, 400);
    EXPECT_EQ(n->children->front().name, "leaf.md");
    // leaf.md is the only file, so the first extension entry has a count of 1.
    EXPECT_EQ(scan_folder_file_types(t / "deep").value().extensions.at(0).count, 1u);
    ASSERT_TRUE(delete_path(t / "deep").ok());
    EXPECT_FALSE(sfs::exists(t / "deep"));
}

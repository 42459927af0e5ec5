// The three tree commands on small fixture folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "commands/filesystem.hpp"
#include "fs_fixture.hpp"

using namespace zunta::commands::filesystem;
using zunta::Json;

namespace {

// Child names at one level, in order, with a marker for hidden ones.
std::vector<std::string> names(const FileNode& n) {
    // The node must have a child list, so this is for folders; an empty folder gives an empty
    // list.
    std::vector<std::string> out;
    for (const auto& c : *n.children) out.push_back(c.name + (c.is_hidden ? "*" : ""));
    return out;
}

const FileNode* child(const FileNode& n, const std::string& name) {
    // The pointer refers into the given tree and is valid only while that tree lives. A name that
    // isn't there gives null, so a test that can't count on the entry must check before using it.
    for (const auto& c : *n.children)
        if (c.name == name) return &c;
    return nullptr;
}

using V = std::vector<std::string>;

}  // namespace

TEST(FsTree, RootChecksAndErrors) {
    fs_test::TempDir t;
    t.file("f.txt");
    t.link(t / "missing", "broken");
    EXPECT_EQ(read_directory_tree(t / "nope").error(), "Directory does not exist");
    // The link is followed before the check, so one without a target counts as missing, while a
    // plain file gets the separate message below.
    EXPECT_EQ(read_directory_tree(t / "broken").error(), "Directory does not exist");
    EXPECT_EQ(read_directory_tree(t / "f.txt").error(), "Path is not a directory");
    // This path exists and is a folder, but it still ends in an error rather than a tree.
    EXPECT_EQ(read_directory_tree("/").error(), "Failed to build tree");
    EXPECT_EQ(read_directory_tree_filtered(t / "f.txt", {}, std::nullopt).error(), "Path is not a directory");
    EXPECT_EQ(read_directory_tree_with_hidden(t / "nope", {}, true).error(), "Directory does not exist");

    // An empty root is never pruned, in every tree.
    std::string empty = t.dir("empty");
    // The last two calls ask for "md" files and for empty folders to be left out, the settings
    // under which an empty subfolder would disappear. The root must stay, with an empty list and
    // not null as its children.
    for (auto r : {read_directory_tree(empty), read_directory_tree_filtered(empty, {"md"}, false),
                   read_directory_tree_with_hidden(empty, {"md"}, false)}) {
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(to_json_text(r.value()),
                  "{\"name\":\"empty\",\"path\":\"" + empty +
                      "\",\"isDirectory\":true,\"isArchive\":false,\"isHidden\":false,\"children\":[],\"extension\":null}");
    }
}

TEST(FsTree, RootNameAndPathsAreNotNormalised) {
    fs_test::TempDir t;
    t.file("docs/a.md");
    auto r = read_directory_tree(t / "docs/");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().name, "docs");
    // The path is kept as it was passed, with its final slash, while the name is taken without it.
    EXPECT_EQ(r.value().path, t / "docs/");
    EXPECT_EQ((*r.value().children)[0].path, t / "docs/a.md");  // separator not doubled
    auto r2 = read_directory_tree(t / "docs/.");
    ASSERT_TRUE(r2.ok());
    EXPECT_EQ(r2.value().name, "docs");
    // The "." stays in the child's path, although the root's name skips it.
    EXPECT_EQ((*r2.value().children)[0].path, t / "docs/./a.md");
}

TEST(FsTree, OrderContainersFirstThenLowerCasedBytes) {
    fs_test::TempDir t;
    t.file("b.txt");
    t.file("A.md");
    t.dir("c");
    t.file("a.zip");
    t.file("ab");
    t.file("a");
    t.file("Éa");
    t.file("éb");
    auto r = read_directory_tree(t.path());
    ASSERT_TRUE(r.ok());
    // The archive a.zip is sorted among the folders. For the rest, "a" comes before "a.md" as its
    // prefix, and "a.md" before "ab" because "." is a smaller byte than "b". Accented names come
    // last, since their first byte is above all of ASCII.
    EXPECT_EQ(names(r.value()), (V{"a.zip", "c", "a", "A.md", "ab", "b.txt", "Éa", "éb"}));
}

TEST(FsTree, CompareFileNodes) {
    // Only the fields used for ordering are set; both flags default to a plain file.
    auto n = [](const char* name, bool dir = false, bool archive = false) {
        FileNode f;
        f.name = name;
        f.is_directory = dir;
        f.is_archive = archive;
        return f;
    };
    EXPECT_TRUE(compare_file_nodes(n("z", true), n("a")));
    EXPECT_TRUE(compare_file_nodes(n("a.zip", false, true), n("b", true)));  // containers alike
    EXPECT_TRUE(compare_file_nodes(n("A.md"), n("b.txt")));
    EXPECT_TRUE(compare_file_nodes(n("ab"), n("ABC")));  // a prefix first
    // Names that differ only in case are equal to the comparison, so neither comes first. Sorting
    // needs this: if both directions were true, the order would be invalid.
    EXPECT_FALSE(compare_file_nodes(n("README.md"), n("readme.md")));
    EXPECT_FALSE(compare_file_nodes(n("readme.md"), n("README.md")));
    EXPECT_TRUE(compare_file_nodes(n("Zeta"), n("éclair")));  // bytes, not the alphabet
    EXPECT_TRUE(compare_file_nodes(n("ΣΑΣ"), n("σασα")));
}

TEST(FsTree, PlainTreeEntryRules) {
    fs_test::TempDir t;
    for (const char* f : {".env", ".env.local", ".gitignore", ".x.ignore", ".envrc", ".DS_Store", ".IGNORE", ".old.zip",
                          "Song.MP3", "font.Woff2", "lib.so", "notes.", "Photo.PNG", "Backup.ZIP", "Makefile"})
        t.file(f);
    t.file(".git/config");
    t.file(".vscode/settings.json");
    t.dir("src");
    t.file("bad\xFFname.txt");
    auto r = read_directory_tree(t.path());
    ASSERT_TRUE(r.ok());
    const FileNode& root = r.value();
    // Of the dot files only .env, .env.local, .gitignore and .x.ignore stay. .envrc shows that a
    // name starting with ".env" is not enough, and .IGNORE that the ignore ending must be in lower
    // case. Extensions are judged without case, so Song.MP3 and font.Woff2 are dropped. A dot
    // archive, the dot folders and the name that is not UTF-8 are missing too.
    EXPECT_EQ(names(root), (V{"Backup.ZIP", "src", ".env", ".env.local", ".gitignore", ".x.ignore", "Makefile", "notes.",
                              "Photo.PNG"}));
    // A name that ends in a dot has an empty extension, while Makefile has none at all; the JSON
    // shows "" for one and null for the other.
    EXPECT_EQ(child(root, "notes.")->extension, "");
    EXPECT_EQ(child(root, "Makefile")->extension, std::nullopt);
    // The extension keeps the spelling of the file name.
    EXPECT_EQ(child(root, "Photo.PNG")->extension, "PNG");
    EXPECT_EQ(child(root, ".env.local")->extension, "local");
    const FileNode* zip = child(root, "Backup.ZIP");
    EXPECT_TRUE(zip->is_archive);
    EXPECT_FALSE(zip->is_directory);
    EXPECT_EQ(zip->extension, "ZIP");
    // An archive sorts like a folder but has no child list, so code that walks the tree must test
    // for children and not rely on the order.
    EXPECT_FALSE(zip->children.has_value());
    // The JSON always carries every member, nulls included, and matches the document writer.
    std::string text = to_json_text(root);
    EXPECT_EQ(text, to_json(root).dump());
    EXPECT_NE(text.find("{\"name\":\"Makefile\",\"path\":\"" + t / "Makefile" +
                        "\",\"isDirectory\":false,\"isArchive\":false,\"isHidden\":false,\"children\":null,\"extension\":null}"),
              std::string::npos);
}

TEST(FsTree, FilteredTree) {
    fs_test::TempDir t;
    for (const char* f : {"a.md", "b.Md", "Makefile", ".env", ".env.local", ".gitignore", "x.txt", "pack.zip", "LICENSE"})
        t.file(f);
    t.file("docs/c.md");
    t.file("other/d.txt");
    t.dir("empty");
    t.file("only-folders/inner/e.txt");
    t.file(".git/f.md");
    t.file(".env.d/g.md");  // a folder with an env-like name passes the dot rule

    auto r = read_directory_tree_filtered(t.path(), {"MD"}, std::nullopt);
    ASSERT_TRUE(r.ok());
    // pack.zip and .gitignore stay whatever the filter says. "other", "empty" and "only-folders"
    // go because nothing below them passes, so leaving the last argument unset prunes as false
    // does.
    EXPECT_EQ(names(r.value()), (V{".env.d", "docs", "pack.zip", ".gitignore", "a.md", "b.Md"}));
    EXPECT_EQ(child(r.value(), "b.Md")->extension, "Md");

    auto shown = read_directory_tree_filtered(t.path(), {"md"}, true);
    ASSERT_TRUE(shown.ok());
    // Showing empty folders brings back the pruned ones, but not the files that the filter
    // removed: "inner" is there and its e.txt is not.
    EXPECT_EQ(names(shown.value()),
              (V{".env.d", "docs", "empty", "only-folders", "other", "pack.zip", ".gitignore", "a.md", "b.Md"}));
    EXPECT_EQ(names(*child(shown.value(), "only-folders")), V{"inner"});

    auto no_ext = read_directory_tree_filtered(t.path(), {""}, false);
    // .env passes as a file without an extension and, in the next check, also for "env".
    // .env.local passes neither, as its extension is "local".
    EXPECT_EQ(names(no_ext.value()), (V{"pack.zip", ".env", ".gitignore", "LICENSE", "Makefile"}));

    auto env = read_directory_tree_filtered(t.path(), {"env"}, false);
    EXPECT_EQ(names(env.value()), (V{"pack.zip", ".env", ".gitignore"}));

    auto none = read_directory_tree_filtered(t.path(), {}, false);
    // An empty filter list lets no ordinary file through. It does not mean "no filter", unlike in
    // the tree with hidden entries.
    EXPECT_EQ(names(none.value()), (V{"pack.zip", ".gitignore"}));

    auto dotted = read_directory_tree_filtered(t.path(), {".md"}, false);
    // The filter is compared as given, so a leading dot makes it match nothing.
    EXPECT_EQ(names(dotted.value()), (V{"pack.zip", ".gitignore"}));
}

TEST(FsTree, HiddenEntriesTree) {
    fs_test::TempDir t;
    for (const char* f : {"a.md", "notes.txt", "Makefile", ".gitignore", ".npmrc", ".old.zip", "Photo.PNG", "notes.", "x.so"})
        t.file(f);
    t.file(".git/config");
    t.file("txt-only/notes.txt");
    t.dir("empty");
    t.dir(".cache");

    auto r = read_directory_tree_with_hidden(t.path(), {"md"}, false);
    ASSERT_TRUE(r.ok());
    const FileNode& root = r.value();
    EXPECT_FALSE(root.is_hidden);
    // Here entries that fail the filter stay and are marked. "txt-only" is marked since its one
    // file fails, and .cache stays although it is empty, while the plain folder "empty" is left
    // out. x.so is not listed even as hidden.
    EXPECT_EQ(names(root), (V{".cache*", ".git*", ".old.zip", "txt-only*", ".gitignore", ".npmrc*", "a.md", "Makefile*",
                              "notes.*", "notes.txt*", "Photo.PNG*"}));
    EXPECT_EQ(names(*child(root, ".git")), V{"config*"});
    EXPECT_EQ(child(root, "Photo.PNG")->extension, "png");  // lower-cased here
    // This tree gives no extension for a name ending in a dot, where the plain tree gives an empty
    // one.
    EXPECT_EQ(child(root, "notes.")->extension, std::nullopt);
    EXPECT_EQ(child(root, ".old.zip")->extension, "zip");

    auto shown = read_directory_tree_with_hidden(t.path(), {"md"}, true);
    const FileNode* empty = child(shown.value(), "empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->is_hidden);

    auto all = read_directory_tree_with_hidden(t.path(), {}, false);
    // Without a filter only the dot rule marks entries, so "txt-only" and the ordinary files lose
    // their mark. .old.zip and .gitignore are exempt from it.
    EXPECT_EQ(names(all.value()), (V{".cache*", ".git*", ".old.zip", "txt-only", ".gitignore", ".npmrc*", "a.md",
                                     "Makefile", "notes.", "notes.txt", "Photo.PNG"}));
}

TEST(FsTree, SymlinksLoopsAndSpecialFiles) {
    fs_test::TempDir t;
    t.file("target/inner.md");
    t.link(t / "target", "linked");
    t.link(t / "missing", "broken.md");
    // A link's text is resolved from the folder that holds it, so ".." here is the test's root.
    // Following it without a check would never end.
    t.link("..", "target/up");      // a link to an ancestor
    t.link(".", "target/self");     // and to its own folder
    ASSERT_EQ(::mkfifo((t / "pipe.md").c_str(), 0644), 0);

    auto r = read_directory_tree(t.path());
    ASSERT_TRUE(r.ok());
    const FileNode& root = r.value();
    // The broken link and the pipe are both listed as plain files.
    EXPECT_EQ(names(root), (V{"linked", "target", "broken.md", "pipe.md"}));
    const FileNode* linked = child(root, "linked");
    EXPECT_TRUE(linked->is_directory);
    // Paths below a link go through the link's own name, not through its target.
    EXPECT_EQ(linked->path, t / "linked");
    // Through the link the ancestors are the link's target and the root.
    EXPECT_EQ(names(*linked), (V{"self", "up", "inner.md"}));
    EXPECT_EQ(names(*child(*linked, "self")), V{});
    EXPECT_EQ(names(*child(*linked, "up")), V{});
    EXPECT_EQ(child(*linked, "self")->path, t / "linked/self");
    EXPECT_FALSE(child(root, "broken.md")->is_directory);

    // A loop cut off leaves an empty folder, which the filtered tree prunes.
    auto f = read_directory_tree_filtered(t.path(), {"md"}, false);
    EXPECT_EQ(names(*child(f.value(), "target")), V{"inner.md"});
}

TEST(FsTree, UnreadableFoldersAreLeftOut) {
    fs_test::TempDir t;
    t.file("root/locked/secret.md");
    t.file("root/open.md");
    t.file("closed/x.md");
    ::chmod(t.path().c_str(), 0755);
    ::chmod((t / "root/locked").c_str(), 0);
    ::chmod((t / "closed").c_str(), 0);
    // The text joins three parts: the first name below "root", the number of children there, and
    // the outcome for "closed".
    std::string out = fs_test::run_unprivileged([&] {
        auto sub = read_directory_tree(t / "root");
        auto top = read_directory_tree(t / "closed");
        return (sub.ok() ? names(sub.value()).at(0) + "|" + std::to_string(sub.value().children->size()) : sub.error()) +
               "|" + (top.ok() ? "tree" : top.error());
    });
    // An unreadable subfolder is left out silently, so one child remains. An unreadable root fails
    // the whole call.
    EXPECT_EQ(out, "open.md|1|Failed to build tree");
}

TEST(FsTree, BuildTreeGivesTheChildren) {
    fs_test::TempDir t;
    t.file("x/a.txt");
    t.file("b.txt");
    auto r = build_tree(t.path());
    ASSERT_TRUE(r.ok());
    // The result is the list of entries itself, without a node for the root, but sorted as in a
    // tree.
    ASSERT_EQ(r.value().size(), 2u);
    EXPECT_EQ(r.value()[0].name, "x");
    EXPECT_EQ(r.value()[1].path, t / "b.txt");
    EXPECT_EQ(build_tree("/").error(), "Failed to build tree");
}

TEST(FsTree, JsonEscapesControlCharacters) {
    fs_test::TempDir t;
    t.file("a\"b\\c\nd\x01.txt");
    auto r = read_directory_tree(t.path());
    ASSERT_TRUE(r.ok());
    std::string text = to_json_text(r.value());
    EXPECT_EQ(text, to_json(r.value()).dump());
    EXPECT_NE(text.find("\"a\\\"b\\\\c\\nd\\u0001.txt\""), std::string::npos);
    EXPECT_EQ(Json::parse(text)["children"][0]["name"], "a\"b\\c\nd\x01.txt");
}

// Subfolders are built on several threads: the tree must come out whole, in
// order and the same every time, loops cut where they close.
TEST(FsTree, WideTreeIsWholeAndOrdered) {
    fs_test::TempDir t;
    constexpr int kTop = 24, kSub = 6, kFiles = 5;
    for (int i = 0; i < kTop; ++i)
        for (int j = 0; j < kSub; ++j)
            for (int k = 0; k < kFiles; ++k)
                t.file("d" + std::to_string(i) + "/S" + std::to_string(j) + "/f" + std::to_string(k) +
                       (k % 2 ? ".md" : ".TXT"));
    t.file("d3/.hidden/x.md");
    // Seen from d5/S1 this leads back to the root, so one loop closes two levels down.
    t.link("../..", "d5/S1/up");
    t.file("top.md");

    size_t files = 0;
    // The function calls itself, which a plain lambda held in an auto variable could not do by
    // name.
    std::function<void(const FileNode&)> check = [&](const FileNode& n) {
        // A missing list means a file. A folder cut off at a loop has an empty list and adds
        // nothing to the count.
        if (!n.children) {
            ++files;
            return;
        }
        const auto& kids = *n.children;
        // Neighbours must be strictly ordered, which works because no two names in a folder differ
        // by case alone.
        for (size_t i = 1; i < kids.size(); ++i) EXPECT_TRUE(compare_file_nodes(kids[i - 1], kids[i])) << n.path;
        for (const auto& c : kids) {
            EXPECT_EQ(c.path, n.path + "/" + c.name);
            check(c);
        }
    };
    auto first = read_directory_tree(t.path());
    ASSERT_TRUE(first.ok());
    check(first.value());
    // 24 * 6 * 5 = 720 files plus top.md. The file below .hidden is not counted, as the plain tree
    // leaves that folder out.
    EXPECT_EQ(files, size_t{kTop * kSub * kFiles + 1});
    // The link counts as a folder and so comes before the files.
    EXPECT_EQ(names(*child(*child(first.value(), "d5"), "S1")).front(), "up");
    EXPECT_EQ(names(*child(*child(*child(first.value(), "d5"), "S1"), "up")), V{});
    EXPECT_EQ(child(first.value(), "d3")->children->size(), size_t{kSub});

    const std::string text = to_json_text(first.value());
    // Comparing the text of repeated builds would show any effect of the order in which the
    // threads finish.
    for (int again = 0; again < 5; ++again) EXPECT_EQ(to_json_text(read_directory_tree(t.path()).value()), text);

    auto filtered = read_directory_tree_filtered(t.path(), {"md"}, false);
    // The check adds to this shared counter, so it must be reset before the next tree.
    files = 0;
    check(filtered.value());
    // Of the five files in each subfolder, numbers 1 and 3 are .md: 24 * 6 * 2 = 288, plus top.md.
    EXPECT_EQ(files, size_t{kTop * kSub * (kFiles / 2) + 1});
    auto hidden = read_directory_tree_with_hidden(t.path(), {"md"}, false);
    EXPECT_TRUE(child(*child(hidden.value(), "d3"), ".hidden")->is_hidden);
}

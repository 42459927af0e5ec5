// Whether a path lies inside a folder, on the real paths.
#include <gtest/gtest.h>

#include "commands/filesystem.hpp"
#include "fs_fixture.hpp"

using namespace zunta::commands::filesystem;

TEST(FsInside, DecidesOnTheRealPath) {
    fs_test::TempDir t;
    // Compared with real paths, so a temporary folder below a link still matches.
    const std::string root = std::filesystem::canonical(t.dir("proj")).string();
    t.file("proj/docs/shot.png", "png");
    t.file("outside/secret.png", "secret");
    t.file("project-b/other.png", "b");
    t.file("proj-b/other.png", "b");
    t.link("../outside/secret.png", "proj/leak.png");
    t.link(t / "outside", "proj/away");
    t.link("docs/shot.png", "proj/alias.png");
    t.link(root, "rootlink");
    t.link("loop-b", "proj/loop-a");
    t.link("loop-a", "proj/loop-b");

    struct Case {
        std::string path;
        std::optional<std::string> real;
    };
    const Case cases[] = {
        {root + "/docs/shot.png", root + "/docs/shot.png"},
        {root + "/docs/../docs/./shot.png", root + "/docs/shot.png"},
        {root + "//docs//shot.png", root + "/docs/shot.png"},
        {root + "/alias.png", root + "/docs/shot.png"},
        {t / "rootlink/docs/shot.png", root + "/docs/shot.png"},
        // Links and detours out of the folder.
        {root + "/leak.png", std::nullopt},
        {root + "/away/secret.png", std::nullopt},
        {root + "/../outside/secret.png", std::nullopt},
        {root + "/docs/../../outside/secret.png", std::nullopt},
        // A sibling whose name starts with the folder's is not inside it.
        {t / "project-b/other.png", std::nullopt},
        {t / "proj-b/other.png", std::nullopt},
        // The folder itself.
        {root, std::nullopt},
        {root + "/", std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = resolve_inside(c.path, root);
        ASSERT_TRUE(r.ok()) << c.path;
        EXPECT_EQ(r.value(), c.real) << c.path;
    }
    // What cannot be resolved fails as a read would.
    EXPECT_EQ(resolve_inside(root + "/missing.png", root).error(), "Failed to read file: No such file or directory (os error 2)");
    EXPECT_EQ(resolve_inside(root + "/loop-a", root).error(), "Failed to read file: Too many levels of symbolic links (os error 40)");
    EXPECT_EQ(resolve_inside("docs/shot.png", root).error(), "Failed to read file: Invalid argument (os error 22)");
    EXPECT_EQ(resolve_inside("", root).error(), "Failed to read file: Invalid argument (os error 22)");
    // The folder may itself be named through a link or a detour.
    EXPECT_EQ(resolve_inside(root + "/docs/shot.png", t / "rootlink").value(), root + "/docs/shot.png");
    EXPECT_EQ(resolve_inside(root + "/docs/shot.png", root + "/docs/..").value(), root + "/docs/shot.png");
    EXPECT_EQ(resolve_inside(root + "/docs/shot.png", t / "missing").value(), std::nullopt);
    EXPECT_EQ(resolve_inside(root + "/docs/shot.png", "proj").value(), std::nullopt);
    EXPECT_EQ(resolve_inside(t / "outside/secret.png", "/").value(), std::filesystem::canonical(t / "outside/secret.png").string());
}

// The program reaches the shell and the configuration only through their public
// headers (zunta/...): every quoted include of a file in src/ names a file of
// src/ itself or a public header.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Source files are scanned for quoted includes, and each name is resolved against the including
// file's folder, the top of the source tree and, for names starting with zunta, the public header
// roots. Names that resolve nowhere permitted are returned as a sorted list. One test proves the
// scan on a small made-up tree, and the other runs it on the real sources and expects an empty
// list. A path counts as inside a root when, after both are made canonical, the relative path does
// not begin with two dots.
bool inside(const fs::path& root, const fs::path& path) {
    auto rel = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(root));
    return !rel.empty() && *rel.begin() != "..";
}

// "file: include" for each quoted include under `src` that is neither a file of
// `src` (beside the including file or from the top of `src`) nor a header found
// under one of `public_roots`.
std::vector<std::string> foreign_includes(const fs::path& src, const std::vector<fs::path>& public_roots) {
    // Group 1 is the name between the quotes. Blanks are allowed before and after the hash, and
    // angle-bracket includes never match.
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> wrong;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const fs::path name = m[1].str();
            bool ok = false;
            for (const auto& base : {entry.path().parent_path(), src}) {
                // Existing is not enough: ../shell/src/window.hpp can be found from src, yet it
                // resolves outside it and must still be reported.
                if (fs::exists(base / name) && inside(src, base / name)) ok = true;
            }
            // Only names whose first part is zunta are tried in the public roots, so any other
            // header lying there is not accepted by its bare name.
            if (name.begin() != name.end() && *name.begin() == "zunta") {
                for (const auto& root : public_roots) {
                    if (fs::exists(root / name)) ok = true;
                }
            }
            if (!ok) wrong.push_back(entry.path().lexically_relative(src).string() + ": " + name.string());
        }
    }
    // Directory iteration has no fixed order, so sorting is what makes the result comparable with
    // a literal list.
    std::sort(wrong.begin(), wrong.end());
    return wrong;
}

class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("zunta-headers-" + std::to_string(::getpid()));
        // Clears what an aborted earlier run with the same process id may have left, since stray
        // files would change the scan.
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        // An output stream does not create folders, so the parents have to exist first.
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    fs::path root_;
};

}  // namespace

TEST_F(TempTree, NamesIncludesOfPrivateShellHeaders) {
    write("shell/include/zunta/shell/app.hpp", "");
    write("shell/plugins/analytics.hpp", "");
    write("shell/src/window.hpp", "");
    write("src/commands/list.hpp", "");
    write("src/dispatch.hpp", "");
    write("src/program.cpp",
          "#include <vector>\n"
          "#include \"dispatch.hpp\"\n"
          "#include \"commands/list.hpp\"\n"
          "#include \"zunta/shell/app.hpp\"\n"
          "#include \"plugins/analytics.hpp\"\n"
          "  #  include \"../shell/src/window.hpp\"\n"
          "#include \"zunta/shell/missing.hpp\"\n");
    // list.hpp is found beside this file and dispatch.hpp from the top of src. The third include
    // names a real file, but outside src, so it is the only one reported.
    write("src/commands/list.cpp", "#include \"list.hpp\"\n#include \"dispatch.hpp\"\n#include \"../../shell/plugins/analytics.hpp\"\n");
    // The missing zunta header is listed too: the prefix alone does not excuse a name, the file
    // must exist under a public root.
    EXPECT_EQ(foreign_includes(root_ / "src", {root_ / "shell/include"}),
              (std::vector<std::string>{"commands/list.cpp: ../../shell/plugins/analytics.hpp",
                                        "program.cpp: ../shell/src/window.hpp", "program.cpp: plugins/analytics.hpp",
                                        "program.cpp: zunta/shell/missing.hpp"}));
}

TEST(PublicHeaders, TheProgramIncludesOnlyPublicShellHeaders) {
    const fs::path source = ZUNTA_SOURCE_DIR;
    const fs::path binary = ZUNTA_BINARY_DIR;
    // Generated configuration headers are looked up in the build tree, so they must have been
    // generated before this test runs, or includes naming them are reported.
    EXPECT_EQ(foreign_includes(source / "src",
                               {source / "shell/include", source / "config/include", binary / "config/generated"}),
              std::vector<std::string>{});
}

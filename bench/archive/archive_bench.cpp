// Extracts one archive as the extract_archive command does and prints the
// seconds it took. TMPDIR chooses where the extraction folder goes.
#include <chrono>
#include <cstdio>

#include "commands/filesystem.hpp"

using namespace zunta::commands::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: archive_bench ARCHIVE\n");
        return 2;
    }
    ArchiveExtractionState state;
    auto start = std::chrono::steady_clock::now();
    auto r = extract_archive(argv[1], state);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!r) {
        std::fprintf(stderr, "%s\n", r.error().c_str());
        return 1;
    }
    std::printf("%.3f\n", secs);
    return 0;
}

// Folder command benchmarks: each handler (with its JSON writer) against a
// reference tool on the same generated tree, in one run, as ratios.
//
//   fs_bench all [DIR]     generate DIR if needed (default: $TMPDIR/zunta-fs-bench) and run everything
//   fs_bench treemem DIR   (internal) peak memory of one tree read, in a fresh process
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "commands/filesystem.hpp"

// POSIX has programs declare this themselves; time_command passes it on so the spawned shell sees
// the same PATH and settings.
extern char** environ;

using namespace zunta::commands::filesystem;
namespace sfs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTopFolders = 50;
constexpr int kSubFolders = 99;  // 50 + 50*99 = 5,000 folders
// Spread over 5,000 folders this gives 20 files in each.
constexpr int kFiles = 100'000;
// generate plants this word in some files. kRegex matches it too, as "zunta", then "nee", then
// "dle", so both searches have the same planted files to find.
constexpr const char* kLiteral = "zuntaneedle";
constexpr const char* kRegex = "zunta[a-z]+dle";
constexpr int kRounds = 5;

// The empty entry yields names without a dot, and "MD" and "Txt" make the type count fold case to
// agree with the awk reference.
const char* kExtensions[] = {"md", "txt", "ts", "tsx", "rs", "json", "py", "c", "h", "html",
                             "css", "yaml", "toml", "go", "java", "sh", "", "MD", "Txt", "log"};

// An empty TMPDIR counts as unset, so the result is then /tmp/zunta-fs-bench.
std::string bench_dir(int argc, char** argv) {
    if (argc > 2) return argv[2];
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/zunta-fs-bench";
}

// Builds the tree once and reuses it while .complete exists. A directory without that marker is
// deleted whole first, so DIR must hold nothing worth keeping.
void generate(const std::string& root) {
    if (sfs::exists(root + "/.complete")) return;
    std::fprintf(stderr, "generating %d files in %d folders under %s ...\n", kFiles,
                 kTopFolders + kTopFolders * kSubFolders, root.c_str());
    sfs::remove_all(root);
    // The fixed seed makes each generation produce the same names and contents, which keeps ratios
    // comparable between runs.
    std::mt19937 rng(42);
    static const char* words[] = {"alpha", "beta", "gamma", "delta", "tree", "folder", "value", "return",
                                  "const", "function", "struct", "ÜBER", "naïve", "sigma", "line", "text"};
    std::vector<std::string> folders;
    for (int t = 0; t < kTopFolders; ++t) {
        std::string top = root + "/top" + std::to_string(t);
        folders.push_back(top);
        for (int s = 0; s < kSubFolders; ++s) folders.push_back(top + "/sub" + std::to_string(s));
    }
    for (const auto& f : folders) sfs::create_directories(f);
    std::string content;
    for (int i = 0; i < kFiles; ++i) {
        // Files go round the folders in turn: file 0 and file 5000 both land in the first one.
        const std::string& folder = folders[static_cast<size_t>(i) % folders.size()];
        const char* ext = kExtensions[rng() % std::size(kExtensions)];
        std::string name = folder + "/file" + std::to_string(i) + (*ext ? std::string(".") + ext : "");
        content.clear();
        // Gives 10 to 69 lines, each of 3 to 12 words.
        int lines = 10 + static_cast<int>(rng() % 60);
        for (int l = 0; l < lines; ++l) {
            int n = 3 + static_cast<int>(rng() % 10);
            for (int w = 0; w < n; ++w) {
                content += words[rng() % std::size(words)];
                content += ' ';
            }
            // Hits files 7, 340, 673 and so on, 301 of the 100,000, once each and on the middle
            // line.
            if (i % 333 == 7 && l == lines / 2) content += kLiteral;
            content += '\n';
        }
        std::ofstream(name, std::ios::binary) << content;
    }
    // Written last, so a run stopped halfway leaves no marker and the next run starts the tree
    // again.
    std::ofstream(root + "/.complete") << "ok";
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Best wall time of a shell command, its output drained through a pipe
// (tools may shortcut when they see /dev/null).
double time_command(const std::string& cmd) {
    double best = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        // The child writes to the pipe as its standard output and has no use for the read end.
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const char* args[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
        // The clock starts before the spawn, so the shell's own start-up is part of the reference
        // time.
        auto start = Clock::now();
        pid_t pid;
        if (posix_spawn(&pid, "/bin/sh", &fa, nullptr, const_cast<char**>(args), environ) != 0) std::abort();
        ::close(fds[1]);
        // read returns 0 only when no write end is open. That is why the parent closes its copy
        // above; otherwise this loop would never finish.
        char buf[65536];
        while (::read(fds[0], buf, sizeof buf) > 0) {
        }
        int status;
        ::waitpid(pid, &status, 0);
        best = std::min(best, seconds_since(start));
        ::close(fds[0]);
        posix_spawn_file_actions_destroy(&fa);
    }
    return best;
}

// Runs fn kRounds times and keeps the fastest, as time_command does for the reference. The size fn
// returns in the last round goes to out when that is given.
double time_call(const std::function<size_t()>& fn, size_t* out = nullptr) {
    double best = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        auto start = Clock::now();
        size_t n = fn();
        best = std::min(best, seconds_since(start));
        if (out) *out = n;
    }
    return best;
}

// Takes seconds and prints milliseconds. With ours at 0.25 and theirs at 0.20 the ratio is 1.25,
// which passes a target of 1.5 but is OVER for 1.2. The verdict is only printed and does not
// change the exit code.
void report(const char* what, double ours, double theirs, double target) {
    double ratio = ours / theirs;
    std::printf("%-44s ours %8.1f ms  reference %8.1f ms  ratio %5.2f  (target <= %.1f) %s\n", what, ours * 1e3,
                theirs * 1e3, ratio, target, ratio <= target ? "ok" : "OVER");
}

long rss_kb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    // statm counts in pages, so with 4096-byte pages 1,000 resident pages become 4,000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// ru_maxrss is the highest resident size since the process began and never falls, so this needs a
// process that has done nothing else. Subtracting the starting size leaves what the tree and its
// JSON added.
int tree_memory(const std::string& dir) {
    long before = rss_kb();
    auto tree = read_directory_tree(dir);
    if (!tree.ok()) return 1;
    std::string json = to_json_text(tree.value());
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    long peak = ru.ru_maxrss - before;
    // run_all reads these two numbers back with the same format, so both must change together.
    std::printf("%ld %zu\n", peak, json.size());
    return 0;
}

// Keeps a path with spaces or a dollar sign as one literal word for the shell.
std::string quote(const std::string& s) { return "'" + s + "'"; }

int run_all(const std::string& dir, const char* self) {
    generate(dir);
    std::string q = quote(dir);
    // Warm the cache.
    time_command("find " + q + " -type f -exec cat {} + > /dev/null");

    size_t json_size = 0;
    double tree = time_call(
        [&] {
            auto t = read_directory_tree(dir);
            return to_json_text(t.value()).size();
        },
        &json_size);
    double find = time_command("find " + q + " -printf '%y %p\\n' > /dev/null");
    report("read_directory_tree + JSON vs find", tree, find, 1.5);

    double scan = time_call([&] { return to_json_text(scan_folder_file_types(dir).value()).size(); });
    // The awk script counts the lines of type f by extension. For "f /d/file3.MD" the last path
    // part splits at the dot into "file3" and "MD", counted as "md"; a name without a dot counts
    // under the empty string.
    double find_count = time_command(
        "find " + q +
        " -printf '%y %p\\n' | mawk '$1==\"f\"{n=split($2,a,\"/\");m=split(a[n],b,\".\");"
        "e=(m>1)?tolower(b[m]):\"\";c[e]++} END{for(e in c)print e,c[e]}'");
    report("scan_folder_file_types vs find | count", scan, find_count, 1.2);

    size_t hits = 0;
    double lit = time_call(
        [&] {
            auto r = search_files(dir, kLiteral, SearchOptions{true, false, {}, ""});
            hits = r.value().size();
            return to_json_text(r.value()).size();
        });
    // -j1 holds rg to one thread, and --no-ignore with --hidden stops it skipping files.
    double rg_lit = time_command(std::string("rg --no-ignore --hidden -F -j1 ") + kLiteral + " " + q);
    report(("search_files literal (" + std::to_string(hits) + " files) vs rg -F").c_str(), lit, rg_lit, 1.5);

    double re = time_call(
        [&] {
            auto r = search_files(dir, kRegex, SearchOptions{false, true, {}, ""});
            hits = r.value().size();
            return to_json_text(r.value()).size();
        });
    double rg_re = time_command(std::string("rg --no-ignore --hidden -i -j1 '") + kRegex + "' " + q);
    report(("search_files (?i) regex (" + std::to_string(hits) + " files) vs rg -i").c_str(), re, rg_re, 2.0);

    // Placed beside the tree, not in it, so it adds nothing to the walks and searches above.
    std::string big = dir + "/../zunta-fs-bench-100mb.pdf";
    // Reused only at exactly 104,857,600 bytes, so a partly written file is made again.
    if (!sfs::exists(big) || sfs::file_size(big) != 100u << 20) {
        std::string block(1 << 20, '\0');
        std::mt19937 rng(7);
        std::ofstream out(big, std::ios::binary);
        for (int i = 0; i < 100; ++i) {
            for (auto& c : block) c = static_cast<char>(rng());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    double b64 = time_call([&] { return read_file_base64_json(big).value().size(); });
    // Counts input bytes, not the longer base64 text: 104,857,600 bytes in 0.1 s is about 1.05
    // GB/s.
    double gbps = (100.0 * (1 << 20)) / b64 / 1e9;
    std::printf("%-44s %8.1f ms  %.2f GB/s  (target >= 1.0) %s\n", "read_file_base64 100 MB + JSON string", b64 * 1e3,
                gbps, gbps >= 1.0 ? "ok" : "UNDER");

    // Starts this same program again so that the peak is not raised by the benchmarks already run
    // here.
    std::string cmd = std::string(self) + " treemem " + q;
    FILE* p = ::popen(cmd.c_str(), "r");
    long peak_kb = 0;
    size_t size = 0;
    // When tree_memory fails it prints nothing, so fewer than two numbers arrive and the run ends
    // with 1.
    if (!p || std::fscanf(p, "%ld %zu", &peak_kb, &size) != 2) return 1;
    ::pclose(p);
    // The peak is in KiB and the JSON size in bytes: 30,720 KiB against 10,485,760 bytes gives
    // 3.0.
    double mem_ratio = static_cast<double>(peak_kb) * 1024 / static_cast<double>(size);
    std::printf("%-44s peak %ld KiB  JSON %zu KiB  ratio %.2f  (target <= 3.0) %s\n", "read_directory_tree memory",
                peak_kb, size / 1024, mem_ratio, mem_ratio <= 3.0 ? "ok" : "OVER");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "all";
    // Without a DIR this mode falls through to the usage text.
    if (mode == "treemem" && argc > 2) return tree_memory(argv[2]);
    if (mode == "all") return run_all(bench_dir(argc, argv), argv[0]);
    std::fprintf(stderr, "usage: fs_bench all [DIR] | treemem DIR\n");
    return 2;
}

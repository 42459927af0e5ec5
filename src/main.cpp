// The process entry.
#include <csignal>
#include <cstring>

#include "program.hpp"
#include "zunta/config/assets.hpp"
#include "zunta/shell/fatal.hpp"
#include "zunta/shell/runtime.hpp"

int main(int argc, char** argv) {
    // A write to a closed pipe or socket then fails instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);

    zunta::RunOptions options;
#ifdef ZUNTA_AUTOMATION
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
#else
    (void)argc;
    (void)argv;
#endif

    std::optional<zunta::shell::Runtime> runtime;
    try {
        runtime.emplace("main-runtime");
    } catch (const std::exception& e) {
        zunta::shell::fatal(std::string("Failed building the Runtime: ") + e.what());
    }
    zunta::run(*runtime, zunta::config::embedded_asset_table, options);
}

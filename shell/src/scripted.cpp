/*
 * The file itself is the queue: each call reads it afresh, takes the front answer and writes the
 * rest back, so nothing is kept in memory between calls.
 */
#include "scripted.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zunta::shell {

#ifdef ZUNTA_TEST_HOOKS
std::optional<Json> take_scripted_answer(const std::string& command, const Json& args) {
    const char* file = std::getenv("ZUNTA_TEST_DIALOG_RESPONSES");
    if (!file || !*file) return std::nullopt;
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON yields a discarded value, which fails the array test below.
    Json queue = Json::parse(text.str(), nullptr, false);
    if (!queue.is_array() || queue.empty()) return std::nullopt;
    Json answer = queue.front();
    queue.erase(queue.begin());
    std::ofstream(file, std::ios::trunc) << queue.dump();
    std::ofstream(std::string(file) + ".log", std::ios::app) << Json{{"command", command}, {"args", args}}.dump() << "\n";
    return answer;
}
#endif

}  // namespace zunta::shell

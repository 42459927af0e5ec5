#pragma once
// Members keep insertion order, which is the declaration order of our records.
#include <nlohmann/json.hpp>

namespace zunta {
using Json = nlohmann::ordered_json;
}

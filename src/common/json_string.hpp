#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zunta {

// Appends `text` as a JSON string literal: quotes, backslashes and control
// characters escaped, valid UTF-8 as it is, and every byte that is not part
// of valid UTF-8 as U+FFFD, so the reply always parses (a file name or a
// line of text need not be UTF-8).
void append_json_string(std::string& out, std::string_view text);

// The size append_json_string gives for valid UTF-8; more for invalid bytes.
size_t json_string_size(std::string_view text);

}  // namespace zunta

#pragma once
// Reading one command argument out of the page's JSON object, and writing
// replies. The error texts are what the page shows, so they are fixed:
// "invalid args `<key>` for command `<command>`: <detail>".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/filesystem/types.hpp"
#include "zunta/shell/invocation.hpp"
#include "zunta/shell/json.hpp"
#include "zunta/shell/result.hpp"

namespace zunta::args {

// The kinds of argument. Each names the type its errors say was expected.
struct Text {  // "a borrowed string"
    using type = std::string;
};
struct OwnedText {  // "a string" (the watcher commands)
    using type = std::string;
};
struct TextList {  // "a sequence" of "a string"
    using type = std::vector<std::string>;
};
struct Flag {  // "a boolean"
    using type = bool;
};
struct OptionalFlag {  // absent or null: no value
    using type = std::optional<bool>;
};
struct OptionalText {  // absent or null: no value; else "a string"
    using type = std::optional<std::string>;
};
struct Number {  // any JSON number, "f64"
    using type = double;
};
struct OptionalNumber {  // absent or null: no value
    using type = std::optional<double>;
};
struct Options {  // "struct SearchOptions", an object or an array of its four values
    using type = commands::filesystem::SearchOptions;
};

template <class Kind>
Result<typename Kind::type> extract_command_argument(std::string_view command, std::string_view key,
                                                     const shell::Payload& payload);

// "integer `7`", "floating point `1.5`", "string \"x\"", "sequence", "map",
// "null", "boolean `true`": how a value found is named in a type error.
std::string describe_value(const Json& value);

// A float as the reader names it: shortest digits, always with a decimal
// point or an exponent ("1200.0", "0.001", "1e21").
std::string format_float(double value);

// Compact JSON. Floats take the shortest form that reads back the same,
// non-finite numbers become null, and invalid UTF-8 becomes U+FFFD.
std::string write_json(const Json& value);
void write_json(const Json& value, std::string& out);
std::string write_json_string(std::string_view text);

}  // namespace zunta::args

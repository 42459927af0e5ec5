#pragma once
// The one set of name rules shared by the tree builders, the folder scan and
// the text search, so that what one of them accepts the others accept too.
// All functions are pure and safe to call from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zunta::commands::filesystem {

// Strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view s);

bool is_ascii(std::string_view s);

// Full Unicode lower-case mapping (context-sensitive final sigma included).
// The input must be valid UTF-8.
std::string to_lower(std::string_view s);

// Text after the last dot of a name; none without a dot or when the only
// dot leads the name (".env"), empty for a name ending with a dot.
std::optional<std::string_view> extension_of(std::string_view name);

// Lower-cased extension, or "" when the name has none.
std::string lower_extension_or_empty(std::string_view name);

bool is_ignore_file(std::string_view name);
bool is_archive_file(std::string_view name);
bool is_excluded_extension(std::string_view extension);
// ".env", or longer than four characters and starting with ".env.".
bool is_env_like(std::string_view name);

// The walk filter of the scan and the search. `full_path` is used only to
// tell whether a dot entry is a folder (links followed).
bool is_visible_entry(std::string_view name, const std::string& full_path);

// Lower-cased extension of a name ("" when it has none), remembering each
// distinct extension: a folder holds only a handful, so a walk lower-cases
// each once. For one call at a time.
class ExtensionCache {
public:
    const std::string& lower_extension(std::string_view name);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> map_;
};

// Lower-cased set of extensions, as the filters compare them.
std::unordered_set<std::string> allowed_extension_set(const std::vector<std::string>& extensions);

// Last component of a path, ignoring trailing separators and "." pieces;
// none for "/", ".", "" and names ending in "..".
std::optional<std::string_view> final_name(std::string_view path);

// `parent` joined with `name` by one separator.
std::string join_path(std::string_view parent, std::string_view name);

}  // namespace zunta::commands::filesystem

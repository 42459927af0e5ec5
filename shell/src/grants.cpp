/*
 * Decides whether a window may run a command and gathers the scopes that limit its arguments. The
 * check looks the command up in the denied and then the allowed grants, matching window labels by
 * glob; the scopes it returns are later asked about single values with the same glob matcher. No
 * result means refused, while an empty set of scopes means allowed without limits.
 */
#include "zunta/shell/grants.hpp"

#include <string_view>

namespace zunta::shell {

namespace {

// Matches a bracket class at p[0] == '['; returns false when the class is
// malformed (then '[' is taken literally by the caller).
bool match_class(std::string_view p, size_t& consumed, char c, bool& matched) {
    size_t i = 1;
    bool negate = false;
    if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
        negate = true;
        ++i;
    }
    bool any = false;
    bool first = true;
    for (; i < p.size(); ++i) {
        // A ']' right after the opening or the negation is a member, not the end: "[]a]" matches
        // ']' or 'a'.
        if (p[i] == ']' && !first) {
            consumed = i + 1;
            matched = any != negate;
            return true;
        }
        first = false;
        char lo = p[i];
        char hi = lo;
        // A '-' just before the closing ']' is a plain member, so "[a-]" matches 'a' or '-'.
        if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
            hi = p[i + 2];
            i += 2;
        }
        // The scan goes on after a hit, as the caller needs the position of the closing ']'.
        if (c >= lo && c <= hi) any = true;
    }
    return false;
}

// Walks both strings once and, on a mismatch, goes back to the last '*' and lets it take one more
// character. With "*ab" on "aab", 'b' fails against the second 'a', so the star takes the first
// 'a' and "ab" then matches the rest. Only the latest star needs retrying, which avoids recursion.
bool glob_at(std::string_view p, std::string_view t) {
    size_t pi = 0, ti = 0;
    // Position to resume from after the last '*', for backtracking.
    size_t star_p = std::string_view::npos, star_t = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            char pc = p[pi];
            if (pc == '*') {
                while (pi < p.size() && p[pi] == '*') ++pi;
                star_p = pi;
                star_t = ti;
                continue;
            }
            if (pc == '?') {
                ++pi;
                ++ti;
                continue;
            }
            if (pc == '[') {
                size_t consumed = 0;
                bool matched = false;
                // A well-formed class that does not match falls through to the backtracking below;
                // only a malformed one lets '[' stand for itself.
                if (match_class(p.substr(pi), consumed, t[ti], matched)) {
                    if (matched) {
                        pi += consumed;
                        ++ti;
                        continue;
                    }
                } else if (t[ti] == '[') {
                    ++pi;
                    ++ti;
                    continue;
                }
            } else if (pc == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (star_p == std::string_view::npos) return false;
        pi = star_p;
        ti = ++star_t;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // The text is used up here, so whatever is left of the pattern must have been stars alone.
    return pi == p.size();
}

bool entry_matches(const ScopeEntry& entry, const std::string& key, const std::string& value) {
    return entry.key == key && glob_match(entry.value, value);
}

}  // namespace

// '*' and '**' match any run of characters (separators included), '?' one
// character, "[a-z]" / "[!a-z]" one character of a class.
bool glob_match(const std::string& pattern, const std::string& text) { return glob_at(pattern, text); }

// A matching deny in one scope beats an allow in another, whatever their order. A key that no
// entry mentions is unrestricted, but a deny entry alone already restricts its key: values it does
// not match are then refused too unless an allow entry matches them.
bool GrantScopes::allows(const std::string& key, const std::string& value) const {
    bool restricted = false;
    bool allowed = false;
    for (const auto& scope : scopes) {
        for (const auto& entry : scope.deny) {
            if (entry.key != key) continue;
            restricted = true;
            if (glob_match(entry.value, value)) return false;
        }
        for (const auto& entry : scope.allow) {
            if (entry.key != key) continue;
            restricted = true;
            if (entry_matches(entry, key, value)) allowed = true;
        }
    }
    return !restricted || allowed;
}

namespace {
// Window and webview patterns are both tried on the same label, and a grant with neither matches
// nothing.
bool grant_matches(const PermissionGrant& grant, const std::string& label, bool local) {
    if (grant.local_only && !local) return false;
    for (const auto& pattern : grant.windows)
        if (glob_match(pattern, label)) return true;
    for (const auto& pattern : grant.webviews)
        if (glob_match(pattern, label)) return true;
    return false;
}
}  // namespace

std::optional<GrantScopes> GrantAuthority::check(const std::string& command_key, const std::string& window_label,
                                                 bool local) const {
    static constexpr std::string_view prefix = "plugin:";
    bool is_plugin = command_key.compare(0, prefix.size(), prefix) == 0;
    // Without grants for the app's own commands, those are allowed unscoped; plugin commands
    // always need a grant.
    if (!is_plugin && !table_.app_grants) return GrantScopes{};

    // Looked up before the allowed grants, so a matching denial wins over them.
    if (auto denied = table_.denied.find(command_key); denied != table_.denied.end())
        for (const auto& grant : denied->second)
            if (grant_matches(grant, window_label, local)) return std::nullopt;

    auto allowed = table_.allowed.find(command_key);
    if (allowed == table_.allowed.end()) return std::nullopt;
    GrantScopes result;
    bool any = false;
    // No early exit: each matching grant may add its own scope to the result.
    for (const auto& grant : allowed->second) {
        if (!grant_matches(grant, window_label, local)) continue;
        any = true;
        if (grant.scope)
            if (auto scope = table_.command_scopes.find(*grant.scope); scope != table_.command_scopes.end())
                result.scopes.push_back(scope->second);
    }
    if (!any) return std::nullopt;
    if (is_plugin) {
        // For "plugin:fs|read" the '|' is at 9 and the prefix is 7 long, so two characters, "fs",
        // are taken. Without a '|' the rest of the key is the name.
        std::string plugin = command_key.substr(prefix.size(), command_key.find('|') - prefix.size());
        if (auto scope = table_.plugin_scopes.find(plugin); scope != table_.plugin_scopes.end())
            result.scopes.push_back(scope->second);
    }
    return result;
}

}  // namespace zunta::shell

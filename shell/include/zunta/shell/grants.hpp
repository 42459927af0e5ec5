#pragma once
// The grant table that bounds which "plugin:" commands a window may call,
// and on which paths or links.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zunta::shell {

struct ScopeEntry {
    std::string key;    // "path" or "url"
    std::string value;  // glob, e.g. "**/*" or "https://*"
};

struct GrantScope {
    std::vector<ScopeEntry> allow;
    std::vector<ScopeEntry> deny;
};

struct PermissionGrant {
    bool local_only = true;                 // only pages served from our own assets
    std::vector<std::string> windows;       // glob patterns over window labels
    std::vector<std::string> webviews;      // glob patterns over webview labels
    std::optional<int> scope;               // number of a command scope
};

struct GrantTable {
    std::map<std::string, std::vector<PermissionGrant>> allowed;  // "plugin:<p>|<cmd>" -> grants
    std::map<std::string, std::vector<PermissionGrant>> denied;
    std::map<int, GrantScope> command_scopes;
    std::map<std::string, GrantScope> plugin_scopes;  // plugin name -> scope
    bool app_grants = false;  // false: the application's own commands bypass the table
};

// The scopes a granted command must respect.
struct GrantScopes {
    std::vector<GrantScope> scopes;
    // True when some allow entry with this key matches the value and no deny
    // entry does; a command with no entry of that key at all is unrestricted.
    bool allows(const std::string& key, const std::string& value) const;
};

bool glob_match(const std::string& pattern, const std::string& text);

class GrantAuthority {
public:
    GrantAuthority() = default;
    explicit GrantAuthority(GrantTable table) : table_(std::move(table)) {}

    // nullopt: refused ("Command <key> not allowed by ACL").
    std::optional<GrantScopes> check(const std::string& command_key, const std::string& window_label,
                                     bool local) const;
    const GrantTable& table() const { return table_; }

private:
    GrantTable table_;
};

}  // namespace zunta::shell

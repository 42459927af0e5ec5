// Which shell commands the page may call. Every grant is for local pages
// only (our own assets) in the main window and the further windows, which
// are labelled "zunta-<ms>". Anything not listed here is refused.
#include "zunta/config/grants.hpp"

#include <initializer_list>
#include <string>

namespace zunta::config {

namespace {

using shell::GrantScope;
using shell::GrantTable;
using shell::PermissionGrant;
using shell::ScopeEntry;

// Makes one grant with the same locality and window rules for whichever command it is attached to.
// The optional number is a key into command_scopes, filled in near the end of grant_table; without
// it the grant names no scope of its own.
PermissionGrant grant(std::optional<int> scope = std::nullopt) {
    PermissionGrant g;
    g.local_only = true;
    g.windows = {"zunta-*", "main"};
    g.scope = scope;
    return g;
}

// Gives each command one grant without a scope, under a key such as "plugin:fs|exists". The
// assignment replaces what the key held before, so naming a command here after it was given
// numbered grants would drop those.
void add(GrantTable& t, const std::string& plugin, std::initializer_list<const char*> commands) {
    for (const char* c : commands) t.allowed["plugin:" + plugin + "|" + c] = {grant()};
}

}  // namespace

// Builds the table from nothing on each call: first the commands, then the numbered scopes their
// grants refer to, then the scopes that belong to a whole plugin. A new command needs its name in
// one of the lists; a new scope number also needs an entry in command_scopes.
GrantTable grant_table() {
    GrantTable t;

    add(t, "app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "set_texts",
                   "version", "shell_version"});
    add(t, "analytics", {"track_event"});
    add(t, "dialog", {"ask", "confirm", "message", "open", "save"});
    add(t, "event", {"emit", "emit_to", "listen", "unlisten"});
    // read_dir, read_text_file and write_text_file are absent here because they carry scope
    // numbers and are set one by one below.
    add(t, "fs", {"exists", "mkdir", "read_file", "read_text_file_lines", "read_text_file_lines_next",
                  "scope-app-index", "scope-app-recursive"});
    // Two grants for one command: one without a scope and one tied to scope 2. Numbers 1, 2 and 3
    // must each match an entry made by the loop over command_scopes further down.
    t.allowed["plugin:fs|read_dir"] = {grant(), grant(2)};
    t.allowed["plugin:fs|read_text_file"] = {grant(), grant(1)};
    // Unlike the two reading commands, writing has no grant without a scope; its only one is tied
    // to scope 3.
    t.allowed["plugin:fs|write_text_file"] = {grant(3)};
    add(t, "image", {"from_bytes", "from_path", "new", "rgba", "size"});
    add(t, "menu", {"append",
                    "create_default",
                    "get",
                    "insert",
                    "is_checked",
                    "is_enabled",
                    "items",
                    "new",
                    "popup",
                    "prepend",
                    "remove",
                    "remove_at",
                    "set_accelerator",
                    "set_as_app_menu",
                    "set_as_help_menu_for_nsapp",
                    "set_as_window_menu",
                    "set_as_windows_menu_for_nsapp",
                    "set_checked",
                    "set_enabled",
                    "set_icon",
                    "set_text",
                    "text"});
    // Goes with the address patterns set for this plugin at the end of the function.
    add(t, "opener", {"open_url", "reveal_item_in_dir"});
    add(t, "path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                    "resolve_directory"});
    add(t, "resources", {"close"});
    add(t, "shell", {"open"});
    add(t, "tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"});
    add(t, "webview", {"create_webview_window", "get_all_webviews", "internal_toggle_devtools", "reload",
                       "webview_position", "webview_size"});
    add(t, "window", {"available_monitors",
                      "center",
                      "close",
                      "create",
                      "current_monitor",
                      "cursor_position",
                      "get_all_windows",
                      "inner_position",
                      "inner_size",
                      "internal_toggle_maximize",
                      "is_always_on_top",
                      "is_closable",
                      "is_decorated",
                      "is_enabled",
                      "is_focused",
                      "is_fullscreen",
                      "is_maximizable",
                      "is_maximized",
                      "is_minimizable",
                      "is_minimized",
                      "is_resizable",
                      "is_visible",
                      "maximize",
                      "minimize",
                      "monitor_from_point",
                      "outer_position",
                      "outer_size",
                      "primary_monitor",
                      "scale_factor",
                      "set_background_color",
                      "set_focus",
                      "set_size",
                      "show",
                      "start_dragging",
                      "take_close_request",
                      "theme",
                      "title",
                      "toggle_maximize",
                      "unmaximize"});

    // Files the user picks may live anywhere.
    for (int n : {1, 2, 3}) t.command_scopes[n] = GrantScope{{ScopeEntry{"path", "**/*"}}, {}};

    // Present but empty: the path pattern for files is held by the numbered scopes above, not by
    // the plugin as a whole.
    t.plugin_scopes["fs"] = GrantScope{};
    t.plugin_scopes["opener"] =
        GrantScope{{ScopeEntry{"url", "mailto:*"}, ScopeEntry{"url", "tel:*"}, ScopeEntry{"url", "http://*"},
                    ScopeEntry{"url", "https://*"}},
                   {}};

    t.app_grants = false;
    return t;
}

}  // namespace zunta::config

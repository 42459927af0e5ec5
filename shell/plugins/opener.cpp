// Opening links with the system's handler and showing files in the file
// manager. Web, mail and telephone links clicked in a page to open in a new
// window go to the system's handler instead of the web view.
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <set>

#include "zunta/shell/plugins.hpp"
#include "support.hpp"

namespace zunta::shell {

namespace {

// Runs after the page's own handlers (bubbling to the window), so a click
// the page has handled stays the page's.
constexpr const char* kLinkScript = R"js((() => {
  if (window.__zuntaLinkOpener) return;
  Object.defineProperty(window, "__zuntaLinkOpener", { value: true });
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement);
    if (!link || !link.href) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!["http:", "https:", "mailto:", "tel:"].includes(url.protocol)) return;
    event.preventDefault();
    fetch("ipc://localhost/" + encodeURIComponent("plugin:opener|open_url"), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ url: url.href }),
    }).catch(() => {});
  });
})();)js";

// Gives null when the calling window is no longer found under its label. The launch then falls
// back to the default display, so the link still goes out.
GtkWindow* parent_of(const Invocation& inv) {
    Window* w = inv.app.get_window(inv.window_label);
    return w ? w->gtk_window() : nullptr;
}

// State of one reveal request, kept alive across the asynchronous bus calls. Each callback takes a
// heap-allocated shared_ptr as its user data, copies it and deletes the allocation, so the
// responder lives until the last step has answered.
struct Reveal {
    Responder responder;
    std::vector<std::string> paths;
    std::string startup_id;
};

// Without a file manager on the bus, open each item's folder instead.
void open_parents(std::shared_ptr<Reveal> reveal) {
    // The set folds items of one folder together: /a/x, /a/y and /b/z give /a and /b, so two
    // folders open, not three.
    std::set<std::string> folders;
    for (const auto& p : reveal->paths) {
        gchar* dir = g_path_get_dirname(p.c_str());
        folders.insert(dir);
        g_free(dir);
    }
    // Counts the launches still running and is set to the full number before the first one starts.
    // The paths are never empty here, because reveal_items rejects an empty list; with no folder,
    // no callback would run and the page would get no answer.
    auto pending = std::make_shared<size_t>(folders.size());
    auto first_error = std::make_shared<std::string>();
    for (const auto& folder : folders) {
        gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
        std::string u = uri ? uri : "";
        g_free(uri);
        support::launch_default(u, nullptr, [reveal, pending, first_error](Status s) {
            // Only the first failure is kept. The request is answered once, by the callback that
            // brings the count to zero, and one failed folder is enough to reject it even if the
            // others opened.
            if (!s && first_error->empty()) *first_error = s.error();
            if (--*pending > 0) return;
            if (first_error->empty())
                reveal->responder.resolve("null");
            else
                reveal->responder.reject_text(*first_error);
        });
    }
}

// Ends the ShowItems call. A reply of any content counts as success; an error, which includes no
// owner for the name or a timeout, leads to open_parents instead of a rejection.
void shown(GObject* source, GAsyncResult* result, gpointer data) {
    std::shared_ptr<Reveal> reveal(*static_cast<std::shared_ptr<Reveal>*>(data));
    delete static_cast<std::shared_ptr<Reveal>*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
        g_variant_unref(reply);
        reveal->responder.resolve("null");
        return;
    }
    g_clear_error(&error);
    open_parents(reveal);
}

void got_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::shared_ptr<Reveal> reveal(*static_cast<std::shared_ptr<Reveal>*>(data));
    delete static_cast<std::shared_ptr<Reveal>*>(data);
    GError* error = nullptr;
    // Without a session bus there is no file manager to ask, so the request goes straight to the
    // folder fallback.
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    if (!bus) {
        g_clear_error(&error);
        open_parents(reveal);
        return;
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& p : reveal->paths) {
        gchar* uri = g_filename_to_uri(p.c_str(), nullptr, nullptr);
        if (uri) g_variant_builder_add(&uris, "s", uri);
        g_free(uri);
    }
    // The bus starts a file manager that offers the interface but is not running.
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems",
                           g_variant_new("(ass)", &uris, reveal->startup_id.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, shown, new std::shared_ptr<Reveal>(reveal));
    // Drops the reference got from g_bus_get_finish. The pending call holds its own, so the
    // connection outlives this function.
    g_object_unref(bus);
}

// Checks the whole list before anything is shown: one bad entry rejects the request, and no item
// of it is revealed.
void reveal_items(Invocation& inv) {
    const Json* paths = support::member(inv, "paths");
    if (!paths || !paths->is_array() || paths->empty()) {
        inv.responder.reject_text(support::invalid_args(inv, "paths", "expected a non-empty list of paths"));
        return;
    }
    auto reveal = std::make_shared<Reveal>();
    for (const Json& p : *paths) {
        if (!p.is_string()) {
            inv.responder.reject_text(support::invalid_args(inv, "paths", "every path must be a string"));
            return;
        }
        auto abs = support::absolute_path(p.get<std::string>());
        if (!abs) {
            inv.responder.reject_text(abs.error());
            return;
        }
        // Unlike stat, lstat looks at the link itself, so a symbolic link whose target is gone can
        // still be revealed. errno is read at once, before another call can change it.
        struct stat st;
        if (lstat(abs.value().c_str(), &st) != 0) {
            inv.responder.reject_text(os_error_text(errno));
            return;
        }
        reveal->paths.push_back(abs.value());
    }
    // The responder moves only after the last check, since the rejections above still answer
    // through inv. From here on the answer belongs to the callbacks.
    reveal->responder = std::move(inv.responder);
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, got_bus, new std::shared_ptr<Reveal>(reveal));
}

void open_url(Invocation& inv, const GrantScopes& scopes) {
    auto url = support::required_string(inv, "url");
    if (!url) {
        inv.responder.reject_text(url.error());
        return;
    }
    // A request that names a program is refused outright instead of having that choice ignored. A
    // null value counts as absent and passes.
    if (support::member(inv, "with")) {
        inv.responder.reject_text("opening with a chosen program is not allowed");
        return;
    }
    if (!scopes.allows("url", url.value())) {
        inv.responder.reject_text("Not allowed to open url " + url.value());
        return;
    }
    support::launch_default(url.value(), parent_of(inv),
                            [r = std::move(inv.responder)](Status s) mutable { support::answer(r, s); });
}

class OpenerPlugin final : public Plugin {
public:
    std::string name() const override { return "opener"; }

    // True means the command was taken and is or will be answered, also when it was rejected.
    // False leaves the responder untouched.
    bool handle(const std::string& command, Invocation& inv, const GrantScopes& scopes) override {
        if (command == "open_url")
            open_url(inv, scopes);
        else if (command == "reveal_item_in_dir")
            reveal_items(inv);
        else
            return false;
        return true;
    }

    // The script's click handler posts open_url, so links clicked in a page pass through the same
    // checks as a direct call.
    std::vector<std::string> page_scripts() const override { return {kLinkScript}; }
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace zunta::shell

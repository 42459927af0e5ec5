// What the page may ask about the application itself.
#include <cstdlib>
#include <filesystem>

#include "core.hpp"
#include "zunta/shell/plugins.hpp"
#include "support.hpp"

namespace zunta::shell {

namespace {

// How this copy was installed, when that can be told.
Json bundle_type() {
    if (std::getenv("APPIMAGE")) return "appimage";
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.string().rfind("/usr/", 0) == 0) {
        if (std::filesystem::exists("/var/lib/dpkg/info", ec)) return "deb";
        if (std::filesystem::exists("/var/lib/rpm", ec)) return "rpm";
    }
    return nullptr;
}

class AppPlugin final : public Plugin {
public:
    std::string name() const override { return "app"; }

    bool handle(const std::string& command, Invocation& inv, const GrantScopes&) override {
        const AppConfig& config = inv.app.context().config;
        if (command == "version" || command == "shell_version") {
            // The shell ships with the application and shares its version.
            inv.responder.resolve_json(Json(config.version));
        } else if (command == "name") {
            inv.responder.resolve_json(Json(config.product_name));
        } else if (command == "identifier") {
            inv.responder.resolve_json(Json(config.identifier));
        } else if (command == "bundle_type") {
            inv.responder.resolve_json(bundle_type());
        } else if (command == "set_texts") {
            set_texts(inv);
        } else if (command == "register_listener" || command == "remove_listener") {
            inv.responder.reject_text(support::kNotSupported);
        } else {
            return false;
        }
        return true;
    }

private:
    // {texts: {key: text}}: the texts of the shell's own questions and
    // dialogs in the interface's language; they replace the earlier ones.
    static void set_texts(Invocation& inv) {
        const Json* texts = support::member(inv, "texts");
        if (!texts || !texts->is_object()) {
            inv.responder.reject_text(support::invalid_args(inv, "texts", "expected an object of texts by key"));
            return;
        }
        std::map<std::string, std::string> next;
        for (const auto& [key, value] : texts->items()) {
            if (!value.is_string()) {
                inv.responder.reject_text(support::invalid_args(inv, "texts", "the text of `" + key + "` is not a string"));
                return;
            }
            next[key] = value.get<std::string>();
        }
        AppCore* core = inv.app.core();
        if (!core) {
            inv.responder.reject_text("no application to hand the texts to");
            return;
        }
        core->texts = std::move(next);
        inv.responder.resolve("null");
    }
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() { return std::make_unique<AppPlugin>(); }

}  // namespace zunta::shell

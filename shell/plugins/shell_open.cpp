// Opening a web, mail or telephone address with the desktop's handler.
#include <glib.h>

#include "zunta/shell/plugins.hpp"
#include "shell_open.hpp"
#include "support.hpp"

namespace zunta::shell {

namespace {

// A word character: letters, marks, digits and connector punctuation of any
// script, as a Unicode-aware \w has it.
bool word_char(gunichar c) {
    if (c == '_' || c == 0x200c || c == 0x200d) return true;
    if (g_unichar_isalnum(c) || g_unichar_ismark(c)) return true;
    GUnicodeType t = g_unichar_type(c);
    return t == G_UNICODE_CONNECT_PUNCTUATION || t == G_UNICODE_LETTER_NUMBER;
}

}  // namespace

// ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ : a known prefix, a word
// character, and at least one more character that is not a line feed.
bool shell_open_allowed(const std::string& target) {
    if (!g_utf8_validate(target.data(), static_cast<gssize>(target.size()), nullptr)) return false;
    for (const char* prefix : {"mailto:", "tel:", "http://", "https://"}) {
        if (target.rfind(prefix, 0) != 0) continue;
        const char* p = target.c_str() + std::char_traits<char>::length(prefix);
        if (!*p || !word_char(g_utf8_get_char(p))) continue;
        const char* next = g_utf8_next_char(p);
        if (*next && *next != '\n') return true;
    }
    return false;
}

namespace {

class ShellPlugin final : public Plugin {
public:
    std::string name() const override { return "shell"; }

    bool handle(const std::string& command, Invocation& inv, const GrantScopes&) override {
        if (command != "open") return false;
        auto path = support::required_string(inv, "path");
        if (!path) {
            inv.responder.reject_text(path.error());
        } else if (support::member(inv, "with")) {
            inv.responder.reject_text("opening with a chosen program is not allowed");
        } else if (!shell_open_allowed(path.value())) {
            inv.responder.reject_text("Not allowed to open " + path.value() +
                                      ": only web, mail and telephone addresses may be opened");
        } else {
            Window* w = inv.app.get_window(inv.window_label);
            support::launch_default(path.value(), w ? w->gtk_window() : nullptr,
                                    [r = std::move(inv.responder)](Status s) mutable { support::answer(r, s); });
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_shell_plugin() { return std::make_unique<ShellPlugin>(); }

}  // namespace zunta::shell

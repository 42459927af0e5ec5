// Event subscriptions of the pages, and events that a page sends itself.
// Delivery happens in the page: the shell hands every event of a window to
// its page, whose listeners filter by name and target.
#include <cctype>
#include <cstdint>
#include <map>

#include "zunta/shell/plugins.hpp"
#include "support.hpp"

namespace zunta::shell {

namespace {

// Fails both when the event argument is missing and when it has characters outside the allowed
// set, so callers only need to pass the error on.
Result<std::string> event_name(const Invocation& inv) {
    auto name = support::required_string(inv, "event");
    if (!name) return name;
    if (!support::valid_name(name.value()))
        return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`");
    return name;
}

Json payload_of(const Invocation& inv) {
    const Json* p = support::member(inv, "payload");
    // A missing payload is sent as null instead of being refused.
    return p ? *p : Json(nullptr);
}

// A target is a window label, or {kind, label} naming one.
Result<std::string> target_label(const Invocation& inv) {
    const Json* t = support::member(inv, "target");
    if (t && t->is_string()) return t->get<std::string>();
    if (t && t->is_object()) {
        // An object needs only a string label; its kind is not looked at. Anything else falls
        // through to the error below.
        if (const Json* l = support::member(*t, "label"); l && l->is_string()) return l->get<std::string>();
    }
    return fail(support::invalid_args(inv, "target", "expected a window label"));
}

// The listener table serves listen and unlisten only; emit and emit_to do not consult it.
class EventPlugin final : public Plugin {
public:
    std::string name() const override { return "event"; }

    bool handle(const std::string& command, Invocation& inv, const GrantScopes&) override {
        if (command == "listen") {
            auto name = event_name(inv);
            if (!name) {
                inv.responder.reject_text(name.error());
                return true;
            }
            // Ids start at 1 and only grow, so an ended listener's id is not handed out again and
            // a late unlisten cannot hit a newer one.
            uint64_t id = ++last_id_;
            // The window is stored with the event so that unlisten can check who registered it.
            listeners_[id] = Listener{inv.window_label, name.value()};
            inv.responder.resolve_json(Json(id));
        } else if (command == "unlisten") {
            auto name = event_name(inv);
            const Json* id = support::member(inv, "eventId");
            if (!name) {
                inv.responder.reject_text(name.error());
            } else if (!id || !id->is_number_integer()) {
                inv.responder.reject_text(support::invalid_args(inv, "eventId", "expected a listener id"));
            } else {
                // Another window's listener is not this page's to end.
                auto it = listeners_.find(id->get<uint64_t>());
                // Id, window and event must all match. If window "main" got id 1 for "saved", a
                // request from another window, or with another event name, leaves it in place.
                if (it != listeners_.end() && it->second.window == inv.window_label &&
                    it->second.event == name.value())
                    listeners_.erase(it);
                // Resolves even when nothing matched, so ending a listener twice is not an error.
                inv.responder.resolve("null");
            }
        } else if (command == "emit") {
            auto name = event_name(inv);
            if (!name) {
                inv.responder.reject_text(name.error());
                return true;
            }
            // The sender is answered once the event has been handed over, without any result from
            // the listeners.
            inv.app.emit(name.value(), payload_of(inv));
            inv.responder.resolve("null");
        } else if (command == "emit_to") {
            auto name = event_name(inv);
            auto target = target_label(inv);
            // Name and target are both read first, but a bad name is reported before a bad target,
            // so the call gets a single answer.
            if (!name) {
                inv.responder.reject_text(name.error());
            } else if (!target) {
                inv.responder.reject_text(target.error());
            } else {
                inv.app.emit_to(target.value(), name.value(), payload_of(inv));
                inv.responder.resolve("null");
            }
        } else {
            return false;
        }
        return true;
    }

private:
    struct Listener {
        std::string window;
        std::string event;
    };
    // GTK thread only, like every command.
    std::map<uint64_t, Listener> listeners_;
    uint64_t last_id_ = 0;
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin() { return std::make_unique<EventPlugin>(); }

}  // namespace zunta::shell

#pragma once
// A shell plugin serves the commands "plugin:<name>|<command>" that passed the
// grant check, may add scripts to every top-level page, and sees run events.
#include <string>
#include <vector>

#include "zunta/shell/app.hpp"

namespace zunta::shell {

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string name() const = 0;

    // Called once while the application is built, before any window exists.
    // A plugin may register managed state here through the registry.
    virtual void initialize(AppHandle app, StateRegistry& states) { (void)app; (void)states; }

    // false: no such command (the shell answers "Command {} not found").
    // Otherwise the plugin answers inv.responder now or later.
    virtual bool handle(const std::string& command, Invocation& inv, const GrantScopes& scopes) = 0;

    // Scripts run at document start in top frames only.
    virtual std::vector<std::string> page_scripts() const { return {}; }

    virtual void on_run_event(AppHandle app, const RunEvent& event) { (void)app; (void)event; }
};

}  // namespace zunta::shell

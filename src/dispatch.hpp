#pragma once
// The application's command table: every command name that is not a
// "plugin:" command arrives here from the shell.
#include "zunta/shell/app.hpp"

namespace zunta {

// Answers the call (now, or later for the one asynchronous command) and
// returns true when the name is one of ours; returns false without answering
// otherwise, and the shell answers "Command <name> not found".
bool dispatch_command(shell::Invocation& inv);

}  // namespace zunta

#pragma once
// Test builds only: scripted answers for the native dialogs, so tests never
// wait on a window nobody will answer.
#include <optional>
#include <string>

#include "zunta/shell/json.hpp"

namespace zunta::shell {

#ifdef ZUNTA_TEST_HOOKS
// ZUNTA_TEST_DIALOG_RESPONSES names a JSON file holding a list of answers.
// Each dialog takes the first one instead of showing itself, and notes its
// command and arguments in "<file>.log", one JSON line each. Nothing when the
// variable is unset or the list is empty.
std::optional<Json> take_scripted_answer(const std::string& command, const Json& args);
#endif

}  // namespace zunta::shell

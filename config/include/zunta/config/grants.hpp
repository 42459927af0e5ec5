#pragma once
// The compiled-in grant table: which "plugin:" commands our windows may call.
#include "zunta/shell/grants.hpp"

namespace zunta::config {

zunta::shell::GrantTable grant_table();

}  // namespace zunta::config

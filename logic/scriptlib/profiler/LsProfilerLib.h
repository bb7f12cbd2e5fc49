#pragma once

#include <lua.hpp>

// The "lsprofiler" module: start_sampling, stop_sampling, enable_log, disable_log.
extern "C" int luaopen_lsprofiler(lua_State* L);

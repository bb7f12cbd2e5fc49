#pragma once

#include <lua.hpp>

namespace LUA_REGISTER
{
// Replaces coroutine.resume and coroutine.wrap of L's coroutine library by forms that tell the
// state's ScriptBounds which coroutine runs, so that its time limit reaches code in coroutines.
// They behave as Lua's own. False, with an error logged, when the library is not there. Leaves
// the stack as it was.
bool trackCoroutines(lua_State* L);
}

#pragma once

#include <lua.hpp>

namespace LUA_REGISTER
{
// A key of the registry for a value that each state keeps for the engine (a string, a cache
// table): an integer look-up instead of the hash of a light-userdata key or a text. Each call
// takes the next negative integer below LuaEngine's fixed slots, for the program's life, so no
// two owners share one; each state fills its own registry, and a new state starts empty.
lua_Integer takeRegistrySlot();
}

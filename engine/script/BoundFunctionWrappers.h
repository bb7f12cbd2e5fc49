#pragma once

#include <lua.hpp>

namespace LUA_REGISTER
{
// The native functions that each call one bound static function. To Lua they look like any raw
// native function, having no upvalues; the list lets what inspects a class's bindings tell them
// apart. Safe from any thread.
class BoundFunctionWrappers
{
public:
    static void add(lua_CFunction wrapper);
    static bool contains(lua_CFunction function);
};
}

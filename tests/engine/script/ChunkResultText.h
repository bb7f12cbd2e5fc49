#pragma once

#include <lua.hpp>

#include <string>

namespace ScriptTest
{
// Runs the chunk in L: its first result as tostring gives it, "" without one, or the error's
// text. Leaves the stack empty.
inline std::string chunkResultText(lua_State* L, const std::string& chunk)
{
    std::string text;
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        text = lua_tostring(L, -1);
    else if (lua_gettop(L) > 0)
        text = luaL_tolstring(L, 1, nullptr);
    lua_settop(L, 0);
    return text;
}
}

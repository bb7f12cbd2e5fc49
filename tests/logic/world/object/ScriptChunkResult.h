#pragma once

#include <lua.hpp>

#include <string>

namespace ObjectTest
{
// Runs the chunk in L and gives its one result as text ("nil" for nil), or "error: " and the
// error text; leaves the stack empty.
inline std::string scriptChunkResult(lua_State* L, const std::string& chunk)
{
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
    {
        std::string error = lua_tostring(L, -1);
        lua_settop(L, 0);
        return "error: " + error;
    }
    std::string text = luaL_tolstring(L, -1, nullptr);
    lua_settop(L, 0);
    return text;
}
}

#pragma once

#include "engine/script/ScriptBounds.h"

#include <lua.hpp>

#include <string>

namespace TestSupport
{
// Runs "return tostring(expression)" in the state: the value's text, or "error: " and the
// message when the chunk fails. The stack is left empty.
inline std::string evalLua(lua_State* L, const std::string& expression)
{
    const bool ran = luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) == LUA_OK;
    const char* text = lua_tostring(L, -1);
    std::string result = ran ? std::string(text != nullptr ? text : "?") : "error: " + std::string(text != nullptr ? text : "");
    lua_settop(L, 0);
    return result;
}

// Runs the code in the state: "" when it ran, else the error text. The stack is left empty.
inline std::string runLua(lua_State* L, const std::string& code)
{
    const bool ran = luaL_dostring(L, code.c_str()) == LUA_OK;
    const char* text = lua_tostring(L, -1);
    std::string error = ran ? std::string() : std::string(text != nullptr ? text : "?");
    lua_settop(L, 0);
    return error;
}

// runLua's code as one call from the program into scripts, which the state's bounds limit.
inline std::string runLuaInCall(lua_State* L, const std::string& code)
{
    const bool ran = luaL_loadstring(L, code.c_str()) == LUA_OK && LUA_REGISTER::protectedCall(L, 0, 0, 0) == LUA_OK;
    const char* text = lua_tostring(L, -1);
    std::string error = ran ? std::string() : std::string(text != nullptr ? text : "?");
    lua_settop(L, 0);
    return error;
}
}

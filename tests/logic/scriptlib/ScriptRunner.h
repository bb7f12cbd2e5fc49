#pragma once

#include <lua.hpp>

#include <string>

// A fresh Lua state with the standard libraries for the script-library tests, which run code
// in it and compare the error text it raises.
class ScriptRunner
{
public:
    ScriptRunner() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~ScriptRunner() { lua_close(L); }
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Makes a library loadable with require(name).
    void preload(const char* name, lua_CFunction open)
    {
        luaL_requiref(L, name, open, 0);
        lua_pop(L, 1);
    }

    // The error text of code, without the "test:<line>: " of where it was raised, or "" when it ran.
    std::string run(const std::string& code)
    {
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK)
            return "";
        std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return withoutLocation(error);
    }

    lua_State* const L;

private:
    static std::string withoutLocation(const std::string& error)
    {
        const std::string prefix = "test:";
        if (error.rfind(prefix, 0) != 0)
            return error;
        const std::size_t colon = error.find(": ", prefix.size());
        return colon == std::string::npos ? error : error.substr(colon + 2);
    }
};

#pragma once

#include "logic/scriptlib/misc/MiscLuaLib.h"

#include <lua.hpp>

#include <string>

// A script state with the standard libraries and the module "misc" as the global misc.
class MiscLuaState
{
public:
    explicit MiscLuaState(QUADRON::MiscLuaLib::ProcessFunctions processFunctions =
                              QUADRON::MiscLuaLib::ProcessFunctions::Included)
        : L(luaL_newstate())
    {
        luaL_openlibs(L);
        QUADRON::MiscLuaLib::registerModule(L, processFunctions);
        run("misc = require 'misc'");
    }
    ~MiscLuaState() { lua_close(L); }
    MiscLuaState(const MiscLuaState&) = delete;
    MiscLuaState& operator=(const MiscLuaState&) = delete;

    // Runs the chunk; the error message, or empty when it ran. Results are dropped.
    std::string run(const std::string& code)
    {
        const int top = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK)
        {
            const char* message = lua_tostring(L, -1);
            error = message ? message : "(error object)";
            if (error.empty())
                error = "(empty error)";
        }
        lua_settop(L, top);
        return error;
    }

    // The bytes of the string that expression gives; "<error: ...>" when it fails or gives no
    // string.
    std::string bytes(const std::string& expression)
    {
        const int top = lua_gettop(L);
        std::string result;
        const std::string code = "return " + expression;
        if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
            result = std::string("<error: ") + lua_tostring(L, -1) + ">";
        else if (lua_type(L, -1) != LUA_TSTRING)
            result = std::string("<") + luaL_typename(L, -1) + ">";
        else
        {
            std::size_t length = 0;
            const char* data = lua_tolstring(L, -1, &length);
            result.assign(data, length);
        }
        lua_settop(L, top);
        return result;
    }

    // True when the chunk returns true.
    bool check(const std::string& code)
    {
        const int top = lua_gettop(L);
        bool result = false;
        if (luaL_loadstring(L, code.c_str()) == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK)
            result = lua_toboolean(L, -1) != 0;
        lua_settop(L, top);
        return result;
    }

    lua_State* L;
};

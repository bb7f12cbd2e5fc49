#pragma once

#include "engine/script/ScriptBounds.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

// A game's state for the script-library tests: made with its bounds, with the standard libraries
// and the module under test (loaded as name, and as a global), its calls limited to LimitMs of
// script time.
class TimeLimitedScriptTest : public ::testing::Test
{
protected:
    static constexpr std::uint32_t LimitMs = 300;

    void openState(const char* name, lua_CFunction open, const char* global)
    {
        L = LUA_REGISTER::ScriptBounds::newState(m_bounds);
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        luaL_requiref(L, name, open, 0);
        lua_setglobal(L, global);
        ASSERT_TRUE(m_bounds.setTimeLimit(LimitMs));
    }

    void TearDown() override
    {
        m_bounds.stopWatching();
        if (L != nullptr)
            lua_close(L);
    }

    // Runs a chunk as one call of the game; answers its error message, empty on success.
    std::string call(const std::string& code)
    {
        if (luaL_loadstring(L, code.c_str()) == LUA_OK && LUA_REGISTER::protectedCall(L, 0, 0, 0) == LUA_OK)
            return {};
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }

    void setGlobal(const char* name, lua_Integer value)
    {
        lua_pushinteger(L, value);
        lua_setglobal(L, name);
    }

    LUA_REGISTER::ScriptBounds m_bounds;
    lua_State* L = nullptr;
};

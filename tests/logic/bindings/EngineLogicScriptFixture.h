#pragma once

#include "engine/script/LuaEngine.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

// A Lua state set up with the engine and logic classes; eval gives an expression's value as
// text, or the error's text.
class EngineLogicScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        QUADRON::addEngineLogicScriptEntries();
        engine.init();
        L = engine.getState();
    }

    std::string eval(const std::string& expression)
    {
        return run("return tostring(" + expression + ")");
    }

    // The chunk's first result as text, or the error's text.
    std::string run(const std::string& chunk)
    {
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        std::string text = lua_gettop(L) > 0 && lua_tostring(L, 1) != nullptr ? lua_tostring(L, 1) : "";
        lua_settop(L, 0);
        return text;
    }

    LUA_REGISTER::LuaEngine engine;
    lua_State* L = nullptr;
};

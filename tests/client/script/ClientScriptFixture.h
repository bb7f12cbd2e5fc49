#pragma once

#include "client/script/ClientScriptTarget.h"
#include "tests/client/script/FakeScriptTarget.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/scriptlib/misc/TempGameFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// An engine root holding the memory-file text, with a temporary folder as its root folder, for
// the client engine's tests; the scripts go under "lua/client" there.
class ClientScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
        root->setMemoryFile("memory-file text");
        // The root registered itself as the folders' provider; the test folder stands in.
        ZEPH::ResourceRootPaths::setCurrent(&m_folder);
    }
    void TearDown() override
    {
        GameClient::ClientScriptTarget::install(nullptr);
        ZEPH::Singleton<ZEPH::Root>::destroy();
        ZEPH::ResourceRootPaths::setCurrent(&m_folder);
    }

    // The value of a Lua expression in the engine's state, through tostring; "error: ..." when
    // it fails.
    static std::string eval(LUA_REGISTER::LuaEngine& engine, const std::string& expression)
    {
        lua_State* L = engine.getState();
        const std::string code = "return tostring(" + expression + ")";
        if (luaL_dostring(L, code.c_str()) != LUA_OK)
        {
            std::string error = "error: " + std::string(lua_tostring(L, -1));
            lua_settop(L, 0);
            return error;
        }
        std::string result = lua_tostring(L, -1);
        lua_settop(L, 0);
        return result;
    }

    TempGameFolder m_folder{"client_script"};
};

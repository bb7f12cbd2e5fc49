/*
 * Gives tests a WorldClient with its own Lua state and a clock they set by changing now. SetUp
 * builds the world, then takes its state, so run and eval work only between SetUp and TearDown.
 */
#pragma once

#include "client/world/WorldClient.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace WorldClientTest
{
// A client world on its own script engine, with a clock the test moves.
class WorldClientFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        world = std::make_unique<QUADRON::WorldClient>("g1", "", nullptr);
        world->setMillisecondClock([this] { return now; });
        L = world->getLuaState();
        // An empty hook, so that a tick does not report it missing.
        run("function handle_tick() end");
    }
    void TearDown() override
    {
        world.reset();
    }

    void run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    std::string eval(const std::string& code)
    {
        // Drops what earlier calls left, so results do not pile up.
        lua_settop(L, 0);
        if (luaL_dostring(L, ("return tostring(" + code + ")").c_str()) != 0)
            return std::string("error: ") + lua_tostring(L, -1);
        return lua_tostring(L, -1);
    }

    std::uint32_t now = 1000;
    std::unique_ptr<QUADRON::WorldClient> world;
    lua_State* L = nullptr;
};
}

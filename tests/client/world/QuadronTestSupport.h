#pragma once

#include "client/blockrender/RenderWorld.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/WorldTickClock.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace QuadronTest
{
// An initialised client world object; buildWorld adds a world on its own script engine whose
// clock reads nowMs, and an average frame rate of fps.
class QuadronFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->worldName = "g1";
        ASSERT_TRUE(quadron->init());
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        QUADRON::Quadron::applicationHooks() = {};
    }

    void buildWorld()
    {
        quadron->initWorld("", nullptr);
        auto clock = std::make_unique<QUADRON::WorldTickClock>([this] { return nowMs; }, 1000);
        // The clock's start lies a tick before it is started: started at 50, its time since
        // start is nowMs.
        nowMs = QUADRON::WorldTickClock::TickMs;
        clock->start();
        nowMs = 0;
        quadron->world->setTickClock(std::move(clock));
        quadron->setAverageFpsSource([this] { return fps; });
        run("function handle_input() end function handle_tick() end");
    }
    // The frames after the world is built that run no step.
    void warmUp()
    {
        for (std::uint32_t i = 0; i < QUADRON::Quadron::WarmUpFrames; ++i)
            quadron->tick(0.0f);
    }

    void run(const std::string& code)
    {
        lua_State* L = quadron->world->getLuaState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }
    std::string eval(const std::string& code)
    {
        lua_State* L = quadron->world->getLuaState();
        lua_settop(L, 0);
        if (luaL_dostring(L, ("return tostring(" + code + ")").c_str()) != 0)
            return std::string("error: ") + lua_tostring(L, -1);
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        return std::string(text, length);
    }

    // Logic steps run so far: each updates the renderer once.
    long steps() const
    {
        const auto& calls = quadron->renderWorld->calls;
        return std::count(calls.begin(), calls.end(), QUADRON::RenderWorld::Call::UpdateRenderer);
    }
    std::int64_t worldClockTick() const { return quadron->world->getTickClock()->getCurrentTick(); }

    QUADRON::Quadron* quadron = nullptr;
    std::int64_t nowMs = 0;
    float fps = 60.0f;
};
}

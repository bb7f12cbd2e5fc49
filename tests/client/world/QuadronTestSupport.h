#pragma once

#include "client/blockrender/RenderGlobalInterface.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/WorldTickClock.h"
#include "tests/client/blockrender/StageHookRenderWorld.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QuadronTest
{
// The render world of the client world object's tests: it records the object's calls, the camera
// pull-and-push calls it forwards, and counts section refreshes.
class RecordingRenderWorld : public BlockRenderTest::StageHookRenderWorld
{
public:
    enum class Call
    {
        UpdateRenderer,
        UpdateCameraAndRender,
        SetMap,
        SetNoMap,
    };
    struct PullAndPushCall
    {
        float targetOffset = 0.0f;
        float inSpeed = 0.0f;
        float outSpeed = 0.0f;
        float holdTime = 0.0f;
        bool resetCurrent = false;
        bool resetHold = false;
    };

    void updateRenderer() override { calls.push_back(Call::UpdateRenderer); }
    void updateCameraAndRender(float stepSeconds, float partialTick) override
    {
        calls.push_back(Call::UpdateCameraAndRender);
        lastStepSeconds = stepSeconds;
        lastPartialTick = partialTick;
    }
    void setCurMap(std::shared_ptr<QUADRON::MapInstanceClient> map) override
    {
        calls.push_back(map ? Call::SetMap : Call::SetNoMap);
        m_pMap = std::move(map);
    }
    const std::shared_ptr<QUADRON::MapInstanceClient>& getMap() const { return m_pMap; }
    void refreshAllSections() override { ++sectionRefreshes; }
    void setCameraPullAndPush(float targetOffset, float inSpeed, float outSpeed, float holdTime, bool resetCurrent,
                              bool resetHold) override
    {
        pullAndPushCalls.push_back({targetOffset, inSpeed, outSpeed, holdTime, resetCurrent, resetHold});
    }
    void stopCameraPullAndPush() override { ++pullAndPushStops; }
    void resetPrevMousePos() override { ++mouseResets; }
    bool isViewDebug() const override { return viewDebug; }

    std::vector<Call> calls;
    float lastStepSeconds = 0.0f;
    float lastPartialTick = 0.0f;
    std::vector<PullAndPushCall> pullAndPushCalls;
    std::int32_t pullAndPushStops = 0;
    bool viewDebug = false;
    std::int32_t sectionRefreshes = 0;
    std::int32_t mouseResets = 0;

private:
    std::shared_ptr<QUADRON::MapInstanceClient> m_pMap;
};

// Makes the client world object's render worlds recording ones.
inline void installRecordingRenderWorld()
{
    QUADRON::Quadron::applicationHooks().createRenderWorld = [](QUADRON::Quadron&) {
        return new RecordingRenderWorld();
    };
}
inline RecordingRenderWorld& recordingRenderWorld(const QUADRON::Quadron& quadron)
{
    return *static_cast<RecordingRenderWorld*>(quadron.renderWorld);
}

// The render global of the client world object's tests: it keeps what the object hands it and
// counts the worlds set.
class RecordingRenderGlobal : public QUADRON::RenderGlobalInterface
{
public:
    void spawnParticle(const ZEPH::String&, const ZEPH::Vector3&, const ZEPH::Vector3&, QUADRON::Object*) override {}
    void destroyBlockPartially(std::int32_t, const QUADRON::BlockPos&, std::int32_t) override {}
    void removeDestroyBlockInfo(std::int32_t) override {}
    void playBlockBreakEffect(std::int32_t) override {}
    void setWorld(QUADRON::WorldClient* world) override
    {
        this->world = world;
        ++worldSetCount;
    }
    void setVolumetricCloudLayers(const std::vector<QUADRON::VolumetricCloudLayerInfo>& layers) override
    {
        cloudLayers = layers;
    }

    QUADRON::WorldClient* world = nullptr;
    std::int32_t worldSetCount = 0;
    std::vector<QUADRON::VolumetricCloudLayerInfo> cloudLayers;
};

// Makes the client world object's render globals recording ones.
inline void installRecordingRenderGlobal()
{
    QUADRON::Quadron::applicationHooks().createRenderGlobal = [](QUADRON::Quadron&) {
        return new RecordingRenderGlobal();
    };
}
inline RecordingRenderGlobal& recordingRenderGlobal(const QUADRON::Quadron& quadron)
{
    return *static_cast<RecordingRenderGlobal*>(quadron.renderGlobal);
}

// An initialised client world object; buildWorld adds a world on its own script engine whose
// clock reads nowMs, and an average frame rate of fps.
class QuadronFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        installRenderWorld();
        installRenderGlobal();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->worldName = "g1";
        ASSERT_TRUE(quadron->init());
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        QUADRON::Quadron::applicationHooks() = {};
    }

    // Recording render worlds unless a fixture wants others.
    virtual void installRenderWorld() { installRecordingRenderWorld(); }
    // A recording render global unless a fixture wants another.
    virtual void installRenderGlobal() { installRecordingRenderGlobal(); }
    RecordingRenderWorld& recorder() const { return recordingRenderWorld(*quadron); }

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
        const auto& calls = recorder().calls;
        return std::count(calls.begin(), calls.end(), RecordingRenderWorld::Call::UpdateRenderer);
    }
    std::int64_t worldClockTick() const { return quadron->world->getTickClock()->getCurrentTick(); }

    QUADRON::Quadron* quadron = nullptr;
    std::int64_t nowMs = 0;
    float fps = 60.0f;
};
}

#pragma once

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Box.h"
#include "engine/root/Root.h"
#include "engine/startup/EngineStartup.h"
#include "engine/thread/CalcThread.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/effect/EffectSystemTestKinds.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// An engine root started with both threads and one empty effect file in its game folder; each
// frame wakes the calc thread and runs the root's frame, which waits for the calc pass and
// answers both threads' events.
class EffectThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        tree.write("resource.cfg", "");
        tree.write("config/engine.json", R"({"EnableCalcThread": true, "EnableStreamThread": true})");
        EffectBytes bytes;
        bytes.u32(0x1000A).text("").u32(0).vec3(ZEPH::Vector3(ZEPH::Box::EMPTY_MIN));
        bytes.vec3(ZEPH::Vector3(ZEPH::Box::EMPTY_MAX));
        tree.write("game/fx.effect", bytes.u8(1).u32(0).u32(0).str());
        root = ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::installEngineStartup(*root);
        ZEPH::RootConfig config;
        config.rootPath = tree.str();
        config.resourceConfigFile = tree.str("resource.cfg");
        config.engineConfigFile = tree.str("config/engine.json");
        config.synchronous = true;
        config.resourceLocation = "g1001";
        ASSERT_TRUE(root->initialize(config));
        root->setGamePath(tree.str("game"));
        ASSERT_TRUE(root->getCalcThread()->IsRunning());
        ASSERT_TRUE(ZEPH::StreamThread::Instance()->IsRunning());
        // The calc thread's first frame signal comes from its start, not from a pass.
        root->frameMove(0);
    }
    void TearDown() override
    {
        if (root != nullptr)
            root->destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        EXPECT_EQ(TimedLayer::live.load(), 0);
    }

    void frame()
    {
        root->wakeCalcThread();
        root->frameMove(16);
    }
    // Frames until the condition holds; false after about two seconds.
    template <typename Condition>
    bool framesUntil(Condition condition)
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (condition())
                return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // A registered effect of one layer whose textures are not ready yet, preparing.
    ZEPH::EffectSystem* preparingEffect(const char* name, TimedLayer*& layer)
    {
        ZEPH::EffectSystem* effect =
            ZEPH::EffectSystemManager::Instance()->createEffectSystem(name, "fx.effect", false);
        layer = new TimedLayer(1000);
        layer->ready = false;
        effect->addLayer(layer);
        effect->prepare(false);
        return effect;
    }

    TempFolder tree;
    ZEPH::Root* root = nullptr;
};

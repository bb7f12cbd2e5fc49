#include "engine/effect/EffectCalcEvent.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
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

using namespace ZEPH;

namespace
{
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
        bytes.u32(0x1000A).text("").u32(0).vec3(Vector3(Box::EMPTY_MIN)).vec3(Vector3(Box::EMPTY_MAX));
        tree.write("game/fx.effect", bytes.u8(1).u32(0).u32(0).str());
        root = Singleton<Root>::create();
        installEngineStartup(*root);
        RootConfig config;
        config.rootPath = tree.str();
        config.resourceConfigFile = tree.str("resource.cfg");
        config.engineConfigFile = tree.str("config/engine.json");
        config.synchronous = true;
        config.resourceLocation = "g1001";
        ASSERT_TRUE(root->initialize(config));
        root->setGamePath(tree.str("game"));
        ASSERT_TRUE(root->getCalcThread()->IsRunning());
        ASSERT_TRUE(StreamThread::Instance()->IsRunning());
        // The calc thread's first frame signal comes from its start, not from a pass.
        root->frameMove(0);
    }
    void TearDown() override
    {
        if (root != nullptr)
            root->destroy();
        Singleton<Root>::destroy();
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
    EffectSystem* preparingEffect(const char* name, TimedLayer*& layer)
    {
        EffectSystem* effect = EffectSystemManager::Instance()->createEffectSystem(name, "fx.effect", false);
        layer = new TimedLayer(1000);
        layer->ready = false;
        effect->addLayer(layer);
        effect->prepare(false);
        return effect;
    }

    TempFolder tree;
    Root* root = nullptr;
};
}

TEST_F(EffectThreads, APreparedEffectPlaysAfterItsAnswer)
{
    TimedLayer* layer = nullptr;
    EffectSystem* effect = preparingEffect("play", layer);
    ASSERT_TRUE(effect->isPreparing());
    effect->start();
    effect->frameMove(16);
    frame();
    frame();
    EXPECT_TRUE(effect->isPreparing());
    EXPECT_GT(effect->getPreparingTime(), 0);
    EXPECT_TRUE(layer->deltas.empty());

    layer->ready = true;
    ASSERT_TRUE(framesUntil([&] { return !effect->isPreparing(); }));
    EXPECT_EQ(effect->getState(), EffectSystem::ES_PLAYING);
    EXPECT_EQ(effect->getPrepareEvent(), nullptr);
    effect->frameMove(20);
    frame();
    ASSERT_FALSE(layer->deltas.empty());
    EXPECT_EQ(layer->deltas.back(), 20);
}

TEST_F(EffectThreads, ASkippedFrameMoveLosesTheCalcEventAndTheNextMakesANewOne)
{
    EffectSystem* effect = EffectSystemManager::Instance()->createEffectSystem("calc", "fx.effect", false);
    TimedLayer* layer = new TimedLayer(1000);
    effect->addLayer(layer);
    effect->prepare(true);
    effect->start();
    effect->frameMove(16);
    EXPECT_NE(effect->getCalcEvent(), nullptr);
    frame();
    EXPECT_EQ(layer->deltas, (std::vector<std::int32_t>{16}));
    EXPECT_NE(effect->getCalcEvent(), nullptr);
    frame();
    EXPECT_EQ(effect->getCalcEvent(), nullptr);
    EXPECT_EQ(root->getCalcThread()->GetEventCount(), 0);
    effect->frameMove(8);
    ASSERT_NE(effect->getCalcEvent(), nullptr);
    frame();
    EXPECT_EQ(layer->deltas, (std::vector<std::int32_t>{16, 8}));
}

// The worker keeps requeueing the unready prepare event, so the destroy event overtakes it:
// the prepare event must not write into the deleted effect.
TEST_F(EffectThreads, DestroyingAPreparingEffectDefersToTheDestroyEvent)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        TimedLayer* layer = nullptr;
        EffectSystem* effect = preparingEffect("doomed", layer);
        ASSERT_TRUE(effect->isPreparing());
        layer->loadDelayMs = 5;
        frame();
        EffectSystemManager::Instance()->destroyEffectSystem(effect);
        EXPECT_EQ(EffectSystemManager::Instance()->getEffectSystem("doomed"), nullptr);
        EXPECT_TRUE(effect->isDestroyPending());
        EXPECT_EQ(effect->getPrepareEvent(), nullptr);
        EXPECT_EQ(TimedLayer::live.load(), 1);
        EffectSystemManager::Instance()->destroyEffectSystem(effect);
        ASSERT_TRUE(framesUntil([] { return TimedLayer::live.load() == 0; }));
    }
}

TEST_F(EffectThreads, ShutDownWithEventsInFlightDeletesEverythingOnce)
{
    TimedLayer* layer = nullptr;
    preparingEffect("waiting", layer);
    EffectSystem* doomed = preparingEffect("doomed", layer);
    EffectSystemManager::Instance()->destroyEffectSystem(doomed);
    EffectSystem* playing = EffectSystemManager::Instance()->createEffectSystem("playing", "fx.effect", false);
    playing->addLayer(new TimedLayer(1000));
    playing->prepare(true);
    playing->start();
    playing->frameMove(16);
    EXPECT_EQ(TimedLayer::live.load(), 3);
    root->destroy();
    Singleton<Root>::destroy();
    root = nullptr;
    EXPECT_EQ(TimedLayer::live.load(), 0);
}

TEST_F(EffectThreads, DestroyAllLeavesAPreparingEffectToItsDestroyEvent)
{
    TimedLayer* layer = nullptr;
    EffectSystem* effect = preparingEffect("preparing", layer);
    frame();
    EffectSystemManager::Instance()->destroyAllEffectSystems();
    EXPECT_TRUE(effect->isDestroyPending());
    EXPECT_EQ(TimedLayer::live.load(), 1);
    ASSERT_TRUE(framesUntil([] { return TimedLayer::live.load() == 0; }));
}

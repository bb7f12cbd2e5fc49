/*
 * Runs effects through the engine's stream and calc threads, with the test stepping the frames by
 * hand. A preparing effect stays with the stream thread until its layers are ready and the answer
 * arrives in a frame; a playing one gets its time through a calc event made by frameMove.
 * Destroying an effect in mid-preparation only marks it, and a later frame deletes it.
 */
#include "engine/effect/EffectCalcEvent.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/root/Root.h"
#include "engine/thread/CalcThread.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/effect/EffectThreadsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace ZEPH;

TEST_F(EffectThreads, APreparedEffectPlaysAfterItsAnswer)
{
    TimedLayer* layer = nullptr;
    EffectSystem* effect = preparingEffect("play", layer);
    ASSERT_TRUE(effect->isPreparing());
    effect->start();
    // Time that passes during preparation is banked in getPreparingTime() instead of reaching the
    // layer.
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
    // Only the last delta is compared, because the banked time is replayed first, in steps of its
    // own.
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
    // No frameMove came before this frame, so the event is dropped and the effect's pointer to it
    // must be cleared too.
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
    // Where the worker stands when the destroy comes depends on timing, so the case is repeated.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        TimedLayer* layer = nullptr;
        EffectSystem* effect = preparingEffect("doomed", layer);
        ASSERT_TRUE(effect->isPreparing());
        layer->loadDelayMs = 5;
        frame();
        EffectSystemManager::Instance()->destroyEffectSystem(effect);
        // The name is free at once, which lets the next round reuse it, while the object lives on
        // until its destroy event is answered.
        EXPECT_EQ(EffectSystemManager::Instance()->getEffectSystem("doomed"), nullptr);
        EXPECT_TRUE(effect->isDestroyPending());
        EXPECT_EQ(effect->getPrepareEvent(), nullptr);
        EXPECT_EQ(TimedLayer::live.load(), 1);
        // A second destroy of a pending effect must not lead to a second deletion.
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
    // Three kinds of work are open here: an unready preparation, a pending destroy, and a calc
    // event that no frame has run.
    root->destroy();
    Singleton<Root>::destroy();
    root = nullptr;
    // A count above zero would be a leaked layer, one below zero a layer deleted twice.
    EXPECT_EQ(TimedLayer::live.load(), 0);
}

TEST_F(EffectThreads, DestroyAllLeavesAPreparingEffectToItsDestroyEvent)
{
    TimedLayer* layer = nullptr;
    EffectSystem* effect = preparingEffect("preparing", layer);
    frame();
    EffectSystemManager::Instance()->destroyAllEffectSystems();
    // Reading the effect after destroyAll is valid only because its deletion waits for a later
    // frame.
    EXPECT_TRUE(effect->isDestroyPending());
    EXPECT_EQ(TimedLayer::live.load(), 1);
    ASSERT_TRUE(framesUntil([] { return TimedLayer::live.load() == 0; }));
}

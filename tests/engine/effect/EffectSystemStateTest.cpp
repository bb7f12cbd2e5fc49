#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/effect/EffectSystemTestKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace ZEPH;

namespace
{
// An effect of layers of the recording kind, and a stream thread for the cases that prepare on
// it: their layers' textures stay unready until answer() lets them be.
class EffectSystemStates : public ::testing::Test
{
public:
    TimedLayer* addTimed(EffectSystem& effect, std::int32_t duration, std::int32_t type = 1)
    {
        auto* layer = new TimedLayer(duration, type);
        effect.addLayer(layer);
        return layer;
    }
    void startPreparing(EffectSystem& effect)
    {
        if (!m_pStream)
        {
            m_pStream = std::make_unique<StreamThread>();
            m_pStream->Startup();
        }
        for (EffectLayer* layer : effect.getLayers())
            static_cast<TimedLayer*>(layer)->ready = false;
        effect.prepare(false);
        ASSERT_TRUE(effect.isPreparing());
    }
    void answer(EffectSystem& effect)
    {
        for (EffectLayer* layer : effect.getLayers())
            static_cast<TimedLayer*>(layer)->ready = true;
        while (effect.isPreparing())
        {
            m_pStream->RespondEvents();
            std::this_thread::yield();
        }
    }
protected:
    void TearDown() override
    {
        if (m_pStream)
            m_pStream->Shutdown();
    }

    std::unique_ptr<StreamThread> m_pStream;
};
}

TEST_F(EffectSystemStates, CommandsMoveThroughTheStatesAsTheTableSays)
{
    using Deltas = std::vector<std::int32_t>;
    struct Case
    {
        const char* what;
        std::int32_t duration;
        std::function<void(EffectSystemStates&, EffectSystem&)> run;
        int state;
        Deltas deltas;
        std::int32_t elapsed;
    };
    const Case cases[] = {
        {"start from state 0", 100, [](auto&, EffectSystem& e) { e.start(); }, 0, {}, 0},
        {"start while playing keeps the clock", 100,
         [](auto&, EffectSystem& e) {
             e.prepare(true);
             e.start();
             e.update(30);
             e.start();
         },
         3, {30}, 30},
        {"stop(true) stays in 4 after the layers end", 50,
         [](auto&, EffectSystem& e) {
             e.prepare(true);
             e.start();
             e.stop(true);
             e.update(100);
             e.update(100);
         },
         4, {}, 200},
        {"all layers done gives 5", 50,
         [](auto&, EffectSystem& e) {
             e.prepare(true);
             e.start();
             e.update(60);
             e.update(10);
         },
         5, {60}, 60},
        {"pause and resume", 1000,
         [](auto&, EffectSystem& e) {
             e.prepare(true);
             e.start();
             e.pause();
             e.update(20);
             e.resume();
             e.update(5);
         },
         3, {5}, 5},
        {"start then pause while preparing", 1000,
         [](EffectSystemStates& t, EffectSystem& e) {
             t.startPreparing(e);
             e.start();
             e.pause();
             EXPECT_EQ(e.getState(), 5);
             t.answer(e);
         },
         2, {}, 0},
        {"250 ms while preparing replays as 10, 100, 100, 40", 1000,
         [](EffectSystemStates& t, EffectSystem& e) {
             t.startPreparing(e);
             e.start();
             EXPECT_EQ(e.getState(), 3);
             e.update(250);
             EXPECT_EQ(e.getPreparingTime(), 250);
             t.answer(e);
         },
         3, {10, 100, 100, 40}, 250},
        {"a zero delta does nothing", 1000,
         [](EffectSystemStates& t, EffectSystem& e) {
             t.startPreparing(e);
             e.update(0);
             EXPECT_EQ(e.getPreparingTime(), 0);
             t.answer(e);
             e.start();
             e.update(0);
             e.update(-5);
         },
         3, {}, 0},
        {"advanceTime(250) runs two steps of 100", 1000,
         [](auto&, EffectSystem& e) {
             e.prepare(true);
             e.start();
             e.advanceTime(250);
         },
         3, {100, 100}, 200},
        {"stepAndPause starts, steps and pauses", 1000,
         [](auto&, EffectSystem& e) {
             e.prepare(true);
             e.stepAndPause(40);
         },
         6, {40}, 40},
        {"unprepare from playing", 1000,
         [](auto&, EffectSystem& e) {
             e.prepare(true);
             e.start();
             e.unprepare();
         },
         0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EffectSystem effect("states", false, false);
        TimedLayer* layer = addTimed(effect, c.duration);
        c.run(*this, effect);
        EXPECT_EQ(effect.getState(), c.state);
        EXPECT_EQ(layer->deltas, c.deltas);
        EXPECT_EQ(effect.getElapsed(), c.elapsed);
        EXPECT_TRUE(effect.getDelayQueue().empty());
    }
}

// A preparation that waited long (a slow load, or a script's huge time scale on the effect) is
// caught up in at most a hundred 100 ms steps after the first 10 ms and the rest in one step, not in
// a step per 100 ms: a wait at the int limit would be 21 million steps in one frame. The waited
// time stops at the int limit.
TEST_F(EffectSystemStates, ALongPreparationCatchesUpInAHundredStepsAndTheRestAtOnce)
{
    EffectSystem held("held", false, false);
    addTimed(held, 1000);
    startPreparing(held);
    held.update(std::numeric_limits<std::int32_t>::max());
    held.update(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(held.getPreparingTime(), std::numeric_limits<std::int32_t>::max());
    answer(held);

    EffectSystem effect("long wait", false, false);
    TimedLayer* layer = addTimed(effect, std::numeric_limits<std::int32_t>::max());
    startPreparing(effect);
    effect.start();
    effect.update(100000);
    answer(effect);
    ASSERT_EQ(layer->deltas.size(), 102u);
    EXPECT_EQ(layer->deltas.front(), 10);
    EXPECT_EQ(layer->deltas[101], 100000 - 10 - 100 * 100);
    EXPECT_EQ(effect.getElapsed(), 100000);
}

TEST_F(EffectSystemStates, StoppingLetsOnlyParaboloidsAndEmittersRun)
{
    EffectSystem effect("stopping", false, false);
    TimedLayer* billboard = addTimed(effect, 1000, 1);
    TimedLayer* emitter = addTimed(effect, 1000, 6);
    effect.prepare(true);
    effect.start();
    effect.stop(true);
    effect.update(20);
    EXPECT_TRUE(billboard->deltas.empty());
    EXPECT_EQ(emitter->deltas, (std::vector<std::int32_t>{20}));
}

// The update loop asks for layers ahead of the one it updates: at every count, around the ends
// of the list and with layers of different lengths, each layer still takes each step once, and
// the effect stops only when the last of them has finished.
TEST_F(EffectSystemStates, EveryLayerTakesEachStepOnceWhateverTheirNumber)
{
    for (int count = 1; count <= 5; ++count)
    {
        SCOPED_TRACE(count);
        EffectSystem effect("steps", false, false);
        std::vector<TimedLayer*> layers;
        for (int i = 0; i < count; ++i)
            layers.push_back(addTimed(effect, 30 * (i + 1)));
        effect.prepare(true);
        effect.start();
        std::vector<std::vector<std::int32_t>> before;
        for (const TimedLayer* layer : layers)
            before.push_back(layer->deltas);
        // Short of the longest layer's end.
        const int steps = 3 * count - 1;
        for (int step = 0; step < steps; ++step)
            effect.update(10);
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            std::vector<std::int32_t> expected = before[std::size_t(i)];
            expected.insert(expected.end(), steps, 10);
            EXPECT_EQ(layers[std::size_t(i)]->deltas, expected);
        }
        EXPECT_EQ(effect.getState(), EffectSystem::ES_PLAYING);
        effect.update(60);
        EXPECT_NE(effect.getState(), EffectSystem::ES_PLAYING);
    }
}

// A script's EffectSystem:setScaleTime takes any number: the steps it makes of the frame's time
// (and of a time advanced at once), and the effect's own elapsed time, stop at the ends of the int
// range, frame after frame.
TEST_F(EffectSystemStates, AnyTimeScaleAScriptGivesKeepsTheElapsedTimeInItsRange)
{
    struct Case
    {
        float scale;
        std::int32_t elapsed;
    };
    const Case cases[] = {
        {1e30f, std::numeric_limits<std::int32_t>::max()},
        {-1e30f, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        EffectSystem effect("scaled", false, false);
        addTimed(effect, -1);
        effect.prepare(true);
        effect.start();
        effect.setScaleTime(c.scale);
        for (int frame = 0; frame < 3; ++frame)
            effect.update(16);
        effect.advanceTime(250);
        EXPECT_EQ(effect.getElapsed(), c.elapsed);
        EXPECT_EQ(effect.getState(), EffectSystem::ES_PLAYING);
    }
}

TEST_F(EffectSystemStates, LinksTieChildToParentAndPairsOutsideTheListAreDropped)
{
    EffectSystem effect("links", false, false);
    TimedLayer* first = addTimed(effect, 100);
    TimedLayer* second = addTimed(effect, 100);
    effect.setLinks({1, 0, 0, 7, 9, 1});
    effect.prepare(true);
    effect.start();
    EXPECT_EQ(second->getParentLayer(), first);
    EXPECT_EQ(first->getParentLayer(), nullptr);
}

TEST_F(EffectSystemStates, TimeLengthIsTheLongestLayerOrForever)
{
    EffectSystem empty("empty", false, false);
    EXPECT_EQ(empty.getEffectTimeLength(), 0.0f);
    empty.setAlphaColor(0.5f, Vector4(1.0f, 1.0f, 1.0f, 1.0f));

    EffectSystem timed("timed", false, false);
    addTimed(timed, 100);
    addTimed(timed, 250);
    EXPECT_FLOAT_EQ(timed.getEffectTimeLength(), 0.25f);
    addTimed(timed, -1);
    EXPECT_EQ(timed.getEffectTimeLength(), -1.0f);
}

TEST_F(EffectSystemStates, TheSortFlagIsItsOneProperty)
{
    EffectSystem effect("sort", false, false);
    StringVector names;
    effect.getPropertyList(names);
    EXPECT_EQ(names, StringVector{"effect_2dbillboard_sort_in_effect"});
    EXPECT_TRUE(effect.setPropertyValue("effect_2dbillboard_sort_in_effect", "true"));
    String value;
    EXPECT_TRUE(effect.getPropertyValue("effect_2dbillboard_sort_in_effect", value));
    EXPECT_EQ(value, "true");
    EXPECT_FALSE(effect.setPropertyValue("other", "1"));
}

TEST_F(EffectSystemStates, TheRenderQueueUpdateSeesTheCameraInEffectSpace)
{
    EffectSystem effect("drawn", false, false);
    TimedLayer* billboard = addTimed(effect, 1000, 1);
    TimedLayer* emitter = addTimed(effect, 1000, 6);
    SceneNode node;
    node.setLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
    node.setLocalScaling(Vector3(2.0f, 4.0f, 1.0f));
    node.update(true);
    Camera camera(0, false);
    camera.setPosition(Vector3(14.0f, 8.0f, 3.0f));
    Camera* holder = nullptr;
    effect.setCurrentCamera(&holder);
    effect.setParentSceneNode(&node);
    effect.prepare(true);
    effect.start();

    effect.updateRenderQueue();
    EXPECT_EQ(billboard->drawn, 0) << "no camera in the holder";
    holder = &camera;
    node.setVisible(false);
    effect.updateRenderQueue();
    EXPECT_EQ(billboard->drawn, 0) << "hidden node";
    node.setVisible(true);
    effect.updateRenderQueue();
    EXPECT_EQ(billboard->drawn, 1);
    EXPECT_EQ(effect.getLocalCameraPosition(), Vector3(2.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(effect.getCameraDistance(), std::sqrt(89.0f));

    effect.stop(true);
    effect.updateRenderQueue();
    EXPECT_EQ(billboard->drawn, 1);
    EXPECT_EQ(emitter->drawn, 2);
}

namespace
{
// A stream thread that says it runs while the test does the worker's steps itself.
class SteppedStreamThread : public StreamThread
{
public:
    bool IsRunning() const override { return true; }
};
}

// The worker requeues the unready prepare event behind the destroy event that the manager queued
// meanwhile; the effect is deleted first, and deleting the prepare event afterwards must not
// touch it.
TEST(EffectSystemDestroy, APrepareEventRequeuedBehindTheDestroyEventOutlivesTheEffectCleanly)
{
    SteppedStreamThread stream;
    EffectSystemManager* manager = Singleton<EffectSystemManager>::create();
    EffectSystem* effect = manager->createEffectSystem("doomed", "missing.effect", false);
    ASSERT_EQ(effect, nullptr) << "no file: the effect is made by hand";
    effect = new EffectSystem("doomed", false, false);
    auto* layer = new TimedLayer(1000);
    layer->ready = false;
    // The destroy comes while the worker is inside the prepare event.
    bool destroyed = false;
    layer->onLoad = [&] {
        if (!destroyed)
            manager->destroyEffectSystem(effect);
        destroyed = true;
    };
    effect->addLayer(layer);
    effect->prepare(false);
    ASSERT_TRUE(effect->isPreparing());

    stream.ProcessNextRequest(); // the prepare event, requeued behind the destroy event
    stream.ProcessNextRequest(); // the destroy event, handed over for its answer
    stream.RespondEvents();      // deletes the effect
    EXPECT_EQ(TimedLayer::live.load(), 0);
    stream.ProcessNextRequest(); // the aborted prepare event is dropped
    stream.RespondEvents();      // and deleted
    EXPECT_EQ(stream.GetRequestCount(), 0);
    Singleton<EffectSystemManager>::destroy();
}

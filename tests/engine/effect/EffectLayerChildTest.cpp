/*
 * Plays effects whose layers each nest another effect read from a file, and checks when that child
 * is made, how fast it runs and when it goes away. A test writes effect files into the fixture's
 * tree, adds child layers naming them to the parent effect, and calls play, whose prepare step
 * creates the children or, with a stream thread running, leaves a load event waiting for the file.
 * Updating the parent then drives the children. The child counter is shared by all tests and is
 * not reset here, so they compare it with a value taken beforehand.
 */
#include "engine/effect/EffectLayerChild.h"
#include "engine/effect/EffectLayerChildEvent.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/effect/EffectRootFixture.h"
#include "tests/engine/effect/EffectSystemTestKinds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

using namespace ZEPH;

namespace
{
// The format version that writeEffect exports with.
constexpr std::uint32_t kVersion = 0x1000A;

// The name a child layer gives the effect it creates, used to look that effect up in the manager.
String childName(std::int32_t number) { return String(("child" + std::to_string(number)).c_str()); }

// Holds one parent effect under one scene node. The node is declared before the parent, so it is
// destroyed after the effect that points to it. The stream thread is started just by the tests
// that wait for a file.
class EffectChildLayer : public EffectRootFixture
{
protected:
    void SetUp() override
    {
        EffectRootFixture::SetUp();
        manager = Singleton<EffectSystemManager>::create();
        // Layers of kind 2 now read back from a file as TimedLayer, whose length the tests choose.
        // The setting is static, so TearDown has to undo it.
        EffectSystemManager::setLayerMaker(2, &TimedLayer::make);
        // Without a scene node above it a child layer makes no child at all.
        parent.setParentSceneNode(&node);
    }
    void TearDown() override
    {
        // Unpreparing comes first, while the manager that registers the children and the stream
        // thread that may hold a load event both still exist.
        parent.unprepare();
        if (stream)
            stream->Shutdown();
        stream.reset();
        EffectSystemManager::setLayerMaker(2, nullptr);
        Singleton<EffectSystemManager>::destroy();
        EffectRootFixture::TearDown();
    }

    // An effect file of one layer of the given duration (a TimedLayer when read back).
    void writeTimedEffect(const std::string& name, std::int32_t duration)
    {
        EffectSystem effect("writer", false, false);
        effect.addLayer(new TimedLayer(duration, 2));
        writeEffect(name, effect);
    }
    // An effect file whose one child layer nests the named file.
    void writeNestingEffect(const std::string& name, const std::string& nested)
    {
        EffectSystem effect("writer", false, false);
        effect.addLayer(childLayer(nested));
        writeEffect(name, effect);
    }
    // Exports into a fixed buffer of 4096 bytes, so an effect written here must fit in that. The
    // file lands under "game/", while layers name it without that folder.
    void writeEffect(const std::string& name, const EffectSystem& effect)
    {
        std::string out(4096, '\0');
        MemoryDataStream data(out.data(), out.size());
        effect.exportData(data, kVersion);
        // Cuts the buffer to the bytes really written; otherwise the file would end in zero
        // padding.
        out.resize(data.tell());
        tree.write("game/" + name, out);
    }
    // Returns a layer the caller must hand to an effect. Its single key frame lasts 10000 ms by
    // default, far longer than the tests advance, so the layer stays active throughout. The name
    // is just stored; the file is looked for when the layer is prepared.
    static EffectLayerChild* childLayer(const std::string& file, std::int32_t duration = 10000)
    {
        auto* layer = new EffectLayerChild();
        ::addKeyFrame(*layer, 0, 0, duration);
        layer->m_strChildName = file;
        return layer;
    }
    // The parent owns the layer; the pointer is good until the parent's layers are destroyed.
    EffectLayerChild* addChild(const std::string& file)
    {
        EffectLayerChild* layer = childLayer(file);
        parent.addLayer(layer);
        return layer;
    }
    void play()
    {
        parent.prepare(true);
        parent.start();
    }
    void startStreamThread()
    {
        stream = std::make_unique<StreamThread>();
        stream->Startup();
    }
    // Answers the stream thread's events until done says so; only a hung worker takes a minute.
    template <typename Done>
    bool answerUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            stream->RespondEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more after the loop, so a result that arrived in the last pass before the
        // deadline still counts.
        return done();
    }

    EffectSystemManager* manager = nullptr;
    SceneNode node;
    EffectSystem parent{"parent", false, false};
    std::unique_ptr<StreamThread> stream;
};
}

// Truncation shows at speed 0.5, where 33 x 0.5 = 16.5 must advance the child by 16. The child
// lasts 100000 ms, so the ordinary speeds come nowhere near its end.
TEST_F(EffectChildLayer, TheChildRunsOnTheLayersClockTimesItsSpeedTruncated)
{
    writeTimedEffect("fx.effect", 100000);
    struct Case
    {
        float speed;
        std::int32_t advanced;
    };
    // A file's speed can be anything. No number, like a negative one, holds the child still; a huge
    // one plays the looping child to its end every step, where it starts again.
    for (const Case& c : {Case{0.5f, 16}, Case{0.0f, 0}, Case{1.0f, 33}, Case{2.0f, 66}, Case{std::nanf(""), 0},
                          Case{-1e30f, 0}, Case{1e30f, 0}})
    {
        SCOPED_TRACE(c.speed);
        EffectLayerChild* layer = addChild("fx.effect");
        layer->m_fSpeed = c.speed;
        play();
        ASSERT_NE(layer->getChildEffect(), nullptr);
        // The first frame activates the layer, which takes one more 1 ms step.
        parent.update(1);
        // Read after the first frame, so the extra activation step does not count toward the
        // difference.
        const std::int32_t before = layer->getChildEffect()->getElapsed();
        parent.update(33);
        EXPECT_EQ(layer->getChildEffect()->getElapsed() - before, c.advanced);
        parent.unprepare();
        // The parent is used again for the next speed, so the old layer has to go, after unprepare
        // has dropped its child.
        parent.destroyLayers();
    }
}

TEST_F(EffectChildLayer, ChildrenAreNumberedInPrepareOrderAndAFailedCreationUsesNoNumber)
{
    writeTimedEffect("fx.effect", 1000);
    // If the counter stood at 4, the first child would be child5 and the second child6, leaving
    // the counter at 6. The missing file is prepared before them and must not use up child5.
    const std::int32_t next = EffectLayerChild::getChildCounter() + 1;
    EffectLayerChild* missing = addChild("missing.effect");
    EffectLayerChild* first = addChild("fx.effect");
    EffectLayerChild* second = addChild("fx.effect");
    play();
    EXPECT_EQ(missing->getChildEffect(), nullptr);
    EXPECT_EQ(missing->getLoadEvent(), nullptr) << "no stream thread runs: nothing waits";
    ASSERT_NE(first->getChildEffect(), nullptr);
    ASSERT_NE(second->getChildEffect(), nullptr);
    EXPECT_EQ(first->getChildEffect()->getName(), childName(next));
    EXPECT_EQ(second->getChildEffect()->getName(), childName(next + 1));
    EXPECT_TRUE(first->getChildEffect()->isKeep());
    EXPECT_EQ(first->getChildEffect()->getParentSceneNode(), first->getChildNode());
    EXPECT_EQ(EffectLayerChild::getChildCounter(), next + 1);
}

// Guards against rounding the angle to whole degrees, which would turn 0.5 into 0 and leave the
// node unturned.
TEST_F(EffectChildLayer, HalfADegreeOfSelfRotationTurnsTheChildNode)
{
    writeTimedEffect("fx.effect", 1000);
    EffectLayerChild* layer = addChild("fx.effect");
    layer->getKeyFrames()[0]->m_fSelfRotation = 0.5f;
    play();
    parent.update(10);
    const Quaternion turned = layer->getChildNode()->getLocalOrientation();
    // A quaternion holds the half angle: 0.25 degrees is about 0.0043633 rad, so y is about
    // 0.0043633 and w about 0.9999905, turning about the Y axis.
    EXPECT_NEAR(turned.w, std::cos(0.5f * 0.01745329f / 2.0f), 1e-6f);
    EXPECT_NEAR(turned.y, std::sin(0.5f * 0.01745329f / 2.0f), 1e-6f);
    EXPECT_NE(turned.y, 0.0f);
}

TEST_F(EffectChildLayer, NoNodeNoChildAndANewNameWaitsForTheNextPrepare)
{
    writeTimedEffect("fx.effect", 1000);
    writeTimedEffect("other.effect", 1000);
    EffectSystem unplaced("unplaced", false, false);
    // Its effect is given no scene node, so prepare makes no child even though the file exists.
    EffectLayerChild* orphan = childLayer("fx.effect");
    unplaced.addLayer(orphan);
    unplaced.prepare(true);
    EXPECT_EQ(orphan->getChildEffect(), nullptr);

    EffectLayerChild* layer = addChild("fx.effect");
    play();
    // Valid until unprepare destroys the child; after that it must not be read.
    const EffectSystem* before = layer->getChildEffect();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(layer->setPropertyValue("layer_ce_name", "other.effect"));
    parent.update(10);
    // The new name is stored at once, but the running child stays the one made from the old file.
    EXPECT_EQ(layer->getChildEffect(), before);
    EXPECT_EQ(before->getTemplateName(), "fx.effect");
    parent.unprepare();
    EXPECT_EQ(layer->getChildEffect(), nullptr);
    EXPECT_EQ(layer->getChildNode(), nullptr);
    play();
    ASSERT_NE(layer->getChildEffect(), nullptr);
    EXPECT_EQ(layer->getChildEffect()->getTemplateName(), "other.effect");
}

TEST_F(EffectChildLayer, ALoopingChildStartsAgainAfterItStopsAndANonLoopingOneStays)
{
    writeTimedEffect("short.effect", 50);
    EffectLayerChild* looping = addChild("short.effect");
    EffectLayerChild* once = addChild("short.effect");
    once->m_bLoop = false;
    play();
    // The 60 ms step passes the child's 50 ms end; the following step is what lets the looping
    // child start over. The other one must still be stopped after it.
    parent.update(60);
    parent.update(10);
    EXPECT_EQ(looping->getChildEffect()->getState(), EffectSystem::ES_PLAYING);
    EXPECT_EQ(once->getChildEffect()->getState(), EffectSystem::ES_STOPPED);
}

TEST_F(EffectChildLayer, AMissingFileIsWaitedForOnTheStreamThreadAndTheChildMadeWhenItAppears)
{
    startStreamThread();
    EffectLayerChild* layer = addChild("late.effect");
    play();
    EXPECT_EQ(layer->getChildEffect(), nullptr);
    ASSERT_NE(layer->getLoadEvent(), nullptr);
    // Answering events while the file is still absent must not make a child.
    stream->RespondEvents();
    EXPECT_EQ(layer->getChildEffect(), nullptr);

    writeTimedEffect("late.effect", 1000);
    ASSERT_TRUE(answerUntil([layer] { return layer->getChildEffect() != nullptr; }));
    // The layer lets go of its event once the child is made.
    EXPECT_EQ(layer->getLoadEvent(), nullptr);
    EXPECT_EQ(layer->getChildEffect()->getTemplateName(), "late.effect");
}

// In the sanitizer build a touched layer shows as a use after free.
TEST_F(EffectChildLayer, ALayerDestroyedWhileItsEventWaitsLeavesTheEventNothingToTouch)
{
    startStreamThread();
    const std::int32_t counter = EffectLayerChild::getChildCounter();
    {
        EffectSystem doomed("doomed", false, false);
        doomed.setParentSceneNode(&node);
        EffectLayerChild* layer = childLayer("late.effect");
        doomed.addLayer(layer);
        doomed.prepare(true);
        ASSERT_NE(layer->getLoadEvent(), nullptr);
    }
    // The file appears after the layer is gone, so a load that now succeeds has no layer to make a
    // child for.
    writeTimedEffect("late.effect", 1000);
    // Nothing is expected to happen, so there is no condition to wait on; the loop gives the
    // worker at least 50 ms to deliver an answer.
    for (int i = 0; i < 50; ++i)
    {
        stream->RespondEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(EffectLayerChild::getChildCounter(), counter);
    // This is the name the next child would have taken, had one been made.
    EXPECT_EQ(manager->getEffectSystem(childName(counter + 1)), nullptr);
}

// The a and b files nest each other, so the limit must count depth and not merely spot a file
// naming itself.
TEST_F(EffectChildLayer, AFileThatNestsItselfStopsAtEightLevelsWithOneError)
{
    writeNestingEffect("self.effect", "self.effect");
    writeNestingEffect("a.effect", "b.effect");
    writeNestingEffect("b.effect", "a.effect");
    for (const char* file : {"self.effect", "a.effect"})
    {
        SCOPED_TRACE(file);
        const std::size_t errors = LogCapture::countContaining("nests child effects deeper than 8 levels");
        const std::int32_t counter = EffectLayerChild::getChildCounter();
        EffectSystem* top = manager->createEffectSystem(String("top_") + file, file, false);
        ASSERT_NE(top, nullptr);
        top->setParentSceneNode(&node);
        top->prepare(true);
        // The top effect comes straight from the manager and takes no number, so the counter rises
        // by the eight nested ones alone; the ninth is refused with the error.
        EXPECT_EQ(EffectLayerChild::getChildCounter() - counter, EffectLayerChild::kMaxNesting);
        EXPECT_EQ(LogCapture::countContaining("nests child effects deeper than 8 levels") - errors, 1u);
        top->unprepare();
        // Unpreparing the top destroys its first child, which the manager then no longer finds.
        EXPECT_EQ(manager->getEffectSystem(childName(counter + 1)), nullptr);
        manager->destroyEffectSystem(top);
    }
}

// Three child layers of the file itself would make 3 + 9 + ... + 3^8 effects within the eight
// levels. Each child layer of the outermost effect makes at most kMaxNestedEffects, its own
// included, with one error.
TEST_F(EffectChildLayer, AFileThatNestsItselfManyTimesOverMakesAtMostTheNestedEffectsAllowed)
{
    {
        EffectSystem effect("writer", false, false);
        for (int i = 0; i < 3; ++i)
            effect.addLayer(childLayer("fan.effect"));
        writeEffect("fan.effect", effect);
    }
    // The second round must reach the same totals, which shows the allowance starts afresh and is
    // not used up by the first.
    for (const char* name : {"top_fan", "top_fan_again"})
    {
        SCOPED_TRACE(name);
        const std::size_t errors = LogCapture::countContaining("more than 256 nested effects");
        const std::int32_t counter = EffectLayerChild::getChildCounter();
        EffectSystem* top = manager->createEffectSystem(name, "fan.effect", false);
        ASSERT_NE(top, nullptr);
        top->setParentSceneNode(&node);
        top->prepare(true);
        // With the 256 named in the message this is 3 x 256 = 768 effects, where the eight levels
        // alone would allow 9840.
        EXPECT_EQ(EffectLayerChild::getChildCounter() - counter, 3 * EffectLayerChild::kMaxNestedEffects);
        EXPECT_EQ(LogCapture::countContaining("more than 256 nested effects") - errors, 3u);
        top->unprepare();
        manager->destroyEffectSystem(top);
    }
}

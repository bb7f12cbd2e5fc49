/*
 * Compares the pose a blender gets on a calculation thread with the one computed on the main
 * thread, then takes blenders away while the thread still holds their events. The two threads
 * alternate in rounds: after waitForRound the test reads poses and queues passes with
 * frameMoveAsync, and startRound hands the blenders over until the next wait.
 */
#include "tests/engine/animation/BlenderFixtures.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"

#include "tests/support/CalcRounds.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
using namespace BlenderFixtures;

std::unique_ptr<Animation> spineSwing()
{
    // Four keys at 30 fps last about 133 ms, with turns of +40, +50 and -70 degrees from one to
    // the next.
    const glm::vec3 z(0, 0, 1), pivot(0, 1, 0);
    return makeAnimation(30,
                         {frameWith(2, 1, turnKey(0, z, pivot)), frameWith(2, 1, turnKey(40, z, pivot)),
                          frameWith(2, 1, turnKey(90, z, pivot)), frameWith(2, 1, turnKey(20, z, pivot))},
                         2);
}
}

TEST(AnimBlenderCalcThread, APassGivesTheMainThreadPoseAndTheEventIsAddedOnce)
{
    const auto skeleton = twoBoneSkeleton();
    const auto animation = spineSwing();
    // Each blender gets a state of its own, so the two playbacks do not move each other on.
    AnimState mainState = playing(animation.get(), true);
    AnimState calcState = playing(animation.get(), true);
    AnimBlender onMain(skeleton.get());
    AnimBlender onCalc(skeleton.get());
    onMain.setAnimState(&mainState, 0);
    onCalc.setAnimState(&calcState, 0);

    CalcRounds frames;
    onCalc.setCalcThread(&frames.calc());
    for (int frame = 0; frame < 40; ++frame)
    {
        frames.waitForRound();
        // The poses read here come from the round before; in frame 0 no pass has run and there is
        // nothing to compare.
        if (frame > 0)
        {
            for (std::int32_t bone = 0; bone < 2; ++bone)
                for (int i = 0; i < 16; ++i)
                    ASSERT_NEAR(onCalc.getBoneMatrix(bone)->m[i], onMain.getBoneMatrix(bone)->m[i], 1e-5f)
                        << "frame " << frame << " bone " << bone;
        }
        onMain.frameMove(7);
        onCalc.frameMoveAsync(7);
        // The event stays with the thread between rounds, so repeated calls still leave a count of
        // 1.
        ASSERT_EQ(frames.calc().GetEventCount(), 1);
        frames.startRound();
    }
    frames.waitForRound();
}

TEST(AnimBlenderCalcThread, StoppingOrDestroyingWithAPassPendingIsClean)
{
    const auto skeleton = twoBoneSkeleton();
    const auto animation = spineSwing();
    AnimState state = playing(animation.get(), true);
    CalcRounds frames;
    auto stopped = std::make_unique<AnimBlender>(skeleton.get());
    auto destroyed = std::make_unique<AnimBlender>(skeleton.get());
    for (AnimBlender* blender : {stopped.get(), destroyed.get()})
    {
        blender->setCalcThread(&frames.calc());
        blender->setAnimState(&state, 0);
    }
    frames.waitForRound();
    stopped->frameMoveAsync(10);
    destroyed->frameMoveAsync(10);
    EXPECT_EQ(frames.calc().GetEventCount(), 2);
    frames.startRound();
    frames.waitForRound();

    // Both detach between rounds; the next round deletes both events.
    stopped->stopAsync();
    destroyed.reset();
    frames.startRound();
    frames.waitForRound();
    EXPECT_EQ(frames.calc().GetEventCount(), 0);

    // Started again, then the calc thread shuts down first, deleting the event it holds.
    stopped->frameMoveAsync(10);
    EXPECT_EQ(frames.calc().GetEventCount(), 1);
    frames.startRound();
    frames.waitForRound();
    frames.calc().Shutdown();
    EXPECT_EQ(frames.calc().GetEventCount(), 0);
    // The blender goes last, after the shutdown has deleted its event, and must not touch that
    // event any more.
    stopped.reset();
}
}

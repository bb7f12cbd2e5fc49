#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/engine/actor/ActorUpdateTestSupport.h"
#include "tests/support/CalcRounds.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// With the calc thread running the pose goes to it; out of view it stays there, and once the
// actor poses on the main thread again the calc thread's pass is let go.
TEST(ActorUpdateThreads, WithTheCalcThreadTheBlenderIsStartedThereAndTheFrameGoesOn)
{
    ActorWorld world;
    LookingCamera camera;
    CalcRounds rounds;
    ActorObject::SetCalcThread(&rounds.calc());
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    actor->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_FALSE(actor->m_animations.empty());
    AnimState walk(*actor->m_animations.begin());
    walk.setEnable(true);
    walk.setLoop(true);
    actor->GetAnimBlender()->setAnimState(&walk, 0);

    rounds.waitForRound();
    actor->BeginFrame();
    actor->Update(16);
    EXPECT_EQ(rounds.calc().GetEventCount(), 1) << "the blender's pass";
    EXPECT_TRUE(actor->m_bVisibleThisFrame);
    rounds.startRound();
    rounds.waitForRound();

    camera.lookAway();
    actor->BeginFrame();
    actor->Update(16);
    EXPECT_FALSE(actor->m_bVisibleThisFrame);
    rounds.startRound();
    rounds.waitForRound();

    // Back on the main thread the calc thread's pass is let go.
    ActorObject::SetCalcThread(nullptr);
    camera.lookBack();
    actor->BeginFrame();
    actor->Update(16);
    EXPECT_TRUE(actor->m_bVisibleThisFrame);
    rounds.startRound();
    rounds.waitForRound();
    EXPECT_EQ(rounds.calc().GetEventCount(), 0);
    ActorWorld::destroyActor(actor, true);
}
}
}

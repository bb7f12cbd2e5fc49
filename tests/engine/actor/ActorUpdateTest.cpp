/*
 * Steps actors through frames of chosen length and checks what an update does to skill time,
 * slow-downs, scale changes, hit flights, camera pushes, transforms and render lists. The fixture
 * holds the world with its templates, the active camera and the list of actors to destroy. A test
 * takes an actor from it, sets fields or starts an effect, then mostly calls frame(), which begins
 * the frame and updates once. Effects advance by the milliseconds given to that call, so the tests
 * reach a phase by counting frames. BeginFrame, Update or UpdateTransform are called directly
 * where their order or a single step matters.
 */
#include "tests/engine/actor/ActorAttachmentTestSupport.h"
#include "tests/engine/actor/ActorUpdateTestSupport.h"

#include "engine/scene/CameraOffset.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ZEPH
{
namespace
{
// Synchronous actors at the origin in front of the camera; each frame begins as the manager's
// pre-update begins it.
class ActorUpdate : public ::testing::Test
{
protected:
    // The actor is entered in made, so the fixture's destructor destroys it and a test must not do
    // so itself.
    ActorObject* figure()
    {
        ActorObject* actor = ActorWorld::makeActor(true);
        actor->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
        actor->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        made.push_back(actor);
        return actor;
    }
    ActorObject* dressed()
    {
        ActorObject* actor = world.dressed();
        actor->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        made.push_back(actor);
        return actor;
    }
    static void frame(ActorObject* actor, std::uint32_t ms)
    {
        // BeginFrame has to come first: an actor updates once a frame, so a further Update without
        // it counts as part of the frame already done.
        actor->BeginFrame();
        actor->Update(ms);
    }
    // The body runs before the members are destroyed, so the world and the camera still exist
    // while the actors go, the latest made first.
    ~ActorUpdate() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            ActorWorld::destroyActor(*it, true);
    }

    DressWorld world;
    LookingCamera camera;
    std::vector<ActorObject*> made;
};

TEST_F(ActorUpdate, AHiddenActorOnlyRefreshesItsInViewFlags)
{
    ActorObject* actor = figure();
    std::int32_t calls = 0;
    actor->m_updateCallback = [&calls](std::uint32_t) { ++calls; };
    actor->m_bHidden = true;
    frame(actor, 16);
    EXPECT_TRUE(actor->m_bInView);
    EXPECT_FALSE(actor->m_bVisibleThisFrame);
    // -1 is the answer of a skill system that has not been updated yet; an update that passes on
    // no whole millisecond answers 0 instead, as the time scale tests show.
    EXPECT_EQ(actor->GetSkillSystem().GetLastUpdateMs(), -1) << "its skills do not advance";
    EXPECT_EQ(calls, 0);

    // Still hidden, and now out of view: the flag must follow the camera although nothing else
    // runs.
    camera.lookAway();
    frame(actor, 16);
    EXPECT_FALSE(actor->m_bInView);

    actor->m_bHidden = false;
    // Shown but still out of view, the actor's skills advance by the full 16 ms; only the later
    // part of the update is left out.
    frame(actor, 16);
    EXPECT_EQ(actor->GetSkillSystem().GetLastUpdateMs(), 16);
    EXPECT_EQ(calls, 0) << "out of view the update ends before its callback";
    EXPECT_FALSE(actor->m_bVisibleThisFrame);
}

// The child is reached first, as the manager may: its parent runs first and only once.
TEST_F(ActorUpdate, AMergeMemberIsSkippedAndAChildRunsAfterItsParentOnceAFrame)
{
    ActorObject* parent = figure();
    ActorObject* child = figure();
    ASSERT_TRUE(parent->AttachChild(child, {}, {}));
    std::vector<ActorObject*> order;
    for (ActorObject* actor : {parent, child})
        actor->m_updateCallback = [&order, actor](std::uint32_t) { order.push_back(actor); };
    // The parent's frame is begun by hand because frame(child) begins only the child's. The
    // child's update runs the parent's first, and the parent's own Update then finds its work done
    // and adds no second entry.
    parent->BeginFrame();
    frame(child, 16);
    parent->Update(16);
    EXPECT_EQ(order, (std::vector<ActorObject*>{parent, child}));

    ActorObject* member = figure();
    // An index of 0 is already enough to make it a merge member. The update turns back before it
    // marks the actor as updated or touches its skills.
    member->m_nMergeIndex = 0;
    frame(member, 16);
    EXPECT_FALSE(member->m_bUpdatedThisFrame);
    EXPECT_EQ(member->GetSkillSystem().GetLastUpdateMs(), -1);
    parent->DetachChild(child);
}

TEST_F(ActorUpdate, SkillTimeBelowOneMillisecondWaitsForTheNextFrame)
{
    ActorObject* actor = figure();
    actor->SetTimeScale(0.3f, false);
    // Each frame brings 2 * 0.3 = 0.6 ms. 0.6 gives 0; 1.2 gives 1 and keeps 0.2; 0.8 gives 0; 1.4
    // gives 1 and keeps 0.4. The fifth sum is nominally 1.0, right on the boundary, and is
    // expected to count as 0 still. The whole milliseconds add up to 2, the elapsed time checked
    // after the pause.
    const std::int32_t expected[] = {0, 1, 0, 1, 0};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        frame(actor, 2);
        EXPECT_EQ(actor->GetSkillSystem().GetLastUpdateMs(), expected[i]);
    }
    actor->m_bTimePaused = true;
    frame(actor, 2);
    EXPECT_EQ(actor->GetSkillSystem().GetLastUpdateMs(), 0);
    EXPECT_EQ(actor->m_nElapsedMs, 2u) << "a paused clock adds nothing";
}

// The animations run at the actor's time scale, the skills at theirs: a hit-stop (a slowed skill
// clock) neither hands the animations its held time again each frame nor saves up the stopped
// time for when it ends.
TEST_F(ActorUpdate, AStoppedSkillClockHoldsNoTimeForTheAnimationsOrForLater)
{
    ActorObject* actor = figure();
    // The arguments are delay, slow factor, slow time and equalize time, the times in seconds.
    // Factor 0 stops the skill clock, while ten frames of 16 ms use up 0.16 s of the slow second.
    ASSERT_GT(actor->BeginSlowDownWithDelay(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
    for (std::int32_t i = 0; i < 10; ++i)
        frame(actor, 16);
    EXPECT_FLOAT_EQ(actor->m_fSkillTimeScale, 0.0f);
    EXPECT_NEAR(actor->m_fSlowTime, 1.0f - 0.16f, 1e-4f) << "the slow-down counts the frames' own time";
    EXPECT_EQ(actor->GetSkillSystem().GetLastUpdateMs(), 0);

    ActorObject* frozen = figure();
    frozen->SetTimeScale(0.0f, false);
    // These frames are 1.6 s of stopped time. The first frame at scale 1 must pass on its own 16
    // ms and not 1616.
    for (std::int32_t i = 0; i < 100; ++i)
        frame(frozen, 16);
    frozen->SetTimeScale(1.0f, false);
    frame(frozen, 16);
    EXPECT_EQ(frozen->GetSkillSystem().GetLastUpdateMs(), 16) << "the frozen time is not made up at once";
}

TEST_F(ActorUpdate, AHitFlyOfTwoMetresPeaksAtTwoAndEndsOnLanding)
{
    ActorObject* actor = figure();
    ActorTemplateData::HitFly hitFly;
    hitFly.high = 2.0f;
    // The answer is the launch speed: sqrt(2 * 9.8 * 2) = 6.261. The peak comes after 6.261 / 9.8
    // = 0.639 s, hence the first frame of 639 ms.
    EXPECT_NEAR(actor->SetHitFly(hitFly), 6.261f, 1e-3f);
    frame(actor, 639);
    EXPECT_NEAR(actor->GetSceneNode()->getWorldPosition().y, 2.0f, 1e-4f);
    EXPECT_GE(actor->m_fHitFlyTime, 0.0f);
    // At 1239 ms the height is still about 0.24, as landing comes at about 1278 ms. The last frame
    // goes past that, so the height must stop at exactly 0 and the flight time returns to -1, its
    // value when no flight runs.
    frame(actor, 600);
    EXPECT_GT(actor->GetSceneNode()->getWorldPosition().y, 0.0f);
    frame(actor, 100);
    EXPECT_EQ(actor->GetSceneNode()->getWorldPosition().y, 0.0f);
    EXPECT_EQ(actor->m_fHitFlyTime, -1.0f);
}

// The slowed second is made up by the equalize second: two seconds of skill in two seconds.
TEST_F(ActorUpdate, ASlowDownRunsSlowThenFastThenAtItsOwnPace)
{
    ActorObject* actor = figure();
    // The answer is the pace of the catch-up that follows: 1 + (1 - 0.5) * 1.0 / 1.0 = 1.5. An
    // answer of 0 means the request was not taken.
    EXPECT_FLOAT_EQ(actor->BeginSlowDownWithDelay(0.0f, 0.5f, 1.0f, 1.0f), 1.5f);
    EXPECT_EQ(actor->BeginSlowDownWithDelay(0.0f, 0.2f, 1.0f, 1.0f), 0.0f) << "one runs already";
    struct Phase
    {
        std::int32_t frames;
        float skillTimeScale;
    };
    // Each phase is read at its last frame: 0.5 s lies within the slow second, 1.5 s within the
    // equalize second, and 2.5 s after both.
    for (const Phase& phase : {Phase{5, 0.5f}, Phase{10, 1.5f}, Phase{10, 1.0f}})
    {
        SCOPED_TRACE(phase.frames);
        for (std::int32_t i = 0; i < phase.frames; ++i)
            frame(actor, 100);
        EXPECT_FLOAT_EQ(actor->m_fSkillTimeScale, phase.skillTimeScale);
    }
    // 1.0 s * 0.5 + 1.0 s * 1.5 + 0.5 s * 1.0 gives 2500 ms, the same as the real time passed. The
    // tolerance is the length of one frame, since a phase change may fall a frame early or late.
    EXPECT_NEAR(static_cast<double>(actor->GetSkillSystem().GetTotalUpdateMs()), 2500.0, 100.0);
    EXPECT_EQ(actor->m_fSlowFactor, 1.0f);
}

// Its factor divides by the equalize time.
TEST_F(ActorUpdate, ASlowDownWithoutAnEqualizeTimeIsIgnored)
{
    ActorObject* actor = figure();
    // NaN fails every ordered comparison, so a guard written as "equalize <= 0" would let it
    // through. A refused call answers 0 and leaves the factor and the slow time as they were.
    for (const float equalize : {0.0f, -1.0f, std::nanf("")})
    {
        SCOPED_TRACE(equalize);
        EXPECT_EQ(actor->BeginSlowDownWithDelay(0.0f, 0.5f, 1.0f, equalize), 0.0f);
        EXPECT_EQ(actor->m_fSlowFactor, 1.0f);
        EXPECT_EQ(actor->m_fSlowTime, 0.0f);
    }
}

// Values from templates that used to divide by zero or never count down: each ends finite, and
// the actor takes the next change afterwards.
TEST_F(ActorUpdate, ZeroAndEdgeTimedValuesEndFiniteAndLeaveRoomForTheNext)
{
    struct Case
    {
        const char* label;
        float slowFactor, slowTime, scaleDuration, endScale;
    } cases[] = {
        {"slow factor exactly 1", 1.0f, 0.5f, 0.2f, 2.0f},
        {"scale change of no duration", 0.5f, 0.5f, 0.0f, 2.0f},
        {"scale change of a negative duration", 0.5f, 0.5f, -1.0f, 0.5f},
        {"scale change of a duration that is no number", 0.5f, 0.5f, std::nanf(""), 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ActorObject* actor = figure();
        // Slow time and equalize time make 0.5 + 0.5 = 1.0 s, and the longest scale change is 0.2
        // s, so the 12 frames of 100 ms below outlast them all.
        ASSERT_GT(actor->BeginSlowDownWithDelay(0.0f, c.slowFactor, c.slowTime, 0.5f), 0.0f);
        ActorTemplateData::ActorScale scale;
        scale.durationTime = c.scaleDuration;
        scale.endScale = c.endScale;
        actor->BeginScaleChange(scale);
        EXPECT_TRUE(std::isfinite(actor->m_fScaleChangeRate));
        for (std::int32_t i = 0; i < 12; ++i)
        {
            frame(actor, 100);
            // Checked in each frame, since a value that is not finite midway could be hidden by
            // the end scale written later.
            ASSERT_TRUE(std::isfinite(actor->m_scale.x)) << "frame " << i;
            ASSERT_TRUE(std::isfinite(actor->m_fSkillTimeScale)) << "frame " << i;
        }
        EXPECT_FALSE(actor->m_bScaleChanging);
        EXPECT_FLOAT_EQ(actor->m_scale.x, c.endScale);
        EXPECT_EQ(actor->m_fSlowTime, 0.0f);
        EXPECT_EQ(actor->m_fEqualizeTime, 0.0f);
        EXPECT_FLOAT_EQ(actor->m_fSkillTimeScale, 1.0f);
        EXPECT_GT(actor->BeginSlowDownWithDelay(0.0f, 0.5f, 0.5f, 0.5f), 0.0f) << "a later slow-down is taken";
    }
}

// Close 0.1 s (its half in steps), hold 0.1 s, away 0.1 s, then back by the close steps for the
// return time (half the close time) and whatever is left at once; one step a frame.
TEST_F(ActorUpdate, ACameraPushStepsThroughItsPhasesIn33MillisecondSteps)
{
    ActorObject* actor = figure();
    ActorTemplateData::CameraPush push;
    push.closeTime = 0.1f;
    push.farawayTime = 0.1f;
    push.durationTime = 0.3f;
    push.scale = 1.0f;
    actor->BeginCameraPush(push);
    // The step sizes are read back from the actor, so the table below fixes the pattern of the
    // moves and not their size.
    const float close = actor->m_fCameraPushCloseStep;
    const float away = actor->m_fCameraPushFarawayStep;
    ASSERT_GT(close, 0.0f);
    // Two close steps, four frames of hold, four steps away and one close step leave the offset at
    // 3 * close - 4 * away. The last entry takes exactly that back, so the moves add up to 0.
    const std::vector<float> moves = {close, close, 0, 0, 0, 0, -away, -away, -away, -away, close,
                                      -(3 * close - 4 * away)};
    CameraOffset& offset = camera.camera().getOffset(1);
    for (std::size_t i = 0; i < moves.size(); ++i)
    {
        SCOPED_TRACE(i);
        const float before = offset.totalTranslation.x;
        frame(actor, 33);
        EXPECT_NEAR(offset.totalTranslation.x - before, moves[i], 1e-6f);
        EXPECT_EQ(offset.totalTranslation.y, 0.0f);
    }
    EXPECT_NEAR(offset.totalTranslation.x, 0.0f, 1e-6f);
    EXPECT_GT(actor->m_fCameraPushTime, 0.0f);
    // The push is still running after its last move; it takes one more frame to clear its time and
    // the offset.
    frame(actor, 33);
    EXPECT_EQ(actor->m_fCameraPushTime, 0.0f);
    EXPECT_EQ(offset.totalTranslation.x, 0.0f) << "the push channel is reset";

    // A long frame still makes one step: the rest of its time waits.
    actor->BeginCameraPush(push);
    frame(actor, 100);
    EXPECT_NEAR(offset.totalTranslation.x, close, 1e-6f);
    // 0.100 - 0.033 = 0.067 s is carried over.
    EXPECT_NEAR(actor->m_fCameraPushStepTime, 0.067f, 1e-6f);
}

TEST_F(ActorUpdate, AMirroredActorTurnsItsNodeButNotItsShadow)
{
    ActorObject* actor = dressed();
    actor->m_pShadowNode = new SceneNode();
    actor->SetActorScale(Vector3(2.0f, 1.0f, 1.0f));
    actor->SetMirror(true);
    actor->SetShadowHeight(0.25f);
    actor->SetPosition(Vector3(3.0f, 1.0f, 4.0f));
    // The setters only record values; this call passes them to the nodes. In x the actor's 2 times
    // the dress's 2 gives 4, which the mirror negates; y and z are 1 * 2 = 2.
    actor->UpdateTransform();
    // The dress's Originalscale is 2.
    EXPECT_EQ(actor->GetSceneNode()->getLocalScaling(), Vector3(-4.0f, 2.0f, 2.0f));
    // The shadow node gets the same scale without the mirror's sign. It follows the actor in x and
    // z, but its height is the one given to SetShadowHeight.
    EXPECT_EQ(actor->m_pShadowNode->getLocalScaling(), Vector3(4.0f, 2.0f, 2.0f));
    EXPECT_EQ(actor->m_pShadowNode->getWorldPosition(), Vector3(3.0f, 0.25f, 4.0f));

    actor->SetMirror(false);
    actor->UpdateTransform();
    EXPECT_EQ(actor->GetSceneNode()->getLocalScaling(), Vector3(4.0f, 2.0f, 2.0f));
}

TEST_F(ActorUpdate, ASetterOfAnUnchangedValueMarksNothing)
{
    ActorObject* actor = figure();
    // Clears the marks left by making and placing the actor, so that a mark seen below can only
    // come from the setters that follow.
    actor->UpdateTransform();
    actor->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    actor->SetOrientation(Quaternion());
    actor->SetActorScale(Vector3(1.0f, 1.0f, 1.0f));
    actor->SetShadowHeight(0.0f);
    EXPECT_FALSE(actor->m_bPositionDirty);
    EXPECT_FALSE(actor->m_bOrientationDirty);
    EXPECT_FALSE(actor->m_bScaleDirty);
    // The effective scale is worked out inside the setter, 1 * 2 = 2, without waiting for
    // UpdateTransform.
    actor->SetTemplateScale(Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(actor->m_bScaleDirty);
    EXPECT_EQ(actor->m_effectiveScale, Vector3(2.0f, 2.0f, 2.0f));
}

// In view the skin is posed with the camera and listed; out of view it keeps its last pose.
TEST_F(ActorUpdate, OutOfViewNothingIsSkinnedOrListed)
{
    ActorObject* actor = dressed();
    ASSERT_FALSE(actor->m_skinnedEntities.empty());
    SkinedEntity* skin = *actor->m_skinnedEntities.begin();
    frame(actor, 16);
    EXPECT_TRUE(actor->m_bVisibleThisFrame);
    EXPECT_EQ(actor->m_renderLists.skins.size(), actor->m_skinnedEntities.size());
    EXPECT_FALSE(actor->m_renderLists.staticMeshes.empty());
    EXPECT_TRUE(skin->getViewProjMatrix().equals(camera.camera().getViewProjectionMatrix()));
    // Emptied by hand, so that entries of the visible frame cannot be mistaken for something the
    // next frame listed.
    actor->m_renderLists = ActorFrameRenderLists();

    camera.lookAway();
    frame(actor, 16);
    EXPECT_FALSE(actor->m_bVisibleThisFrame);
    EXPECT_TRUE(actor->m_renderLists.skins.empty());
    EXPECT_TRUE(actor->m_renderLists.staticMeshes.empty());
    // Turning the camera changed its matrix, so the two differ as long as the skin still holds the
    // one from the frame before.
    EXPECT_FALSE(skin->getViewProjMatrix().equals(camera.camera().getViewProjectionMatrix()));

    actor->m_bForceAnimate = true;
    frame(actor, 16);
    EXPECT_TRUE(actor->m_bVisibleThisFrame) << "a forced actor animates out of view";
    EXPECT_TRUE(skin->getViewProjMatrix().equals(camera.camera().getViewProjectionMatrix()));
}

// A part freed after the frame's update waits for the next update, while the frame may still draw it.
TEST_F(ActorUpdate, ABodyPartFreedAfterTheUpdateGoesAtTheNextUpdate)
{
    ActorObject* actor = dressed();
    // With deferral on, replacing hair_01 by hair_02 keeps the old part in m_bodyPartList instead
    // of freeing it at once. The flag sits on the shared manager and is therefore put back at the
    // end.
    ActorManager::Instance()->m_bDeferUnload = true;
    ASSERT_TRUE(actor->AttachSlave("hair", "hair_02", 0));
    ASSERT_EQ(actor->m_bodyPartList.size(), 1u);
    EXPECT_EQ(actor->m_bodyPartList[0]->templatePart->SlaveName, "hair_01");
    frame(actor, 16);
    EXPECT_TRUE(actor->m_bodyPartList.empty());
    ActorManager::Instance()->m_bDeferUnload = false;
}

TEST_F(ActorUpdate, StopSkillEmptiesTheAttackListAndWaitsForPreparation)
{
    ActorObject* actor = figure();
    // The entry with a null actor is kept and counted like the other one.
    const ActorObject::Attack_Event_Info events[] = {{1, nullptr}, {0, actor}};
    actor->SetAttackEvents(events, 2);
    EXPECT_EQ(actor->m_attackEvents.size(), 2u);
    actor->StopSkill(false, 0);
    EXPECT_TRUE(actor->m_attackEvents.empty());

    ActorObject* loading = ActorWorld::makeActor(false);
    // Not made through figure(), so it has to be entered for the destructor here. It is never
    // prepared, so StopSkill cannot act yet and is stored as one delayed process.
    made.push_back(loading);
    loading->StopSkill(true, 2);
    EXPECT_EQ(loading->m_delayedProcesses.size(), 1u);
}
}
}

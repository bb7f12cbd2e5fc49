/*
 * Checks how a key frame places its layer over time, and how controllers, mode texts and copies
 * behave around it. The timed cases fill a RecordingLayer's key frames, call restart, then advance
 * 1 ms less than a round number, because activation takes 1 ms of its own, and read the result off
 * the layer's fields. The stub controllers report through a last time, a scale or a shared log,
 * which shows which of them ran and in what order. The later cases need no layer and work on a key
 * frame, a particle controller set or the manager's cloning directly.
 */
#include "engine/effect/EffectKeyFrame.h"

#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/SimpleSpline.h"
#include "tests/engine/effect/EffectTestKinds.h"
#include "tests/engine/math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZEPH;
using MathTest::near;
using MathTest::sameRotation;

namespace
{
// Two key frames; the first in the given mode for 1000 ms, from the origin toward the second.
struct TwoKeyFrames
{
    // Both key frames are filled before restart, because activating the first one already runs a
    // step on their values. The first keeps its default placement, so what is set on the second is
    // the whole distance to travel; only the scale starts at 1 rather than 0. A duration of 0
    // gives a first key frame that never ends.
    explicit TwoKeyFrames(std::int32_t mode, std::int32_t duration = 1000)
    {
        first = addKeyFrame(layer, mode, 0, duration);
        first->m_colour = Color(0, 0, 0, 0);
        second = addKeyFrame(layer, EffectKeyFrame::IM_CONTROLLER, 0, 1000);
        second->m_vPosition = {4, 8, -4};
        second->m_colour = Color(1, 1, 1, 1);
        second->m_fScale = 3.0f;
        second->m_fSelfRotation = 40.0f;
        second->m_qOrientation = Quaternion::fromAxisAngle(Vector3::UNIT_Y, 1.5707964f);
        layer.restart();
    }

    RecordingLayer layer;
    // Both key frames belong to the layer's timeline; these pointers just reach them, and nothing
    // here deletes them.
    EffectKeyFrame* first;
    EffectKeyFrame* second;
};
}

TEST(EffectKeyFrame, SlerpAtAQuarterIsAQuarterOfTheWayToTheNextKeyFrame)
{
    TwoKeyFrames frames(EffectKeyFrame::IM_SLERP);
    // The activation's own 1 ms makes 250.
    frames.layer.update(249);
    // At 250 of 1000 ms the fraction is 0.25: position (4, 8, -4) gives (1, 2, -1), scale 1 + (3 -
    // 1) x 0.25 gives 1.5, self-rotation 40 gives 10, and the turn of 1.5707964 rad gives
    // 0.3926991.
    EXPECT_TRUE(near(frames.layer.m_vPosition, {1, 2, -1}));
    EXPECT_FLOAT_EQ(frames.layer.m_colour.r, 0.25f);
    EXPECT_FLOAT_EQ(frames.layer.m_colour.a, 0.25f);
    EXPECT_FLOAT_EQ(frames.layer.m_fScale, 1.5f);
    EXPECT_FLOAT_EQ(frames.layer.m_fSelfRotation, 10.0f);
    EXPECT_TRUE(sameRotation(frames.layer.m_qOrientation, Quaternion::fromAxisAngle(Vector3::UNIT_Y, 0.3926991f)));
}

TEST(EffectKeyFrame, SlerpWithoutANextKeyFrameKeepsTheSavedValuesAndRunsOnlyNonMovers)
{
    RecordingLayer layer;
    EffectKeyFrame* only = addKeyFrame(layer, EffectKeyFrame::IM_SLERP, 0, 1000);
    only->m_vPosition = {2, 3, 4};
    auto* mover = new StubController(1, true);
    auto* scaler = new StubController(2, false);
    only->addController(mover);
    only->addController(scaler);
    layer.restart();
    layer.update(499);
    EXPECT_TRUE(near(layer.m_vPosition, {2, 3, 4}));
    // A lastTime of -1 means the stub was not run. The scale starts at 1 and reads 1.5 after 499 +
    // 1 = 500 ms, so the other controller did run.
    EXPECT_EQ(mover->lastTime, -1);
    EXPECT_FLOAT_EQ(layer.m_fScale, 1.5f);
}

// With a duration of 0 there is no end to measure a fraction against, so however much time passes
// the layer stays at the start: the origin for slerp, the first path point for spline.
TEST(EffectKeyFrame, ANeverEndingKeyFrameInterpolatesFromItsStart)
{
    for (std::int32_t mode : {EffectKeyFrame::IM_SLERP, EffectKeyFrame::IM_SPLINE})
    {
        SCOPED_TRACE(mode);
        TwoKeyFrames frames(mode, 0);
        const Vector3 path[] = {{1, 1, 1}, {9, 9, 9}};
        frames.first->setSplinePoints(path, 2);
        // The constructor restarted the layer before the path existed, so it is restarted for the
        // spline case to begin on the new points.
        frames.layer.restart();
        EXPECT_EQ(frames.first->update(5000), 0);
        EXPECT_TRUE(near(frames.layer.m_vPosition, mode == EffectKeyFrame::IM_SLERP ? Vector3::ZERO : path[0]));
    }
}

TEST(EffectKeyFrame, SplineWithTurnAlongPathFacesAlongThePath)
{
    RecordingLayer layer;
    EffectKeyFrame* keyFrame = addKeyFrame(layer, EffectKeyFrame::IM_SPLINE, 0, 1000);
    keyFrame->m_bTurnAlongPath = true;
    const Vector3 path[] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    keyFrame->setSplinePoints(path, 3);
    layer.restart();
    // The direction is already set by the activation step, before any update call.
    EXPECT_TRUE(near(layer.m_vDirection, Vector3::UNIT_X));

    layer.update(499);
    // 499 + 1 = 500 of 1000 ms is half way, which on three evenly spaced points is the middle one.
    // The orientation must then carry the layer's +Z axis onto the path's +X direction.
    EXPECT_TRUE(near(layer.m_vPosition, {5, 0, 0}));
    EXPECT_TRUE(near(layer.m_vDirection, Vector3::UNIT_X));
    EXPECT_TRUE(near(layer.m_qOrientation * Vector3::UNIT_Z, Vector3::UNIT_X));
}

TEST(EffectKeyFrame, AParentLayerOverwritesThePlacementInControllerModeOnly)
{
    // Declared outside the loop so that it outlives each child that points to it.
    RecordingLayer parent;
    parent.m_vPosition = {7, 7, 7};
    parent.m_vDirection = Vector3::UNIT_Y;
    parent.m_fSelfRotation = 30.0f;
    struct Case
    {
        std::int32_t mode;
        Vector3 position;
        // False in both rows, for different reasons: in controller mode the placement comes from
        // the parent, and slerp mode leaves out controllers that move the layer.
        bool moverRuns;
    };
    // Slerp mode toward a second key frame at the origin stays at the origin.
    const Case cases[] = {
        {EffectKeyFrame::IM_CONTROLLER, {7, 7, 7}, false},
        {EffectKeyFrame::IM_SLERP, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        RecordingLayer child;
        child.setParentLayer(&parent);
        EffectKeyFrame* keyFrame = addKeyFrame(child, c.mode, 0, 1000);
        // Gives slerp mode a target. It keeps the default origin, so interpolating toward it
        // leaves the child where it began.
        addKeyFrame(child, EffectKeyFrame::IM_CONTROLLER, 0, 1000);
        auto* mover = new StubController(1, true);
        auto* scaler = new StubController(2, false);
        keyFrame->addController(mover);
        keyFrame->addController(scaler);
        child.restart();
        child.update(99);
        EXPECT_TRUE(near(child.m_vPosition, c.position));
        EXPECT_EQ(mover->lastTime != -1, c.moverRuns);
        // The scaler runs in both modes, at 99 + 1 = 100 ms; a parent layer holds back placement,
        // not the other controllers.
        EXPECT_EQ(scaler->lastTime, 100);
        EXPECT_EQ(child.m_fSelfRotation == 30.0f, c.mode == EffectKeyFrame::IM_CONTROLLER);
    }
}

// Keys 7, 2, 7 must read back as 2, 7, 7 with the two sevens in the order they were added, so the
// ordered insert has to be stable.
TEST(EffectKeyFrame, ControllersRunByOrderKeyThenByInsertion)
{
    EffectKeyFrame keyFrame;
    keyFrame.addController(new StubController(7, false, nullptr, "first 7"));
    keyFrame.addController(new StubController(2, false, nullptr, "2"));
    keyFrame.addController(new StubController(7, false, nullptr, "second 7"));
    std::vector<std::string> order;
    for (const EffectController* controller : keyFrame.getControllers())
        order.push_back(static_cast<const StubController*>(controller)->tag());
    EXPECT_EQ(order, (std::vector<std::string>{"2", "first 7", "second 7"}));
}

TEST(EffectKeyFrame, InterpolationModeTexts)
{
    struct Case
    {
        const char* text;
        std::int32_t mode;
        const char* readBack;
    };
    const Case cases[] = {
        {"Spline", EffectKeyFrame::IM_SPLINE, "Spline"}, {"Slerp", EffectKeyFrame::IM_SLERP, "Slerp"},
        {"Controller", EffectKeyFrame::IM_CONTROLLER, "Controller"}, {"slerp", EffectKeyFrame::IM_CONTROLLER, "Controller"},
        {"", EffectKeyFrame::IM_CONTROLLER, "Controller"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EffectKeyFrame keyFrame;
        // Starts from slerp so that an unknown text has to change the mode to controller actively;
        // leaving the old value in place would fail the "slerp" and empty rows. Matching is
        // case-sensitive, and an unknown text still returns true.
        keyFrame.m_nMode = EffectKeyFrame::IM_SLERP;
        EXPECT_TRUE(keyFrame.setPropertyValue("keyframe_slerpmode", c.text));
        EXPECT_EQ(keyFrame.m_nMode, c.mode);
        String text;
        EXPECT_TRUE(keyFrame.getPropertyValue("keyframe_slerpmode", text));
        EXPECT_EQ(text, c.readBack);
    }
    EffectKeyFrame unknown;
    // A mode number outside the known ones reads back as "Controller", the same fallback that
    // unknown texts get.
    unknown.m_nMode = 9;
    String text;
    unknown.getPropertyValue("keyframe_slerpmode", text);
    EXPECT_EQ(text, "Controller");
}

TEST(EffectParticleControllerSet, DrivesParticlesByAgeAndFindsTheRendererController)
{
    // Declared before the set, so it is destroyed after the controllers that hold its address.
    std::vector<std::string> log;
    EffectParticleControllerSet set;
    auto* plain = new StubController(1, false, &log, "plain");
    auto* renderer = new StubController(5, false, &log, "renderer");
    // The renderer controller is found by its category, not by its order key or its place in the
    // set.
    renderer->setCategory(EffectController::kRendererCategory);
    set.addController(plain);
    set.addController(renderer);
    EXPECT_EQ(set.getRendererController(), renderer);

    EffectParticle particle;
    particle.m_nAge = 640;
    set.controlParticle(&particle, nullptr, nullptr);
    // The particle's age of 640 is the time its controllers are given, and the stub writes that
    // into the scale.
    EXPECT_FLOAT_EQ(particle.m_fScale, 640.0f);
    set.controlParticle(nullptr, nullptr, nullptr);
    set.resetControllers();
    // Four entries, not six: the call with a null particle reached no controller.
    EXPECT_EQ(log, (std::vector<std::string>{"plain:particle", "renderer:particle", "plain:reset", "renderer:reset"}));

    EffectParticleControllerSet noRenderer;
    EXPECT_EQ(noRenderer.getRendererController(), nullptr);
}

TEST(EffectSystemManager, CopiesOfKeyFramesAndSetsTakeWhatTheyShould)
{
    EffectKeyFrame source;
    source.m_vPosition = {1, 2, 3};
    source.m_nDuration = 77;
    source.m_nMode = EffectKeyFrame::IM_SPLINE;
    source.setPropertyValue("keyframe_yaw", "12");
    const Vector3 path[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    source.setSplinePoints(path, 3);

    // A clone belongs to the caller, who gives it back through destroyElement.
    EffectKeyFrame* copy = EffectSystemManager::cloneKeyFrame(&source);
    EXPECT_EQ(copy->m_vPosition, source.m_vPosition);
    EXPECT_EQ(copy->m_nDuration, 77);
    EXPECT_EQ(copy->m_nMode, EffectKeyFrame::IM_SPLINE);
    String yaw;
    copy->getPropertyValue("keyframe_yaw", yaw);
    EXPECT_EQ(yaw, "12");
    EXPECT_EQ(copy->getSpline()->interpolate(0.3f), source.getSpline()->interpolate(0.3f));
    EffectSystemManager::destroyElement(copy);

    // A set keeps only the controllers and the path.
    EffectParticleControllerSet set;
    set.m_nDuration = 55;
    set.setSplinePoints(path, 3);
    EffectParticleControllerSet* setCopy = EffectSystemManager::cloneParticleControllerSet(&set);
    // The duration of 55 is not carried over; the copy reads 2000, while the path's three points
    // are.
    EXPECT_EQ(setCopy->m_nDuration, 2000);
    EXPECT_EQ(setCopy->getSpline()->getPointCount(), 3u);
    EffectSystemManager::destroyElement(setCopy);

    // Null in gives null out for each kind of clone, and destroyElement must accept null too.
    EXPECT_EQ(EffectSystemManager::cloneKeyFrame(nullptr), nullptr);
    EXPECT_EQ(EffectSystemManager::cloneParticleControllerSet(nullptr), nullptr);
    EXPECT_EQ(EffectSystemManager::cloneMaterial(nullptr), nullptr);
    EXPECT_EQ(EffectSystemManager::cloneController(nullptr), nullptr);
    EffectSystemManager::destroyElement(nullptr);
}

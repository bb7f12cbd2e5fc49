/*
 * Drives CameraMain through its two shakes, the stepped displacement shake and the rotation shake,
 * and through the rules for when a setter or a new shake is refused. A shake is added, time is fed
 * in by the Process methods, and update() then brings the pushed offsets into the position the
 * tests read. The displacement shake runs in fixed steps of 0.033 seconds out of an accumulator,
 * so many numbers here are chosen by how many such steps fit in a frame.
 */
#include "engine/scene/CameraMain.h"

#include "tests/engine/scene/SceneTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ZEPH::Camera;
using ZEPH::CameraMain;
using ZEPH::Vector3;
using SceneTest::nearVector;

namespace
{
// At the origin looking down -z: direction -z, up +y, right +x.
void placeAtOrigin(CameraMain& camera)
{
    // The update comes last, so that a test starts with the new pose already in the view and no
    // rebuild left over.
    camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
    camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
    camera.resetOffset(1);
    camera.update();
}

TEST(CameraMain, AtSixtyFramesASecondItStepsEverySecondFrame)
{
    CameraMain camera(Camera::Perspective, false);
    placeAtOrigin(camera);
    // One frame gives 0.0167, below the step of 0.033; two give 0.0333, so one step runs and
    // 0.0003 stays. This surplus grows by 0.0003 a pair and would need about 49 pairs to make an
    // odd frame step, far beyond the 20 frames here.
    camera.AddCameraShake(0.0f, 1.0f, 1.0f, 3, 3);
    int stepFrames = 0;
    for (int frame = 1; frame <= 20; ++frame)
    {
        // Without a step the accumulator can only grow by the frame time, so a smaller value
        // afterwards shows that a step was taken off.
        const float before = camera.getStepAccumulator();
        camera.ProcessMainCameraShake(1.0f / 60.0f);
        const bool stepped = camera.getStepAccumulator() < before;
        EXPECT_EQ(stepped, frame % 2 == 0) << frame;
        stepFrames += stepped;
    }
    EXPECT_EQ(stepFrames, 10);
}

TEST(CameraMain, ALongFrameRunsThirtyOneStepsAndKeepsTheRest)
{
    CameraMain camera(Camera::Perspective, false);
    camera.AddCameraShake(0.0f, 1.0f, 10.0f, 1, 1);
    // About 60 steps would fit into 2 seconds, but one call stops after 31. They use up 1.023
    // seconds and 0.977 remain in the accumulator. The duration of 10 keeps the shake from ending
    // first.
    camera.ProcessMainCameraShake(2.0f);
    EXPECT_NEAR(camera.getStepAccumulator(), 2.0f - 31 * 0.033f, 1e-4f);
}

TEST(CameraMain, ACycleEndsWhereItStartedAtAnyFrameRate)
{
    // From one step a frame to several: a low frame rate runs a few steps in one call.
    for (const float frame : {0.02f, 0.1f, 0.25f})
    {
        SCOPED_TRACE(frame);
        CameraMain camera(Camera::Perspective, false);
        placeAtOrigin(camera);
        // Type 4 pushes along the view, up and right together, so the return to the start is
        // tested on three axes at once.
        camera.AddCameraShake(0.0f, 5.0f, 1.0f, 2, 4);
        bool moved = false;
        // The limit of 400 calls ends the loop if the shake never goes idle; the state check below
        // then fails instead of the test hanging.
        for (int call = 0; call < 400 && camera.getShakeState() == CameraMain::ShakeRunning; ++call)
        {
            camera.ProcessMainCameraShake(frame);
            camera.update();
            // Guards against an empty success: a shake that never moved the camera would also end
            // at the origin.
            moved = moved || camera.getPosition().length() > 1e-3f;
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(camera.getShakeState(), CameraMain::ShakeIdle);
        EXPECT_TRUE(nearVector(camera.getPosition(), Vector3(0.0f, 0.0f, 0.0f), 1e-5f)) << camera.getPosition().x;
    }
}

TEST(CameraMain, ShakeTypesMoveAlongTheirAxes)
{
    // Displacement of the first step in world axes: -z is the view, +y up, +x right.
    struct Case
    {
        std::uint16_t type;
        bool alongView, alongUp, alongRight;
        // Set where the push goes against the view, towards +z.
        bool backwards;
    };
    // Types 1 to 3 use one axis each and 4 uses all three. 0 and 5 lie on either side of that
    // range and share one behaviour, a backward push along the view.
    const Case cases[] = {
        {1, true, false, false, false}, {2, false, true, false, false}, {3, false, false, true, false},
        {4, true, true, true, false},   {0, true, false, false, true},  {5, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CameraMain camera(Camera::Perspective, false);
        placeAtOrigin(camera);
        // A frame time whose sine and cosine are far from zero.
        const float dt = 0.0335f;
        // The frame time of 0.0335 is just over one step of 0.033 and well under two, so exactly
        // one step is measured.
        camera.AddCameraShake(0.0f, 1.0f, 1.0f, 1, c.type);
        camera.ProcessMainCameraShake(dt);
        camera.update();
        const Vector3 p = camera.getPosition();
        EXPECT_EQ(std::fabs(p.z) > 1e-6f, c.alongView);
        EXPECT_EQ(std::fabs(p.y) > 1e-6f, c.alongUp);
        EXPECT_EQ(std::fabs(p.x) > 1e-6f, c.alongRight);
        if (c.backwards)
        {
            // The fixed 0.3 fraction of the step amplitude, against the view direction.
            const float step = 1.0f * (0.1f / Camera::getActiveCamera()->getFov());
            EXPECT_NEAR(p.z, 0.3f * step, 1e-5f);
        }
    }
}

TEST(CameraMain, RotationShakeFractionsAndSignFlip)
{
    CameraMain camera(Camera::Perspective, false);
    // The angle is held as a fraction of 360, so 360 is stored as 1.
    camera.addCameraRotationShake(Vector3(360.0f, 0.0f, 0.0f), 0.5f, 3, 1.0f);
    EXPECT_TRUE(nearVector(camera.getRotationAngles(), Vector3(1.0f, 0.0f, 0.0f), 1e-6f));
    // Each call adds 0.125 / 0.5 = 0.25 of the angle. The fourth call reaches the duration of 0.5:
    // it adds nothing and flips the sign, so the fifth goes back from 0.75 to 0.5.
    const float expectedTotals[] = {0.25f, 0.5f, 0.75f, 0.75f, 0.5f};
    for (float expected : expectedTotals)
    {
        camera.ProcessCameraRotationShake(0.125f);
        EXPECT_NEAR(camera.getOffset(2).totalRotation.x, expected, 1e-6f);
    }
    EXPECT_NEAR(camera.getRotationAngles().x, -1.0f, 1e-6f);
}

TEST(CameraMain, RotationShakeEndResetsRecordThree)
{
    CameraMain camera(Camera::Perspective, false);
    // A call of 0.1 covers the whole duration, so each one ends a swing. The counter is at -1
    // after two calls, and the third call turns that into 0 and clears the record.
    camera.addCameraRotationShake(Vector3(36.0f, 0.0f, 0.0f), 0.1f, 1, 1.0f);
    camera.ProcessCameraRotationShake(0.1f);
    camera.ProcessCameraRotationShake(0.1f);
    EXPECT_EQ(camera.getRotationRepeat(), -1);
    camera.ProcessCameraRotationShake(0.1f);
    EXPECT_EQ(camera.getRotationRepeat(), 0);
    // getOffset counts from zero, so index 2 is the third record.
    EXPECT_EQ(camera.getOffset(2).totalRotation, Vector3(0.0f, 0.0f, 0.0f));
}

TEST(CameraMain, LockedStateRefusesSettersButNotOffsetsOrLookAt)
{
    CameraMain camera(Camera::Perspective, false);
    placeAtOrigin(camera);
    camera.setShakeState(CameraMain::AnimationLocked);
    camera.setPosition(Vector3(5.0f, 5.0f, 5.0f));
    camera.setDirection(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.getPosition(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.getDirection(), Vector3(0.0f, 0.0f, -1.0f));
    // With index 0 the offset reaches the position at once, without an update and despite the
    // lock.
    camera.setPositionOffset(Vector3(1.0f, 2.0f, 3.0f), 0);
    EXPECT_EQ(camera.getPosition(), Vector3(1.0f, 2.0f, 3.0f));
    camera.lookAt(Vector3(1.0f, 2.0f, 10.0f));
    EXPECT_TRUE(nearVector(camera.getDirection(), Vector3(0.0f, 0.0f, 1.0f)));
    // Index 1 replaces the direction; adding to the previous (0, 0, 1) would have given (0, 1, 1).
    // Index 3 below goes to the third record instead and is marked there as pending.
    camera.setDirectionOffset(Vector3(0.0f, 1.0f, 0.0f), 1);
    EXPECT_EQ(camera.getDirection(), Vector3(0.0f, 1.0f, 0.0f));
    camera.setDirectionOffset(Vector3(0.5f, 0.0f, 0.0f), 3);
    EXPECT_TRUE(camera.getOffset(2).rotationPending);
}

TEST(CameraMain, SetPositionReappliesTheAccumulatedDisplacement)
{
    CameraMain camera(Camera::Perspective, false);
    placeAtOrigin(camera);
    // Two along the view, one along right.
    camera.setPositionOffset(Vector3(2.0f, 0.0f, 1.0f), 1);
    camera.update();
    EXPECT_TRUE(nearVector(camera.getPosition(), Vector3(1.0f, 0.0f, -2.0f)));
    // The new position is a base to which the displacement of (1, 0, -2) is added again, so x
    // becomes 11 and not 10.
    camera.setPosition(Vector3(10.0f, 0.0f, 0.0f));
    camera.update();
    EXPECT_TRUE(nearVector(camera.getPosition(), Vector3(11.0f, 0.0f, -2.0f)));
}

// An endless delay would keep the shake running unseen for ever, and with it every camera
// animation and later shake refused.
TEST(CameraMain, AShakeWhoseDelayIsNoFiniteNumberIsRefused)
{
    for (const float delay : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(delay);
        CameraMain camera(Camera::Perspective, false);
        camera.AddCameraShake(delay, 1.0f, 0.5f, 1, 1);
        EXPECT_EQ(camera.getShakeState(), CameraMain::ShakeIdle);
        // The same camera is used again to show that the refused request left nothing behind that
        // blocks a valid one.
        camera.AddCameraShake(0.0f, 1.0f, 0.5f, 1, 1);
        EXPECT_EQ(camera.getShakeState(), CameraMain::ShakeRunning);
    }
}

TEST(CameraMain, ShakeAcceptance)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float duration;
        bool accepted;
    };
    const Case cases[] = {
        {"positive", 0.5f, true}, {"zero", 0.0f, false}, {"negative", -1.0f, false},
        {"NaN", nan, false},      {"infinite", inf, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CameraMain camera(Camera::Perspective, false);
        camera.AddCameraShake(0.0f, 1.0f, c.duration, 1, 1);
        // Both kinds of shake must agree on the duration: the first shows acceptance by its state,
        // the second by taking over the repeat count of 2.
        EXPECT_EQ(camera.getShakeState() == CameraMain::ShakeRunning, c.accepted);
        camera.addCameraRotationShake(Vector3(10.0f, 0.0f, 0.0f), c.duration, 2, 1.0f);
        EXPECT_EQ(camera.getRotationRepeat() == 2, c.accepted);
        placeAtOrigin(camera);
        // The frames run for the refused durations too, since a zero or NaN that slipped through
        // would show up in the pose. Checking the length covers the three components, as one that
        // is not finite makes the length so.
        for (int frame = 0; frame < 10; ++frame)
        {
            camera.ProcessMainCameraShake(0.05f);
            camera.ProcessCameraRotationShake(0.05f);
            camera.update();
        }
        EXPECT_TRUE(std::isfinite(camera.getPosition().length()));
        EXPECT_TRUE(std::isfinite(camera.getDirection().length()));
    }
}

TEST(CameraMain, ASecondShakeWaitsForTheStop)
{
    CameraMain camera(Camera::Perspective, false);
    camera.AddCameraShake(0.0f, 1.0f, 1.0f, 1, 1);
    // The request made during a running shake is dropped, not queued: the duration stays 1, and
    // after the stop the state is idle.
    camera.AddCameraShake(0.0f, 1.0f, 2.0f, 1, 1);
    EXPECT_EQ(camera.getDuration(), 1.0f);
    camera.StopCameraShake();
    EXPECT_EQ(camera.getShakeState(), CameraMain::ShakeIdle);
    camera.AddCameraShake(0.0f, 1.0f, 2.0f, 1, 1);
    EXPECT_EQ(camera.getDuration(), 2.0f);
}

TEST(CameraMain, AShakeStoppedInALongFrameLeavesNothingForTheNext)
{
    CameraMain camera(Camera::Perspective, false);
    placeAtOrigin(camera);
    // A frame of 1 second holds 30 steps, below the limit of 31, while the cycle lasts just 0.3
    // seconds. So the stop falls in the middle of the step loop.
    camera.AddCameraShake(0.0f, 5.0f, 0.3f, 1, 4);
    // The whole cycle and the stop within one frame; steps after the stop would leave pushed
    // offsets that the next shake then undoes.
    camera.ProcessMainCameraShake(1.0f);
    camera.update();
    EXPECT_EQ(camera.getShakeState(), CameraMain::ShakeIdle);
    // Taken after the first shake, so that the comparison at the end measures the second shake
    // alone.
    const Vector3 start = camera.getPosition();
    camera.AddCameraShake(0.0f, 5.0f, 0.5f, 1, 4);
    for (int frame = 0; frame < 200 && camera.getShakeState() == CameraMain::ShakeRunning; ++frame)
    {
        camera.ProcessMainCameraShake(0.02f);
        camera.update();
    }
    EXPECT_TRUE(nearVector(camera.getPosition(), start, 1e-4f));
}
}

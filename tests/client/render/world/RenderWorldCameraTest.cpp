/*
 * Drives a RenderWorldCamera through single calls and compares the viewer's angles, the scene
 * camera or the returned matrix with numbers worked out by hand. updateMouseLook turns the viewer,
 * updatePerTick advances the field of view multiplier, and setupCameraTransform and orientCamera
 * place the camera from the viewer, the view mode and the settings. The camera keeps state between
 * calls, such as the last mouse sample and a running push, so a test either makes a fresh camera
 * for each case or relies on the order of its frames.
 */
#include "client/render/world/RenderWorldCamera.h"

#include "client/world/PersonViews.h"
#include "engine/config/GlobalProperty.h"
#include "engine/root/Root.h"
#include "client/entity/PlayerControl.h"
#include "tests/client/render/world/CameraFixture.h"

#include <cmath>
#include <cstdint>

namespace QuadronTest
{
namespace
{
using QUADRON::RenderWorldCamera;
using ZEPH::Vector3;

constexpr float DegToRad = 0.01745329f;

TEST_F(CameraFixture, TheFirstFrameAfterFocusOnlyTakesTheMouseSample)
{
    gameSettings().mouseLookFocus = true;
    gameSettings().beginMouseMove(100.0f, 100.0f);
    // Without an earlier sample there is no movement to measure, so this call stores (100, 100)
    // and leaves the yaw at 0.
    worldCamera().updateMouseLook();
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), 0.0f);
    EXPECT_EQ(worldCamera().getPrevMouseSample(), ZEPH::Vector2(100.0f, 100.0f));

    // Losing the focus forgets the sample: the mouse moved meanwhile turns nothing.
    gameSettings().mouseLookFocus = false;
    worldCamera().updateMouseLook();
    EXPECT_EQ(worldCamera().getPrevMouseSample().x, RenderWorldCamera::NoMouseSample);
    gameSettings().mouseLookFocus = true;
    gameSettings().beginMouseMove(300.0f, 50.0f);
    // The sample is taken anew here. Measured from the old (100, 100), the move would be 200
    // pixels in x and -50 in y.
    worldCamera().updateMouseLook();
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), 0.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerPitch(), 0.0f);
    EXPECT_EQ(worldCamera().getFollowWait(), gameSettings().getCameraHorizontalFollowWaitTime());
}

TEST_F(CameraFixture, TenPixelsAtSensitivityHalfTurnTheViewerByThreeDegrees)
{
    struct Case
    {
        float moveX;
        float moveY;
        bool invert;
        float yaw;
        float pitch;
    };
    // At sensitivity 0.5 a pixel is worth 0.3 degrees, so 10 pixels give 3; inverting flips the
    // sign of the pitch.
    const Case cases[] = {
        {10.0f, 0.0f, false, 3.0f, 0.0f},
        {0.0f, 10.0f, false, 0.0f, 3.0f},
        {0.0f, 10.0f, true, 0.0f, -3.0f},
    };
    gameSettings().mouseLookFocus = true;
    gameSettings().cameraSensitive = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.moveX << ", " << c.moveY << (c.invert ? " inverted" : ""));
        placeViewer(Vector3(0.5f, RowY, 0.5f), 0.0f, 0.0f);
        gameSettings().invertMouse = c.invert;
        // A new camera has no sample, so the first update stores one and the second turns. A
        // shared camera would keep (110, 100) from the first case and begin the second with a move
        // of -10.
        RenderWorldCamera fresh(*quadron);
        gameSettings().beginMouseMove(100.0f, 100.0f);
        fresh.updateMouseLook();
        gameSettings().beginMouseMove(100.0f + c.moveX, 100.0f + c.moveY);
        fresh.updateMouseLook();
        EXPECT_NEAR(quadron->getViewerYaw(), c.yaw, 1e-5f);
        EXPECT_NEAR(quadron->getViewerPitch(), c.pitch, 1e-5f);
    }
}

// The horizontal follow turns by the sideways input, the follow speed and the frame's
// milliseconds; a follow speed stored as text reads as 0 and is logged once, not every frame.
TEST_F(CameraFixture, TheHorizontalFollowTurnsByTheSidewaysInputAndAStringSpeedReadsZero)
{
    struct Case
    {
        const char* name;
        bool speedAsText;
        float yaw;
    };
    // 0.15 * -0.7 * 16 is a turn of -1.68 degrees for one frame of 16 ms.
    const Case cases[] = {
        {"float speed", false, 0.15f * -0.7f * 16.0f},
        {"text speed", true, 0.0f},
    };
    std::int64_t nowUs = 0;
    ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
    // The clock stands still at nowUs, so the result does not vary with the speed of the machine.
    root->setMicrosecondClock([&nowUs] { return nowUs; });
    root->frameMove(16);
    QUADRON::PlayerControl* control = playerControl();
    control->setMove(0.0f, 1.0f);
    gameSettings().setHorizontalFollow(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZEPH::GlobalProperty* properties = ZEPH::Singleton<ZEPH::GlobalProperty>::replace(!c.speedAsText);
        if (c.speedAsText)
            properties->setStringProperty("HorizontalFollowSpeed", "fast");
        // The log may already hold such lines, so the check below compares with this count: four
        // updates add one line in the text case and none in the other.
        const std::size_t logged = LogCapture::countContaining("get property HorizontalFollowSpeed failed");
        placeViewer(Vector3(0.5f, RowY, 0.5f), 0.0f, 0.0f);
        RenderWorldCamera fresh(*quadron);
        fresh.updateMouseLook();
        EXPECT_NEAR(quadron->getViewerYaw(), c.yaw, 1e-4f);
        for (int frame = 0; frame < 3; ++frame)
            fresh.updateMouseLook();
        EXPECT_EQ(LogCapture::countContaining("get property HorizontalFollowSpeed failed"),
                  logged + (c.speedAsText ? 1u : 0u));
    }
    // The clock's lambda refers to the local nowUs, so the root has to go before this function
    // returns.
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(CameraFixture, TheFieldOfViewFollowsTheSettingTheMultiplierAndLiquid)
{
    // Before the first tick the multiplier is 0: the camera falls back to 70 degrees.
    worldCamera().setupCameraTransform(0.02f, 0.0f);
    EXPECT_FLOAT_EQ(camera->getFov(), 70.0f * 3.14159265f / 180.0f);

    // 40 ticks bring the multiplier from 0 to 1, so the cases below see unscaled angles.
    for (int tick = 0; tick < 40; ++tick)
        worldCamera().updatePerTick();
    EXPECT_FLOAT_EQ(worldCamera().getFovMultiplier(), 1.0f);
    defineBlock(LiquidBlock, "{canSwim = true}");
    setBlock({0, 10, 5}, LiquidBlock);
    struct Case
    {
        float fovSetting;
        Vector3 eye;
        bool useSettings;
        float fov;
    };
    // A setting of 0.5 gives 60 degrees; without the settings 0.9 is ignored and 70 is used. An
    // eye in the liquid cell, z 5 to 6, narrows either by 60 / 70: 60 becomes 51.43 and 70 becomes
    // 60.
    const Case cases[] = {
        {0.5f, Vector3(0.5f, RowY, 0.5f), true, 60.0f},
        {0.5f, Vector3(0.5f, RowY, 5.5f), true, 51.428574f},
        {0.9f, Vector3(0.5f, RowY, 0.5f), false, 70.0f},
        {0.9f, Vector3(0.5f, RowY, 5.5f), false, 60.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fovSetting << " at z " << c.eye.z << (c.useSettings ? "" : " plain"));
        gameSettings().fovSetting = c.fovSetting;
        placeViewer(c.eye, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(worldCamera().getFovModifier(1.0f, c.useSettings), c.fov);
    }
}

TEST_F(CameraFixture, TheHurtRollTiltsTheUpVectorBySinOfXToTheFourthTimesMinus14Degrees)
{
    QUADRON::EntityClient* entity = addEntity(Vector3(0.5f, RowY, 0.5f));
    quadron->setViewEntity(entity);
    entity->prop.hurtTime = 10;
    entity->hurtUntilTick = quadron->world->getTickCount() + 5;
    // 5 of the 10 hurt ticks are left, so x is 0.5 and its fourth power 0.0625; the roll comes to
    // about -2.73 degrees.
    const float roll = std::sin(0.0625f * 3.14159265f) * -14.0f * DegToRad;
    for (const bool effect : {true, false})
    {
        SCOPED_TRACE(effect);
        gameSettings().hurtCemaraEffect = effect;
        worldCamera().setupCameraTransform(0.02f, 0.0f);
        const Vector3& up = camera->getUp();
        // The roll about the view axis turns the up vector toward +x for a negative angle.
        EXPECT_NEAR(std::atan2(up.x, up.y), effect ? -roll : 0.0f, 1e-5f);
    }
}

TEST_F(CameraFixture, APushAgainstItsTargetEndsAtOnceAndARunningOneReturnsToIdle)
{
    // The target is +2 but the first speed is negative and leads away from it, so the call clears
    // the push instead of starting it.
    worldCamera().setCameraPullAndPush(2.0f, -0.01f, 0.01f, 100.0f, true, true);
    EXPECT_EQ(worldCamera().getPullAndPush().state, 0);
    EXPECT_EQ(worldCamera().getPullAndPush().targetOffset, 0.0f);
    EXPECT_EQ(worldCamera().getPullAndPush().inSpeed, 0.0f);

    gameSettings().setViewMode(QUADRON::PersonViews::Behind);
    // Keeps obstacles from shortening the distance that the frames below measure.
    gameSettings().viewModeConfig.current().enableCollisionDetect = false;
    quadron->viewerTo.distance = quadron->viewerFrom.distance = 2.0f;
    worldCamera().setCameraPullAndPush(1.0f, 0.01f, 0.01f, 100.0f, true, true);
    struct Frame
    {
        float distance;
        std::int32_t state;
    };
    // 50 ms frames: pushing half the way, at the target and holding, pulling back, done.
    const Frame frames[] = {{2.5f, 1}, {3.0f, 2}, {2.5f, 3}, {2.0f, 0}};
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(f.distance);
        ZEPH::Matrix4 view;
        worldCamera().orientCamera(0.05f, 1.0f, view);
        EXPECT_NEAR(worldCamera().getCameraOffset().length(), f.distance, 1e-5f);
        EXPECT_EQ(worldCamera().getPullAndPush().state, f.state);
    }
}

// A quarter of the walk period sways the bob sideways by half the range and rolls it by three
// times the angle; a bobbing value of about 0 switches the bobbing off.
TEST_F(CameraFixture, TheWalkBobbingSwaysAndRollsByThePhaseOfTheWalkedDistance)
{
    QUADRON::EntityClient* entity = addEntity(Vector3(0.5f, RowY, 0.5f));
    QUADRON::PlayerControl* control = playerControl();
    control->attach(entity);
    // The fraction 0.5 passed below lies halfway between 0.4 and 0.6 and gives a distance of 0.5;
    // the sine of half pi is 1 and its cosine 0. Equal bob amounts keep the strength at 1.
    control->m_prevDistanceWalked = 0.4f;
    control->m_distanceWalked = 0.6f;
    control->m_prevBobAmount = 1.0f;
    control->m_bobAmount = 1.0f;
    struct Case
    {
        float range;
        float swayX;
        float rollDegrees;
    };
    // The range scales the sway but not the roll: 2 doubles 0.5 to 1 and leaves 3 degrees. At
    // 0.00005 the roll would therefore still be 3 if the bobbing were not skipped.
    const Case cases[] = {{1.0f, 0.5f, 3.0f}, {2.0f, 1.0f, 3.0f}, {0.00005f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.range);
        entity->config->walkBobbingRange = c.range;
        ZEPH::Matrix4 bob;
        worldCamera().setupViewBobbing(0.5f, bob);
        EXPECT_NEAR(bob.getTranslation().x, c.swayX, 1e-5f);
        EXPECT_NEAR(bob.getTranslation().y, 0.0f, 1e-5f) << "cos of the quarter period is 0";
        // The roll about z turns the x axis up; the later turns about x leave its y alone.
        EXPECT_NEAR(std::asin(bob.m[1]), c.rollDegrees * DegToRad, 1e-5f);
    }
}

// The view's camera position offset turns with the viewer's yaw; the focus point keeps it
// unturned.
TEST_F(CameraFixture, TheCameraPositionOffsetTurnsWithTheViewerYaw)
{
    gameSettings().viewModeConfig.current().offset = Vector3(1.0f, 0.5f, 0.0f);
    struct Case
    {
        float yaw;
        Vector3 position;
    };
    // At yaw 90 the offset (1, 0.5, 0) becomes (0, 0.5, 1), at 180 it becomes (-1, 0.5, 0); the
    // height is untouched.
    const Case cases[] = {
        {0.0f, Vector3(1.5f, RowY + 0.5f, 0.5f)},
        {90.0f, Vector3(0.5f, RowY + 0.5f, 1.5f)},
        {180.0f, Vector3(-0.5f, RowY + 0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw);
        placeViewer(Vector3(0.5f, RowY, 0.5f), c.yaw, 0.0f);
        worldCamera().setupCameraTransform(0.02f, 1.0f);
        EXPECT_NEAR((camera->getPosition() - c.position).length(), 0.0f, 1e-5f);
        // Read without a camera object, so the value is the one left by the setupCameraTransform
        // just above.
        EXPECT_NEAR((RenderWorldCamera::getCameraFocusPoint() - Vector3(1.5f, RowY + 0.5f, 0.5f)).length(), 0.0f, 1e-5f);
    }
}

TEST_F(CameraFixture, TheFrontViewSitsInFrontTurnedBy180Degrees)
{
    // With yaw and pitch both off zero, the order of the matrix product at the end matters.
    placeViewer(Vector3(0.5f, RowY, 0.5f), 40.0f, 30.0f);
    gameSettings().viewModeConfig.mode(QUADRON::PersonViews::Behind).enableCollisionDetect = false;
    gameSettings().viewModeConfig.mode(QUADRON::PersonViews::Front).enableCollisionDetect = false;
    gameSettings().setViewMode(QUADRON::PersonViews::Behind);
    ZEPH::Matrix4 behindView;
    worldCamera().orientCamera(0.02f, 1.0f, behindView);
    // Copied at once, as the next orientCamera overwrites the offset.
    const Vector3 behind = worldCamera().getCameraOffset();
    gameSettings().setViewMode(QUADRON::PersonViews::Front);
    ZEPH::Matrix4 frontView;
    worldCamera().orientCamera(0.02f, 1.0f, frontView);
    const Vector3 front = worldCamera().getCameraOffset();

    const Vector3 look = quadron->getViewerLook(1.0f);
    EXPECT_NEAR(front.dot(look), 2.0f, 1e-4f) << "the viewer's distance ahead";
    EXPECT_NEAR(behind.dot(look), -2.0f, 1e-4f);
    ZEPH::Matrix4 turned;
    turned.rotateY(180.0f * DegToRad);
    EXPECT_TRUE(frontView.equals(turned * behindView));
}
}
}

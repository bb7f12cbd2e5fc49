/*
 * Drives a Brain with scripted virtual cameras and checks what reaches the engine camera and the
 * recorded world link. A camera becomes live once it has a Body and no other is live; update then
 * moves its state, or a mix of two states during a blend, into the engine camera. Creating,
 * destroying and blending change the live name and the current state, partly at once and partly in
 * the next update, and the tests pin down which.
 */
#include "client/cinemachine/Brain.h"

#include "client/cinemachine/VirtualCamera.h"
#include "engine/scene/Camera.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"
#include "tests/engine/log/MessageRecorder.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using CinemachineTest::near;

// Gives each test a fresh brain and an active engine camera at (0, 10, 0) looking along +X, a pose
// that the scripted positions differ from, so a moved camera shows.
class BrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engineCamera.setPosition({0.0f, 10.0f, 0.0f});
        engineCamera.setDirection({1.0f, 0.0f, 0.0f});
        engineCamera.update();
        engineCamera.setActive();
        // The brain owns the link, while the link only refers to the record, which the test can go
        // on reading and changing.
        brain.setWorldLink(std::make_unique<CinemachineTest::RecordingWorldLink>(record));
    }

    // A camera whose Body holds the kind of the table.
    std::shared_ptr<Cinemachine::VirtualCamera> withBody(const char* name, const std::string& table)
    {
        std::shared_ptr<Cinemachine::VirtualCamera> camera = brain.createVirtualCamera(name);
        // Setting the Body is what makes a camera usable: one made by createVirtualCamera alone is
        // passed over when a live one is sought.
        camera->setMutator(Cinemachine::Body, Cinemachine::VirtualCamera::createMutator(scripts.table(table)));
        return camera;
    }

    // Members are destroyed in reverse order, so the brain and its link go first, while the record
    // and the Lua state still exist. Keep the brain last.
    CinemachineTest::ScriptTables scripts;
    ZEPH::Camera engineCamera{ZEPH::Camera::Perspective, false};
    CinemachineTest::RecordingWorldLink::Record record;
    Cinemachine::Brain brain;
};
}

TEST_F(BrainTest, ALockedPositionDrivesTheEngineCameraFromTheNextUpdate)
{
    const std::shared_ptr<Cinemachine::VirtualCamera> camera =
        withBody("main", "{type = 'HardLockToPosition', position = {1, 2, 3}}");
    EXPECT_EQ(brain.getLiveCameraName(), "main");
    EXPECT_TRUE(near(camera->m_state.forward(), {1.0f, 0.0f, 0.0f}));  // the engine camera's view
    EXPECT_EQ(camera->m_state.fov, engineCamera.getFov());
    // Becoming live does not move the engine camera; that waits for update.
    EXPECT_EQ(engineCamera.getPosition(), (ZEPH::Vector3{0.0f, 10.0f, 0.0f}));

    camera->m_state.positionCorrection = {0.0f, 0.5f, 0.0f};
    camera->m_state.farClip = 300.0f;
    // The correction is added to the locked position: 2 + 0.5 gives y 2.5, and the viewer receives
    // the same corrected point.
    brain.update(0.1f);
    const ZEPH::Vector3 position{1.0f, 2.5f, 3.0f};
    EXPECT_EQ(engineCamera.getPosition(), position);
    EXPECT_TRUE(near(engineCamera.getDirection(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near(engineCamera.getUp(), {0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(engineCamera.getFarClip(), 300.0f);
    ASSERT_EQ(record.viewerPositions.size(), 1u);
    EXPECT_EQ(record.viewerPositions[0], position);
    ASSERT_EQ(record.viewerLookAts.size(), 1u);
    // The look-at point is one unit ahead of the viewer along the view direction.
    EXPECT_TRUE(near(record.viewerLookAts[0], position + ZEPH::Vector3{1.0f, 0.0f, 0.0f}));

    brain.enable(false);
    // Without the correction an enabled brain would move the camera down to y 2, so the unchanged
    // position shows that the disabled one writes nothing.
    camera->m_state.positionCorrection = {0.0f, 0.0f, 0.0f};
    brain.update(0.1f);
    EXPECT_EQ(engineCamera.getPosition(), position);
}

TEST_F(BrainTest, APoseThatIsNotFiniteLeavesTheEngineCameraAndTheViewerWhereTheyAre)
{
    ZEPH::MessageRecorder recorder;
    // In Lua 0/0 is NaN and math.huge is infinity, so two of the three components are unusable
    // while y is an ordinary number.
    const std::shared_ptr<Cinemachine::VirtualCamera> camera =
        withBody("main", "{type = 'HardLockToPosition', position = {0/0, 2, math.huge}}");
    brain.update(0.1f);
    // The second bad frame is there to show that the error is not repeated for each frame.
    brain.update(0.1f);
    EXPECT_EQ(engineCamera.getPosition(), (ZEPH::Vector3{0.0f, 10.0f, 0.0f}));
    EXPECT_TRUE(near(engineCamera.getDirection(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(record.viewerPositions.empty());
    EXPECT_TRUE(record.viewerLookAts.empty());
    // One error for the run of such frames.
    const std::vector<Platform::LogMessage> messages = recorder.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "CinemachineBrain: the pose of 'main' is not finite, the engine camera stays where it is");

    // A finite pose, however far, drives the camera again.
    camera->setMutator(Cinemachine::Body, Cinemachine::VirtualCamera::createMutator(scripts.table(
                                              "{type = 'HardLockToPosition', position = {1e38, 2, -1e38}}")));
    // 1e38 fits in a float but its square does not, so a finiteness test on the squared length
    // would reject this pose; the components have to be tested one by one.
    brain.update(0.1f);
    EXPECT_EQ(engineCamera.getPosition(), (ZEPH::Vector3{1e38f, 2.0f, -1e38f}));
    EXPECT_EQ(record.viewerPositions.size(), 1u);
}

TEST_F(BrainTest, ABlendMixesTheStatesByElapsedTimeAndEndsWithTheTargetLive)
{
    withBody("from", "{type = 'HardLockToPosition', position = {1.5, -2, 3}}");
    withBody("to", "{type = 'HardLockToPosition', position = {-4.25, 6, 10.5}}");
    // The first camera with a Body is live, so this blend runs from "from" to "to" over one
    // second.
    brain.blendTo("to", 1.0f);
    // a + (b - a) t in Python for t = 0.25, 0.5, 0.75.
    const ZEPH::Vector3 expected[] = {{0.0625f, 0.0f, 4.875f}, {-1.375f, 2.0f, 6.75f}, {-2.8125f, 4.0f, 8.625f}};
    for (const ZEPH::Vector3& position : expected)
    {
        brain.update(0.25f);
        EXPECT_TRUE(near(engineCamera.getPosition(), position, 1e-5f));
        // The start keeps the live name during the whole blend, even at three quarters of the way.
        EXPECT_EQ(brain.getLiveCameraName(), "from");
    }
    // The fourth quarter brings the elapsed time to the full second. From here the current state
    // is the target's own object and no longer a mix, which is why the position is compared
    // exactly.
    brain.update(0.25f);
    EXPECT_EQ(brain.getLiveCameraName(), "to");
    EXPECT_EQ(engineCamera.getPosition(), (ZEPH::Vector3{-4.25f, 6.0f, 10.5f}));
    EXPECT_EQ(brain.getCurrentState(), &brain.getVirtualCamera("to")->m_state);
}

TEST_F(BrainTest, BlendToTheLiveOrAnUnknownNameCancelsAndZeroSwitchesAtOnce)
{
    const std::shared_ptr<Cinemachine::VirtualCamera> from = withBody("from", "{type = 'HardLockToPosition'}");
    withBody("to", "{type = 'HardLockToPosition', position = {8, 0, 0}}");
    // Both names must end the running blend the same way: one is the live camera itself, the other
    // belongs to no camera.
    for (const char* cancelling : {"from", "nowhere"})
    {
        SCOPED_TRACE(cancelling);
        brain.blendTo("to", 1.0f);
        brain.update(0.25f);
        // While blending, the current state is a separate mixed one, so its address differs from
        // that of the start camera's state.
        EXPECT_NE(brain.getCurrentState(), &from->m_state);
        brain.blendTo(cancelling, 1.0f);
        // The cancellation takes effect inside blendTo, before any update.
        EXPECT_EQ(brain.getCurrentState(), &from->m_state);
        brain.update(0.25f);
        EXPECT_EQ(engineCamera.getPosition(), (ZEPH::Vector3{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(brain.getLiveCameraName(), "from");
    }
    // With a duration of zero no update is needed for the switch.
    brain.blendTo("to", 0.0f);
    EXPECT_EQ(brain.getLiveCameraName(), "to");
}

TEST_F(BrainTest, AZoomRaisesOneDistanceEventInTheNextFrameOnlyWithAWorld)
{
    CinemachineTest::FixedInstance target;
    target.position = {0.0f, 0.0f, 5.0f};
    const std::shared_ptr<Cinemachine::VirtualCamera> camera =
        withBody("orbit", "{type = 'FocusRound', distance = 100, distanceRange = {0, 1000}}");
    camera->followId = target.getInstanceID();
    // The factor is limited before use: 100 * (1 - 0.99) = 1. Unlimited, -5 would give 100 * (1 -
    // 5) = -400, a distance below zero.
    brain.zoom(-5.0f);  // applied as -0.99: 100 becomes 1
    EXPECT_TRUE(record.events.empty());
    brain.update(0.1f);
    // The zoom is reported by the first update alone; this second one must add no event.
    brain.update(0.1f);
    ASSERT_EQ(record.events.size(), 1u);
    EXPECT_EQ(record.events[0].first, "changeCameraDistance");
    EXPECT_NEAR(record.events[0].second, 1.0f, 1e-5f);
    EXPECT_TRUE(near(engineCamera.getPosition(), target.position + ZEPH::Vector3{0.0f, 0.0f, 1.0f}));

    // An update without a world uses up the pending report. It is dropped and not kept, so the
    // world's return in the next frame raises nothing.
    record.world = false;
    brain.zoom(0.5f);
    brain.update(0.1f);
    record.world = true;
    brain.update(0.1f);
    EXPECT_EQ(record.events.size(), 1u);

    // A blended state measures from the origin.
    withBody("still", "{type = 'HardLockToPosition', position = {0, 3, 4}}");
    brain.blendTo("still", 1.0f);
    // A zoom by zero changes no distance but still asks for an event, which here reports the
    // length of the blended raw position.
    brain.zoom(0.0f);
    brain.update(0.5f);
    ASSERT_EQ(record.events.size(), 2u);
    EXPECT_NEAR(record.events[1].second, brain.getCurrentState()->rawPosition.length(), 1e-5f);
}

TEST_F(BrainTest, DestroyingTheLiveCameraMakesTheFirstUsableOneLiveOrNone)
{
    withBody("live", "{type = 'HardLockToPosition'}");
    brain.createVirtualCamera("idle");
    withBody("ready", "{type = 'HardLockToPosition'}");
    brain.destroyVirtualCamera("idle");
    EXPECT_EQ(brain.getLiveCameraName(), "live");
    // The idle camera is made again before the live one goes, so the brain has to skip a camera
    // without a Body to reach "ready".
    brain.createVirtualCamera("idle");
    brain.destroyVirtualCamera("live");
    EXPECT_EQ(brain.getLiveCameraName(), "ready");
    brain.destroyVirtualCamera("ready");
    EXPECT_EQ(brain.getLiveCameraName(), "");
    EXPECT_EQ(brain.getCurrentState(), nullptr);
    // Destroying a camera that is not live, while none is, must remove it from the lookup too.
    brain.destroyVirtualCamera("idle");
    EXPECT_EQ(brain.getVirtualCamera("idle"), nullptr);

    // With none live a blend switches at once; a blend whose start went ends with its target.
    withBody("first", "{type = 'HardLockToPosition'}");
    withBody("second", "{type = 'HardLockToPosition', position = {0, 1, 0}}");
    EXPECT_EQ(brain.getLiveCameraName(), "first");
    brain.blendTo("second", 1.0f);
    brain.destroyVirtualCamera("first");
    EXPECT_EQ(brain.getLiveCameraName(), "second");  // the only usable one
    brain.destroyVirtualCamera("second");
    withBody("third", "{type = 'HardLockToPosition'}");
    EXPECT_EQ(brain.getLiveCameraName(), "third");
    withBody("fourth", "{type = 'HardLockToPosition', position = {0, 2, 0}}");
    brain.blendTo("fourth", 1.0f);
    // Without its Body the target is no longer usable, so destroying the start leaves no live
    // camera. The blend itself stays pending and makes "fourth" live in the next update, before
    // its second has passed.
    brain.getVirtualCamera("fourth")->setMutator(Cinemachine::Body, nullptr);
    brain.destroyVirtualCamera("third");
    EXPECT_EQ(brain.getLiveCameraName(), "");
    brain.update(0.25f);
    EXPECT_EQ(brain.getLiveCameraName(), "fourth");
}

TEST_F(BrainTest, DestroyingTheBlendTargetEndsTheBlendWithTheStartLive)
{
    withBody("from", "{type = 'HardLockToPosition', position = {1, 0, 0}}");
    withBody("to", "{type = 'HardLockToPosition', position = {9, 0, 0}}");
    brain.blendTo("to", 1.0f);
    brain.update(0.25f);
    brain.destroyVirtualCamera("to");
    // The start's own state is current again at once, without an update.
    EXPECT_EQ(brain.getCurrentState(), &brain.getVirtualCamera("from")->m_state);
    // A full second would have completed the blend, so staying at x 1 shows that nothing of it is
    // left.
    brain.update(1.0f);
    EXPECT_EQ(brain.getLiveCameraName(), "from");
    EXPECT_EQ(engineCamera.getPosition(), (ZEPH::Vector3{1.0f, 0.0f, 0.0f}));

    // A camera made again under the name is another one, which a blend reaches.
    withBody("to", "{type = 'HardLockToPosition', position = {5, 0, 0}}");
    brain.blendTo("to", 0.0f);
    EXPECT_EQ(brain.getLiveCameraName(), "to");
    brain.update(0.25f);
    EXPECT_EQ(engineCamera.getPosition(), (ZEPH::Vector3{5.0f, 0.0f, 0.0f}));
}

TEST_F(BrainTest, CreatingAnExistingNameRereadsTheEngineCamera)
{
    const std::shared_ptr<Cinemachine::VirtualCamera> camera = brain.createVirtualCamera("main");
    // Values unlike the engine camera's, so that the second creation shows which fields it reads
    // again (raw position, raw orientation, near clip) and which it keeps (the position
    // correction).
    camera->m_state.rawPosition = {5.0f, 5.0f, 5.0f};
    camera->m_state.positionCorrection = {1.0f, 0.0f, 0.0f};
    camera->m_state.nearClip = 2.0f;
    engineCamera.setDirection({0.0f, 0.0f, 1.0f});
    engineCamera.update();
    // The existing object is returned, so pointers held elsewhere stay valid.
    EXPECT_EQ(brain.createVirtualCamera("main"), camera);
    EXPECT_EQ(camera->m_state.rawPosition, engineCamera.getPosition());
    EXPECT_EQ(camera->m_state.nearClip, engineCamera.getNearClip());
    // A camera looks along its local -Z, so turning that axis by the orientation must give the
    // engine camera's direction.
    EXPECT_TRUE(near(camera->m_state.rawOrientation * ZEPH::Vector3{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(camera->m_state.positionCorrection, (ZEPH::Vector3{1.0f, 0.0f, 0.0f}));

    // An unknown target name must be harmless to the call.
    brain.stateCopy("main", "nowhere");
    brain.createVirtualCamera("copy");
    brain.stateCopy("main", "copy");
    EXPECT_EQ(brain.getVirtualCamera("copy")->m_state.positionCorrection, camera->m_state.positionCorrection);
}

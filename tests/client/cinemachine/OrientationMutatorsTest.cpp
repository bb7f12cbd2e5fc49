/*
 * Runs the Aim mutators on one camera and checks the orientation they write into its state. The
 * brain is a singleton that must exist before the camera is made, and its world link supplies the
 * game settings from which the POV mutator takes mouse and sensitivity. Each test sets an Aim from
 * a Lua table, places the target or moves the mouse, and calls mutate directly, so no engine
 * camera is involved.
 */
#include "client/cinemachine/Brain.h"
#include "client/cinemachine/VirtualCamera.h"
#include "logic/world/GameSettings.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"

#include <cmath>

namespace
{
using CinemachineTest::near;
using CinemachineTest::sameRotation;
using ZEPH::Quaternion;
using ZEPH::Vector3;

// A quarter turn about y. It takes +Z to +X but -Z to -X, so an instance facing along its +Z looks
// to +X under it, while a camera, which looks along -Z, looks to -X.
const Quaternion TurnedToX{std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), 0.0f};

// A brain whose world link hands the mutators the test's game settings.
class OrientationMutators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first, as the lines below reach the brain through Instance().
        ZEPH::Singleton<Cinemachine::Brain>::create();
        Cinemachine::Brain::Instance()->setWorldLink(std::make_unique<CinemachineTest::RecordingWorldLink>(record));
        record.settings = &settings;
        camera = Cinemachine::Brain::Instance()->createVirtualCamera("main");
        // The target serves both as the point to look at and as the one to follow, so one fixture
        // suits mutators that use either id.
        camera->lookAtId = target.getInstanceID();
        camera->followId = target.getInstanceID();
    }
    // The brain goes before the fixture's members, so the record and settings that its link points
    // to are still there.
    void TearDown() override { ZEPH::Singleton<Cinemachine::Brain>::destroy(); }

    void aim(const std::string& table)
    {
        camera->setMutator(Cinemachine::Aim, Cinemachine::VirtualCamera::createMutator(scripts.table(table)));
        ASSERT_NE(camera->getMutator(Cinemachine::Aim), nullptr) << table;
    }
    Cinemachine::CameraState& state() { return camera->m_state; }

    // The settings' smoothed mouse position is this one sample while the mouse moves.
    void mouseAt(float x, float y) { settings.setMousePos(x, y, true); }
    Vector3 angles() { return state().rawOrientation.toEulerAngles(); }

    CinemachineTest::ScriptTables scripts;
    CinemachineTest::FixedInstance target;
    CinemachineTest::RecordingWorldLink::Record record;
    QUADRON::GameSettings settings;
    // Declared last and so released first, while the Lua state is still open.
    std::shared_ptr<Cinemachine::VirtualCamera> camera;
};
}

TEST_F(OrientationMutators, HardLookAtFacesTheTargetUprightAndRecordsIt)
{
    aim("{type = 'HardLookAt'}");
    struct Case
    {
        Vector3 camera, correction, target;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}},
        {{1, 2, 3}, {0, 0, 0}, {-4, 7, 3.5f}},
        {{0, 0, 0}, {5, 0, 0}, {5, -3, -4}},  // from the corrected position
        {{0, 0, 0}, {0, 0, 0}, {2, -30, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target.x << ", " << c.target.y << ", " << c.target.z);
        state().rawPosition = c.camera;
        state().positionCorrection = c.correction;
        target.position = c.target;
        camera->mutate(0.016f);
        EXPECT_EQ(state().referenceLookAt, c.target);
        const Vector3 forward = state().forward();
        // In the third case the view from the corrected (5, 0, 0) to (5, -3, -4) is (0, -0.6,
        // -0.8); from the raw position it would lean towards +X.
        EXPECT_TRUE(near(forward, (c.target - c.camera - c.correction).normalisedCopy(), 1e-5f));
        // No roll: the camera's side axis stays level.
        EXPECT_NEAR(forward.cross(state().up()).y, 0.0f, 1e-5f);
        // A level side axis also fits a camera hanging upside down, which this line rules out.
        EXPECT_GT(state().up().y, 0.0f);
    }
}

TEST_F(OrientationMutators, HardLookAtKeepsItsOrientationAtThePointAndTurnsStraightUpByTheShortestArc)
{
    aim("{type = 'HardLookAt'}");
    state().rawPosition = {1, 2, 3};
    target.position = {1, 2, 3};
    state().rawOrientation = TurnedToX;
    // Camera and target coincide, so there is no direction to normalise; the orientation stays
    // exactly as it was, though the look-at point is still recorded.
    camera->mutate(0.016f);
    EXPECT_EQ(state().rawOrientation, TurnedToX);
    EXPECT_EQ(state().referenceLookAt, target.position);

    // Straight above the camera the view is parallel to the up axis, and their cross product gives
    // no side axis, so the upright construction cannot be used.
    target.position = {1, 7, 3};
    camera->mutate(0.016f);
    EXPECT_EQ(state().rawOrientation, Quaternion::fromToRotation({0, 0, -1}, {0, 1, 0}));
    EXPECT_TRUE(near(state().forward(), {0, 1, 0}, 1e-5f));
}

TEST_F(OrientationMutators, HardLookDirectionLooksAlongTheDirectionWithItsZNegated)
{
    struct Case
    {
        const char* table;
        Vector3 forward;
    };
    const Case cases[] = {
        {"{type = 'HardLookDirection', direction = {1, 0, 0}}", {1, 0, 0}},
        {"{type = 'HardLookDirection', direction = {0, 0, 1}}", {0, 0, -1}},
        {"{type = 'HardLookDirection', direction = {0, 0, -1}}", {0, 0, 1}},
        {"{type = 'HardLookDirection', direction = {x = 3, y = 0, z = 4}}", {0.6f, 0, -0.8f}},
        {"{type = 'HardLookDirection', direction = {0, -2, 0}}", {0, -1, 0}},
        {"{type = 'HardLookDirection'}", {0, 0, -1}},  // no direction: the identity
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        aim(c.table);
        // Starts each case from a turned view, so the one without a direction shows that the
        // identity is really written and not merely left in place.
        state().rawOrientation = TurnedToX;
        camera->mutate(0.016f);
        // Directions of any length are accepted: (3, 0, 4) has length 5 and becomes (0.6, 0,
        // -0.8).
        EXPECT_TRUE(near(state().forward(), c.forward, 1e-5f));
    }
    aim("{type = 'HardLookDirection', direction = {0, 0, 1}}");
    camera->mutate(0.016f);
    EXPECT_EQ(state().rawOrientation, Quaternion::IDENTITY);
}

TEST_F(OrientationMutators, SameAsFollowTargetTurnsToTheTargetHeadingByItsDamping)
{
    target.rotation = TurnedToX;  // faces +X
    aim("{type = 'SameAsFollowTarget'}");
    // Without damping the whole turn happens in a single short step.
    camera->mutate(0.016f);
    EXPECT_TRUE(near(state().forward(), {1, 0, 0}, 1e-5f));

    aim("{type = 'SameAsFollowTarget', damping = 1}");
    state().rawOrientation = TurnedToX;
    // The state was set to another orientation, yet the identity comes out: the new mutator turns
    // an orientation of its own and writes it over the one in the state.
    camera->mutate(0.0f);
    EXPECT_TRUE(sameRotation(state().rawOrientation, Quaternion::IDENTITY))
        << "paused: it stays where it starts, looking along -Z";
    // 90 % of the turn left in half the damp time, 99 % in all of it.
    const auto angleLeft = [this] { return std::acos(std::min(state().forward().dot({1, 0, 0}), 1.0f)); };
    // Each half second leaves a tenth of the remaining angle: 90 degrees become 9 and then 0.9.
    // Two steps thus end where one full second would.
    camera->mutate(0.5f);
    EXPECT_NEAR(angleLeft(), 0.1f * 1.5707963f, 1e-3f);
    camera->mutate(0.5f);
    EXPECT_NEAR(angleLeft(), 0.01f * 1.5707963f, 1e-3f);
}

TEST_F(OrientationMutators, POVTakesItsFirstMovingFrameAsReferenceThenTurnsBySensitivity)
{
    aim("{type = 'POV'}");
    settings.setCameraSensitive(0.5f);
    camera->mutate(0.016f);
    EXPECT_EQ(state().rawOrientation, Quaternion::IDENTITY) << "the mouse does not move";

    settings.beginMouseMove(100, 100);
    camera->mutate(0.016f);
    EXPECT_EQ(state().rawOrientation, Quaternion::IDENTITY) << "the first moving frame only records";

    // Moved by (10, -4) at sensitivity 0.5: pitch rises by 2 as the mouse goes up, and yaw falls
    // by 5 as it goes right.
    mouseAt(110, 96);
    camera->mutate(0.016f);
    EXPECT_TRUE(near(angles(), {2.0f, -5.0f, 0.0f}));
    // Only the change since the last frame counts: 20 to the left adds 10 to the yaw of -5.
    mouseAt(90, 96);
    camera->mutate(0.016f);
    EXPECT_TRUE(near(angles(), {2.0f, 5.0f, 0.0f}));
    EXPECT_TRUE(sameRotation(state().rawOrientation, Quaternion::fromEulerAngles(2.0f, 5.0f, 0.0f)));

    // A stop forgets the sample: the next movement starts from where the mouse is then.
    settings.endMouseMove();
    camera->mutate(0.016f);
    settings.beginMouseMove(500, 500);
    camera->mutate(0.016f);
    EXPECT_TRUE(near(angles(), {2.0f, 5.0f, 0.0f}));
    // Two up from the new reference adds 1 degree to the pitch. Had the old sample been kept, the
    // jump from (90, 96) to (500, 500) would have turned the view.
    mouseAt(500, 498);
    camera->mutate(0.016f);
    EXPECT_TRUE(near(angles(), {3.0f, 5.0f, 0.0f}));
}

TEST_F(OrientationMutators, POVLimitsApplyOnlyWhenTheLowerBoundIsBelowTheUpper)
{
    struct Case
    {
        const char* table;
        float dx, dy;
        float pitch, yaw;
    };
    // Without a range, pitch stops at 89 degrees either way and yaw runs free. A reversed range
    // such as {30, -30} sets no limit, so a yaw of 60 passes, while {-30, 30} cuts it to 30.
    const Case cases[] = {
        {"{type = 'POV'}", 0, -400, 89, 0},
        {"{type = 'POV'}", 0, 400, -89, 0},
        {"{type = 'POV'}", -150, 0, 0, 150},
        {"{type = 'POV', horizonalRange = {30, -30}}", -60, 0, 0, 60},
        {"{type = 'POV', horizonalRange = {-30, 30}}", -60, 0, 0, 30},
        {"{type = 'POV', horizonalRange = {-30, 30}}", 60, 0, 0, -30},
        {"{type = 'POV', verticalRange = {10, -10}}", 0, -60, 60, 0},
    };
    settings.setCameraSensitive(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.table << " by " << c.dx << ", " << c.dy);
        // A new mutator for each case, so no angle or mouse sample carries over from the one
        // before.
        aim(c.table);
        state().rawOrientation = Quaternion::IDENTITY;
        settings.beginMouseMove(0, 0);
        // This frame only takes the reference sample; without it the movement below would be used
        // up as the reference.
        camera->mutate(0.016f);
        mouseAt(c.dx, c.dy);
        camera->mutate(0.016f);
        // Read from the view: at 89 degrees the orientation's own angles sit at the pole.
        const Vector3 forward = state().forward();
        EXPECT_NEAR(std::asin(forward.y) * 57.29578f, c.pitch, 1e-3f);
        // Yaw is 0 along -Z and grows towards -X, matching a positive turn about y.
        EXPECT_NEAR(std::atan2(-forward.x, -forward.z) * 57.29578f, c.yaw, 1e-3f);
    }
}

TEST_F(OrientationMutators, POVTurnsAboutTheReferenceUp)
{
    aim("{type = 'POV'}");
    state().referenceUp = {1, 0, 0};
    settings.setCameraSensitive(1.0f);
    settings.beginMouseMove(0, 0);
    camera->mutate(0.016f);
    // The mouse reports the same point again, so the change of the up axis comes from the
    // reference up alone.
    mouseAt(0, 0);
    camera->mutate(0.016f);
    EXPECT_TRUE(near(state().up(), {1, 0, 0}, 1e-5f));
}

/*
 * Builds each position mutator from a script table, puts it in the camera's Body slot and reads
 * the raw position that mutate leaves in the camera state. The camera finds its target through
 * followId, so a test moves the camera by changing the target and running another frame. Mutators
 * and camera state both live on between frames, and the damping, orbit and lost-target tests
 * depend on that. Installing again puts a fresh mutator in the slot but leaves the camera state as
 * it was.
 */
#include "client/cinemachine/AutoOrbit.h"
#include "client/cinemachine/FocusRound.h"
#include "client/cinemachine/ThirdPersonFollow.h"
#include "client/cinemachine/VirtualCamera.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using CinemachineTest::near;

// A quarter turn about the world up: the target's forward (0, 0, 1) becomes (1, 0, 0).
const ZEPH::Quaternion QuarterTurn{std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), 0.0f};

class PositionMutators : public ::testing::Test
{
protected:
    void SetUp() override { camera.followId = target.getInstanceID(); }

    // The camera holds the mutator, so use the returned reference only until the next install
    // replaces it.
    Cinemachine::MutatorBase& install(const std::string& table)
    {
        camera.setMutator(Cinemachine::Body, Cinemachine::VirtualCamera::createMutator(scripts.table(table)));
        return *camera.getMutator(Cinemachine::Body);
    }
    // The cast is unchecked: Kind has to be the class that the table's type names.
    template <typename Kind>
    Kind& installed(const std::string& table)
    {
        return static_cast<Kind&>(install(table));
    }
    const ZEPH::Vector3& position() const { return camera.m_state.rawPosition; }

    CinemachineTest::ScriptTables scripts;
    CinemachineTest::FixedInstance target;
    Cinemachine::VirtualCamera camera{"main"};
};
}

TEST_F(PositionMutators, HardLockToTargetWithoutDampingSitsAtTheTurnedOffset)
{
    install("{type = 'HardLockToTarget', offset = {0, 1, 2}}");
    target.rotation = QuarterTurn;
    for (const ZEPH::Vector3& at : {ZEPH::Vector3{1.0f, 2.0f, 3.0f}, ZEPH::Vector3{-7.0f, 0.0f, 40.0f}})
    {
        // The second target is far from the first, yet one short frame must reach it, so no
        // damping is left over. The quarter turn moves the offset's forward 2 onto x: (0, 1, 2)
        // becomes (2, 1, 0).
        target.position = at;
        camera.mutate(0.016f);
        EXPECT_TRUE(near(position(), at + ZEPH::Vector3{2.0f, 1.0f, 0.0f}));
    }
    // The target is still turned here, so an offset that arrives as plain (0, 1, 2) shows that
    // localspace = false skips the rotation.
    install("{type = 'HardLockToTarget', offset = {0, 1, 2}, localspace = false}");
    camera.mutate(0.016f);
    EXPECT_TRUE(near(position(), target.position + ZEPH::Vector3{0.0f, 1.0f, 2.0f}));
}

TEST_F(PositionMutators, HardLockToTargetCoversNinetyNinePercentOfAJumpInTheDampTime)
{
    // Each list adds up to one second, the damp time, so the result may not depend on how that
    // second is cut into frames. Two halves cover 90% each: 10 leaves 1, then 0.1, the same as one
    // whole second.
    const std::vector<std::vector<float>> frameLists = {{1.0f}, {0.5f, 0.5f}, {0.1f, 0.4f, 0.25f, 0.25f}};
    for (const std::vector<float>& frames : frameLists)
    {
        SCOPED_TRACE(frames.size());
        target.position = {0.0f, 5.0f, 0.0f};
        // A new mutator for each list makes its first frame start at the target again; the old one
        // would damp from where the last list ended.
        install("{type = 'HardLockToTarget', damping = 1}");
        camera.mutate(0.5f);
        EXPECT_EQ(position(), target.position);  // the first frame starts at the target
        target.position.x = 10.0f;
        for (float dt : frames)
            camera.mutate(dt);
        EXPECT_NEAR(position().x, 9.9f, 1e-4f);
        EXPECT_EQ(position().y, 5.0f);
    }
}

TEST_F(PositionMutators, ThirdPersonFollowMirrorsTheShoulderBySideWithinZeroAndOne)
{
    struct Case
    {
        float side, shoulderX;
    };
    // The shoulder's x is 0.5 * (2 * side - 1), with side first held between 0 and 1: 0.5 gives 0,
    // while -3 counts as 0 and 7 as 1.
    const Case cases[] = {{0.0f, -0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}, {-3.0f, -0.5f}, {7.0f, 0.5f}};
    target.position = {10.0f, 0.0f, 5.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        install("{type = 'ThirdPersonFollow', shoulderOffset = {0.5, 0, 0}, cameraSide = " + std::to_string(c.side) +
                "}");
        camera.mutate(0.016f);
        // The height of 0.27 and the 2 units behind come from parameters the table leaves out. The
        // target is not turned, so behind it is -z.
        EXPECT_TRUE(near(position(), target.position + ZEPH::Vector3{c.shoulderX, 0.27f, -2.0f}));
    }
    auto& follow = installed<Cinemachine::ThirdPersonFollow>("{type = 'ThirdPersonFollow'}");
    follow.applyZoom(-0.99f);
    EXPECT_EQ(follow.m_params.cameraDistance, Cinemachine::ThirdPersonFollow::MinDistance);
}

TEST_F(PositionMutators, FocusRoundStartsFromTheTargetsViewAndZoomKeepsItsRange)
{
    target.position = {1.0f, 0.0f, 0.0f};
    target.rotation = QuarterTurn;
    // The offset turns with the target, which puts the centre at 1 + 1 = 2 on x. The camera then
    // stands 300 further along the target's forward.
    auto& focus = installed<Cinemachine::FocusRound>("{type = 'FocusRound', offset = {0, 0, 1}, distance = 300}");
    EXPECT_TRUE(focus.needsAimFirst());
    camera.mutate(0.016f);
    const ZEPH::Vector3 centre{2.0f, 0.0f, 0.0f};
    EXPECT_TRUE(near(camera.m_state.referenceLookAt, centre));
    EXPECT_TRUE(near(position(), centre + ZEPH::Vector3{300.0f, 0.0f, 0.0f}, 1e-3f));  // 300 until a zoom
    // A zoom by nothing still applies the range, which pulls the distance of 300 down to the upper
    // bound of 255.
    focus.applyZoom(0.0f);
    EXPECT_EQ(focus.m_params.distance, 255.0f);

    struct Case
    {
        float distance, low, high, amount, expected;
    };
    // A zoom multiplies the distance by 1 + amount and then applies the range: 10 * 2 = 20 fits,
    // and 10 * 0.01 = 0.1 is raised to 5 unless the lower bound is 0.
    const Case cases[] = {
        {10.0f, 5.0f, 20.0f, 1.0f, 20.0f},
        {10.0f, 5.0f, 20.0f, -0.99f, 5.0f},
        {10.0f, 0.0f, 20.0f, -0.99f, 0.1f},
        {10.0f, 12.0f, 8.0f, 0.0f, 12.0f},  // inverted: the lower bound wins
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        focus.m_params.distance = c.distance;
        focus.m_params.distanceRange[0] = c.low;
        focus.m_params.distanceRange[1] = c.high;
        focus.applyZoom(c.amount);
        EXPECT_NEAR(focus.m_params.distance, c.expected, 1e-5f);
    }
}

TEST_F(PositionMutators, AutoOrbitTurnsItsDirectionAboutTheWorldUp)
{
    target.position = {0.0f, 1.0f, 0.0f};
    // The speed is in degrees a second, so a one-second frame turns the direction from (0, 0, 1)
    // to (1, 0, 0). The look-at point is 2 above the target, and the camera stands 4 behind it
    // against the direction: 0 - 4 = -4 on x.
    auto& orbit = installed<Cinemachine::AutoOrbit>("{type = 'AutoOrbit', speed = 90, height = 2, distance = 4}");
    camera.mutate(1.0f);
    EXPECT_TRUE(near(orbit.getDirection(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near(camera.m_state.referenceLookAt, {0.0f, 3.0f, 0.0f}));
    EXPECT_TRUE(near(position(), {-4.0f, 3.0f, 0.0f}));
    camera.mutate(1.0f);
    EXPECT_TRUE(near(orbit.getDirection(), {0.0f, 0.0f, -1.0f}));
}

TEST_F(PositionMutators, AMissingFollowInstanceLeavesTheStateUntouched)
{
    const char* kinds[] = {"HardLockToTarget", "ThirdPersonFollow", "FocusRound", "AutoOrbit"};
    for (const char* kind : kinds)
    {
        SCOPED_TRACE(kind);
        Cinemachine::MutatorBase& mutator = install(std::string("{type = '") + kind + "'}");
        EXPECT_TRUE(mutator.canMutate());
        // No instance has this id. The check before it passed with the real target, so the later
        // refusal comes from the missing instance alone.
        camera.followId = -12345;
        camera.m_state = Cinemachine::CameraState();
        // Values that no mutator would produce here, so any write to the position shows.
        camera.m_state.rawPosition = {7.0f, 8.0f, 9.0f};
        camera.mutate(0.5f);
        EXPECT_FALSE(mutator.canMutate());
        EXPECT_EQ(position(), (ZEPH::Vector3{7.0f, 8.0f, 9.0f}));
        EXPECT_EQ(camera.m_state.rawOrientation, (ZEPH::Quaternion{1.0f, 0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(camera.m_state.referenceLookAt, (ZEPH::Vector3{0.0f, 0.0f, 0.0f}));
        // The next kind needs the real target again for its first canMutate check.
        camera.followId = target.getInstanceID();
    }
}

// The follow target is kept between frames: another instance taking its id, and that one going,
// are both seen on the next frame.
TEST_F(PositionMutators, AFollowIdTakenOverOrEmptiedIsSeenOnTheNextFrame)
{
    Cinemachine::MutatorBase& mutator = install("{type = 'HardLockToTarget', offset = {0, 1, 0}}");
    target.position = {1.0f, 2.0f, 3.0f};
    camera.mutate(0.016f);
    EXPECT_EQ(position(), (ZEPH::Vector3{1.0f, 3.0f, 3.0f}));

    auto standIn = std::make_unique<CinemachineTest::FixedInstance>();
    standIn->position = {-5.0f, 0.0f, 4.0f};
    standIn->setInstanceID(target.getInstanceID());
    camera.mutate(0.016f);
    EXPECT_EQ(position(), (ZEPH::Vector3{-5.0f, 1.0f, 4.0f}));

    // The id does not go back to the first target, although that one still exists: nothing is
    // followed, and the camera stays where the last good frame left it.
    standIn.reset();
    EXPECT_FALSE(mutator.canMutate());
    camera.mutate(0.016f);
    EXPECT_EQ(position(), (ZEPH::Vector3{-5.0f, 1.0f, 4.0f}));
}

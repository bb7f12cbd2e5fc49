#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <cmath>
#include <string>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using QUADRON::Entity;
using ZEPH::Vector3;

constexpr float Pi = 3.14159265f;

using EntityHitching = MovementWorld;

// An entity whose horizontal sweeps always meet something a hundredth of the way along.
class GrazingEntity : public TestEntity
{
public:
    using TestEntity::TestEntity;

    QUADRON::SweepResult sweep(const Vector3& displacement, const Vector3& offset) override
    {
        if (displacement.y != 0.0f)
            return TestEntity::sweep(displacement, offset);
        ++horizontalSweeps;
        QUADRON::SweepResult hit;
        hit.collided = true;
        hit.moveRatio = 0.01f;
        return hit;
    }

    int horizontalSweeps = 0;
};

TEST_F(EntityHitching, DisplacementFollowsTheCarrier)
{
    // An anchored part, turned a quarter about y, spinning at 90 degrees a second: the point
    // (1, 0.5, 0) of its frame moves by R (w x p) per second, a twentieth of that a tick.
    PhysicsTest::TestPart* turning = partAt(btVector3(2.5f, 1.25f, 7.5f), btVector3(1.0f, 0.25f, 1.0f));
    turning->setInstanceID(201);
    turning->setUseAnchor(true);
    turning->setAngleVelocity(Vector3(0.0f, 90.0f, 0.0f));
    turning->setWorldQuaternion(ZEPH::Quaternion::fromEulerAngles(0.0f, 90.0f, 0.0f));
    TestEntity* standing = entityAt("", Vector3(3.5f, 1.52f, 7.5f));
    standing->standingPartId = 201;
    standing->hitchingPos = Vector3(1.0f, 0.5f, 0.0f);
    // w x p = (0, 0, -pi/2); a quarter turn about y takes +z to +x.
    const Vector3 spin(-Pi / 2.0f * 0.05f, 0.0f, 0.0f);
    expectNear(standing->getHitchDisplacement(), spin, 1e-4f);
    EXPECT_EQ(standing->motion.y, 0.0f);

    // A lift raises the vertical motion to its own unless the entity already rises faster.
    turning->setLineVelocity(Vector3(0.0f, 2.0f, 0.0f));
    expectNear(standing->getHitchDisplacement(), spin + Vector3(0.0f, 0.1f, 0.0f), 1e-4f);
    EXPECT_NEAR(standing->motion.y, 0.1f, 1e-6f);
    standing->motion.y = 0.5f;
    expectNear(standing->getHitchDisplacement(), spin, 1e-4f);
    EXPECT_EQ(standing->motion.y, 0.5f);

    // A part that is not anchored carries its local point.
    PhysicsTest::TestPart* loose = partAt(btVector3(6.5f, 1.25f, 7.5f), btVector3(1.0f, 0.25f, 1.0f));
    loose->setInstanceID(202);
    standing->standingPartId = 202;
    standing->hitchingPos = Vector3(0.0f, 0.25f, 0.0f);
    expectNear(standing->getHitchDisplacement(), Vector3(6.5f, 1.5f, 7.5f) - standing->getPosition(), 1e-5f);
    standing->standingPartId = 999; // no such instance
    EXPECT_EQ(standing->getHitchDisplacement(), Vector3::ZERO);

    // An entity carrier comes first.
    TestEntity* carrier = entityAt("", Vector3(8.5f, 1.02f, 7.5f));
    standing->hitchingToId = carrier->getObjID();
    standing->hitchingPos = Vector3(0.0f, 1.82f, 0.0f);
    EXPECT_EQ(standing->getHitchingTarget(), carrier);
    carrier->move(Vector3(0.5f, 0.0f, -0.25f));
    expectNear(standing->getHitchDisplacement(), carrier->getPosition() + standing->hitchingPos - standing->getPosition(),
               1e-5f);
    standing->resetHitchingInfo();
    EXPECT_EQ(standing->getHitchingId(), 0);
    EXPECT_EQ(standing->standingPartId, 0);
    EXPECT_EQ(standing->getHitchingTarget(), nullptr);
}

TEST_F(EntityHitching, FollowingSlidesAlongAWall)
{
    // The wall's face is x = 5; the carrier pulls the entity into it and along it.
    TestEntity* carrier = entityAt("", Vector3(9.5f, 1.02f, 7.5f));
    TestEntity* follower = entityAt("", Vector3(4.3f, 1.02f, 4.0f));
    const Vector3 pull(0.5f, 0.0f, 0.3f);
    follower->hitchingToId = carrier->getObjID();
    follower->hitchingPos = follower->getPosition() + pull - carrier->getPosition();
    const float fraction = follower->sweep(pull, Vector3::ZERO).moveRatio;
    ASSERT_LT(fraction, 1.0f);
    follower->isMoving = true;
    const Vector3 start = follower->getPosition();

    EXPECT_FALSE(follower->followHitching());
    expectNear(follower->getPosition(), start + Vector3(0.0f, 0.0f, 0.3f * fraction), 1e-4f);
    EXPECT_FALSE(follower->isMoving);

    // A rider, or an entity in a forced move, is moved by someone else.
    follower->rideOnId = carrier->getObjID();
    EXPECT_TRUE(follower->followHitching());
    follower->rideOnId = 0;
    follower->forceTime = static_cast<std::int32_t>(follower->getTickCount()) + 5;
    EXPECT_TRUE(follower->followHitching());
    expectNear(follower->getPosition(), start + Vector3(0.0f, 0.0f, 0.3f * fraction), 1e-4f);
}

TEST_F(EntityHitching, ForcedMoveStepsUpAndGivesUpAfterItsPasses)
{
    LogCapture::install();
    const char* const tooMany = "== doForceMove Error, count too big.";
    const std::size_t errors = LogCapture::countContaining(tooMany);

    TestEntity* mover = entityAt("", Vector3(3.5f, 1.02f, 1.5f));
    mover->doForceMove(Vector3::ZERO);
    EXPECT_EQ(mover->getPosition(), Vector3(3.5f, 1.02f, 1.5f));

    // The half block at x 5 is within "stepHeight": the move ends on it.
    mover->doForceMove(Vector3(2.0f, -1.0f, 0.0f));
    expectNear(mover->getPosition(), Vector3(5.5f, 1.5f, 1.5f), 0.03f);

    // The wall two blocks high stops it; the passes end once they make no way.
    TestEntity* blocked = entityAt("", Vector3(3.5f, 1.02f, 4.0f));
    blocked->doForceMove(Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_LE(blocked->getPosition().x + 0.495f, 5.0f);
    EXPECT_GT(blocked->getPosition().x, 4.4f);
    EXPECT_EQ(LogCapture::countContaining(tooMany), errors);

    // A move that is blocked at every pass yet always makes some way gives up after 64.
    auto* grazing = place<GrazingEntity>(loadConfig(50, "return {collision = true}"), Vector3(2.5f, 1.02f, 7.5f));
    grazing->doForceMove(Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(grazing->horizontalSweeps, 64);
    EXPECT_EQ(LogCapture::countContaining(tooMany), errors + 1);
}

TEST_F(EntityHitching, CameraModeLeavesTheRideAndComesBack)
{
    TestEntity* mount = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    mount->config->ridePos.push_back({Vector3(0.0f, 1.82f, 0.0f), 0.0f, false, -1});
    TestEntity* rider = entityAt("", Vector3(2.5f, 2.84f, 7.5f));
    rider->setRideOn(mount->getObjID(), 0);
    const Vector3 seat = rider->getPosition();

    rider->setCameraMode(true);
    EXPECT_TRUE(rider->isCameraMode());
    EXPECT_EQ(rider->rideOnId, 0);
    EXPECT_EQ(rider->getRideOnEntity(), nullptr);
    EXPECT_EQ(rider->cameraSavedPos, seat);
    expectNear(rider->getPosition(), seat + Vector3(0.0f, rider->prop.eyeHeight, 0.0f), 1e-4f);
    EXPECT_EQ(rider->cameraModePos, rider->getPosition());

    rider->setCameraMode(false);
    EXPECT_FALSE(rider->isCameraMode());
    EXPECT_EQ(rider->getPosition(), seat);
    EXPECT_EQ(rider->cameraModePos, Vector3::ZERO);
}
}
}

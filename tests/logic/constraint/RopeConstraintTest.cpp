/*
 * Tests the rope constraint, which pulls its two ends together once they are farther apart than
 * its length and otherwise leaves them alone. The fixture ties two parts with a rope, and the
 * tests step the world to check slack, taut and resting pairs, with a plain Bullet world as
 * reference for free motion. Unlike the rod's stored value, the rope's suitable length follows the
 * parts without a rebuild, so the tests also use it as the current distance between the ends.
 */
#include "tests/logic/constraint/ConstraintTestSupport.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include "logic/constraint/DistanceConstraint.h"
#include "logic/constraint/RopeConstraint.h"

namespace ConstraintTest
{
namespace
{
using QUADRON::RopeConstraint;

class RopeConstraintTest : public ConstraintFixture
{
protected:
    void SetUp() override
    {
        RopeConstraint::registerLuaClass();
        ConstraintFixture::SetUp();
    }

    RopeConstraint* rope(BoxPart* master, BoxPart* slave, float length)
    {
        auto* made = make<RopeConstraint>();
        made->setLength(length);
        made->setSlavePartID(slave->getInstanceID());
        // Set last, since this starts the build and the length and slave have to be known by then.
        made->setParent(master);
        return made;
    }

    BoxPart* free(const ZEPH::Vector3& position) { return addPart(position, ZEPH::Vector3(1, 1, 1), passThrough); }
};

TEST_F(RopeConstraintTest, ASlackRopeLeavesTheSlaveOnItsOwnPath)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(2, 50, 0));
    b->setLineVelocity(ZEPH::Vector3(1, 2, 0.5f));
    b->setAngleVelocity(ZEPH::Vector3(30, 0, 60));
    RopeConstraint* held = rope(a, b, 6.0f);
    ASSERT_EQ(held->getTypedConstraintCount(), 1u);
    auto& distance = static_cast<QUADRON::DistanceConstraint&>(*held->getTypedConstraint(0));
    // With this off, the row does nothing while the rope is slack, where a swinging rod would push
    // the ends apart.
    EXPECT_FALSE(distance.m_alwaysActive);
    EXPECT_FLOAT_EQ(distance.m_rowErp, 0.2f);
    EXPECT_EQ(distance.m_rowCfm, 0.0f);
    EXPECT_FLOAT_EQ(distance.m_rowDamping, 0.5f);
    EXPECT_EQ(distance.getOverrideNumSolverIterations(), 50);
    PlainBulletWorld plain(dynamics());
    // The copy has no rope attached, so it shows the path the slave would take by itself.
    btRigidBody& alone = plain.copy(*bodyOf(b));
    for (int tick = 0; tick < 20; ++tick)
    {
        physics().tick();
        plain.tick();
        // Checked on each tick, because the comparison means nothing once the rope goes taut. The
        // ends start 2 apart, well below the length of 6.
        ASSERT_LT(held->getSuitableLength(), 6.0f) << "still slack";
    }
    EXPECT_LT((bodyOf(b)->getCenterOfMassPosition() - alone.getCenterOfMassPosition()).length(), 1e-5f);
}

TEST_F(RopeConstraintTest, ATautRopePullsBackToItsLength)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    // Stretched 10 % at the build.
    BoxPart* b = free(ZEPH::Vector3(2.2f, 50, 0));
    RopeConstraint* held = rope(a, b, 2.0f);
    ASSERT_EQ(held->getTypedConstraintCount(), 1u);
    for (int tick = 0; tick < 40; ++tick)
        physics().tick();
    // The 0.2 of stretch has to shrink to a tenth of that or less within the 40 ticks.
    EXPECT_NEAR(held->getSuitableLength(), 2.0f, 0.02f);
}

TEST_F(RopeConstraintTest, BothBodiesStayAwakeAfterABuild)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(1, 50, 0));
    // At rest without gravity: nothing else keeps them awake.
    dynamics().setGravity(btVector3(0, 0, 0));
    // A Bullet body carries its own gravity, so it is cleared on each body as well as on the
    // world.
    bodyOf(a)->setGravity(btVector3(0, 0, 0));
    bodyOf(b)->setGravity(btVector3(0, 0, 0));
    rope(a, b, 3.0f);
    // At 50 ms a tick this is 5 s, longer than the 2 s of rest after which Bullet by default lets
    // a body sleep. The rope is slack at distance 1, so it does not stir them either.
    for (int tick = 0; tick < 100; ++tick)
        physics().tick();
    for (btRigidBody* body : {bodyOf(a), bodyOf(b)})
    {
        // In this state Bullet does not put a body to sleep, however still it is.
        EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
        EXPECT_TRUE(body->isActive());
        EXPECT_FLOAT_EQ(body->getLinearSleepingThreshold(), 0.15f);
        EXPECT_FLOAT_EQ(body->getAngularSleepingThreshold(), 0.15f);
    }
}

TEST_F(RopeConstraintTest, TheSuitableLengthFollowsThePartsAndIsZeroWithoutThem)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(3, 55, 0));
    auto* held = make<RopeConstraint>();
    held->setSlavePartID(b->getInstanceID());
    // A slave alone is not enough: without a master the length reads 0.
    EXPECT_EQ(held->getSuitableLength(), 0.0f);
    held->setParent(a);
    held->setSlaveLocalPos(ZEPH::Vector3(0, -1, 0));
    // The slave's end is 1 below its centre, at (3, 54, 0), so the offset (3, 4, 0) gives 5. After
    // the move the end is at (6, 58, 0) and the offset (6, 8, 0) gives 10.
    EXPECT_FLOAT_EQ(held->getSuitableLength(), 5.0f);
    b->setPosition(ZEPH::Vector3(6, 59, 0));
    EXPECT_FLOAT_EQ(held->getSuitableLength(), 10.0f);
}

TEST_F(RopeConstraintTest, TheSettersStoreOnlyChanges)
{
    auto* held = make<RopeConstraint>();
    EXPECT_FLOAT_EQ(held->getRadius(), 0.02f);
    EXPECT_FLOAT_EQ(held->getColor().g, 1.0f);
    // NaN compares unequal even to itself, so a plain "has it changed" test would let it through.
    // The setter has to keep the old 0 and leave the property unmarked.
    held->setLength(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(held->getLength(), 0.0f);
    EXPECT_FALSE(held->isPropertyDirty("length"));
    held->setLength(2.5f);
    EXPECT_TRUE(held->isPropertyDirty("length"));
    EXPECT_EQ(held->getLength(), 2.5f);
}
}
}

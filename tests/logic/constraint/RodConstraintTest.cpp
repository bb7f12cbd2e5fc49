/*
 * Tests the rod constraint in its two modes: a swinging rod, which holds the distance between two
 * pivots, and a rigid one, which also locks the relative rotation. The fixture makes a rod between
 * two parts, steps the physics world and measures the pair in the master's frame or pivot to
 * pivot, so their common fall does not count. Setting the parent triggers the build, so a rod's
 * settings are made before that or followed by an explicit rebuild. The last test compares the
 * rigid rod with a hand-built six-degree-of-freedom constraint in a plain Bullet world.
 */
#include "tests/logic/constraint/ConstraintTestSupport.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include "logic/constraint/DistanceConstraint.h"
#include "logic/constraint/RodConstraint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>

namespace ConstraintTest
{
namespace
{
using QUADRON::RodConstraint;

class RodConstraintTest : public ConstraintFixture
{
protected:
    void SetUp() override
    {
        RodConstraint::registerLuaClass();
        ConstraintFixture::SetUp();
    }

    RodConstraint* rod(BoxPart* master, BoxPart* slave, float length, bool rigid)
    {
        auto* made = make<RodConstraint>();
        made->setLength(length);
        made->setFixedJustify(rigid);
        made->setSlavePartID(slave->getInstanceID());
        // Comes last because it starts the build, which needs the length, the mode and the slave
        // already in place.
        made->setParent(master);
        return made;
    }

    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            physics().tick();
    }

    BoxPart* free(const ZEPH::Vector3& position) { return addPart(position, ZEPH::Vector3(1, 1, 1), passThrough); }
};

float pivotDistance(const btTypedConstraint& held)
{
    // The cast is unchecked, so pass a swinging rod's constraint: a rigid rod builds a
    // btGeneric6DofConstraint, which has no such pivots.
    const auto& distance = static_cast<const QUADRON::DistanceConstraint&>(held);
    return (worldPoint(held.getRigidBodyB(), distance.getPivotInB()) -
            worldPoint(held.getRigidBodyA(), distance.getPivotInA()))
        .length();
}

TEST_F(RodConstraintTest, ANewRodPullsOrLocksThePivotsTogether)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(2, 50, 0));
    BoxPart* c = free(ZEPH::Vector3(10, 50, 0));
    BoxPart* d = free(ZEPH::Vector3(12, 50, 0));
    // Length 0 asks the two pivots to meet, starting 2 apart. The second pair stands 10 further
    // along x and does the same in rigid mode.
    RodConstraint* swinging = rod(a, b, 0.0f, false);
    RodConstraint* rigid = rod(c, d, 0.0f, true);
    ASSERT_EQ(swinging->getTypedConstraintCount(), 1u);
    ASSERT_EQ(rigid->getTypedConstraintCount(), 1u);
    auto* distance = dynamic_cast<QUADRON::DistanceConstraint*>(swinging->getTypedConstraint(0));
    ASSERT_NE(distance, nullptr);
    // Always active means the row works in both directions, pushing as well as pulling. A rope
    // builds the same constraint class with this flag off.
    EXPECT_TRUE(distance->m_alwaysActive);
    EXPECT_EQ(distance->m_rowCfm, 0.0f);
    EXPECT_FLOAT_EQ(distance->m_rowErp, 0.2f);
    EXPECT_FLOAT_EQ(distance->m_rowDamping, 1.0f);
    EXPECT_EQ(distance->getOverrideNumSolverIterations(), 50);
    ASSERT_NE(dynamic_cast<btGeneric6DofConstraint*>(rigid->getTypedConstraint(0)), nullptr);
    // The swinging row pulls the pivots together within 5 s.
    run(100);
    EXPECT_LT(pivotDistance(*distance), 0.5f);
    // The rigid rod is held to a bound ten times tighter than the swinging one, whose row closes
    // the gap gradually.
    EXPECT_LT(originIn(*bodyOf(c), *bodyOf(d)).length(), 0.05f);
}

TEST_F(RodConstraintTest, ARigidRodHoldsThePoseOfItsBuild)
{
    struct Case
    {
        const char* name;
        ZEPH::Vector3 masterRotation;
        ZEPH::Vector3 slaveRotation;
        ZEPH::Vector3 slaveAt;
    };
    const Case cases[] = {
        {"equal rotations", ZEPH::Vector3(0, 30, 0), ZEPH::Vector3(0, 30, 0), ZEPH::Vector3(3, 51, 0)},
        {"master turned 90 about y", ZEPH::Vector3(0, 90, 0), ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(2, 50, 0)},
        {"both turned apart", ZEPH::Vector3(30, 0, 45), ZEPH::Vector3(0, 60, 10), ZEPH::Vector3(1, 52, 1)},
    };
    // Earlier pairs stay in the world, so each case is set 20 further along x.
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* a = free(ZEPH::Vector3(x, 50, 0));
        BoxPart* b = free(c.slaveAt + ZEPH::Vector3(x, 0, 0));
        x += 20;
        a->setRotation(c.masterRotation);
        b->setRotation(c.slaveRotation);
        // Spinning the master makes the slave follow a moving frame; a rod that held a fixed world
        // direction would fail.
        a->setAngleVelocity(ZEPH::Vector3(0, 40, 20));
        const float length = 2.0f;
        // The pose is read before the rod exists, as the reference for both checks after the run.
        const btVector3 built = originIn(*bodyOf(a), *bodyOf(b));
        const btQuaternion turn = bodyOf(a)->getOrientation().inverse() * bodyOf(b)->getOrientation();
        RodConstraint* held = rod(a, b, length, true);
        ASSERT_EQ(held->getTypedConstraintCount(), 1u);
        run(20);
        // The slave stands length from the master along the direction of the build, in the
        // master's frame, turned as it was.
        const btVector3 expected = built.normalized() * length;
        // In the first case the slave starts at offset (3, 1, 0), about 3.16 away, and has to end
        // 2 away along that same line.
        const btVector3 now = originIn(*bodyOf(a), *bodyOf(b));
        EXPECT_LT((now - expected).length(), 0.05f) << now.x() << " " << now.y() << " " << now.z();
        const btQuaternion turnNow = bodyOf(a)->getOrientation().inverse() * bodyOf(b)->getOrientation();
        // A quaternion and its negative describe the same turn, hence the absolute value. The dot
        // product is the cosine of half the angle between the turns, so 0.9999 allows about 1.6
        // degrees.
        EXPECT_GT(std::abs(turnNow.dot(turn)), 0.9999f);
    }
}

TEST_F(RodConstraintTest, ATurnedRigidRodAtItsLengthDoesNotMoveTheSlaveAtTheBuild)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(2, 50, 0));
    // With the master turned, the direction to the slave differs between world and master axes. A
    // build that mixed the two would drag the slave round to another side, even though the
    // distance of 2 already fits.
    a->setRotation(ZEPH::Vector3(0, 90, 0));
    const btVector3 built = originIn(*bodyOf(a), *bodyOf(b));
    rod(a, b, 2.0f, true);
    run(10);
    EXPECT_LT((originIn(*bodyOf(a), *bodyOf(b)) - built).length(), 1e-3f);
    // In world space too: still 2 along x of the master.
    const btVector3 gap = bodyOf(b)->getCenterOfMassPosition() - bodyOf(a)->getCenterOfMassPosition();
    EXPECT_NEAR(gap.x(), 2.0f, 1e-3f);
    EXPECT_NEAR(gap.z(), 0.0f, 1e-3f);
}

TEST_F(RodConstraintTest, ASwingingRodPushesCloserPivotsApartAndPullsFartherOnesIn)
{
    struct Case
    {
        const char* name;
        float length;
    };
    // The pivots start 2 apart, so length 3 has to push them outwards and length 1 has to pull
    // them inwards.
    const Case cases[] = {{"closer than length", 3.0f}, {"farther than length", 1.0f}};
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* a = free(ZEPH::Vector3(x, 50, 0));
        BoxPart* b = free(ZEPH::Vector3(x + 2, 50, 0));
        x += 20;
        RodConstraint* held = rod(a, b, c.length, false);
        ASSERT_EQ(held->getTypedConstraintCount(), 1u);
        run(100);
        EXPECT_NEAR(pivotDistance(*held->getTypedConstraint(0)), c.length, 0.25f);
    }
}

TEST_F(RodConstraintTest, TheSuitableLengthIsMeasuredByTheParametersAndKeepsARebuiltRodStill)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(3, 54, 0));
    auto* held = make<RodConstraint>();
    held->setFixedJustify(false);
    held->setSlavePartID(b->getInstanceID());
    // The rod returns a stored measurement, which stays 0 until both parts are known. Setting the
    // parent then takes it: offset (3, 4, 0) gives 5.
    EXPECT_EQ(held->getSuitableLength(), 0.0f);
    held->calcAndUpdateParams();
    EXPECT_EQ(held->getSuitableLength(), 0.0f) << "no master part yet";
    held->setParent(a);
    EXPECT_FLOAT_EQ(held->getSuitableLength(), 5.0f);
    held->setLength(held->getSuitableLength());
    // The first build used length 0. No tick has run since, so the parts have not moved, and the
    // count below shows that the rebuild replaced the old constraint instead of adding a second
    // one.
    ASSERT_TRUE(held->rebuildConstrain());
    ASSERT_EQ(held->getTypedConstraintCount(), 1u);
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
    const btVector3 built = originIn(*bodyOf(a), *bodyOf(b));
    run(20);
    // Length 5 equals the distance at the build, so the rod has nothing to correct and the slave
    // should hardly move.
    EXPECT_LT((originIn(*bodyOf(a), *bodyOf(b)) - built).length(), 1e-3f);
}

TEST_F(RodConstraintTest, RigidEndsAtOnePointBuildNothingAndSayWhich)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(0, 50, 0));
    // The mode is left alone because a new rod is rigid by default. That mode needs a direction
    // between the ends, and two ends at one point have none.
    auto* held = make<RodConstraint>();
    held->setName("stuck");
    held->setLength(1.0f);
    held->setSlavePartID(b->getInstanceID());
    // Counted beforehand, so messages logged earlier cannot satisfy the check; exactly one more is
    // expected. The name is set before the parent because the message contains it.
    const std::size_t logged = LogCapture::countContaining("RodConstraint stuck: both ends at one point");
    held->setParent(a);
    EXPECT_EQ(held->getTypedConstraintCount(), 0u);
    EXPECT_EQ(LogCapture::countContaining("RodConstraint stuck: both ends at one point"), logged + 1);
    EXPECT_EQ(held->getOffset().x, 0.0f);
}

TEST_F(RodConstraintTest, TheRigidRodMovesAsTheSameConstraintInPlainBullet)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = addPart(ZEPH::Vector3(1.5f, 51, 0.5f), ZEPH::Vector3(1, 2, 1), passThrough);
    a->setRotation(ZEPH::Vector3(0, 45, 0));
    b->setRotation(ZEPH::Vector3(20, 0, 0));
    a->setAngleVelocity(ZEPH::Vector3(0, 90, 45));
    RodConstraint* held = rod(a, b, 2.0f, true);
    held->setMasterLocalPos(ZEPH::Vector3(0.5f, 0, 0));
    // The rod was already built with the master's end at the centre, so moving that end takes a
    // rebuild to reach the constraint.
    ASSERT_TRUE(held->rebuildConstrain());
    ASSERT_EQ(held->getTypedConstraintCount(), 1u);
    btRigidBody& bodyA = *bodyOf(a);
    btRigidBody& bodyB = *bodyOf(b);

    PlainBulletWorld plain(dynamics());
    // Copied after the rebuild and before the first tick, so both worlds start from the same
    // state.
    btRigidBody& refA = plain.copy(bodyA);
    btRigidBody& refB = plain.copy(bodyB);
    // Frame A: the identity at the master's end; frame B: the bodies' relative turn at the
    // slave's end; the limit: the end-to-end direction at length, in A's axes.
    const btVector3 endM = refA.getCenterOfMassTransform() * btVector3(0.5f, 0, 0);
    const btVector3 endS = refB.getCenterOfMassPosition();
    const btMatrix3x3& basisA = refA.getCenterOfMassTransform().getBasis();
    const btTransform frameA(btMatrix3x3::getIdentity(), refA.getCenterOfMassTransform().inverse() * endM);
    // B's transposed basis times A's basis, once applied to B, gives A's axes again. Both frames
    // therefore line up at the start, and the zero angular limits hold the present relative turn
    // instead of forcing equal rotations.
    const btTransform frameB(refB.getCenterOfMassTransform().getBasis().transpose() * basisA,
                             refB.getCenterOfMassTransform().inverse() * endS);
    const btVector3 limit = basisA.transpose() * ((endS - endM).normalized() * 2.0f);
    // The final true makes A's frame the one in which the linear limits are measured, matching the
    // axes used for limit.
    btGeneric6DofConstraint reference(refA, refB, frameA, frameB, true);
    reference.setAngularLowerLimit(btVector3(0, 0, 0));
    reference.setAngularUpperLimit(btVector3(0, 0, 0));
    // Equal lower and upper limits lock an axis, so the slave's end is held at one point of A's
    // frame.
    reference.setLinearLowerLimit(limit);
    reference.setLinearUpperLimit(limit);
    plain.add(reference, true);
    for (int tick = 0; tick < 100; ++tick)
    {
        physics().tick();
        plain.tick();
    }
    for (const auto& [ours, theirs] : {std::pair{&bodyA, &refA}, std::pair{&bodyB, &refB}})
        EXPECT_LT((ours->getCenterOfMassPosition() - theirs->getCenterOfMassPosition()).length(), 1e-3f);
}
}
}

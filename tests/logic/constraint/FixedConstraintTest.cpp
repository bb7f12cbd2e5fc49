/*
 * Welds box parts through the project's physics world and checks the two forms such a weld takes.
 * Colliding parts end up sharing one collider with no Bullet constraint, while a part with
 * collisions off keeps its own body and a btFixedConstraint holds the pair. The tests add their
 * parts first and then call join, which sets the slave id before the parent, and look at the weld
 * as soon as it returns. The last test steps a plain Bullet world beside the project's and
 * compares where the bodies end up.
 */
#include "tests/logic/constraint/ConstraintTestSupport.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include "logic/physics/PhysicsWorld.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace ConstraintTest
{
namespace
{
using QUADRON::FixedConstraint;

class FixedConstraintTest : public ConstraintFixture
{
};

TEST_F(FixedConstraintTest, TwoCollidingPartsAreJoinedIntoOneBodyAndSplitAgain)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0));
    FixedConstraint* joint = join(a, b->getInstanceID());
    EXPECT_TRUE(joint->isMergedWeld());
    EXPECT_EQ(b->getCollider(), a->getCollider());
    EXPECT_EQ(joint->getTypedConstraintCount(), 0u);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    EXPECT_TRUE(a->getConstraints().isConstrainted());
    EXPECT_TRUE(b->getConstraints().isConstrainted());
    joint->delConstrain();
    EXPECT_TRUE(joint->isWeldRemoved());
    EXPECT_NE(b->getCollider(), a->getCollider());
    EXPECT_FALSE(a->getConstraints().isConstrainted());
    // A second take-down says so and leaves the parts alone.
    const std::size_t logged = LogCapture::countContaining("isRemoved error! delConstrain");
    joint->delConstrain();
    // The count is compared with the one taken just before the call, so messages logged earlier do
    // not matter.
    EXPECT_EQ(LogCapture::countContaining("isRemoved error! delConstrain"), logged + 1);
    EXPECT_NE(b->getCollider(), a->getCollider());
}

TEST_F(FixedConstraintTest, APartWithoutCollisionsIsHeldByABulletFixedConstraint)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    // passThrough switches off b's collisions before the join. One such part out of the two is
    // enough to get a constraint instead of a merge.
    BoxPart* b = addPart(ZEPH::Vector3(1, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    FixedConstraint* joint = join(a, b->getInstanceID());
    EXPECT_FALSE(joint->isMergedWeld());
    btFixedConstraint* held = joint->getBulletConstraint();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getOverrideNumSolverIterations(), 20);
    EXPECT_EQ(&held->getRigidBodyA(), a->getCollider());
    EXPECT_EQ(&held->getRigidBodyB(), b->getCollider());
    // The two bodies never collide with each other.
    EXPECT_FALSE(a->getCollider()->checkCollideWith(b->getCollider()));
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
}

TEST_F(FixedConstraintTest, AMissingSlaveIsLoggedAndAPartWeldedToItselfHoldsNothing)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    FixedConstraint* self = join(a, a->getInstanceID());
    EXPECT_FALSE(self->isMergedWeld());
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    EXPECT_FALSE(a->getConstraints().isConstrainted());
    // This weld gets no slave id. The parent is set before the count is taken, so the single new
    // message comes from the direct addConstrain call.
    FixedConstraint* orphan = make<FixedConstraint>();
    orphan->setParent(a);
    const std::size_t logged = LogCapture::countContaining("addConstrainVersion1 !slave");
    orphan->addConstrain();
    EXPECT_EQ(LogCapture::countContaining("addConstrainVersion1 !slave"), logged + 1);
}

TEST_F(FixedConstraintTest, TheParametersAreTheMastersPoseInTheSlavesFrame)
{
    BoxPart* a = addPart(ZEPH::Vector3(3, 5, 0));
    BoxPart* b = addPart(ZEPH::Vector3(1, 5, 0));
    // An id 1000 past b's belongs to no part here, so there is nothing to measure and the offset
    // stays zero.
    FixedConstraint* joint = join(a, b->getInstanceID() + 1000);
    joint->calcAndUpdateParams();
    EXPECT_EQ(joint->getOffsetPos().x, 0.0f) << "no slave: nothing";
    joint->setSlavePartID(b->getInstanceID());
    // The quarter turn shows which frame the offset is in: the master lies (3, 5, 0) - (1, 5, 0) =
    // (2, 0, 0) from the slave in world axes, but in the turned slave's frame those 2 units lie
    // along z.
    b->setRotation(ZEPH::Vector3(0, 90, 0));
    joint->calcAndUpdateParams();
    const ZEPH::Vector3 offset = joint->getOffsetPos();
    const ZEPH::Vector3 expected = b->getWorldQuaternion().inverse().rotate(ZEPH::Vector3(2, 0, 0));
    EXPECT_NEAR(offset.x, expected.x, 1e-5f);
    EXPECT_NEAR(offset.y, expected.y, 1e-5f);
    EXPECT_NEAR(offset.z, expected.z, 1e-5f);
    EXPECT_FALSE(joint->isPropertyDirty("offsetPos"));
    b->setRotation(ZEPH::Vector3(0, 0, 0));
    joint->calcAndUpdateParams();
    // With both parts unturned the relative rotation is the identity, w = 1; a leftover quarter
    // turn would give about 0.707.
    EXPECT_NEAR(joint->getRotateQuaternion().w, 1.0f, 1e-6f);
}

TEST_F(FixedConstraintTest, ABulletWeldFallsAsThePlainBulletConstraintDoes)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 50, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(1.5f, 50.5f, 0.25f), ZEPH::Vector3(1, 2, 1), passThrough);
    a->setAngleVelocity(ZEPH::Vector3(0, 90, 45));
    FixedConstraint* joint = join(a, b->getInstanceID());
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    btRigidBody& bodyA = *btRigidBody::upcast(a->getCollider());
    btRigidBody& bodyB = *btRigidBody::upcast(b->getCollider());

    // The copies are made before the first tick, so both pairs start from the same poses.
    PlainBulletWorld plain(dynamics());
    btRigidBody& refA = plain.copy(bodyA);
    btRigidBody& refB = plain.copy(bodyB);
    // Frame A the identity, frame B the master's pose in the slave's frame.
    const btTransform frameInB = refB.getWorldTransform().inverse() * refA.getWorldTransform();
    auto* reference = new btFixedConstraint(refA, refB, btTransform::getIdentity(), frameInB);
    // Both solvers must run the same number of iterations, or their results would drift apart.
    reference->setOverrideNumSolverIterations(20);
    plain.adopt(reference, true);

    for (int tick = 0; tick < 120; ++tick)
    {
        physics().tick();
        plain.tick();
    }
    for (const auto& [ours, theirs] : {std::pair{&bodyA, &refA}, std::pair{&bodyB, &refB}})
    {
        const btVector3 gap = ours->getWorldTransform().getOrigin() - theirs->getWorldTransform().getOrigin();
        EXPECT_LT(gap.length(), 1e-3f);
    }
    // Two pairs that never moved would pass the gap check as well, so the fall from y = 50 is
    // checked on its own.
    EXPECT_LT(bodyA.getWorldTransform().getOrigin().y(), 0.0f) << "it fell";
}
}
}

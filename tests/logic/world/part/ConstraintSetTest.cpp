/*
 * Exercises the constraints a part holds: their order, their uniqueness, when a weld takes effect,
 * how it is destroyed and at what impulse it breaks. The addPart helper puts boxes into the scene
 * and the physics world; weld sets the slave and threshold first and parents the weld to its
 * master last, since it is built as it enters the scene. The checks then read the outcome from
 * both parts, from the weld and from the Bullet world.
 */
#include "tests/logic/world/part/PartTestSupport.h"
#include "tests/support/DescendingAddresses.h"

namespace PartTest
{
namespace
{
class ConstraintSetTest : public PartFixture
{
};

// A weld that sits below, in memory, every weld of its kind made before it.
class DescendingWeld : public QUADRON::FixedConstraint,
                       public TestSupport::DescendingAddresses<DescendingWeld, 16384>
{
    using Slots = TestSupport::DescendingAddresses<DescendingWeld, 16384>;

public:
    using Slots::operator new;
    using Slots::operator delete;
};

// A part lists its constraints, to scripts too, in the order they were made in, not in the order
// of where they sit in memory (which changes from run to run).
TEST_F(ConstraintSetTest, ConstraintsAreListedInTheOrderTheyWereMadeIn)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0));
    BoxPart* c = addPart(ZEPH::Vector3(0, 7, 0));
    QUADRON::FixedConstraint* first = weld<DescendingWeld>(a, b);
    QUADRON::FixedConstraint* second = weld<DescendingWeld>(a, c);
    // Keeps the next check meaningful: with the second weld at the lower address, a list sorted by
    // pointer would hold second before first and fail.
    ASSERT_LT(second, first);
    EXPECT_EQ(a->getConstraints().getAllConstrainPtr(), (QUADRON::ConstraintInterface::ConstraintList{first, second}));
}

TEST_F(ConstraintSetTest, AConstraintIsKeptOnceAndJoinsBothParts)
{
    // Parts that do not collide are welded by a Bullet constraint.
    const auto passThrough = [](BoxPart& part) { part.setUseCollide(false); };
    // The hook runs inside addPart before the collider is built, so the box enters the world with
    // colliding already off.
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    EXPECT_FALSE(a->getConstraints().isConstrainted());
    QUADRON::FixedConstraint* joint = weld(a, b);
    // The weld helper has already joined the joint to its parts, so this repeat must leave the
    // list at one entry.
    a->addConstraint(joint);
    ASSERT_EQ(a->getConstraints().getAllConstrainPtr().size(), 1u);
    EXPECT_EQ(b->getConstraints().getAllConstrainPtr().front(), joint);
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
}

TEST_F(ConstraintSetTest, AConstraintWaitsUntilBothPartsAreInTheWorld)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* b = make<BoxPart>();
    b->setParent(scene->getRoot());
    b->buildCollider(true);
    QUADRON::FixedConstraint* joint = weld(a, b);
    EXPECT_TRUE(joint->isPending());
    EXPECT_EQ(joint->getBulletConstraint(), nullptr);
    b->addToPhysicsWorld();
    EXPECT_FALSE(joint->isPending());
    EXPECT_TRUE(joint->isMergedWeld()) << "two colliding parts share one body";
    // In the merged state the slave reports its master's body as its collider.
    EXPECT_EQ(b->getCollider(), a->getBody().get());
    // A new collide state rebuilds the weld, now as a Bullet constraint.
    a->setUseCollide(false);
    EXPECT_FALSE(joint->isMergedWeld());
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    EXPECT_EQ(&joint->getBulletConstraint()->getRigidBodyB(), b->getBody().get());
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
    EXPECT_EQ(dynamics().getConstraint(0), joint->getBulletConstraint());
}

TEST_F(ConstraintSetTest, DestroyAllSkipsAndLogsOneAlreadyRemoved)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0));
    BoxPart* c = addPart(ZEPH::Vector3(0, 7, 0));
    QUADRON::FixedConstraint* gone = weld(a, b);
    QUADRON::FixedConstraint* live = weld(a, c);
    // Sets the flag but leaves the weld in a's list, which is why a still holds it after
    // destroyAllConstraint.
    gone->markRemoved();
    const std::size_t logged = LogCapture::countContaining("destroyAllConstraint error");
    a->destroyAllConstraint();
    EXPECT_EQ(LogCapture::countContaining("destroyAllConstraint error"), logged + 1);
    EXPECT_TRUE(live->getRemoved());
    EXPECT_FALSE(c->getConstraints().isConstrainted());
    ASSERT_EQ(a->getConstraints().getAllConstrainPtr().size(), 1u);
    EXPECT_EQ(a->getConstraints().getAllConstrainPtr().front(), gone);
    // Its owner would delete it; the test is its owner.
    a->removeConstraint(gone);
    // Both parts and the parent link must let go before the delete, or they would keep pointers to
    // freed memory.
    b->removeConstraint(gone);
    gone->setParent(nullptr);
    delete gone;
}

TEST_F(ConstraintSetTest, ImpulsesBreakOnlyWeldsWithAReachedThreshold)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0));
    BoxPart* c = addPart(ZEPH::Vector3(0, 7, 0));
    QUADRON::FixedConstraint* never = weld(a, b, 0.0f);
    EXPECT_FALSE(a->getConstraints().breakFixedConstraints(1e6f));
    EXPECT_FALSE(never->getRemoved());
    QUADRON::FixedConstraint* weak = weld(c, b, 3.0f);
    // The threshold is inclusive: an impulse of 2.9 leaves a weld of 3.0 whole, and exactly 3.0
    // breaks it.
    EXPECT_FALSE(c->getConstraints().breakFixedConstraints(2.9f));
    EXPECT_TRUE(c->getConstraints().breakFixedConstraints(3.0f));
    EXPECT_TRUE(weak->getRemoved());
    EXPECT_FALSE(b->getConstraints().breakFixedConstraints(5.0f));
    // An empty set answers true, so the result alone does not prove that a weld was broken.
    EXPECT_TRUE(QUADRON::ConstraintInterface().breakFixedConstraints(1.0f));
}
}
}

/*
 * Checks a spring joint in its two builds: direct, one btHinge2Constraint between the two parts,
 * and linked, the same kind of hinge between two intermediate bodies on which the parts hang by
 * point joints. setFixedJustify() picks the build and setParent() sets it off, so the helper
 * spring() parents the joint last. Values changed later need rebuildConstrain(). The tests then
 * tick the world and read the constraints, the bodies' damping and collision state, or the motion
 * that run() condenses into a Track; one compares the motion with a hinge set up by hand in a
 * plain Bullet world.
 */
#include "tests/logic/constraint/ConstraintTestSupport.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include "logic/constraint/SpringConstraint.h"
#include "logic/physics/IteratorInvalidationChecker.h"

#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>

#include <algorithm>
#include <cfloat>

namespace ConstraintTest
{
namespace
{
using QUADRON::SpringConstraint;

class SpringConstraintTest : public ConstraintFixture
{
protected:
    void SetUp() override
    {
        SpringConstraint::registerLuaClass();
        ConstraintFixture::SetUp();
    }

    // The master is attached last because that builds the joint: length, stiffness, kind of build
    // and slave have to be in place by then. The damping stays at its default of 0.01, so a test
    // that wants another sets it and rebuilds.
    SpringConstraint* spring(BoxPart* master, BoxPart* slave, float length, bool direct, float stiffness = 20.0f)
    {
        auto* made = make<SpringConstraint>();
        made->setLength(length);
        made->setStiffness(stiffness);
        made->setFixedJustify(direct);
        made->setSlavePartID(slave->getInstanceID());
        made->setParent(master);
        return made;
    }

    // Inside the fixture this name hides the C library's free().
    BoxPart* free(const ZEPH::Vector3& position) { return addPart(position, ZEPH::Vector3(1, 1, 1), passThrough); }
};

TEST_F(SpringConstraintTest, ANewSpringHasItsValuesAndTheDeclaredTextsStayAsSaved)
{
    auto* made = make<SpringConstraint>();
    EXPECT_FLOAT_EQ(made->getDamping(), 0.01f);
    EXPECT_FLOAT_EQ(made->getThickness(), 0.02f);
    EXPECT_FLOAT_EQ(made->getRadius(), 0.25f);
    EXPECT_FLOAT_EQ(made->getCoil(), 5.0f);
    EXPECT_FLOAT_EQ(made->getStiffness(), 1.0f);
    EXPECT_TRUE(made->isFixedJustify());
    // Without a master and a slave there are no ends to measure, and the length is 0.
    EXPECT_EQ(made->getSuitableLength(), 0.0f) << "no parts";
    made->setStiffness(3.0f);
    EXPECT_TRUE(made->isPropertyDirty("stiffness"));
}

// The slave's offset from the master in the master's frame, over a run of ticks.
struct Track
{
    // Starts at the largest float so that the first tick's distance replaces it.
    float nearest = FLT_MAX;
    float farthest = 0;
    float widestAcross = 0;
    // 1 is the value for no relative turn at all, so the minimum can only go down from it.
    float leastAlignment = 1;
};

class DirectSpringTest : public SpringConstraintTest
{
protected:
    // Ticks the world and gathers the extremes of the slave's motion relative to the master.
    // Gravity moves both parts alike, so measuring in the master's frame leaves only what the
    // spring does.
    Track run(BoxPart* a, BoxPart* b, SpringConstraint* held, int ticks)
    {
        Track track;
        // The relative orientation on entry is the reference, so a test has to build the joint and
        // call this before the parts have turned.
        const btQuaternion built = bodyOf(a)->getOrientation().inverse() * bodyOf(b)->getOrientation();
        for (int i = 0; i < ticks; ++i)
        {
            physics().tick();
            const btVector3 offset = originIn(*bodyOf(a), *bodyOf(b));
            track.nearest = std::min(track.nearest, offset.length());
            track.farthest = std::max(track.farthest, offset.length());
            // Bullet keeps the hinge's frames from its last calculation, so they are refreshed
            // after the tick before the offsets are read. If the first constraint is no hinge,
            // widestAcross stays 0.
            if (auto* hinge = dynamic_cast<btHinge2Constraint*>(held->getTypedConstraint(0)))
            {
                // Across the line: the frame's first two axes.
                hinge->calculateTransforms();
                for (int axis : {0, 1})
                    track.widestAcross =
                        std::max(track.widestAcross, float(std::abs(hinge->getRelativePivotPosition(axis))));
            }
            const btQuaternion turn = bodyOf(a)->getOrientation().inverse() * bodyOf(b)->getOrientation();
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // product is the cosine of half the angle: 0.999 stands for a turn of about 5 degrees.
            track.leastAlignment = std::min(track.leastAlignment, float(std::abs(turn.dot(built))));
        }
        return track;
    }
};

TEST_F(DirectSpringTest, AtRestLengthItExertsNothing)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(2, 50, 0));
    SpringConstraint* held = spring(a, b, 2.0f, true);
    ASSERT_EQ(held->getTypedConstraintCount(), 1u);
    ASSERT_NE(dynamic_cast<btHinge2Constraint*>(held->getTypedConstraint(0)), nullptr);
    const Track track = run(a, b, held, 10);
    // Both bounds are needed: the parts fall together, and neither a pull nor a push may change
    // the 2 units between them.
    EXPECT_NEAR(track.nearest, 2.0f, 1e-4f);
    EXPECT_NEAR(track.farthest, 2.0f, 1e-4f);
}

TEST_F(DirectSpringTest, ItPullsBackAlongTheLineAndPushesOutToItsLength)
{
    struct Case
    {
        const char* name;
        float builtAt;
    };
    // The rest length is 2, so the first pair starts 1 too long and the second 1 too short.
    const Case cases[] = {{"stretched", 3.0f}, {"too close", 1.0f}};
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* a = free(ZEPH::Vector3(x, 50, 0));
        BoxPart* b = free(ZEPH::Vector3(x + c.builtAt, 50, 0));
        // The earlier pair stays in the world, so each new one is built 20 further on. As x has
        // already moved, the check below takes the 20 off again: the second slave is expected at
        // 40 - 20 + 1 = 21.
        x += 20;
        SpringConstraint* held = spring(a, b, 2.0f, true);
        // The build puts the slave back where it was.
        EXPECT_NEAR(b->getPosition().x, x - 20 + c.builtAt, 1e-5f);
        ASSERT_EQ(held->getTypedConstraintCount(), 1u);
        const Track track = run(a, b, held, 40);
        // Through the rest length and on: an undamped spring swings about it.
        EXPECT_LT(track.nearest, 2.0f);
        EXPECT_GT(track.farthest, 2.0f);
    }
}

TEST_F(DirectSpringTest, AcrossTheLineItStopsOneAwayAndItNeverTurns)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(2, 50, 0));
    SpringConstraint* held = spring(a, b, 2.0f, true);
    // Set after the build, so the joint starts at rest length and only the sideways push and the
    // spin work against it.
    b->setLineVelocity(ZEPH::Vector3(0, 0, 4));
    b->setAngleVelocity(ZEPH::Vector3(0, 90, 90));
    const Track track = run(a, b, held, 40);
    // The lower bound shows that the slave did reach the stop at 1; without it a slave held fast
    // on the line would pass too.
    EXPECT_GT(track.widestAcross, 0.9f);
    EXPECT_LT(track.widestAcross, 1.05f);
    EXPECT_GT(track.leastAlignment, 0.999f);
}

TEST_F(DirectSpringTest, EndsAtOnePointBuildNothingAndSayWhich)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(0, 50, 0));
    // A new spring is of the direct kind, so the first warning comes from that build and the
    // second, after the switch below, from the linked one.
    auto* held = make<SpringConstraint>();
    held->setName("coiled");
    held->setSlavePartID(b->getInstanceID());
    const char* warning = "SpringConstraint coiled: both ends at one point";
    const std::size_t logged = LogCapture::countContaining(warning);
    held->setParent(a);
    EXPECT_EQ(held->getTypedConstraintCount(), 0u);
    EXPECT_EQ(LogCapture::countContaining(warning), logged + 1);
    held->setFixedJustify(false);
    // The rebuild reports success even though it leaves no constraint; the count below is what
    // tells.
    ASSERT_TRUE(held->rebuildConstrain());
    EXPECT_EQ(held->getTypedConstraintCount(), 0u);
    EXPECT_EQ(LogCapture::countContaining(warning), logged + 2);
}

TEST_F(DirectSpringTest, ItMovesAsTheSameHinge2InPlainBullet)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = addPart(ZEPH::Vector3(2.5f, 51, 0.5f), ZEPH::Vector3(1, 2, 1), passThrough);
    a->setAngleVelocity(ZEPH::Vector3(0, 60, 0));
    b->setLineVelocity(ZEPH::Vector3(0, 0, 1));
    SpringConstraint* held = spring(a, b, 2.0f, true, 15.0f);
    held->setDamping(0.3f);
    // The damping was set on a joint already built, so only this rebuild puts 0.3 into the hinge.
    ASSERT_TRUE(held->rebuildConstrain());
    ASSERT_EQ(held->getTypedConstraintCount(), 1u);
    btRigidBody& bodyA = *bodyOf(a);
    btRigidBody& bodyB = *bodyOf(b);

    PlainBulletWorld plain(dynamics());
    btRigidBody& refA = plain.copy(bodyA);
    btRigidBody& refB = plain.copy(bodyB);
    const btVector3 endM = refA.getCenterOfMassPosition();
    const btVector3 endS = refB.getCenterOfMassPosition();
    // The anchor is halfway between the real positions, so it has to be taken before the slave is
    // moved for the making of the hinge.
    btVector3 anchor = (endM + endS) / 2;
    btVector3 axis = (endS - endM).normalized();
    // The direction across the line matters as well, since the limits of 1 apply to the frame's
    // own two cross axes. Using the engine's function gives both hinges the same frame.
    const ZEPH::Vector3 cross = QUADRON::ConstraintBase::calcPerpendicular(ZEPH::Vector3(axis.x(), axis.y(), axis.z()));
    btVector3 second(cross.x, cross.y, cross.z);
    // The rest point: the slave at length along the line while the hinge is made.
    const btTransform kept = refB.getWorldTransform();
    // A hinge's offset is 0 where its bodies stand when it is made. The ends are about 2.74 apart,
    // so with the slave put at 2 for that moment the spring reads a stretch of about 0.74 once it
    // is back.
    refB.setWorldTransform(btTransform(kept.getBasis(), endM + axis * 2));
    btHinge2Constraint reference(refA, refB, anchor, axis, second);
    refB.setWorldTransform(kept);
    // The hinge's third axis is its first constructor axis, here the line between the ends. It is
    // left free for the spring, while the other two stop at 1 either way.
    reference.setLinearLowerLimit(btVector3(-1, -1, -FLT_MAX));
    reference.setLinearUpperLimit(btVector3(1, 1, FLT_MAX));
    reference.setAngularLowerLimit(btVector3(0, 0, 0));
    reference.setAngularUpperLimit(btVector3(0, 0, 0));
    // Index 2 is the axis along the line. The last argument lets Bullet cap the value if it is too
    // stiff for the time step.
    reference.setStiffness(2, 15.0f, true);
    reference.setDamping(2, 0.3f, true);
    plain.add(reference, true);
    for (int tick = 0; tick < 100; ++tick)
    {
        physics().tick();
        plain.tick();
    }
    for (const auto& [ours, theirs] : {std::pair{&bodyA, &refA}, std::pair{&bodyB, &refB}})
        EXPECT_LT((ours->getCenterOfMassPosition() - theirs->getCenterOfMassPosition()).length(), 1e-3f);
}

class LinkedSpringTest : public SpringConstraintTest
{
};

TEST_F(LinkedSpringTest, TwoIntermediateBodiesCarryAVerticalSpringAndThePartsHangOnThem)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(0, 47, 0));
    // Counted with the parts already in and the spring not yet made, so that what is added later
    // is the intermediate bodies alone.
    const int objects = dynamics().getNumCollisionObjects();
    SpringConstraint* held = spring(a, b, 2.0f, false);
    // Moves the slave's end half a unit up, to 47.5, and takes effect with the rebuild that
    // follows.
    held->setSlaveLocalPos(ZEPH::Vector3(0, 0.5f, 0));
    ASSERT_TRUE(held->rebuildConstrain());
    ASSERT_EQ(held->getTypedConstraintCount(), 3u);
    EXPECT_EQ(dynamics().getNumCollisionObjects(), objects + 2) << "a rebuild takes the old bodies out first";
    // The hinge comes first in the list and joins the two intermediate bodies, not the parts; the
    // point joints to the master and the slave follow at 1 and 2.
    auto* hinge = dynamic_cast<btHinge2Constraint*>(held->getTypedConstraint(0));
    ASSERT_NE(hinge, nullptr);
    btRigidBody& first = hinge->getRigidBodyA();
    btRigidBody& second = hinge->getRigidBodyB();
    EXPECT_EQ(first.getCollisionFlags(), btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_EQ(second.getCollisionFlags(), btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_FLOAT_EQ(first.getAngularDamping(), 0.15f);
    EXPECT_FLOAT_EQ(second.getLinearDamping(), 0.01f);
    hinge->calculateTransforms();
    // Column 2 is the spring's axis. It points up, although the slave hangs below the master.
    const btVector3 springAxis = hinge->getCalculatedTransformA().getBasis().getColumn(2);
    EXPECT_NEAR(springAxis.y(), 1.0f, 1e-5f);
    // The second body went to the slave's end after the rest point was taken.
    EXPECT_NEAR(second.getCenterOfMassPosition().y(), 47.5f, 1e-5f);
    for (BoxPart* part : {a, b})
    {
        EXPECT_FLOAT_EQ(bodyOf(part)->getAngularDamping(), 0.995f);
        EXPECT_FLOAT_EQ(bodyOf(part)->getLinearDamping(), 0.01f);
    }
    auto* jointP = dynamic_cast<btPoint2PointConstraint*>(held->getTypedConstraint(1));
    auto* jointQ = dynamic_cast<btPoint2PointConstraint*>(held->getTypedConstraint(2));
    ASSERT_NE(jointP, nullptr);
    ASSERT_NE(jointQ, nullptr);
    // In a point joint of this build the part is body A. Index 1 belongs to the master here and
    // index 2 to the slave; a massless slave reverses that.
    EXPECT_EQ(&jointP->getRigidBodyA(), bodyOf(a));
    EXPECT_EQ(&jointQ->getRigidBodyA(), bodyOf(b));
    EXPECT_EQ(jointQ->getOverrideNumSolverIterations(), 20);
    EXPECT_FLOAT_EQ(jointQ->getParam(BT_CONSTRAINT_CFM, -1), 0.5f);
    EXPECT_FLOAT_EQ(jointQ->getParam(BT_CONSTRAINT_ERP, -1), 0.1f);
    // Across the vertical the two intermediate bodies move together.
    for (int tick = 0; tick < 40; ++tick)
        physics().tick();
    const btVector3 apart = second.getCenterOfMassPosition() - first.getCenterOfMassPosition();
    EXPECT_LT(std::abs(apart.x()) + std::abs(apart.z()), 0.05f);
    // The spring still holds the bodies apart along its own axis, so their closeness across it is
    // not due to a collapse into one point.
    EXPECT_GT(std::abs(apart.y()), 1.0f);
}

TEST_F(LinkedSpringTest, AMasslessSlaveChangesRolesButThePivotsDoNot)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(0, 47, 0));
    // A body of mass 0 is static in Bullet. It has to be so before setParent(), since the build
    // decides the roles.
    b->setMass(0.0f);
    auto* held = make<SpringConstraint>();
    held->setFixedJustify(false);
    held->setMasterLocalPos(ZEPH::Vector3(0.25f, 0, 0));
    held->setSlavePartID(b->getInstanceID());
    held->setParent(a);
    ASSERT_EQ(held->getTypedConstraintCount(), 3u);
    auto* hinge = static_cast<btHinge2Constraint*>(held->getTypedConstraint(0));
    // The first intermediate body stands at the master pivot taken through the slave part.
    EXPECT_NEAR(hinge->getRigidBodyA().getCenterOfMassPosition().x(), 0.25f, 1e-5f);
    EXPECT_NEAR(hinge->getRigidBodyA().getCenterOfMassPosition().y(), 47.0f, 1e-5f);
    // The massless part takes the first place, which otherwise goes to the master.
    EXPECT_EQ(&held->getTypedConstraint(1)->getRigidBodyA(), bodyOf(b));
    EXPECT_EQ(&held->getTypedConstraint(2)->getRigidBodyA(), bodyOf(a));
}

TEST_F(LinkedSpringTest, WithoutCollisionThePartsNeverTouchInEitherBuildUntilItIsTakenDown)
{
    for (bool direct : {true, false})
    {
        SCOPED_TRACE(direct ? "direct" : "linked");
        // The two rounds are 20 units apart, so the pair left from the first does not meet the
        // second.
        BoxPart* a = addPart(ZEPH::Vector3(direct ? 0.0f : 20.0f, 50, 0));
        BoxPart* b = addPart(ZEPH::Vector3(direct ? 0.5f : 20.5f, 50, 0));
        // The parts must be able to collide beforehand, or the checks after the build would prove
        // nothing.
        ASSERT_TRUE(bodyOf(a)->checkCollideWith(bodyOf(b)));
        SpringConstraint* held = spring(a, b, 2.0f, direct);
        EXPECT_FALSE(held->getCollision());
        // Asked from both sides, because each Bullet body keeps its own list of those it ignores.
        EXPECT_FALSE(bodyOf(a)->checkCollideWith(bodyOf(b)));
        EXPECT_FALSE(bodyOf(b)->checkCollideWith(bodyOf(a)));
        // Taking the joint down has to undo the exclusion on both bodies, or the parts would go on
        // passing through each other.
        held->delConstrain();
        EXPECT_TRUE(bodyOf(a)->checkCollideWith(bodyOf(b)));
        EXPECT_TRUE(bodyOf(b)->checkCollideWith(bodyOf(a)));
    }
}

TEST_F(LinkedSpringTest, ARebuildDuringAStepKeepsTheOldBodiesUntilTheyLeaveTheWorld)
{
    BoxPart* a = free(ZEPH::Vector3(0, 50, 0));
    BoxPart* b = free(ZEPH::Vector3(0, 47, 0));
    SpringConstraint* held = spring(a, b, 2.0f, false);
    // This count already holds the parts and the first pair of intermediate bodies.
    const int objects = dynamics().getNumCollisionObjects();
    {
        // As a script or a contact callback inside the step would: the removals wait.
        QUADRON::IteratorInvalidationChecker::Scope walking;
        ASSERT_TRUE(held->rebuildConstrain());
    }
    // With the scope closed, two old bodies are out and two new ones in, so the total is
    // unchanged; old bodies left behind would make it two higher.
    EXPECT_EQ(dynamics().getNumCollisionObjects(), objects);
    held->destroy();
    // The end of the tick carries out the destruction. Only the intermediate pair goes, hence 2
    // less, and the parts stay.
    endTick();
    EXPECT_EQ(dynamics().getNumCollisionObjects(), objects - 2);
    // One more step runs the solver after the removal, where a constraint still pointing at a
    // deleted body would show.
    physics().tick();
}
}
}

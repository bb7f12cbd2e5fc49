/*
 * Hinges a slave part to an anchored master, steps the physics world and checks how the slave
 * turns under gravity, limits, spring and motor. A test adds its parts, calls hinge with a
 * callback that sets the properties before the Bullet joint is built, and reads that joint through
 * built. The motion tests hand a Swing to ticks, which collects the turn and any drift off the
 * axis, and call startAfresh before the next case. Expected angles count from the build pose and
 * include a small zero offset. Other tests compare the hinge with a hand-made Bullet one and cover
 * its properties and Lua methods.
 */
#include "tests/logic/constraint/JointTestSupport.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include "engine/script/ObjectConversion.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/constraint/HingeConstraint.h"

#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace ConstraintTest
{
namespace
{
using QUADRON::HingeConstraint;

constexpr float k = HingeConstraint::DegreesToRadians;
// The joint's zero angle lies 0.01 radians past the build pose, which is about 0.573 degrees.
// Limits and the spring target count from that zero, so expected angles measured from the build
// pose add this amount.
constexpr float ZeroAngleDegrees = 0.01f / k;

// How the slave moved about the hinge's axis since the build: the turn in degrees (unwrapped
// from tick to tick), and the largest slide and tilt seen.
struct Swing
{
    btQuaternion buildRotation;
    btVector3 anchor;
    // Must have unit length: observe uses dot products with it directly as distances and as the
    // sine of half an angle.
    btVector3 axis;
    // The centre's position along the axis and its distance from the axis at the build. A pure
    // turn about the axis changes neither, so a change in either one counts as slide.
    btScalar buildAlong = 0;
    btScalar buildRadius = 0;
    float degrees = 0;
    // Both extremes start at 0, so the build pose counts as seen: a slave that only turns the
    // negative way keeps most at 0.
    float least = 0;
    float most = 0;
    float slide = 0;
    // In radians, unlike the three angles above.
    float tilt = 0;

    // Create it after the build and before the first tick, while the slave is still in its build
    // pose, since everything is measured against that pose.
    Swing(const btRigidBody& slave, const btVector3& hingeAnchor, const btVector3& hingeAxis)
        : buildRotation(slave.getWorldTransform().getRotation()), anchor(hingeAnchor), axis(hingeAxis)
    {
        const btVector3 r = slave.getWorldTransform().getOrigin() - anchor;
        buildAlong = r.dot(axis);
        buildRadius = (r - axis * buildAlong).length();
    }

    void observe(const btRigidBody& slave)
    {
        // The rotation since the build, in world axes. Its vector part is the turn's axis times
        // the sine of half its angle, so the share along the hinge's axis, taken with w, gives the
        // turn about the hinge, and the rest is tilt.
        const btQuaternion turn = slave.getWorldTransform().getRotation() * buildRotation.inverse();
        const btVector3 v(turn.x(), turn.y(), turn.z());
        const btScalar about = v.dot(axis);
        // This is exact only up to whole turns, so the next step picks the multiple of 360 nearest
        // the last angle. With -170 before and 175 now, round(-345 / 360) is -1 and the result is
        // -185. That holds as long as the slave turns less than 180 degrees between two
        // observations.
        const float now = 2 * std::atan2(about, turn.w()) / k;
        // The nearest turn to the last one: the angle runs on past half a turn.
        degrees = now + 360.0f * std::round((degrees - now) / 360.0f);
        least = std::min(least, degrees);
        most = std::max(most, degrees);
        // The part of v across the axis is the sine of half the tilt. Rounding can take it just
        // above 1, where asin gives NaN, hence the min.
        tilt = std::max(tilt, float(2 * std::asin(std::min<btScalar>(1, (v - axis * about).length()))));
        const btVector3 r = slave.getWorldTransform().getOrigin() - anchor;
        const btScalar along = r.dot(axis);
        // Takes the larger of the shift along the axis and the change of radius. Moving round the
        // circle adds to neither.
        slide = std::max({slide, float(std::fabs(along - buildAlong)),
                          float(std::fabs((r - axis * along).length() - buildRadius))});
    }
};

class HingeConstraintTest : public JointFixture<HingeConstraint, btHinge2Constraint>
{
protected:
    // Each end is given in its own part's frame. The line from the master's end to the slave's end
    // is the hinge's axis and its middle is the anchor, so the two ends must lie apart. A null
    // configure leaves the properties at their defaults.
    HingeConstraint* hinge(BoxPart* master, BoxPart* slave, const ZEPH::Vector3& masterEnd,
                           const ZEPH::Vector3& slaveEnd, const std::function<void(HingeConstraint&)>& configure)
    {
        return link(master, slave, masterEnd, slaveEnd, configure);
    }
};

// A pendulum: the anchored master at (0, 10, 0), the slave 2 to one side (side +1: +x, -1:
// -x), the axis +z through (0, 10, 0.5); gravity turns the +x slave the negative way.
struct Pendulum
{
    static constexpr float Length = 2.0f;
    ZEPH::Vector3 slavePosition(float side) const { return ZEPH::Vector3(side * Length, 10, 0); }
    // Puts the slave's end at (0, 10, 1) for either side: with side 1, (2, 10, 0) + (-2, 0, 1).
    // The master's end at (0, 10, 0) then gives the +z axis and the anchor at z = 0.5.
    ZEPH::Vector3 slaveEnd(float side) const { return ZEPH::Vector3(-side * Length, 0, 1); }
};

TEST_F(HingeConstraintTest, APendulumTurnsAboutTheAxisOnlyWithinItsLimits)
{
    struct Case
    {
        const char* name;
        float side;
        std::function<void(HingeConstraint&)> configure;
        // In degrees from the build pose: the turn stays within [lowest, highest], reaches
        // below mustReach when that is a number, and ends within 1 degree of endsAt when that is.
        float lowest;
        float highest;
        float mustReach;
        float endsAt;
    };
    // Limits count from the zero angle: a lower limit of -10 stops the slave at -10 + 0.573 =
    // -9.43 degrees from the build pose. The cases allow it to overshoot by 1 degree, here to
    // -10.43.
    const auto limits = [](float lower, float upper) {
        return [=](HingeConstraint& h) {
            h.setUseAngleLimit(true);
            h.setAngleLowerLimit(lower);
            h.setAngleUpperLimit(upper);
        };
    };
    // Marks a check that a case leaves out. It has to be tested with isnan, because a comparison
    // with NaN is false and would fail the expectation.
    const float none = std::nanf("");
    // The slave starts level with the axis at 0 degrees, so the bottom is at -90 and the same
    // height on the far side at -180. Getting below -150 shows that nothing held it, while -180
    // itself stays out of reach.
    const Case cases[] = {
        // It falls through the bottom and nearly up the other side.
        {"free", 1, nullptr, -180, 0, -150, none},
        {"free, the limiter on", 1, [](HingeConstraint& h) { h.setUseLimiter(true); }, -180, 0, -150, none},
        {"limits -10 and 10, falling to the lower", 1, limits(-10, 10), -11 + ZeroAngleDegrees, 0, none,
         -10 + ZeroAngleDegrees},
        {"limits -10 and 10, falling to the upper", -1, limits(-10, 10), -0.01f, 11 + ZeroAngleDegrees, none,
         10 + ZeroAngleDegrees},
        {"lower above upper: free", 1, limits(20, 10), -180, 0, -150, none},
        {"equal limits: locked at the zero angle", 1, limits(0, 0), -0.2f, ZeroAngleDegrees + 0.2f, none,
         ZeroAngleDegrees},
    };
    // Filled by the "free" case and read by the one with the limiter on, so "free" must come first
    // in the table.
    btVector3 freeEnd;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Pendulum pendulum;
        BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
        BoxPart* slave = addPart(pendulum.slavePosition(c.side));
        HingeConstraint* joint = hinge(master, slave, ZEPH::Vector3(0, 0, 0), pendulum.slaveEnd(c.side), c.configure);
        ASSERT_NE(built(joint), nullptr);
        // The anchor and axis are worked out by hand instead of read from the joint, so a hinge
        // built in the wrong place shows up as slide or tilt.
        Swing swing(*bodyOf(slave), btVector3(0, 10, 0.5f), btVector3(0, 0, 1));
        ticks(60, swing, slave);
        EXPECT_GT(swing.least, c.lowest);
        // most is never below 0, so a case whose highest is 0 needs this slack to pass the strict
        // comparison.
        EXPECT_LT(swing.most, c.highest + 0.01f);
        if (!std::isnan(c.mustReach))
        {
            EXPECT_LT(swing.least, c.mustReach);
        }
        if (!std::isnan(c.endsAt))
        {
            EXPECT_NEAR(swing.degrees, c.endsAt, 1.0f);
        }
        EXPECT_LT(swing.slide, 0.01f) << "it neither slides nor leaves the axis";
        EXPECT_LT(swing.tilt, 0.01f);
        // The limiter is stored only: the swing is the free one.
        const btVector3 end = bodyOf(slave)->getWorldTransform().getOrigin();
        if (std::string(c.name) == "free")
            freeEnd = end;
        if (std::string(c.name) == "free, the limiter on")
        {
            EXPECT_EQ(end, freeEnd);
        }
        // The next case puts its parts at the same positions, so this pair has to go first.
        startAfresh({slave, master});
    }
}

TEST_F(HingeConstraintTest, TheSpringPullsTheSlaveToItsTargetAndTheLimitsCountFromThere)
{
    struct Case
    {
        const char* name;
        std::function<void(HingeConstraint&)> configure;
        float endsFrom;
        float endsTo;
    };
    // The spring's target counts from the zero angle as well: 90 + 0.573 = 90.573 degrees from the
    // build pose.
    const float target = 90 + ZeroAngleDegrees;
    const Case cases[] = {
        {"spring to 90",
         [](HingeConstraint& h) {
             h.setSpringTargetAngle(90);
             h.setUseSpring(true);
             h.setStiffness(20);
             h.setDamping(4);
         },
         target - 0.2f, target + 0.2f},
        // The build pose lies outside the limits: they bring the slave within 10 degrees of 90.
        {"limits 10 about 90, no spring",
         [](HingeConstraint& h) {
             h.setSpringTargetAngle(90);
             // The limits keep their defaults of -10 and 10, so the slave may rest between 80.57
             // and 100.57 degrees. The expected range is half a degree wider on both sides.
             h.setUseAngleLimit(true);
         },
         target - 10.5f, target + 10.5f},
        {"spring off: it stays", [](HingeConstraint& h) { h.setSpringTargetAngle(90); }, -0.1f, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The slave's centre lies on the axis: gravity does not turn it.
        BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
        BoxPart* slave = addPart(ZEPH::Vector3(2, 10, 0));
        HingeConstraint* joint = hinge(master, slave, ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 0), c.configure);
        ASSERT_NE(built(joint), nullptr);
        // The ends are the two centres, (0, 10, 0) and (2, 10, 0), which gives the +x axis and the
        // anchor halfway between them.
        Swing swing(*bodyOf(slave), btVector3(1, 10, 0), btVector3(1, 0, 0));
        ticks(100, swing, slave);
        EXPECT_GT(swing.degrees, c.endsFrom);
        EXPECT_LT(swing.degrees, c.endsTo);
        EXPECT_LT(swing.slide, 0.01f);
        EXPECT_LT(swing.tilt, 0.01f);
        startAfresh({slave, master});
    }
}
}
}

namespace ConstraintTest
{
namespace
{
TEST_F(HingeConstraintTest, TheMotorSwitchesAtOnceAndOtherChangesWaitForTheNextBuild)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
    BoxPart* slave = addPart(ZEPH::Vector3(2, 10, 0));
    HingeConstraint* joint = hinge(master, slave, ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 0), [](HingeConstraint& h) {
        h.setUseMotor(true);
        h.setMotorAngleVelocity(90);
        h.setMotorForce(100);
    });
    ASSERT_NE(built(joint), nullptr);
    const auto spin = [&] { return float(bodyOf(slave)->getAngularVelocity().x()); };
    // Bullet does not put bodies in this state to sleep. A sleeping slave would not answer a motor
    // that is switched on later.
    const auto awake = [&] {
        return master->getCollider()->getActivationState() == DISABLE_DEACTIVATION &&
               slave->getCollider()->getActivationState() == DISABLE_DEACTIVATION;
    };
    // Bullet's motor turns the slave the negative way about the axis from master to slave.
    for (int tick = 0; tick < 10; ++tick)
        physics().tick();
    EXPECT_NEAR(spin(), -90 * k, 0.01f);
    EXPECT_TRUE(awake());
    // A new velocity waits, the spring too.
    joint->setMotorAngleVelocity(180);
    joint->setUseSpring(true);
    for (int tick = 0; tick < 10; ++tick)
        physics().tick();
    EXPECT_NEAR(spin(), -90 * k, 0.01f);
    EXPECT_FALSE(built(joint)->getRotationalLimitMotor(2)->m_enableSpring);
    // The value must go off and on again here: the stored 180 reaches the joint with the switch,
    // while the spring set above still waits for a rebuild.
    joint->setUseMotor(false);
    joint->setUseMotor(true);
    physics().tick();
    EXPECT_NEAR(spin(), -180 * k, 0.01f) << "switching on applies the velocity at once";
    joint->setUseMotor(false);
    EXPECT_FALSE(built(joint)->getRotationalLimitMotor(2)->m_enableMotor);
    EXPECT_TRUE(awake()) << "switching off leaves the parts awake";
    // The next build takes every property.
    EXPECT_TRUE(joint->rebuildConstrain());
    ASSERT_NE(built(joint), nullptr);
    EXPECT_TRUE(built(joint)->getRotationalLimitMotor(2)->m_enableSpring);
    // Bullet's hinge2 comes with a suspension spring along its z axis. If it stayed on, it would
    // act on the slide along the hinge's axis.
    EXPECT_FALSE(built(joint)->getTranslationalLimitMotor()->m_enableSpring[2]);
    EXPECT_EQ(built(joint)->getOverrideNumSolverIterations(), 50);
    EXPECT_FLOAT_EQ(bodyOf(slave)->getAngularSleepingThreshold(), 0.0087266f);
    EXPECT_FLOAT_EQ(bodyOf(master)->getLinearSleepingThreshold(), 0.1f);
}

TEST_F(HingeConstraintTest, CollisionsBetweenThePartsFollowTheCollisionFlag)
{
    for (const bool collision : {false, true})
    {
        SCOPED_TRACE(collision);
        BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
        BoxPart* slave = addPart(ZEPH::Vector3(2, 10, 0));
        hinge(master, slave, ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 0),
              [&](HingeConstraint& h) { h.setCollision(collision); });
        // Asks Bullet's own pair check, which knows the bodies that a constraint keeps from
        // colliding with each other.
        EXPECT_EQ(slave->getCollider()->checkCollideWith(master->getCollider()), collision);
        startAfresh({slave, master});
    }
}

TEST_F(HingeConstraintTest, AHingedPendulumMovesAsThePlainBulletHingeDoes)
{
    const Pendulum pendulum;
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
    BoxPart* slave = addPart(pendulum.slavePosition(1));
    HingeConstraint* joint = hinge(master, slave, ZEPH::Vector3(0, 0, 0), pendulum.slaveEnd(1), [](HingeConstraint& h) {
        h.setUseAngleLimit(true);
        h.setAngleLowerLimit(-40);
        h.setAngleUpperLimit(30);
        h.setUseSpring(true);
        h.setSpringTargetAngle(20);
        h.setStiffness(8);
        h.setDamping(0.5f);
        h.setUseMotor(true);
        h.setMotorAngleVelocity(45);
        h.setMotorForce(0.5f);
    });
    ASSERT_NE(built(joint), nullptr);

    PlainBulletWorld plain(dynamics());
    btRigidBody& a = plain.copy(*bodyOf(master));
    btRigidBody& b = plain.copy(*bodyOf(slave));
    // Worked out by hand: the ends (0, 10, 0) and (0, 10, 1); the perpendicular of +z.
    btVector3 anchor(0, 10, 0.5f);
    btVector3 axis(0, 0, 1);
    btVector3 second = btVector3(1, 1, 0).normalized();
    const btTransform kept = b.getWorldTransform();
    // The reference gets its spring target by moving its zero: it is built with the slave already
    // turned by 20 degrees plus the 0.01 radians. The limits -40 and 30 then count from there, so
    // they lie at about -19.4 and 50.6 degrees from the build pose.
    const btQuaternion turn(axis, 20 * k + 0.01f);
    b.setWorldTransform(btTransform(turn * kept.getRotation(), anchor + quatRotate(turn, kept.getOrigin() - anchor)));
    // The constructor takes its frames from the bodies' current poses, so b must be turned about
    // the anchor before this line and put back after it.
    auto* hinge = new btHinge2Constraint(a, b, anchor, axis, second);
    plain.adopt(hinge, true);
    btHinge2Constraint& reference = *hinge;
    b.setWorldTransform(kept);
    // A new btHinge2Constraint can slide along its axis on a spring. Zero linear limits, and the
    // spring of index 2 switched off below, leave only the turn.
    reference.setLinearLowerLimit(btVector3(0, 0, 0));
    reference.setLinearUpperLimit(btVector3(0, 0, 0));
    // Zero for x and y locks those two rotations; only the turn about z, the hinge's axis, has a
    // range.
    reference.setAngularLowerLimit(btVector3(0, 0, -40 * k));
    reference.setAngularUpperLimit(btVector3(0, 0, 30 * k));
    // Indices 0 to 2 are the translations and 3 to 5 the rotations, so 5 is the same axis as
    // getRotationalLimitMotor(2).
    reference.enableSpring(5, true);
    reference.enableSpring(2, false);
    // The last argument lets Bullet reduce a stiffness or damping that is too high for its time
    // step.
    reference.setStiffness(5, 8, true);
    reference.setDamping(5, 0.5f, true);
    reference.enableMotor(5, true);
    reference.setTargetVelocity(5, 45 * k);
    reference.setMaxMotorForce(5, 0.5f);
    reference.setOverrideNumSolverIterations(50);

    for (int tick = 0; tick < 100; ++tick)
    {
        physics().tick();
        plain.tick();
    }
    const btVector3 ours = bodyOf(slave)->getWorldTransform().getOrigin();
    EXPECT_LT((ours - b.getWorldTransform().getOrigin()).length(), 1e-3f);
    // Agreement alone would also hold for two slaves that stood still.
    EXPECT_GT((ours - kept.getOrigin()).length(), 0.1f) << "it moved";
}

TEST_F(HingeConstraintTest, TwoEndsAtOnePointBuildNothingAndTheWorldStepsOn)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
    BoxPart* slave = addPart(ZEPH::Vector3(2, 10, 0));
    const std::size_t logged = LogCapture::countContaining("its two ends are at one point");
    const std::size_t named = LogCapture::countContaining("HingeConstraint 'door'");
    // The ends fall together at (1, 10, 0): 0 + 1 from the master and 2 - 1 from the slave. No
    // line runs between them, so there is no axis to build on. The name is set to show that the
    // message tells which hinge failed.
    HingeConstraint* joint = hinge(master, slave, ZEPH::Vector3(1, 0, 0), ZEPH::Vector3(-1, 0, 0), [](HingeConstraint& h) {
        h.setName("door");
    });
    EXPECT_EQ(joint->getTypedConstraintCount(), 0u);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    EXPECT_EQ(LogCapture::countContaining("HingeConstraint 'door'"), named + 1);
    for (int tick = 0; tick < 5; ++tick)
        physics().tick();
    EXPECT_LT(slave->getPosition().y, 10.0f) << "it falls, unheld";
    // A hinge of one part holds nothing and says nothing.
    hinge(master, master, ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 1), nullptr);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    // Counted after both hinges: the first adds one message and the hinge from a part to itself
    // adds none.
    EXPECT_EQ(LogCapture::countContaining("its two ends are at one point"), logged + 1);
}

TEST_F(HingeConstraintTest, TheClassDeclaresItsPropertiesInOrderWithTheirDefaultTexts)
{
    QUADRON::Instance* created = QUADRON::Instance::createInstance("HingeConstraint");
    ASSERT_NE(dynamic_cast<HingeConstraint*>(created), nullptr);
    EXPECT_TRUE(created->isA("ConstraintBase"));
    // This instance was created directly and has no parent, so the test marks it removed and
    // deletes it itself.
    created->markRemoved();
    delete created;
    EXPECT_EQ(ClassDB::getScriptName("HingeConstraint"), "HingeConstraint");
    HingeConstraint* joint = make<HingeConstraint>();
    // The rows stand in declaration order, because the loop demands that each property's index be
    // higher than the one before. A new property belongs at its declared place.
    const std::pair<const char*, const char*> declared[] = {
        {"useLimiter", "false"},  {"useSpring", "false"},     {"stiffness", "0"},
        {"damping", "0"},         {"springTargetAngle", "0"}, {"useMotor", "false"},
        {"motorTargetAngleVelocity", "0"}, {"motorForce", "0"}, {"angleUpperLimit", "10"},
        {"angleLowerLimit", "-10"}, {"useAngleLimit", "false"},
    };
    int lastIndex = -1;
    for (const auto& [name, text] : declared)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(joint->getProperty(name), text);
        QUADRON::InstanceProperty* property = ClassDB::getClassProperty("HingeConstraint", name);
        ASSERT_NE(property, nullptr);
        // The cast keeps the comparison signed, so that the starting value of -1 lies below a
        // first index of 0.
        EXPECT_GT(int(property->getIndex()), lastIndex);
        lastIndex = property->getIndex();
    }
    EXPECT_EQ(joint->getStiffness(), 1.0f) << "a new hinge's stiffness is 1 all the same";
    EXPECT_EQ(joint->getAngleLowerLimit(), -10.0f);
}

TEST_F(HingeConstraintTest, SettersChangeOnlyOnARealChange)
{
    HingeConstraint* joint = make<HingeConstraint>();
    // NaN differs from every number, so a plain "is it different" test would store it. The setters
    // given it here must leave their property untouched.
    const float nan = std::nanf("");
    struct Case
    {
        const char* property;
        std::function<void()> same;
        std::function<void()> change;
        const char* changed;
    };
    // useMotor is left out because its setter reports a change even when the value stays the same,
    // which the next test checks.
    const Case cases[] = {
        {"useLimiter", [&] { joint->setUseLimiter(false); }, [&] { joint->setUseLimiter(true); }, "true"},
        {"useSpring", [&] { joint->setUseSpring(false); }, [&] { joint->setUseSpring(true); }, "true"},
        {"stiffness", [&] { joint->setStiffness(nan); }, [&] { joint->setStiffness(2); }, "2"},
        {"damping", [&] { joint->setDamping(0); }, [&] { joint->setDamping(0.5f); }, "0.5"},
        {"springTargetAngle", [&] { joint->setSpringTargetAngle(nan); }, [&] { joint->setSpringTargetAngle(5); }, "5"},
        {"motorTargetAngleVelocity", [&] { joint->setMotorAngleVelocity(0); }, [&] { joint->setMotorAngleVelocity(9); },
         "9"},
        {"motorForce", [&] { joint->setMotorForce(nan); }, [&] { joint->setMotorForce(3); }, "3"},
        {"angleUpperLimit", [&] { joint->setAngleUpperLimit(10); }, [&] { joint->setAngleUpperLimit(45); }, "45"},
        {"angleLowerLimit", [&] { joint->setAngleLowerLimit(-10); }, [&] { joint->setAngleLowerLimit(-45); }, "-45"},
        {"useAngleLimit", [&] { joint->setUseAngleLimit(false); }, [&] { joint->setUseAngleLimit(true); }, "true"},
    };
    // The calls that change nothing all run before the first real change. The cases share one
    // joint, and a property already marked dirty would hide what they check.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        c.same();
        EXPECT_FALSE(joint->isPropertyDirty(c.property));
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        c.change();
        EXPECT_TRUE(joint->isPropertyDirty(c.property));
        EXPECT_EQ(joint->getProperty(c.property), c.changed);
    }
}

TEST_F(HingeConstraintTest, SwitchingTheMotorIsReportedEvenUnchanged)
{
    HingeConstraint* joint = make<HingeConstraint>();
    joint->setUseMotor(false);
    EXPECT_TRUE(joint->isPropertyDirty("useMotor"));
    EXPECT_FALSE(joint->isUseMotor());
}

TEST_F(HingeConstraintTest, ScriptsDriveTheHingeThroughItsClass)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
    BoxPart* slave = addPart(ZEPH::Vector3(2, 10, 0));
    HingeConstraint* joint = hinge(master, slave, ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 0), nullptr);
    LUA_REGISTER::pushInstance(L, joint);
    lua_setglobal(L, "hinge");
    // setUseMotor comes last because it is the call that reaches the joint already built; the
    // other values are only stored until then.
    ASSERT_EQ(luaL_dostring(L, "hinge:setUseSpring(1) hinge:setStiffness(4) hinge:setDamping(0.25) "
                               "hinge:setMotorAngleVelocity(30) hinge:setMotorForce(7) hinge:setUseMotor(true)"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(eval("hinge:isUseSpring()"), "true");
    // Lua writes a float with its decimal point, "4.0", while getProperty would give the text "4".
    EXPECT_EQ(eval("hinge:getStiffness()"), "4.0");
    EXPECT_EQ(eval("hinge:getDamping()"), "0.25");
    EXPECT_EQ(eval("hinge:isUseMotor()"), "true");
    EXPECT_EQ(eval("hinge:getMotorAngleVelocity()"), "30.0");
    EXPECT_EQ(eval("hinge:getMotorForce()"), "7.0");
    EXPECT_TRUE(built(joint)->getRotationalLimitMotor(2)->m_enableMotor) << "the script's switch acts at once";
    // In plain Lua the number 0 counts as true, so the method has to read numbers itself: 0 is
    // off, as 1 was on above.
    ASSERT_EQ(luaL_dostring(L, "hinge:setUseMotor(0)"), LUA_OK);
    EXPECT_FALSE(joint->isUseMotor());
    // The base class's methods reach the hinge too.
    EXPECT_EQ(eval(("hinge:getSlavePartID() == " + std::to_string(slave->getInstanceID())).c_str()), "true");
    lua_settop(L, 0);
}
}
}

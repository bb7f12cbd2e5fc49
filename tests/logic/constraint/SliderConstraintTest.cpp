/*
 * Checks a slider joint in a running physics world: the slave may move only along the line through
 * the two ends, between a lower and an upper distance. Each motion test places its parts, links
 * them through slider(), then ticks the world and reads the built btSliderConstraint, the slave's
 * body or the extremes gathered in Slide. The slider's limits are distances between the ends,
 * while Bullet counts travel from the place of the build, so the expected numbers subtract the
 * length at the build. A setter alone leaves a built joint as it was; rebuildConstrain() carries
 * the new value over.
 */
#include "tests/logic/constraint/JointTestSupport.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include "engine/script/ObjectConversion.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/constraint/SliderConstraint.h"

#include <BulletDynamics/ConstraintSolver/btSliderConstraint.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace ConstraintTest
{
namespace
{
using QUADRON::SliderConstraint;

// How the slave moved along the line x through the anchored master's centre at (0, 10, 0):
// the distance of the two centres (the ends), its range, and the largest sideways move and
// turn seen.
struct Slide
{
    // Holds the latest observation only; the other fields keep extremes over the whole life of the
    // object.
    float distance = 0;
    // Starts far above the distances met here, so the first observation replaces it.
    float least = 1e9f;
    float most = 0;
    float sideways = 0;
    float turn = 0;

    void observe(const btRigidBody& slave)
    {
        const btVector3 at = slave.getWorldTransform().getOrigin();
        distance = float(at.x());
        least = std::min(least, distance);
        most = std::max(most, distance);
        // The line runs at height 10, so 10 comes off y before measuring: a slave at (4, 10.3,
        // 0.4) is 0.5 off the line.
        sideways = std::max(sideways, float(btVector3(0, at.y() - 10, at.z()).length()));
        // The slave starts unrotated, so the angle of its whole rotation, in radians, is its turn
        // since the build.
        turn = std::max(turn, float(slave.getWorldTransform().getRotation().getAngle()));
    }
};

class SliderConstraintTest : public JointFixture<SliderConstraint, btSliderConstraint>
{
protected:
    // The ends at the parts' centres unless given.
    SliderConstraint* slider(BoxPart* master, BoxPart* slave, const std::function<void(SliderConstraint&)>& configure,
                             const ZEPH::Vector3& masterEnd = ZEPH::Vector3(0, 0, 0),
                             const ZEPH::Vector3& slaveEnd = ZEPH::Vector3(0, 0, 0))
    {
        // The configure step has to act before the joint is built, because limits set afterwards
        // wait for a rebuild. A null function leaves the new slider's own values.
        return link(master, slave, masterEnd, slaveEnd, configure);
    }
};

std::function<void(SliderConstraint&)> limits(float lower, float upper)
{
    // Captured by value, since the returned function outlives the two parameters.
    return [=](SliderConstraint& s) {
        s.setLowerLimit(lower);
        s.setUpperLimit(upper);
    };
}

TEST_F(SliderConstraintTest, TheSlaveSlidesAlongTheLineWithinItsLimits)
{
    struct Case
    {
        const char* name;
        std::function<void(SliderConstraint&)> configure;
        // The slave's velocity after the build, across the line too.
        btVector3 push;
        // The slave's distance from the master along the line stays within [lowest, highest]
        // and ends within [endFrom, endTo].
        float lowest;
        float highest;
        float endFrom;
        float endTo;
    };
    // The limits are soft: a slave pushed into one passes it by a few hundredths first.
    const float give = 0.05f;
    // The parts are built 3 apart. Limits 2 and 5 become a travel of -1 to 2.1, so distances of 2
    // to 5.1. A new slider's limits 0 and 0 become -3 and -2.9, so the slave is drawn in to
    // between 0 and 0.1. A lower limit above the upper one means no limit to Bullet, and the last
    // slave coasts on past 10.
    const Case cases[] = {
        {"a new slider pulls the ends together", nullptr, btVector3(0, 1, 2), -give, 3, -give, 0.1f},
        {"limits 2 and 5: pushed out to the upper", limits(2, 5), btVector3(5, 1, 2), 2, 5.1f + give, 5, 5.1f + give},
        {"limits 2 and 5: pushed in to the lower", limits(2, 5), btVector3(-5, 1, -2), 2 - give, 5.1f, 2 - give, 2.1f},
        {"the declared pair 100 and -100: free", limits(100, -100), btVector3(5, 1, 2), 3, 1e9f, 10, 1e9f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
        BoxPart* slave = addPart(ZEPH::Vector3(3, 10, 0));
        SliderConstraint* joint = slider(master, slave, c.configure);
        ASSERT_NE(built(joint), nullptr);
        bodyOf(slave)->setLinearVelocity(c.push);
        bodyOf(slave)->setAngularVelocity(btVector3(1, -1, 0.5f));
        // Made anew for each case, since the extremes of an earlier slave would spoil the
        // comparison.
        Slide slide;
        ticks(100, slide, slave);
        EXPECT_GT(slide.least, c.lowest);
        EXPECT_LT(slide.most, c.highest);
        EXPECT_GT(slide.distance, c.endFrom);
        EXPECT_LT(slide.distance, c.endTo);
        EXPECT_LT(slide.sideways, 0.01f) << "it only slides";
        EXPECT_LT(slide.turn, 0.01f);
        // The next case puts its parts at the same coordinates, so this pair has to go first.
        startAfresh({slave, master});
    }
}
}
}

namespace ConstraintTest
{
namespace
{
TEST_F(SliderConstraintTest, ALimitChangedOnABuiltSliderActsAfterTheRebuild)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
    BoxPart* slave = addPart(ZEPH::Vector3(3, 10, 0));
    SliderConstraint* joint = slider(master, slave, limits(2, 5));
    ASSERT_NE(built(joint), nullptr);
    // Built 3 apart: 2 - 3 = -1 for the lower limit and 5 - 3 + 0.1 = 2.1 for the upper.
    EXPECT_FLOAT_EQ(built(joint)->getLowerLinLimit(), -1.0f);
    EXPECT_FLOAT_EQ(built(joint)->getUpperLinLimit(), 2.1f);
    joint->setUpperLimit(20);
    EXPECT_FLOAT_EQ(built(joint)->getUpperLinLimit(), 2.1f);
    Slide slide;
    bodyOf(slave)->setLinearVelocity(btVector3(5, 0, 0));
    ticks(40, slide, slave);
    // The old stop lies at a distance of 3 + 2.1 = 5.1; the rest is room for its softness.
    EXPECT_LT(slide.most, 5.2f) << "the old limit holds";
    ASSERT_TRUE(joint->rebuildConstrain());
    ASSERT_NE(built(joint), nullptr);
    // The slave now rests near 5.1 instead of 3, so the travel is counted from there: about 20 -
    // 5.1 + 0.1 = 15. No tick lies between the rebuild and this line, so the length read here is
    // the one the build used.
    EXPECT_NEAR(built(joint)->getUpperLinLimit(), 20 - joint->getSuitableLength() + 0.1f, 1e-4f);
    // Resting at the limit, it fell asleep.
    bodyOf(slave)->activate(true);
    bodyOf(slave)->setLinearVelocity(btVector3(5, 0, 0));
    ticks(40, slide, slave);
    // The same Slide goes on from the first run, but its maximum was below 5.2 then, so a value
    // past 10 can only come from the rebuilt joint.
    EXPECT_GT(slide.most, 10.0f) << "the new one lets it go on";
}

TEST_F(SliderConstraintTest, TheSuitableLengthIsTheDistanceOfTheEndsWhateverTheScale)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(4, 1, 1), anchored);
    BoxPart* slave = addPart(ZEPH::Vector3(3.5f, 10, 0), ZEPH::Vector3(2, 3, 2));
    // Taken with the scale, the ends would be 1.5 apart.
    SliderConstraint* joint = slider(master, slave, nullptr, ZEPH::Vector3(0.5f, 0, 0), ZEPH::Vector3(0, 0, 0));
    // The master's end is at x = 0.5 and the slave's at 3.5, which makes 3 with the offset left
    // unscaled.
    EXPECT_FLOAT_EQ(joint->getSuitableLength(), 3.0f);
    LUA_REGISTER::pushInstance(L, joint);
    lua_setglobal(L, "slider");
    EXPECT_EQ(eval("slider:getSuitableLength()"), "3.0");
    // The master is still the parent here; only the slave's id leads nowhere, which must give 0
    // and not an error.
    joint->setSlavePartID(slave->getInstanceID() + 1000);
    EXPECT_EQ(joint->getSuitableLength(), 0.0f) << "no slave";
    EXPECT_EQ(make<SliderConstraint>()->getSuitableLength(), 0.0f) << "no master";
    lua_settop(L, 0);
}

TEST_F(SliderConstraintTest, ASliderMovesAsThePlainBulletSliderDoes)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
    BoxPart* slave = addPart(ZEPH::Vector3(0, 7, 0));
    ASSERT_NE(built(slider(master, slave, limits(2, 5))), nullptr);
    bodyOf(slave)->setLinearVelocity(btVector3(1, 2, 3));
    bodyOf(slave)->setAngularVelocity(btVector3(1, -1, 0.5f));

    // The bodies are copied after the velocities are set, so that both worlds start from the same
    // motion.
    PlainBulletWorld plain(dynamics());
    btRigidBody& a = plain.copy(*bodyOf(master));
    btRigidBody& b = plain.copy(*bodyOf(slave));
    // Worked out by hand: X = +y from the slave's end to the master's, Z the perpendicular of
    // +y, (1, 0, 1) / sqrt 2, and Y = Z x X; the frame at the master's end (0, 10, 0).
    const btScalar r = btSqrt(btScalar(0.5));
    const btVector3 x(0, 1, 0);
    const btVector3 z(r, 0, r);
    const btVector3 y(-r, 0, r);
    // The constructor takes rows while the axes belong in the columns, hence the x components of
    // all three axes come first.
    const btTransform frame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                            btVector3(0, 10, 0));
    // One world frame is expressed in each body's own space, so the travel is 0 at the build. With
    // the last argument false Bullet counts A's pivot minus B's along X; as X points up to the
    // master, a falling slave travels towards the upper limit. The local name hides the fixture's
    // slider() from here on.
    auto* slider = new btSliderConstraint(a, b, a.getWorldTransform().inverse() * frame,
                                          b.getWorldTransform().inverse() * frame, false);
    plain.adopt(slider, true);
    btSliderConstraint& reference = *slider;
    reference.setLowerLinLimit(2 - 3);
    reference.setUpperLinLimit(5 - 3 + 0.1f);
    // Axis 0 is the travel along the line. These two values make the stops soft, and with others
    // the two motions would drift apart at the limit.
    reference.setParam(BT_CONSTRAINT_STOP_ERP, 0.1f, 0);
    reference.setParam(BT_CONSTRAINT_STOP_CFM, 0.1f, 0);

    for (int tick = 0; tick < 100; ++tick)
    {
        physics().tick();
        plain.tick();
    }
    const btVector3 ours = bodyOf(slave)->getWorldTransform().getOrigin();
    EXPECT_LT((ours - b.getWorldTransform().getOrigin()).length(), 1e-3f);
    // Guards against two bodies that agree because neither moved: the slave started 3 below the
    // master.
    EXPECT_GT(10 - ours.y(), 5.0f) << "it fell to the upper limit";
}

TEST_F(SliderConstraintTest, TwoEndsAtOnePointBuildNothingAndTheWorldStepsOn)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 1, 1), anchored);
    BoxPart* slave = addPart(ZEPH::Vector3(2, 10, 0));
    // Counted before the link, because the build that logs happens inside it. Both ends then lie
    // at x = 1, from 0 + 1 and 2 - 1, and two equal points give the slider no direction.
    const std::size_t logged = LogCapture::countContaining("SliderConstraint 'rail'");
    SliderConstraint* joint = slider(master, slave, [](SliderConstraint& s) { s.setName("rail"); },
                                     ZEPH::Vector3(1, 0, 0), ZEPH::Vector3(-1, 0, 0));
    EXPECT_EQ(joint->getTypedConstraintCount(), 0u);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    EXPECT_EQ(LogCapture::countContaining("SliderConstraint 'rail'"), logged + 1);
    EXPECT_EQ(joint->getSuitableLength(), 0.0f);
    for (int tick = 0; tick < 5; ++tick)
        physics().tick();
    EXPECT_LT(slave->getPosition().y, 10.0f) << "it falls, unheld";
}

TEST_F(SliderConstraintTest, TheClassDeclaresItsLimitsWithTheirDefaultTextsAndChangesOnlyOnARealChange)
{
    QUADRON::Instance* created = QUADRON::Instance::createInstance("SliderConstraint");
    ASSERT_NE(dynamic_cast<SliderConstraint*>(created), nullptr);
    EXPECT_TRUE(created->isA("ConstraintBase"));
    created->markRemoved();
    delete created;
    EXPECT_EQ(ClassDB::getScriptName("SliderConstraint"), "SliderConstraint");
    EXPECT_LT(ClassDB::getClassProperty("SliderConstraint", "upperLimit")->getIndex(),
              ClassDB::getClassProperty("SliderConstraint", "lowerLimit")->getIndex());
    SliderConstraint* joint = make<SliderConstraint>();
    // The declared texts and the live values differ on purpose of this check: the texts read -100
    // and 100 while the getter returns 0.
    EXPECT_EQ(joint->getProperty("upperLimit"), "-100");
    EXPECT_EQ(joint->getProperty("lowerLimit"), "100");
    EXPECT_EQ(joint->getUpperLimit(), 0.0f) << "a new slider's limits are 0 all the same";
    joint->setUpperLimit(0);
    // NaN compares unequal to every number, so a plain test for inequality would take it for a
    // change; the setter must leave the property clean.
    joint->setLowerLimit(std::nanf(""));
    EXPECT_FALSE(joint->isPropertyDirty("upperLimit"));
    EXPECT_FALSE(joint->isPropertyDirty("lowerLimit"));
    LUA_REGISTER::pushInstance(L, joint);
    lua_setglobal(L, "slider");
    ASSERT_EQ(luaL_dostring(L, "slider:setUpperLimit(5) slider:setLowerLimit(2)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_TRUE(joint->isPropertyDirty("upperLimit"));
    // After a real change the text follows the value. It is written without a decimal point,
    // whereas Lua prints the same number as 2.0.
    EXPECT_EQ(joint->getProperty("lowerLimit"), "2");
    EXPECT_EQ(eval("slider:getUpperLimit()"), "5.0");
    EXPECT_EQ(eval("slider:getLowerLimit()"), "2.0");
    lua_settop(L, 0);
}
}
}

/*
 * Feeds parts and scenes numbers that a solver cannot work with and checks that they are refused
 * whole. Most cases build a touching pair: the first part gets the bad value, must still hold its
 * earlier values, and then a few physics steps must leave both bodies finite. The neighbour
 * matters because contacts carry a NaN from one body to the next. Another test marks the other
 * limit, that zero mass and large ordinary numbers are still accepted.
 */
#include "tests/logic/world/part/PartTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace PartTest
{
namespace
{
using QUADRON::BasePart;

class PartPhysicsNumbersTest : public PartFixture
{
protected:
    static bool isFinite(const ZEPH::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    // Two parts without gravity at height 50, the first moving into the second, which it touches.
    std::pair<BoxPart*, BoxPart*> touchingPair(float x)
    {
        BoxPart* given = addPart(ZEPH::Vector3(x, 50, 0));
        BoxPart* neighbour = addPart(ZEPH::Vector3(x + 0.99f, 50, 0));
        given->setUseGravity(false);
        neighbour->setUseGravity(false);
        given->setLineVelocity(ZEPH::Vector3(1, 0, 0));
        return {given, neighbour};
    }

    // Several ticks are run so that a bad value has time to pass through the contact into the
    // neighbour. The bodies are checked as well as the part's position, since the trouble would
    // first show in Bullet's own state.
    void expectFiniteAfterSteps(BasePart& given, BasePart& neighbour)
    {
        for (int tick = 0; tick < 4; ++tick)
            physics().tick();
        EXPECT_TRUE(isFinite(*bodyOf(&given)));
        EXPECT_TRUE(isFinite(*bodyOf(&neighbour)));
        EXPECT_TRUE(isFinite(neighbour.getPosition()));
    }

    // One bad component is enough to fail, in the origin or in either velocity. The basis is not
    // examined here.
    static bool isFinite(const btRigidBody& body)
    {
        const btTransform& placed = body.getWorldTransform();
        for (int axis = 0; axis < 3; ++axis)
        {
            if (!std::isfinite(placed.getOrigin()[axis]) || !std::isfinite(body.getLinearVelocity()[axis]) ||
                !std::isfinite(body.getAngularVelocity()[axis]))
                return false;
        }
        return true;
    }
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinite = std::numeric_limits<float>::infinity();
// Finite, so it passes a check for NaN and infinity, but its square of 1e60 is far beyond the
// float maximum of about 3.4e38 and becomes infinite in the first length or energy computed from
// it.
constexpr float Huge = 1e30f;

// A part given a number Bullet cannot simulate keeps what it had: the body it pushes against
// would take the NaN from the solver, and every body touching that one after it.
TEST_F(PartPhysicsNumbersTest, NumbersBeyondWhatTheSolverCanTakeAreRefusedAndTheNeighbourStaysFinite)
{
    struct Case
    {
        const char* name;
        std::function<void(BasePart&, float)> give;
        float value;
    };
    // Only x is bad while y is an ordinary 1. If a setter took the good components and dropped the
    // bad one, the velocity would no longer be (1, 0, 0), so this shows that the vector is refused
    // as a whole.
    const auto vector = [](float value) { return ZEPH::Vector3(value, 1, 0); };
    const Case cases[] = {
        {"setLineVelocity NaN", [&](BasePart& p, float v) { p.setLineVelocity(vector(v)); }, NaN},
        {"setLineVelocity huge", [&](BasePart& p, float v) { p.setLineVelocity(vector(v)); }, Huge},
        {"setAngleVelocity infinite", [&](BasePart& p, float v) { p.setAngleVelocity(vector(v)); }, Infinite},
        {"applyForce NaN", [&](BasePart& p, float v) { p.applyForce(vector(v), ZEPH::Vector3::ZERO); }, NaN},
        {"applyForce huge", [&](BasePart& p, float v) { p.applyForce(vector(v), ZEPH::Vector3::ZERO); }, Huge},
        {"applyForce at a NaN point", [&](BasePart& p, float v) { p.applyForce(ZEPH::Vector3(1, 0, 0), vector(v)); },
         NaN},
        {"applyTorque infinite", [&](BasePart& p, float v) { p.applyTorque(vector(v)); }, Infinite},
        {"applyImpulse huge", [&](BasePart& p, float v) { p.applyImpulse(vector(v), ZEPH::Vector3::ZERO); }, Huge},
        {"setMass NaN", [](BasePart& p, float v) { p.setMass(v); }, NaN},
        {"setMass negative", [](BasePart& p, float v) { p.setMass(v); }, -2.0f},
        {"setMass infinite", [](BasePart& p, float v) { p.setMass(v); }, Infinite},
        {"setDensity NaN", [](BasePart& p, float v) { p.setDensity(v); }, NaN},
        {"setDensity negative", [](BasePart& p, float v) { p.setDensity(v); }, -1.0f},
        {"setFriction NaN", [](BasePart& p, float v) { p.setFriction(v); }, NaN},
        {"setRestitution infinite", [](BasePart& p, float v) { p.setRestitution(v); }, Infinite},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Earlier pairs stay in the world, so each new one is built 20 units further along x.
        x += 20.0f;
        const auto [given, neighbour] = touchingPair(x);
        const float massBefore = given->getMass();
        const float densityBefore = given->getDensity();
        const float frictionBefore = given->getFriction();
        const float restitutionBefore = given->getRestitution();
        c.give(*given, c.value);
        // All properties are compared in each case, because mass and density depend on each other:
        // a refused mass must not leave a changed density. The exact comparison also catches NaN,
        // which equals nothing, not even itself.
        EXPECT_EQ(given->getMass(), massBefore);
        EXPECT_EQ(given->getDensity(), densityBefore);
        EXPECT_EQ(given->getFriction(), frictionBefore);
        EXPECT_EQ(given->getRestitution(), restitutionBefore);
        EXPECT_EQ(given->getLineVelocity(), ZEPH::Vector3(1, 0, 0));
        EXPECT_EQ(given->getAngleVelocity(), ZEPH::Vector3::ZERO);
        expectFiniteAfterSteps(*given, *neighbour);
    }
}

// Guards against refusing too much. Zero is a valid mass and gives inverse mass 0, and the part
// can be given a real mass again afterwards.
TEST_F(PartPhysicsNumbersTest, ZeroMassStillMakesAPartStaticAndLargeOrdinaryNumbersPass)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 50, 0));
    part->setMass(0.0f);
    EXPECT_EQ(part->getMass(), 0.0f);
    EXPECT_EQ(bodyOf(part)->getInvMass(), 0.0f);
    part->setMass(1e6f);
    EXPECT_EQ(part->getMass(), 1e6f);
    part->setLineVelocity(ZEPH::Vector3(-5000, 0, 0));
    EXPECT_EQ(part->getLineVelocity(), ZEPH::Vector3(-5000, 0, 0));
    part->applyImpulse(ZEPH::Vector3(1e6f, 0, 0), ZEPH::Vector3::ZERO);
    // An impulse of 1e6 on a mass of 1e6 adds 1 unit of speed, scaled to 0.9 by the linear factor,
    // so -5000 becomes -4999.1. The tolerance allows for the coarse steps of a float at this size.
    EXPECT_NEAR(part->getCurLineVelocity().x, -4999.1f, 1e-2f) << "with the linear factor 0.9";
}

// A refused gravity must leave the earlier one in two places: on the world and on the body already
// in it, as Bullet keeps a gravity value per body. The last step shows the kept value still acts,
// because the part falls below 50.
TEST_F(PartPhysicsNumbersTest, ASceneRefusesAGravityTheSolverCannotTake)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 50, 0));
    scene->setGravity(ZEPH::Vector3(0, -20, 0));
    EXPECT_EQ(dynamics().getGravity(), btVector3(0, -20, 0));
    for (const float bad : {NaN, Infinite, -Huge})
    {
        SCOPED_TRACE(bad);
        scene->setGravity(ZEPH::Vector3(0, bad, 0));
        EXPECT_EQ(dynamics().getGravity(), btVector3(0, -20, 0));
        EXPECT_EQ(bodyOf(part)->getGravity(), btVector3(0, -20, 0));
    }
    physics().tick();
    EXPECT_TRUE(isFinite(part->getPosition()));
    EXPECT_LT(part->getPosition().y, 50.0f);
}

// A rotation of no numbers made the part's basis NaN, which its body handed to its neighbour.
TEST_F(PartPhysicsNumbersTest, ARotationOrScaleOfNoFiniteNumbersLeavesThePartAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void(BasePart&)> turn;
    };
    // The values go bad in different ways. The huge quaternion is finite, but its squared length
    // overflows, so it cannot be normalised. An infinite angle has no sine or cosine and turns
    // into NaN only inside the rotation. For scale and position, infinity itself is what must be
    // refused.
    const Case cases[] = {
        {"setWorldQuaternion NaN", [](BasePart& p) { p.setWorldQuaternion(ZEPH::Quaternion(NaN, 0, 0, 0)); }},
        {"setWorldQuaternion huge", [](BasePart& p) { p.setWorldQuaternion(ZEPH::Quaternion(Huge, Huge, 0, 0)); }},
        {"setLocalQuaternion infinite", [](BasePart& p) { p.setLocalQuaternion(ZEPH::Quaternion(Infinite, 0, 0, 0)); }},
        {"rotateQuaternion NaN x", [](BasePart& p) { p.rotateQuaternion(ZEPH::Quaternion(1, NaN, 0, 0)); }},
        {"rotateAround a NaN axis", [](BasePart& p) { p.rotateAround(ZEPH::Vector3(NaN, 1, 0), 30); }},
        {"rotateAround infinite degrees", [](BasePart& p) { p.rotateAround(ZEPH::Vector3(0, 1, 0), Infinite); }},
        {"rotate infinite degrees", [](BasePart& p) { p.rotate(ZEPH::Vector3(Infinite, 0, 0)); }},
        {"setRotation infinite", [](BasePart& p) { p.setRotation(ZEPH::Vector3(0, Infinite, 0)); }},
        {"setScale infinite", [](BasePart& p) { p.setScale(ZEPH::Vector3(Infinite, 1, 1)); }},
        {"setPosition infinite", [](BasePart& p) { p.setPosition(ZEPH::Vector3(0, -Infinite, 0)); }},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        x += 20.0f;
        const auto [given, neighbour] = touchingPair(x);
        c.turn(*given);
        // Rotation, scale and position are compared in each case, so a refused turn may not
        // disturb the other two. rotateAround could change the position as well as the rotation,
        // which makes the last comparison matter there.
        EXPECT_EQ(given->getRotation(), ZEPH::Vector3::ZERO);
        EXPECT_EQ(given->getScale(), ZEPH::Vector3(1, 1, 1));
        EXPECT_EQ(given->getPosition(), ZEPH::Vector3(x, 50, 0));
        expectFiniteAfterSteps(*given, *neighbour);
    }
}
}
}

/*
 * Checks the rigid body behind a scripted node: its pose when made, the mass, velocity and inertia
 * values stored for it, and the refusal of numbers or shapes the solver cannot handle. Values set
 * before there is a shape wait on the node; setting the shape creates the Bullet body from them
 * and from the node's pose. From then on control runs the other way: the simulation moves the body
 * and a tick copies its position to the node. Tests therefore place a node before giving it a
 * shape, and compare the script's answers with the Bullet body directly.
 */
#include "tests/logic/collisionbody/CollisionBodyTestSupport.h"

#include "logic/physics/InstanceRigidBody.h"

#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>

#include <cmath>
#include <memory>
#include <vector>

namespace CollisionBodyTest
{
namespace
{
using QUADRON::Rigidbody;
using QUADRON::toBullet;
using ZEPH::Vector3;

class RigidbodyTest : public CollisionBodyFixture
{
protected:
    // A body of mass 1 without gravity, in the scene, turned by degrees before it has its shape.
    Rigidbody* floating(const char* global, const Vector3& position, const Vector3& degrees = Vector3(0, 0, 0))
    {
        Rigidbody* body = rigidbody(global, position);
        body->setRotation(degrees);
        // The shape comes last so that the body is created with the mass, gravity switch and
        // rotation already in place.
        run(std::string(global) + ":setMass(1); " + global + ":setGravityEnable(false); " + global + WithUnitBox);
        return body;
    }

    // lua_tonumber gives 0 for a value that is not a number, so an expected 0 cannot be told apart
    // from nil here.
    double number(const std::string& expression)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        const double value = lua_tonumber(L, -1);
        lua_settop(L, 0);
        return value;
    }
};

TEST_F(RigidbodyTest, ANewShapesBodyStandsWhereItsNodeStandsBeforeAnyTick)
{
    struct Case
    {
        const char* global;
        bool underParent;
    };
    for (const Case& c : {Case{"rb", false}, Case{"child", true}})
    {
        SCOPED_TRACE(c.underParent ? "under a parent scaled by 2 and turned" : "in the scene");
        Rigidbody* node = rigidbody(c.global, Vector3(0, 0, 0));
        if (c.underParent)
        {
            QUADRON::CollisionObject* parent = collisionObject("parent", Vector3(1, 2, 3));
            node->setParent(parent);
            parent->setScale(Vector3(2, 2, 2));
            // The parent is scaled and turned after the child was attached, so the child's world
            // pose differs from its local one and the body must be given the world pose.
            parent->setRotation(Vector3(0, 90, 0));
        }
        node->setLocalPosition(Vector3(4, 0, 0));
        node->setLocalRotation(Vector3(0, 0, 30));
        run(std::string(c.global) + ":setMass(1); " + c.global + ":setGravityEnable(false); " + c.global + WithUnitBox);
        {
            SCOPED_TRACE("first shape");
            expectPlacedAtNode(node->getBody(), *node);
        }
        // Moved again before a tick: the replacing shape's body takes the new pose.
        node->setLocalPosition(Vector3(0, 3, 0));
        // No tick may come between this move and the new shape, because it would put the node back
        // where the old body is.
        node->setLocalRotation(Vector3(45, 0, 0));
        run(std::string(c.global) + WithUnitBox);
        {
            SCOPED_TRACE("replacing shape");
            expectPlacedAtNode(node->getBody(), *node);
        }
    }
}

// Bullet takes a constraint's frames from its bodies' poses when it is made: made before the
// first tick, a hinge must find the bodies where their nodes stand.
TEST_F(RigidbodyTest, AHingeMadeBeforeTheFirstTickHasItsPivotWhereTheNodesAre)
{
    Rigidbody* left = floating("left", Vector3(4, 0, 0), Vector3(0, 0, 30));
    Rigidbody* right = floating("right", Vector3(6, 0, 0));
    // The hinge's constructor takes its vectors by non-const reference, so they need to be named
    // variables.
    btVector3 anchor(5, 0, 0);
    btVector3 axis(0, 0, 1);
    btVector3 across(1, 0, 0);
    auto hinge = std::make_unique<btHinge2Constraint>(*left->getBody(), *right->getBody(), anchor, axis, across);
    // In Bullet, equal lower and upper limits lock an axis. This constraint would otherwise leave
    // some play along one of them.
    hinge->setLinearLowerLimit(btVector3(0, 0, 0));
    hinge->setLinearUpperLimit(btVector3(0, 0, 0));
    expectNear(worldPoseOf(*left) * hinge->getFrameOffsetA().getOrigin(), anchor);
    // The right body stands at x = 6, so its frame's origin is -1 and 6 - 1 gives the anchor, 5. A
    // body still at the origin when the hinge was made would have a frame origin of 5, and the sum
    // would be 11.
    expectNear(worldPoseOf(*right) * hinge->getFrameOffsetB().getOrigin(), anchor);

    // Nothing pulls at bodies that the hinge holds as they stand.
    physics().addConstraint(hinge.get(), true);
    for (int i = 0; i < 10; ++i)
        tick();
    // The world holds a plain pointer to the hinge, so it is taken out before the unique_ptr frees
    // it.
    physics().delConstraint(hinge.get());
    expectNear(toBullet(left->getPosition()), btVector3(4, 0, 0), 1e-3f);
    expectNear(toBullet(right->getPosition()), btVector3(6, 0, 0), 1e-3f);
}

TEST_F(RigidbodyTest, MassIsStoredUntilTheBodyAndAMasslessBodyIgnoresImpulses)
{
    Rigidbody* body = rigidbody("rb", Vector3(0, 5, 0));
    run("rb:setMass(3)");
    // There is no shape yet and so no body; the mass read next is the stored one.
    EXPECT_EQ(body->getBody(), nullptr);
    EXPECT_EQ(number("rb:getMass()"), 3.0);
    run(std::string("rb") + WithUnitBox);
    ASSERT_NE(body->getBody(), nullptr);
    EXPECT_EQ(body->getBody()->getInternalType(), 0x202);
    EXPECT_NEAR(number("rb:getMass()"), 3.0, 1e-5);

    // No mass is set, so the body is created with mass 0, which Bullet treats as immovable.
    Rigidbody* massless = rigidbody("still", Vector3(5, 5, 0));
    run(std::string("still") + WithUnitBox + "; still:applyImpulse({x = 10, y = 0, z = 0}, {x = 0, y = 0, z = 0})");
    EXPECT_EQ(number("still:getMass()"), 0.0);
    EXPECT_EQ(massless->getBody()->getLinearVelocity(), btVector3(0, 0, 0));
}

TEST_F(RigidbodyTest, VelocitiesAreStoredAndGivenAgainAtEveryAddition)
{
    Rigidbody* body = floating("rb", Vector3(0, 5, 0));
    run("rb:setAngleVelocity({x = 90, y = 0, z = 0})");
    // Scripts give degrees per second and Bullet takes radians: 90 becomes pi / 2, about 1.5708.
    EXPECT_NEAR(body->getBody()->getAngularVelocity().x(), 1.5707963, 1e-6);
    EXPECT_EQ(number("rb:getAngleVelocity().x"), 90.0);
    // Changes the Bullet body behind the node's back, so the stored 90 is the one place the
    // velocity can come back from.
    body->getBody()->setAngularVelocity(btVector3(0, 0, 0));
    // A new group means adding the body to the world again, and that hands it the stored
    // velocities.
    run("rb:setCollisionGroup(2)");
    EXPECT_NEAR(body->getBody()->getAngularVelocity().x(), 1.5707963, 1e-6);

    // With damping 0.9, Bullet leaves a tenth of the speed after one second. Falling from 5 to
    // below 4 takes about 0.1 seconds, which the three ticks have to cover.
    run("rb:setAngleVelocity({x = 0, y = 0, z = 0}); rb:setLineVelocity({x = 5, y = 0, z = 0}); rb:setDamping(0.9, 0)");
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_LT(body->getBody()->getLinearVelocity().x(), 4.0f);
    // The getter answers with the velocity that was set, not the body's current, damped one.
    EXPECT_EQ(number("rb:getLineVelocity().x"), 5.0);
}

// A body given a number Bullet cannot simulate keeps what it had: the body it pushes against
// would take the NaN from the solver.
TEST_F(RigidbodyTest, NumbersBeyondWhatTheSolverCanTakeAreRefusedAndTheNeighbourStaysFinite)
{
    // In Lua 0/0 is NaN and math.huge is infinity. The 1e30 values are finite, so a plain
    // finiteness check would let them through; negative mass and inertia are refused too.
    const char* calls[] = {
        "rb:setLineVelocity({x = 0/0, y = 0, z = 0})",
        "rb:setLineVelocity({x = 1e30, y = 0, z = 0})",
        "rb:setAngleVelocity({x = math.huge, y = 0, z = 0})",
        "rb:applyForce({x = 1e30, y = 0, z = 0}, {x = 0, y = 0, z = 0})",
        "rb:applyForce({x = 1, y = 0, z = 0}, {x = 0/0, y = 0, z = 0})",
        "rb:applyTorque({x = 0, y = math.huge, z = 0})",
        "rb:applyImpulse({x = 0/0, y = 0, z = 0}, {x = 0, y = 0, z = 0})",
        "rb:setMass(0/0)",
        "rb:setMass(-1)",
        "rb:setFriction(0/0)",
        "rb:setRollingFriction(math.huge)",
        "rb:setCustomLocalInertia({x = 0/0, y = 1, z = 1})",
        "rb:setCustomLocalInertia({x = -1, y = 1, z = 1})",
        "rb:setDamping(0/0, 0)",
        "rb:applyDamping(0/0)",
        "rb:forceSetPosition({x = 0/0, y = 5, z = 0})",
    };
    const auto finite = [](const btRigidBody& body) {
        const btVector3 values[] = {body.getWorldTransform().getOrigin(), body.getLinearVelocity(),
                                    body.getAngularVelocity()};
        for (const btVector3& v : values)
            if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
                return false;
        return true;
    };
    float x = 0.0f;
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        // Bodies from earlier calls stay in the scene, so each pair gets its own place 20 further
        // along.
        x += 20.0f;
        Rigidbody* given = floating("rb", Vector3(x, 5, 0));
        // Unit boxes 0.99 apart overlap by 0.01, so the solver handles both together and a bad
        // number in one would spread to the other.
        Rigidbody* neighbour = floating("other", Vector3(x + 0.99f, 5, 0));
        // A valid velocity towards the neighbour, set first so that there is a known value for the
        // refused call to leave alone.
        run("rb:setLineVelocity({x = 1, y = 0, z = 0})");
        run(call);
        EXPECT_NEAR(number("rb:getMass()"), 1.0, 1e-5);
        EXPECT_EQ(number("rb:getLineVelocity().x"), 1.0);
        for (int i = 0; i < 4; ++i)
            tick();
        EXPECT_TRUE(finite(*given->getBody()));
        EXPECT_TRUE(finite(*neighbour->getBody()));
    }
}

TEST_F(RigidbodyTest, LocalInertiaIsTheCustomOneOrTheBodysReciprocals)
{
    rigidbody("rb", Vector3(0, 5, 0));
    // With neither a custom inertia nor a body there is nothing to report, so the answer is nil.
    EXPECT_EQ(eval("rb:getLocalInertia() == nil"), "true");
    run("rb:setCustomLocalInertia({x = 1, y = 2, z = 4})");
    EXPECT_EQ(number("rb:getLocalInertia().y"), 2.0);
    run(std::string("rb:setMass(2); rb") + WithUnitBox);
    EXPECT_EQ(number("rb:getLocalInertia().x"), 1.0);
    // Before the body existed the custom values came back as given. Now the body's inverse inertia
    // is returned, so the custom 4 reads as 1 / 4 = 0.25.
    EXPECT_EQ(number("rb:getLocalInertia().z"), 0.25);
    // The reset waits for the mass properties; the unit box of mass 2 has inertia 1/3.
    run("rb:resetCustomLocalInertia()");
    EXPECT_EQ(number("rb:getLocalInertia().z"), 0.25);
    // Setting the same mass again is enough to recompute the inertia. For the unit box it is 2 /
    // 12 * (1 + 1) = 1/3, which reads as 3.
    run("rb:setMass(2)");
    EXPECT_NEAR(number("rb:getLocalInertia().z"), 3.0, 1e-5);
}

TEST_F(RigidbodyTest, AScaledNodesBodyHasTheScaledShapesInertiaFromItsFirstShape)
{
    // A unit box at scale 2 is a box of side 2: of mass 1, its inverse inertia is 12 / 8.
    Rigidbody* body = rigidbody("rb", Vector3(0, 5, 0));
    // Scaled before the shape is set, so the first body must already account for it. An unscaled
    // unit box of mass 1 would give 6 instead of 1.5.
    body->setScale(Vector3(2, 2, 2));
    run(std::string("rb:setMass(1); rb:setGravityEnable(false); rb") + WithUnitBox);
    EXPECT_NEAR(number("rb:getLocalInertia().x"), 1.5, 1e-5);
    tick();
    // Adding the body to the world again must not bring back the unscaled shape's inertia.
    run("rb:setCollisionGroup(2)");
    EXPECT_NEAR(number("rb:getLocalInertia().x"), 1.5, 1e-5);
}

TEST_F(RigidbodyTest, TheNodeFollowsTheBodyAndOnlyTheBodyMovesIt)
{
    Rigidbody* body = floating("rb", Vector3(0, 5, 0));
    tick();
    // Moves the node alone: the body stays at 5, and the next tick brings the node back to it.
    body->setPosition(Vector3(0, 8, 0));
    tick();
    EXPECT_NEAR(body->getPosition().y, 5.0f, 1e-4f);
    run("rb:forceSetPosition({x = 2, y = 5, z = 0})");
    // The body has moved before any tick; the node catches up on the next one.
    EXPECT_EQ(body->getBody()->getWorldTransform().getOrigin().x(), 2.0f);
    tick();
    EXPECT_NEAR(body->getPosition().x, 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, GravityFollowsTheSwitch)
{
    Rigidbody* body = rigidbody("rb", Vector3(0, 5, 0));
    run(std::string("rb:setMass(1); rb") + WithUnitBox);
    // Gravity is on unless switched off, so the new body has the world's own.
    EXPECT_EQ(body->getBody()->getGravity(), dynamics().getGravity());
    run("rb:setGravityEnable(false)");
    EXPECT_EQ(body->getBody()->getGravity(), btVector3(0, 0, 0));
    EXPECT_EQ(eval("rb:isUseGravity()"), "false");
}

// Shapes far beyond the world overflowed the solver: with a box and a sphere of 1e30 side by
// side, both bodies and their neighbours went NaN.
TEST_F(RigidbodyTest, ShapesTooLargeForTheSolverAreRefusedAndTheNeighboursStayFinite)
{
    const char* shapes[] = {"{type = 'Box', extent = {x = 1e30, y = 1, z = 1}}", "{type = 'Sphere', radius = 1e30}"};
    std::vector<Rigidbody*> bodies;
    float x = 0.0f;
    for (const char* shape : shapes)
    {
        x += 20.0f;
        Rigidbody* given = rigidbody("rb", Vector3(x, 5, 0));
        run(std::string("rb:setMass(1); rb:setShape(") + shape + ")");
        // The shape is refused outright and no body is made, so the neighbour has nothing to
        // touch.
        EXPECT_EQ(given->getBody(), nullptr) << shape;
        // Placed where it would overlap a unit-sized body and sent towards it, so an accepted
        // shape would meet it in the solver.
        bodies.push_back(floating("other", Vector3(x + 0.99f, 5, 0)));
        run("other:setLineVelocity({x = -1, y = 0, z = 0})");
        for (int i = 0; i < 10; ++i)
            tick();
    }
    // Checked after both shapes have been tried, so the first neighbour has also lived through the
    // second shape's ticks.
    for (Rigidbody* neighbour : bodies)
    {
        const btVector3& placed = neighbour->getBody()->getWorldTransform().getOrigin();
        EXPECT_TRUE(std::isfinite(placed.x()) && std::isfinite(placed.y()) && std::isfinite(placed.z()));
    }
}
}
}

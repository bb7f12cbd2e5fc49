#include "tests/logic/collisionbody/CollisionBodyTestSupport.h"

#include "logic/physics/InstanceRigidBody.h"

namespace CollisionBodyTest
{
namespace
{
using QUADRON::Rigidbody;
using ZEPH::Vector3;

class RigidbodyTest : public CollisionBodyFixture
{
protected:
    // A body of mass 1 without gravity, in the scene.
    Rigidbody* floating(const char* global, const Vector3& position)
    {
        Rigidbody* body = rigidbody(global, position);
        run(std::string(global) + ":setMass(1); " + global + ":setGravityEnable(false); " + global + WithUnitBox);
        return body;
    }

    double number(const std::string& expression)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        const double value = lua_tonumber(L, -1);
        lua_settop(L, 0);
        return value;
    }
};

TEST_F(RigidbodyTest, MassIsStoredUntilTheBodyAndAMasslessBodyIgnoresImpulses)
{
    Rigidbody* body = rigidbody("rb", Vector3(0, 5, 0));
    run("rb:setMass(3)");
    EXPECT_EQ(body->getBody(), nullptr);
    EXPECT_EQ(number("rb:getMass()"), 3.0);
    run(std::string("rb") + WithUnitBox);
    ASSERT_NE(body->getBody(), nullptr);
    EXPECT_EQ(body->getBody()->getInternalType(), 0x202);
    EXPECT_NEAR(number("rb:getMass()"), 3.0, 1e-5);

    Rigidbody* massless = rigidbody("still", Vector3(5, 5, 0));
    run(std::string("still") + WithUnitBox + "; still:applyImpulse({x = 10, y = 0, z = 0}, {x = 0, y = 0, z = 0})");
    EXPECT_EQ(number("still:getMass()"), 0.0);
    EXPECT_EQ(massless->getBody()->getLinearVelocity(), btVector3(0, 0, 0));
}

TEST_F(RigidbodyTest, VelocitiesAreStoredAndGivenAgainAtEveryAddition)
{
    Rigidbody* body = floating("rb", Vector3(0, 5, 0));
    run("rb:setAngleVelocity({x = 90, y = 0, z = 0})");
    EXPECT_NEAR(body->getBody()->getAngularVelocity().x(), 1.5707963, 1e-6);
    EXPECT_EQ(number("rb:getAngleVelocity().x"), 90.0);
    body->getBody()->setAngularVelocity(btVector3(0, 0, 0));
    run("rb:setCollisionGroup(2)");
    EXPECT_NEAR(body->getBody()->getAngularVelocity().x(), 1.5707963, 1e-6);

    run("rb:setAngleVelocity({x = 0, y = 0, z = 0}); rb:setLineVelocity({x = 5, y = 0, z = 0}); rb:setDamping(0.9, 0)");
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_LT(body->getBody()->getLinearVelocity().x(), 4.0f);
    EXPECT_EQ(number("rb:getLineVelocity().x"), 5.0);
}

TEST_F(RigidbodyTest, LocalInertiaIsTheCustomOneOrTheBodysReciprocals)
{
    rigidbody("rb", Vector3(0, 5, 0));
    EXPECT_EQ(eval("rb:getLocalInertia() == nil"), "true");
    run("rb:setCustomLocalInertia({x = 1, y = 2, z = 4})");
    EXPECT_EQ(number("rb:getLocalInertia().y"), 2.0);
    run(std::string("rb:setMass(2); rb") + WithUnitBox);
    EXPECT_EQ(number("rb:getLocalInertia().x"), 1.0);
    EXPECT_EQ(number("rb:getLocalInertia().z"), 0.25);
    // The reset waits for the mass properties; the unit box of mass 2 has inertia 1/3.
    run("rb:resetCustomLocalInertia()");
    EXPECT_EQ(number("rb:getLocalInertia().z"), 0.25);
    run("rb:setMass(2)");
    EXPECT_NEAR(number("rb:getLocalInertia().z"), 3.0, 1e-5);
}

TEST_F(RigidbodyTest, AScaledNodesBodyHasTheScaledShapesInertiaFromItsFirstShape)
{
    // A unit box at scale 2 is a box of side 2: of mass 1, its inverse inertia is 12 / 8.
    Rigidbody* body = rigidbody("rb", Vector3(0, 5, 0));
    body->setScale(Vector3(2, 2, 2));
    run(std::string("rb:setMass(1); rb:setGravityEnable(false); rb") + WithUnitBox);
    EXPECT_NEAR(number("rb:getLocalInertia().x"), 1.5, 1e-5);
    tick();
    run("rb:setCollisionGroup(2)");
    EXPECT_NEAR(number("rb:getLocalInertia().x"), 1.5, 1e-5);
}

TEST_F(RigidbodyTest, TheNodeFollowsTheBodyAndOnlyTheBodyMovesIt)
{
    Rigidbody* body = floating("rb", Vector3(0, 5, 0));
    tick();
    body->setPosition(Vector3(0, 8, 0));
    tick();
    EXPECT_NEAR(body->getPosition().y, 5.0f, 1e-4f);
    run("rb:forceSetPosition({x = 2, y = 5, z = 0})");
    EXPECT_EQ(body->getBody()->getWorldTransform().getOrigin().x(), 2.0f);
    tick();
    EXPECT_NEAR(body->getPosition().x, 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, GravityFollowsTheSwitch)
{
    Rigidbody* body = rigidbody("rb", Vector3(0, 5, 0));
    run(std::string("rb:setMass(1); rb") + WithUnitBox);
    EXPECT_EQ(body->getBody()->getGravity(), dynamics().getGravity());
    run("rb:setGravityEnable(false)");
    EXPECT_EQ(body->getBody()->getGravity(), btVector3(0, 0, 0));
    EXPECT_EQ(eval("rb:isUseGravity()"), "false");
}
}
}

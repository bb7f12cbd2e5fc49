/*
 * Drives Force and Torque nodes on real parts and reads the result from the Bullet bodies, from
 * recorded property changes or through Lua. Many tests call scene->tick() alone: that runs the
 * nodes without a physics step, so the total force and torque they added can still be read, and
 * clearForces() then empties them before the next measurement. Tests that need motion or sleep use
 * the fixture's tick(), which also steps the physics. Expected values are multiplied by the body's
 * linear or angular factor, as Bullet does when it accumulates them.
 */
#include "engine/script/ObjectConversion.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/InstanceReference.h"
#include "logic/nodes/Folder.h"
#include "tests/logic/force/ForceTestSupport.h"
#include "tests/logic/instance/PropertyChangeScene.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace ForceTest
{
namespace
{
using QUADRON::Force;
using QUADRON::Torque;

// Gives each test the floor. Parts placed at y = 5 or higher start clear of it, so contacts play
// no role in what is measured on them.
class ForceTest : public ForceFixture
{
protected:
    void SetUp() override
    {
        ForceFixture::SetUp();
        addFloor();
    }
};

TEST_F(ForceTest, AZeroForceKeepsTheBodyAwakeTickAfterTick)
{
    // No setForce call follows, so it is the presence of the node and not a push that keeps this
    // body awake. The second part is the control: it shows that 60 ticks are enough for a body to
    // fall asleep.
    PartTest::BoxPart* pushed = addPart(V3(0, 0.5f, 0));
    PartTest::BoxPart* resting = addPart(V3(3, 0.5f, 0));
    Force* force = childOf<Force>(pushed);
    EXPECT_EQ(force->getName(), "Force");
    for (int i = 0; i < 60; ++i)
    {
        tick();
        EXPECT_TRUE(bodyOf(pushed)->isActive()) << "tick " << i;
    }
    EXPECT_FALSE(bodyOf(resting)->isActive()) << "a part without a force falls asleep";
}

TEST_F(ForceTest, RelativeVectorsTurnWithThePartButNotWithItsScale)
{
    struct Case
    {
        const char* name;
        V3 scale;
        bool torque;
    };
    // The cases with x scale 2 would read 6 instead of 3 if the scale leaked into the vector.
    const Case cases[] = {
        {"force", V3(1, 1, 1), false},
        {"force on a part scaled in x", V3(2, 1, 1), false},
        {"torque on a part scaled in x", V3(2, 1, 1), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PartTest::BoxPart* part = addPart(V3(0, 5, 0), c.scale);
        part->setRotation(V3(0, 90, 0));
        part->syncBodyTransform();
        // The part's own x axis after the quarter turn about y.
        const V3 axis = part->getWorldQuaternion() * V3(1, 0, 0);
        // A quarter turn about y takes the x axis onto the z axis. The sign depends on the
        // rotation's handedness, so only the magnitude is checked, while the expected push below
        // uses the axis itself.
        EXPECT_NEAR(std::fabs(axis.z), 1.0f, 1e-5f);
        if (c.torque)
        {
            Torque* torque = childOf<Torque>(part);
            torque->setTorque(V3(3, 0, 0));
            torque->setUseRelativeTorque(true);
        }
        else
        {
            Force* force = childOf<Force>(part);
            force->setForce(V3(3, 0, 0));
            force->setUseRelativeForce(true);
        }
        // Only the scene ticks: a physics step would clear the accumulated force before it is
        // read.
        scene->tick();
        // The body scales what it accumulates by its linear or angular factor.
        btRigidBody* body = bodyOf(part);
        const btVector3 pushed = c.torque ? body->getTotalTorque() : body->getTotalForce();
        const btVector3 factor = c.torque ? body->getAngularFactor() : body->getLinearFactor();
        expectNear(pushed, btVector3(axis.x, axis.y, axis.z) * 3 * factor);
        // A force must act through the centre of mass, so it leaves no torque behind.
        if (!c.torque)
            expectNear(bodyOf(part)->getTotalTorque(), btVector3(0, 0, 0));
        bodyOf(part)->clearForces();
        // The part goes before the next case puts its own at the same position.
        part->destroy();
        sceneManager.processRemoveList();
    }
}

TEST_F(ForceTest, AnEqualValueMarksNothingAndAChangeMarksOnce)
{
    InstanceTest::PropertyChangeScene changes;
    Force* force = make<Force>();
    force->setParent(changes.getRoot());
    // These two calls repeat the values a new Force already holds, so nothing may be recorded.
    force->setForce(V3(0, 0, 0));
    force->setUseRelativeForce(false);
    EXPECT_TRUE(changes.changed.empty());
    force->setForce(V3(1, 0, 0));
    force->setForce(V3(1, 0, 0));
    force->setUseRelativeForce(true);
    // Three calls give two entries, because the second (1, 0, 0) equals the stored value.
    EXPECT_EQ(changes.changed, (std::vector<std::string>{"force", "useRelativeForce"}));
}

TEST_F(ForceTest, UnderAnotherPeersPartAForceNeverActsWhileATorqueDoes)
{
    // This peer is 5 and the part belongs to 7. The id is static state, which the fixture's
    // TearDown resets.
    QUADRON::BasePart::setLocalOwnerId(5);
    PartTest::BoxPart* part = addPart(V3(0, 5, 0));
    part->setNetworkOwner(7);
    Force* force = childOf<Force>(part);
    force->setForce(V3(0, 2, 0));
    Torque* torque = childOf<Torque>(part);
    torque->setTorque(V3(0, 0, 4));
    // One tick shows the difference between the two classes: the torque reaches the body of a part
    // owned elsewhere, the force does not.
    scene->tick();
    expectNear(bodyOf(part)->getTotalForce(), btVector3(0, 0, 0));
    expectNear(bodyOf(part)->getTotalTorque(), btVector3(0, 0, 4) * bodyOf(part)->getAngularFactor());
    bodyOf(part)->clearForces();

    // The entry check is not run again when the part comes to this peer.
    part->setNetworkOwner(5);
    // Ownership alone is now right, yet the force must stay idle, since it decided when it entered
    // the scene.
    ASSERT_TRUE(part->isSimulatedLocally());
    scene->tick();
    expectNear(bodyOf(part)->getTotalForce(), btVector3(0, 0, 0));
    bodyOf(part)->clearForces();

    // Entering the scene again starts it.
    force->setParent(nullptr);
    force->setParent(part);
    scene->tick();
    expectNear(bodyOf(part)->getTotalForce(), btVector3(0, 2, 0) * bodyOf(part)->getLinearFactor());
}

TEST_F(ForceTest, ATorqueUnderAFolderTicksAndPushesNothing)
{
    PartTest::BoxPart* part = addPart(V3(0, 5, 0));
    auto* folder = childOf<QUADRON::Folder>(part);
    Torque* torque = childOf<Torque>(folder);
    torque->setTorque(V3(1, 1, 1));
    Force* force = childOf<Force>(folder);
    force->setForce(V3(1, 1, 1));
    // The two differ in state but not in effect: under a folder the torque counts as pushing
    // although it finds no body to turn, while the force never starts. Neither reaches the part
    // above the folder.
    EXPECT_TRUE(torque->isPushing());
    EXPECT_FALSE(force->isPushing());
    scene->tick();
    expectNear(bodyOf(part)->getTotalTorque(), btVector3(0, 0, 0));
    expectNear(bodyOf(part)->getTotalForce(), btVector3(0, 0, 0));
}

TEST_F(ForceTest, LeavingTheSceneStopsThePushBeforeTheNextTick)
{
    PartTest::BoxPart* part = addPart(V3(0, 5, 0));
    Force* force = childOf<Force>(part);
    force->setForce(V3(1, 0, 0));
    Torque* torque = childOf<Torque>(part);
    torque->setTorque(V3(1, 0, 0));
    // Both nodes leave before any tick has run, so a push that was merely scheduled on entry must
    // be dropped too.
    force->setParent(nullptr);
    torque->setParent(nullptr);
    EXPECT_FALSE(force->isPushing());
    EXPECT_FALSE(torque->isPushing());
    scene->tick();
    expectNear(bodyOf(part)->getTotalForce(), btVector3(0, 0, 0));
    expectNear(bodyOf(part)->getTotalTorque(), btVector3(0, 0, 0));
}

// The push keeps its part's body between ticks: a weld drops that body and its breaking builds
// a new one, and the push must follow both.
TEST_F(ForceTest, APushFollowsItsPartsBodyThroughAWeldAndItsBreaking)
{
    PartTest::BoxPart* pushed = addPart(V3(0, 5, 0));
    PartTest::BoxPart* root = addPart(V3(1, 5, 0));
    Force* force = childOf<Force>(pushed);
    force->setForce(V3(0, 3, 0));
    Torque* torque = childOf<Torque>(pushed);
    torque->setTorque(V3(0, 0, 2));
    scene->tick();
    // Empties what the first tick added, so that the later totals come from one tick each.
    bodyOf(pushed)->clearForces();

    QUADRON::FixedConstraint* joint = weld(root, pushed);
    // A welded part has no body of its own; its pushes must land on the root's body.
    ASSERT_EQ(pushed->getBody(), nullptr);
    scene->tick();
    btRigidBody& joined = *root->getBody();
    expectNear(joined.getTotalForce(), btVector3(0, 3, 0) * joined.getLinearFactor());
    // The torque is still exactly (0, 0, 2) although the pushed part sits beside the root along x.
    // Applied at the part's own position, the upward force would have a lever arm and add torque
    // about z.
    expectNear(joined.getTotalTorque(), btVector3(0, 0, 2) * joined.getAngularFactor());
    joined.clearForces();

    joint->destroy();
    sceneManager.processRemoveList();
    ASSERT_NE(pushed->getBody(), nullptr);
    scene->tick();
    expectNear(pushed->getBody()->getTotalForce(), btVector3(0, 3, 0) * pushed->getBody()->getLinearFactor());
    expectNear(pushed->getBody()->getTotalTorque(), btVector3(0, 0, 2) * pushed->getBody()->getAngularFactor());
    // The root has its own body again, and a push still aimed at it would show up here.
    expectNear(root->getBody()->getTotalForce(), btVector3(0, 0, 0));
}

TEST_F(ForceTest, AConstantForceMovesTheBodyAsBulletsCentralForceDoes)
{
    PartTest::BoxPart* part = addPart(V3(0, 20, 0));
    childOf<Force>(part)->setForce(V3(3, 2, -1));
    btRigidBody* ours = bodyOf(part);

    // A bare Bullet world serves as the yardstick. Its helpers are declared before it, so they are
    // destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld plain(&dispatcher, &broadphase, &solver, &configuration);
    plain.setGravity(dynamics().getGravity());
    // Mass, shape, inertia, damping and factors are copied from the part's body, so the way the
    // force is applied is the only thing that can make the two paths differ.
    btRigidBody reference(1 / ours->getInvMass(), nullptr, ours->getCollisionShape(), ours->getLocalInertia());
    reference.setWorldTransform(ours->getWorldTransform());
    reference.setDamping(ours->getLinearDamping(), ours->getAngularDamping());
    reference.setLinearFactor(ours->getLinearFactor());
    reference.setAngularFactor(ours->getAngularFactor());
    plain.addRigidBody(&reference);

    const QUADRON::PhysicsWorld::StepParameters step = QUADRON::PhysicsWorld::stepParameters();
    for (int i = 0; i < 40; ++i)
    {
        tick();
        // Applied anew on each pass because stepSimulation clears the forces when it ends. The
        // step arguments are those of the physics world, so both sides split a tick into the same
        // substeps.
        reference.applyCentralForce(btVector3(3, 2, -1));
        plain.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
    }
    // The body is declared after the world and so is destroyed first; left in, the world would
    // keep a dangling pointer.
    plain.removeRigidBody(&reference);
    expectNear(ours->getWorldTransform().getOrigin(), reference.getWorldTransform().getOrigin());
    // Guards against two bodies that agree merely because neither moved.
    EXPECT_GT(reference.getWorldTransform().getOrigin().x(), 1.0f);
}

TEST_F(ForceTest, AScriptVectorThatIsNoTableOrNotFiniteKeepsTheOldForce)
{
    PartTest::BoxPart* part = addPart(V3(0, 5, 0));
    Force* force = childOf<Force>(part);
    force->setForce(V3(1, 2, 3));
    Torque* torque = childOf<Torque>(part);
    torque->setTorque(V3(0, 1, 0));
    LUA_REGISTER::pushInstance(L, force);
    lua_setglobal(L, "force");
    LUA_REGISTER::pushInstance(L, torque);
    lua_setglobal(L, "torque");
    // Covers nil, a NaN component, an infinite component with y and z absent, and a plain number.
    // Each call must return without a Lua error and leave both vectors unchanged.
    for (const char* call : {"force:setForce(nil)", "force:setForce({x = 0/0, y = 0, z = 0})",
                             "force:setForce({x = 1/0})", "torque:setTorque(7)"})
    {
        SCOPED_TRACE(call);
        ASSERT_EQ(luaL_dostring(L, call), LUA_OK) << lua_tostring(L, -1);
        EXPECT_EQ(force->getForce(), V3(1, 2, 3));
        EXPECT_EQ(torque->getTorque(), V3(0, 1, 0));
    }
    ASSERT_EQ(luaL_dostring(L, "local v = force:getForce() return v.x + v.y + v.z"), LUA_OK);
    EXPECT_EQ(lua_tonumber(L, -1), 6);
    // The number 1 is taken as true, as Lua itself treats it.
    ASSERT_EQ(luaL_dostring(L, "force:setUseRelativeForce(1) return force:isUseRelativeForce()"), LUA_OK);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    // Steps with the kept values to show that nothing non-finite reached the body.
    tick(3);
    EXPECT_TRUE(isFinite(bodyOf(part)->getWorldTransform().getOrigin()));
    EXPECT_TRUE(isFinite(bodyOf(part)->getLinearVelocity()));
}

TEST_F(ForceTest, TheClassesAreCreatedByNameWithTheirDeclaredProperties)
{
    for (const char* name : {"Force", "Torque", "VehicleControl"})
    {
        SCOPED_TRACE(name);
        QUADRON::Instance* made = QUADRON::Instance::createInstance(name);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isA(name));
        EXPECT_TRUE(made->isA("Instance"));
        owned.push_back(made->getRuntimeID());
    }
    // The order matters: each name must sit at the index following the one before it, counted from
    // the end of Instance's own properties. So engineAcc has index first and collisionFilterMask
    // first + 18. Inserting or moving a declaration changes the indices after it.
    const char* vehicleProperties[] = {"engineAcc", "speedMax", "brakeDec", "brakeSpeedMax", "steerMaxAnglePer",
                                       "steerAnglePerAcc", "steerVaildStart", "steerVaildEnd", "engineVaildStart",
                                       "wheelRelPos", "groundDis", "suspensionTravel", "dampingRatio",
                                       "allowMaxYNormal", "needMulPartSize", "enableSuspension", "enableMove",
                                       "collisionFilterGroup", "collisionFilterMask"};
    const std::size_t first = ClassDB::getPropertyCount("Instance");
    for (std::size_t i = 0; i < std::size(vehicleProperties); ++i)
    {
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("VehicleControl", vehicleProperties[i]);
        ASSERT_NE(property, nullptr) << vehicleProperties[i];
        EXPECT_EQ(property->getIndex(), first + i) << vehicleProperties[i];
    }
    EXPECT_NE(ClassDB::getClassProperty("Force", "useRelativeForce"), nullptr);
    EXPECT_NE(ClassDB::getClassProperty("Torque", "useRelativeTorque"), nullptr);
}
}
}

/*
 * Drives a player entity through its rigid body and checks what the move controller leaves in
 * three places: its own velocity per tick, the body's velocity per second and the entity's
 * position. The usual path is that bodyDriven places a player, tryMove or tick turns a wish into
 * body velocity, and physics().tick() then moves the body, so the controller has to run before the
 * physics step. One test compares that path with a bare Bullet world. The last two go through Lua,
 * where scene events collect in a global table until takeSceneEvents empties it.
 */
#include "tests/logic/world/object/MoveControllerSupport.h"

#include "engine/script/ProxyPush.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using EntityMovementTest::expectNear;
using MoveControllerTest::ControllerWorld;
using ObjectTestKinds::TestEntity;
using QUADRON::DynamicCustomPlayerMove;
using QUADRON::DynamicPlayerMove;
using QUADRON::Entity;
using ZEPH::Vector3;

namespace
{
const Vector3 East(1.0f, 0.0f, 0.0f);

// The bodies stand on the block floor itself, paired with its block colliders in the physics step.
class DynamicMove : public ControllerWorld
{
protected:
    // The scene events recorded since the last call, as "name(arg,...)" separated by spaces.
    std::string takeSceneEvents()
    {
        // Formatting and clearing happen in one chunk, so an event is returned by a single call.
        // The %g format expects numbers and drops trailing zeros, as in "move_node_jump(0.5,-1)".
        EXPECT_TRUE(run("local parts = {} for _, e in ipairs(events) do local args = {} "
                        "for i, v in ipairs(e.args) do args[i] = string.format('%g', v) end "
                        "parts[#parts + 1] = e.name .. '(' .. table.concat(args, ',') .. ')' end "
                        "result = table.concat(parts, ' ') events = {}"));
        lua_getglobal(L, "result");
        // The pointer belongs to Lua, so the text is copied while the value is still on the stack.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
};
}

TEST_F(DynamicMove, WalkingGivesTheBodyTwentyTimesTheTickVelocityAndLetsItSleepWhenReleased)
{
    TestEntity* entity = nullptr;
    DynamicPlayerMove* move = bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f));
    ASSERT_NE(move, nullptr);
    ASSERT_TRUE(entity->onGround);
    // The velocities expected below derive from this 0.2 per tick: at twenty ticks a second the
    // body gets 0.2 * 20 = 4 units per second.
    ASSERT_NEAR(entity->getSpeed(), 0.2f, 1e-6f);
    btRigidBody& body = *entity->getRigidBody();
    move->tryMove(East, Vector3::ZERO);
    expectNear(move->getVelocity(), Vector3(0.2f, 0.0f, 0.0f), 1e-6f);
    expectNear(velocityOf(body), Vector3(4.0f, 0.0f, 0.0f), 1e-5f);
    EXPECT_TRUE(entity->isMoving);
    EXPECT_TRUE(entity->onGround);
    physics().tick();

    // A vertical wish takes its share of the speed.
    const float diagonal = 0.2f / std::sqrt(2.0f);
    // The wish (1, 1, 0) is normalised before the speed is applied: 0.2 / sqrt(2) is about 0.1414
    // along x, or 2.83 for the body, and the vertical part is dropped.
    move->tryMove(Vector3(1.0f, 1.0f, 0.0f), Vector3::ZERO);
    expectNear(move->getVelocity(), Vector3(diagonal, 0.0f, 0.0f), 1e-6f);
    expectNear(velocityOf(body), Vector3(20.0f * diagonal, 0.0f, 0.0f), 1e-5f);
    physics().tick();

    // Released: the last velocity once more, then zero, then the body is left alone.
    move->tryMove(Vector3::ZERO, Vector3::ZERO);
    expectNear(velocityOf(body), Vector3(20.0f * diagonal, 0.0f, 0.0f), 1e-5f);
    EXPECT_EQ(move->getVelocity(), Vector3::ZERO);
    EXPECT_FALSE(entity->isMoving);
    physics().tick();
    move->tryMove(Vector3::ZERO, Vector3::ZERO);
    EXPECT_EQ(velocityOf(body), Vector3::ZERO);
    EXPECT_EQ(move->getAppliedVelocity(), Vector3::ZERO);
    // Bullet puts a body to sleep after it has been slow for a while. The bound of 200 ticks turns
    // one that stays awake into a failure instead of an endless loop.
    for (int tick = 0; tick < 200 && body.getActivationState() != ISLAND_SLEEPING; ++tick)
        physics().tick();
    ASSERT_EQ(body.getActivationState(), ISLAND_SLEEPING);
    // A further idle move must not activate the body, or a standing player would keep it from
    // resting.
    move->tryMove(Vector3::ZERO, Vector3::ZERO);
    EXPECT_EQ(body.getActivationState(), ISLAND_SLEEPING);
}

TEST_F(DynamicMove, ABodyDrivenPlayerStandsOnTheBlockFloorThroughTenSecondsOfSteps)
{
    TestEntity* entity = nullptr;
    DynamicPlayerMove* move = bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f));
    ASSERT_NE(move, nullptr);
    for (int tick = 0; tick < 200; ++tick)
    {
        // The controller sets the velocity first and the physics step then uses it. No input is
        // given, so any drift would come from resting contact over 200 ticks of 0.05 s.
        move->tick();
        physics().tick();
    }
    EXPECT_NEAR(entity->getPosition().y, 1.0f, 0.02f);
    EXPECT_TRUE(entity->onGround);
}

TEST_F(DynamicMove, JumpRisesFromTheGroundAndDecaysUnderGravityOnly)
{
    TestEntity* entity = nullptr;
    DynamicPlayerMove* move = bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f));
    ASSERT_NE(move, nullptr);
    entity->prop.jumpSpeed = 1.25f;
    ASSERT_TRUE(move->jump(0.0f, 0.0f));
    // The expected rise is the square root of 50. The jump also clears the ground flag, so the
    // second one is refused.
    EXPECT_NEAR(move->getVelocity().y, 7.0710678f, 1e-5f);
    EXPECT_FALSE(entity->onGround);
    EXPECT_FALSE(move->jump(0.0f, 0.0f)); // in the air

    const Vector3 before = velocityOf(*entity->getRigidBody());
    // One tick of gravity takes 0.9 from the rise: 7.0710678 - 0.9 = 6.1710678. That is added to
    // the body's present vertical velocity without the factor of twenty that the horizontal part
    // gets, which is why the velocity is read beforehand.
    move->tryMove(Vector3::ZERO, Vector3::ZERO);
    EXPECT_NEAR(move->getVelocity().y, 6.1710678f, 1e-5f);
    EXPECT_NEAR(velocityOf(*entity->getRigidBody()).y, before.y + 6.1710678f, 1e-4f);
    retire(entity);

    struct Case
    {
        const char* name;
        std::function<void(Entity&)> prepare;
    };
    // Each entry switches the decay off by itself, so the rise is still 7.0710678 after a move.
    const Case keepsTheRise[] = {
        {"no gravity", [](Entity& e) { e.getRigidBody()->setGravity(btVector3(0.0f, 0.0f, 0.0f)); }},
        {"a fly mode", [](Entity& e) { e.flyMode = 1.0f; }},
        {"flyModulus", [](Entity& e) { e.prop.flyModulus = 0.5f; }},
        {"forced swimming", [](Entity& e) { e.forceSwimMode = true; }},
    };
    for (const Case& c : keepsTheRise)
    {
        SCOPED_TRACE(c.name);
        DynamicPlayerMove* rising = bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f));
        entity->prop.jumpSpeed = 1.25f;
        ASSERT_TRUE(rising->jump(0.0f, 0.0f));
        // Applied after the jump, so that the condition acts on the decay and not on whether the
        // jump is granted.
        c.prepare(*entity);
        rising->tryMove(Vector3::ZERO, Vector3::ZERO);
        EXPECT_NEAR(rising->getVelocity().y, 7.0710678f, 1e-5f);
        retire(entity);
    }

    // Under an upward gravity there is no real rise: refused, nothing changes.
    DynamicPlayerMove* lifted = bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f));
    entity->prop.jumpSpeed = 1.25f;
    entity->getRigidBody()->setGravity(btVector3(0.0f, 10.0f, 0.0f));
    // Set by hand so that the refusal below cannot come from the ground check.
    entity->onGround = true;
    EXPECT_FALSE(lifted->jump(0.5f, 0.5f));
    EXPECT_EQ(lifted->getVelocity(), Vector3::ZERO);
    EXPECT_TRUE(entity->onGround);
}

TEST_F(DynamicMove, LowStepIsClimbedAndAWallTakesThePartialMoveBack)
{
    TestEntity* entity = nullptr;
    // The half-high block at x 5 of row z 1.
    DynamicPlayerMove* climber = bodyDriven(entity, Vector3(4.4f, 1.02f, 1.5f), "stepHeight = 0.6");
    ASSERT_NE(climber, nullptr);
    ASSERT_TRUE(entity->onGround);
    // The climb itself carries the entity the full 0.2, from x 4.4 to about 4.6, and up to the
    // block's top near 1.5. The velocity ends at zero, since the physics step would otherwise
    // carry the player forward a second time.
    climber->tryMove(East, Vector3::ZERO);
    EXPECT_EQ(climber->getVelocity(), Vector3::ZERO);
    EXPECT_GT(entity->getPosition().y, 1.49f);
    EXPECT_NEAR(entity->getPosition().x, 4.6f, 0.03f);
    retire(entity);

    // The wall at x 5 of row z 4 is two blocks high.
    DynamicPlayerMove* blocked = bodyDriven(entity, Vector3(4.4f, 1.02f, 4.5f), "stepHeight = 0.6");
    ASSERT_NE(blocked, nullptr);
    // Entity and body hold separate positions, and a failed climb has to restore both.
    const Vector3 start = entity->getPosition();
    const btTransform bodyStart = entity->getRigidBody()->getWorldTransform();
    blocked->tryMove(East, Vector3::ZERO);
    expectNear(entity->getPosition(), start, 1e-5f);
    expectNear(QUADRON::fromBullet(entity->getRigidBody()->getWorldTransform().getOrigin()),
               QUADRON::fromBullet(bodyStart.getOrigin()), 1e-5f);
    // The velocity survives the undone climb, which leaves the contact with the wall to the
    // physics step.
    expectNear(velocityOf(*entity->getRigidBody()), Vector3(4.0f, 0.0f, 0.0f), 1e-5f);
    expectNear(blocked->getVelocity(), Vector3(0.2f, 0.0f, 0.0f), 1e-6f);
}

TEST_F(DynamicMove, WalkingThroughThePhysicsStepMatchesPlainBullet)
{
    TestEntity* entity = nullptr;
    DynamicPlayerMove* move = bodyDriven(entity, Vector3(1.5f, 1.02f, 7.5f));
    ASSERT_NE(move, nullptr);
    btRigidBody& body = *entity->getRigidBody();

    // The same body over the same floor of blocks, as static unit boxes.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld plain(&dispatcher, &broadphase, &solver, &configuration);
    // These are half extents: a unit cube centred at y 0.5 has its top at y 1, where the player
    // stands.
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btRigidBody>> floor;
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 18; ++z)
        {
            floor.push_back(std::make_unique<btRigidBody>(0.0f, nullptr, &cube));
            floor.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x + 0.5f, 0.5f, z + 0.5f)));
            plain.addRigidBody(floor.back().get());
        }
    const QUADRON::PhysicsWorld::StepParameters step = QUADRON::PhysicsWorld::stepParameters();
    // As many ticks as the map's world ran while the walker settled, so both split the next
    // ticks into the same substeps.
    for (int tick = 0; tick < MoveControllerTest::SettleTicks; ++tick)
        plain.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    body.getCollisionShape()->calculateLocalInertia(1.0f, inertia);
    btRigidBody twin(1.0f, nullptr, body.getCollisionShape(), inertia);
    twin.setWorldTransform(body.getWorldTransform());
    // Without rotation, friction cannot tip the twin over.
    twin.setAngularFactor(0.0f);
    twin.setFriction(body.getFriction());
    twin.setSpinningFriction(body.getSpinningFriction());
    twin.setCcdMotionThreshold(body.getCcdMotionThreshold());
    twin.setCcdSweptSphereRadius(body.getCcdSweptSphereRadius());
    plain.addRigidBody(&twin);
    // Set after addRigidBody, which overwrites a body's gravity with the world's own.
    twin.setGravity(body.getGravity());

    for (int tick = 0; tick < 20; ++tick)
    {
        SCOPED_TRACE(tick);
        // Fifteen ticks of walking and five released, so that starting, sliding and stopping are
        // compared.
        move->setMoveInput(tick < 15 ? East : Vector3::ZERO, Vector3::ZERO);
        move->tick();
        // The twin takes the velocity the controller has just given the walker, so a difference
        // points to the stepping or the contacts. Setting a velocity does not wake a sleeping
        // Bullet body, hence the activate call.
        twin.setLinearVelocity(body.getLinearVelocity());
        twin.activate(false);
        physics().tick();
        plain.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
        // The offset leads from the body's origin to the entity's position.
        const Vector3 expected = QUADRON::fromBullet(twin.getWorldTransform().getOrigin()) + entity->getNegColliderOffset();
        expectNear(entity->getPosition(), expected, 0.01f);
    }
    // Fifteen ticks at 0.2 lead from x 1.5 to about 4.5. The bound rules out two bodies that agree
    // because neither moved.
    EXPECT_GT(entity->getPosition().x, 3.5f);
    // Locals are destroyed in reverse order, so the twin and the blocks go before the world that
    // still points to them unless they are taken out first.
    plain.removeRigidBody(&twin);
    for (const auto& block : floor)
        plain.removeRigidBody(block.get());
}

TEST_F(DynamicMove, PhysicsStepCopiesAwakeBodiesBackToTheirDynamicEntities)
{
    TestEntity* entity = nullptr;
    DynamicPlayerMove* move = bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f));
    ASSERT_NE(move, nullptr);
    entity->setScale(Vector3(2.0f, 2.0f, 2.0f));
    btRigidBody& body = *entity->getRigidBody();
    const Vector3 offset = entity->getNegColliderOffset();
    // With a zero offset the scaling check below would pass without testing anything.
    ASSERT_NE(offset, Vector3::ZERO);

    const btQuaternion quarterTurn(btVector3(0.0f, 1.0f, 0.0f), SIMD_HALF_PI);
    body.setWorldTransform(btTransform(quarterTurn, btVector3(3.0f, 4.0f, 7.5f)));
    // The copy skips sleeping bodies, so this one must be awake.
    body.activate(true);
    physics().updateObjectsTransform();
    // The offset turns and scales with the body (a quarter turn about y leaves a vertical one).
    expectNear(entity->getPosition(), Vector3(3.0f, 4.0f, 7.5f) + offset * 2.0f, 1e-5f);
    expectNear(entity->getScale(), Vector3(2.0f, 2.0f, 2.0f), 1e-4f);
    // q and -q are the same rotation, so the absolute value of the dot product is compared with 1.
    // Bullet's quaternion constructor takes w last, this one takes it first.
    EXPECT_NEAR(std::fabs(entity->getWorldQuaternion().dot(ZEPH::Quaternion(quarterTurn.w(), quarterTurn.x(), quarterTurn.y(), quarterTurn.z()))), 1.0f, 1e-5f);

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> undo;
    };
    // Either condition stops the copy on its own, and each is undone so that the next is tested
    // alone.
    const Case leftAlone[] = {
        {"removed", [&] { entity->setRemoved(true); }, [&] { entity->setRemoved(false); }},
        {"asleep", [&] { body.setActivationState(ISLAND_SLEEPING); }, [&] { body.activate(true); }},
    };
    for (const Case& c : leftAlone)
    {
        SCOPED_TRACE(c.name);
        const Vector3 kept = entity->getPosition();
        c.prepare();
        // The entity is at x 3 while its body goes to x 6, so a copy would show as a jump of three
        // units.
        body.getWorldTransform().setOrigin(btVector3(6.0f, 4.0f, 7.5f));
        physics().updateObjectsTransform();
        expectNear(entity->getPosition(), kept, 1e-6f);
        c.undo();
    }
}

TEST_F(DynamicMove, ScriptsReachTheControllerAndBadVectorsChangeNothing)
{
    TestEntity* entity = nullptr;
    DynamicPlayerMove* move = bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f));
    ASSERT_NE(move, nullptr);
    btRigidBody& body = *entity->getRigidBody();
    expose("move", move);

    // The second argument chooses the unit. The number 0 counts as false here, although Lua itself
    // treats 0 as true, and the vector goes to the body as it is.
    ASSERT_TRUE(run("move:setMoveVelocity({x = 1, y = 2, z = 3}, 0)"));
    expectNear(velocityOf(body), Vector3(1.0f, 2.0f, 3.0f), 1e-6f);
    EXPECT_EQ(eval("move:getMoveVelocity().z"), "3.0");
    // With the flag set the vector is per tick: 0.1 * 20 = 2. The missing y and z count as zero.
    ASSERT_TRUE(run("move:setMoveVelocity({x = 0.1}, 1)"));
    expectNear(velocityOf(body), Vector3(2.0f, 0.0f, 0.0f), 1e-6f);
    // select('#') counts returned values: the call gives none, so a script that stores its result
    // gets nil.
    EXPECT_EQ(eval("select('#', move:isOnGround())"), "0");

    const Vector3 position = entity->getPosition();
    ASSERT_TRUE(run("move:move({x = 0.25})"));
    expectNear(entity->getPosition(), position + Vector3(0.25f, 0.0f, 0.0f), 1e-6f);

    // No table, a NaN, an infinity: refused with a message.
    const Vector3 moved = entity->getPosition();
    // In Lua 0/0 is NaN and math.huge is infinity. Each chunk must run without a Lua error and
    // leave the velocity of 2 and the position alone, so a refusal shows in the log and in the
    // false from tryStepUp.
    for (const char* chunk : {"move:setMoveVelocity(nil, true)", "move:setMoveVelocity({x = 0/0}, false)",
                              "move:move(5)", "move:move({y = math.huge})", "result = move:tryStepUp(nil)"})
    {
        SCOPED_TRACE(chunk);
        ASSERT_TRUE(run(chunk));
        expectNear(velocityOf(body), Vector3(2.0f, 0.0f, 0.0f), 1e-6f);
        expectNear(entity->getPosition(), moved, 1e-6f);
    }
    EXPECT_EQ(eval("result"), "false");
    EXPECT_GE(LogCapture::countContaining("DynamicPlayerMove::"), 5u);

    // The pose as a plain pointer is taken; a copy the script owns is refused.
    ZEPH::Transform pose(ZEPH::Matrix3::IDENTITY, Vector3(3.0f, 2.0f, 7.5f));
    // The proxy holds the address of a local, so scripts may use it only while this test body
    // runs.
    LUA_REGISTER::pushPtrProxy(L, &pose);
    lua_setglobal(L, "pose");
    ASSERT_TRUE(run("move:setMovePosition(pose)"));
    expectNear(entity->getPosition(), Vector3(3.0f, 2.0f, 7.5f), 1e-6f);
    LUA_REGISTER::pushValProxy(L, pose);
    lua_setglobal(L, "ownedPose");
    // Unlike the bad vectors, the wrong kind of proxy raises a Lua error, so run itself fails.
    EXPECT_FALSE(run("move:setMovePosition(ownedPose)"));
    EXPECT_NE(error.find("ProxyDataToCpp error: need pure ptr get shared_ptr"), std::string::npos) << error;
}

TEST_F(DynamicMove, CustomKindAnnouncesItsKeyAndJumpsAndLeavesTheMoveToScripts)
{
    TestEntity* entity = nullptr;
    auto* custom = dynamic_cast<DynamicCustomPlayerMove*>(bodyDriven(entity, Vector3(2.5f, 1.02f, 7.5f), "", 2));
    ASSERT_NE(custom, nullptr);
    // Drops the events recorded while the player was placed, so the checks below see just their
    // own.
    takeSceneEvents();
    expose("custom", custom);
    EXPECT_EQ(eval("custom:getCallBackFuncKey()"), "tick");

    ASSERT_TRUE(run("custom:setCallBackFuncKey('move')"));
    EXPECT_EQ(eval("custom:getCallBackFuncKey()"), "move");
    EXPECT_EQ(takeSceneEvents(), "bind_func_key()");
    // The notification announces the key again although it has not changed.
    custom->notification(21, false);
    EXPECT_EQ(takeSceneEvents(), "bind_func_key()");

    entity->onGround = false; // the custom jump asks nothing of the entity
    EXPECT_EQ(eval("custom:jump(0.5, -1)"), "true");
    EXPECT_EQ(takeSceneEvents(), "move_node_jump(0.5,-1)");
    // The jump hands its two arguments to the event and stores no rise in the controller.
    EXPECT_EQ(custom->getVelocity(), Vector3::ZERO);

    // Its own tick leaves the entity where it is; the raw velocity is the body's as given.
    const Vector3 position = entity->getPosition();
    custom->setMoveInput(East, East);
    custom->tick();
    EXPECT_EQ(entity->getPosition(), position);
    // The flag that multiplies by twenty in DynamicPlayerMove has no such effect here: (1, 2, 3)
    // stays (1, 2, 3).
    custom->setMoveVelocity(Vector3(1.0f, 2.0f, 3.0f), true);
    expectNear(velocityOf(*entity->getRigidBody()), Vector3(1.0f, 2.0f, 3.0f), 1e-6f);
    EXPECT_EQ(custom->getAppliedVelocity(), Vector3::ZERO);

    retire(entity);
    EXPECT_EQ(takeSceneEvents(), "unbind_func_key()");
}

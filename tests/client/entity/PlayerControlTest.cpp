#include "tests/client/entity/PlayerControlSupport.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace PlayerControlTest
{
namespace
{
using EntityMovementTest::expectNear;
using QUADRON::DynamicPlayerControl;
using QUADRON::PlayerControl;
using ZEPH::Vector3;

// A clear lane of the walking map: the floor at y 0 along x 2.5, from z 5.5 to the one-block
// platform that starts at z 9. A walker rests 0.02 above the floor, 0.495 wide each side.
const Vector3 LaneStart(2.5f, 1.02f, 5.5f);

TEST_F(ControlWorld, WalkingTurnsTheInputByTheViewYawOrTheEntitysOwn)
{
    struct Case
    {
        const char* name;
        float viewYaw;
        float entityYaw;
        bool byEntityYaw;
        float forward;
        float strafe;
        Vector3 moveDir;
    };
    const Case cases[] = {
        {"yaw 0 forward", 0.0f, 0.0f, false, 1.0f, 0.0f, Vector3(0.0f, 0.25f, 1.0f)},
        {"yaw 90 forward", 90.0f, 0.0f, false, 1.0f, 0.0f, Vector3(-1.0f, 0.25f, 0.0f)},
        {"strafe alone", 0.0f, 0.0f, false, 0.0f, 1.0f, Vector3(1.0f, 0.25f, 0.0f)},
        {"the entity's yaw, whatever the camera does", 0.0f, 90.0f, true, 1.0f, 0.0f, Vector3(-1.0f, 0.25f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestPlayer* player = playerAt("", LaneStart, control);
        player->prop.moveByEntityRotationYaw = c.byEntityYaw ? 1 : 0;
        player->setRotationYaw(c.entityYaw);
        host.yaw = c.viewYaw;
        control.setMove(c.forward, c.strafe);
        control.setVerticalSpeed(0.25f);
        control.tick();
        const QUADRON::MoveBase* controller = player->getMoveNode();
        ASSERT_NE(controller, nullptr);
        expectNear(controller->getMoveDir(), c.moveDir, 1e-6f);
        expectNear(controller->getMoveInput(), Vector3(c.strafe, 0.25f, c.forward), 0.0f);
        control.attach(nullptr);
        retire(player);
    }
}

TEST_F(ControlWorld, AutoMoveReachesItsPointsInOrderAndStopsOrGivesWayToInput)
{
    TestPlayer* player = playerAt("", LaneStart, control);
    const float ground = player->getPosition().y;

    // A point within reach is the last one: reached, announced, and no step this tick.
    control.startAutoMove({LaneStart + Vector3(0.3f, 0.0f, 0.0f)});
    EXPECT_TRUE(control.hasMoveInput());
    control.tick();
    EXPECT_FALSE(control.isAutoMoving());
    EXPECT_EQ(takePlayerEvents(), "onAutoMoveStop()");
    expectNear(player->getPosition(), LaneStart, 1e-6f);

    // An empty path does not start.
    control.startAutoMove({});
    EXPECT_FALSE(control.isAutoMoving());
    EXPECT_FALSE(control.hasMoveInput());

    // Input while auto-moving stops it and walks in the same tick.
    control.startAutoMove({LaneStart + Vector3(0.0f, 0.0f, -2.0f)});
    control.setMove(0.5f, 0.0f);
    control.tick();
    EXPECT_FALSE(control.isAutoMoving());
    EXPECT_EQ(takePlayerEvents(), "onAutoMoveInterrupt()");
    expectNear(player->getMoveNode()->getMoveDir(), Vector3(0.0f, 0.0f, 0.5f), 1e-6f);
    EXPECT_GT(player->getPosition().z, LaneStart.z);

    // Three points a step of 0.2 a tick apart are taken in turn: towards each point until it is
    // within 0.5, then on towards the next.
    control.setMove(0.0f, 0.0f);
    player->setPosition(LaneStart);
    player->motion = Vector3::ZERO;
    const std::vector<Vector3> path = {LaneStart + Vector3(1.0f, 0.0f, 0.0f), LaneStart + Vector3(1.0f, 0.0f, 1.0f),
                                       LaneStart + Vector3(0.0f, 0.0f, 1.0f)};
    control.startAutoMove(path);
    std::vector<std::int32_t> indices;
    for (int i = 0; i < 30 && control.isAutoMoving(); ++i)
    {
        if (indices.empty() || indices.back() != control.m_autoMoveIndex)
            indices.push_back(control.m_autoMoveIndex);
        control.tick();
    }
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(takePlayerEvents(), "onAutoMoveStop()");
    EXPECT_LT(player->getPosition().distance(path.back()), 0.5f);
    EXPECT_NEAR(player->getPosition().y, ground, 1e-4f);
}

class DrivingCamera : public ControlWorld
{
protected:
    void SetUp() override
    {
        ControlWorld::SetUp();
        settings = std::make_unique<QUADRON::GameSettings>();
        settings->carPullBackSpeed = 90.0f;
        host.settings = settings.get();
        car = playerAt("carMove = true", LaneStart, control);
        car->setRotationYaw(10.0f);
        // The camera 30 degrees to the side of the car's heading.
        host.yaw = 40.0f;
        host.pitch = 12.0f;
    }

    std::unique_ptr<QUADRON::GameSettings> settings;
    TestPlayer* car = nullptr;
};

TEST_F(DrivingCamera, TheCameraTurnsTowardsTheCarOnceTheWaitAfterATouchRunsOut)
{
    control.tick();
    ASSERT_EQ(host.placed.size(), 1u);
    EXPECT_FLOAT_EQ(host.placed[0].yaw, 35.5f);
    EXPECT_FLOAT_EQ(host.placed[0].pitch, 12.0f);
    EXPECT_FLOAT_EQ(host.placed[0].blend, 1.0f);
    expectNear(host.placed[0].point, car->getRenderEyePos(0.0f), 1e-6f);
    EXPECT_EQ(takePlayerEvents(), "calculateCameraWhenDriving(" + std::to_string(car->getObjID()) + ",0,0)");

    // A touch on the scene holds the camera for the settings' wait, counted down a tick at a time.
    host.touches = 1;
    control.tick();
    EXPECT_FLOAT_EQ(host.placed.back().yaw, 40.0f);
    EXPECT_FLOAT_EQ(control.m_driveCameraWait, 1.0f);
    host.touches = 0;
    control.tick();
    EXPECT_FLOAT_EQ(host.placed.back().yaw, 40.0f);
    EXPECT_NEAR(control.m_driveCameraWait, 0.95f, 1e-6f);
}

TEST_F(DrivingCamera, AHandlerOfTheEventChangesThatTicksTurnThroughTheOffset)
{
    ASSERT_TRUE(run("function player_event(p, name, id, turn, offset) "
                    "if name == 'calculateCameraWhenDriving' then seen = offset control:setCameraOffset(-28) end end"));
    LUA_REGISTER::LuaValue<PlayerControl*>::push(L, &control);
    lua_setglobal(L, "control");
    control.setCameraOffset(5.0f);
    control.tick();
    // The event saw the old offset; the turn used the new one: 30 - 28 is within a step.
    EXPECT_TRUE(run("assert(seen == 5)")) << error;
    ASSERT_EQ(host.placed.size(), 1u);
    EXPECT_FLOAT_EQ(host.placed[0].yaw, 38.0f);
}

TEST_F(ControlWorld, ViewBobbingFollowsTheGroundSpeedTheFallAndDeath)
{
    TestPlayer* player = playerAt("", LaneStart, control);

    // Standing still: the bob loses 40 % a tick, the distance walked stays.
    control.m_bobAmount = 0.1f;
    control.m_distanceWalked = 2.0f;
    control.tick();
    EXPECT_FLOAT_EQ(control.m_prevBobAmount, 0.1f);
    EXPECT_FLOAT_EQ(control.m_bobAmount, 0.06f);
    EXPECT_FLOAT_EQ(control.m_distanceWalked, 2.0f);
    EXPECT_FLOAT_EQ(control.getDistanceWalked(0.5f), 2.0f);

    // Walking: 0.2 a tick walked, times 0.6; the interpolated distance is half-way at 0.5.
    control.setMove(1.0f, 0.0f);
    control.tick();
    EXPECT_NEAR(control.m_distanceWalked, 2.0f + 0.2f * 0.6f, 1e-5f);
    EXPECT_NEAR(control.getDistanceWalked(0.5f), 2.0f + 0.1f * 0.6f, 1e-5f);
    EXPECT_NEAR(control.m_bobAmount, 0.06f + (0.1f - 0.06f) * 0.4f, 1e-6f);

    // In the air the bob fades and the camera tilts by the vertical motion after the move.
    control.setMove(0.0f, 0.0f);
    player->setPosition(LaneStart + Vector3(0.0f, 3.0f, 0.0f));
    player->onGround = false;
    player->motion = Vector3::ZERO;
    const float bob = control.m_bobAmount;
    control.tick();
    ASSERT_FALSE(player->onGround);
    EXPECT_LT(player->motion.y, 0.0f);
    EXPECT_NEAR(control.m_bobTilt, std::atan(player->motion.y * -0.2f) * 15.0f * 0.8f, 1e-5f);
    EXPECT_NEAR(control.m_bobAmount, bob * 0.6f, 1e-6f);

    // Dead: both fade.
    player->curHp = 0.0f;
    control.m_bobAmount = 0.1f;
    control.m_bobTilt = 2.0f;
    control.tick();
    EXPECT_FLOAT_EQ(control.m_bobAmount, 0.06f);
    EXPECT_FLOAT_EQ(control.m_bobTilt, 0.4f);
    EXPECT_FLOAT_EQ(control.getBobTilt(0.5f), 1.2f);
}

TEST_F(ControlWorld, CameraModeKeepsThePlayerAtItsAnchorAndSendsTheCameraWhileItMoves)
{
    TestPlayer* player = playerAt("", LaneStart, control);
    player->setCameraMode(true);
    // Where the free camera went, on the floor.
    const Vector3 free = LaneStart + Vector3(1.0f, 0.0f, 1.0f);

    player->setPosition(free);
    control.tick();
    expectNear(player->getPosition(), LaneStart, 1e-6f);
    expectNear(player->cameraModePos, free, 1e-6f);
    expectNear(player->m_prevPosition, LaneStart, 1e-6f);
    EXPECT_TRUE(host.sent.empty());

    // The free camera walks on from where it was: that position goes to the server.
    player->setPosition(free);
    control.setMove(1.0f, 0.0f);
    control.tick();
    ASSERT_TRUE(player->isMoving);
    ASSERT_EQ(host.sent.size(), 1u);
    const auto* packet = dynamic_cast<const QUADRON::C2SPacket<7>*>(host.sent[0].get());
    ASSERT_NE(packet, nullptr);
    expectNear(Vector3(packet->posX, packet->posY, packet->posZ), free + Vector3(0.0f, 0.0f, 0.2f), 1e-5f);
    expectNear(player->getPosition(), LaneStart, 1e-6f);
}

TEST_F(ControlWorld, AMainPlayerAtNoPositionIsRefusedAsShadowCentre)
{
    TestPlayer* player = playerAt("", LaneStart, control);
    control.tick();
    ASSERT_EQ(host.shadowCentres.size(), 1u);
    expectNear(host.shadowCentres[0], player->getPosition(), 0.0f);

    // The main player the shadow follows is another entity, not yet placed.
    TestPlayer unplaced(world.get(), 900, nullptr);
    // Written past the object's own setter, which would park it at a finite place instead.
    unplaced.MovableNode::setPosition(Vector3::INVALID);
    ASSERT_EQ(unplaced.getPosition().y, std::numeric_limits<float>::max());
    host.player = &unplaced;
    char warning[256];
    std::snprintf(warning, sizeof(warning),
                  "ShadowMap::setMainPlayerPos warning, the pos is not invalid. pos.x %f, pos.y %f, pos.z %f. "
                  "m_pPlayer->objID = 900, m_pPlayer->removed = 0",
                  static_cast<double>(unplaced.getPosition().x), static_cast<double>(unplaced.getPosition().y),
                  static_cast<double>(unplaced.getPosition().z));
    const std::size_t before = LogCapture::countContaining(warning);
    control.tick();
    EXPECT_EQ(host.shadowCentres.size(), 1u);
    EXPECT_EQ(LogCapture::countContaining(warning), before + 1);
    host.player = player;
}

TEST_F(ControlWorld, ResetAndTheDisabledControls)
{
    // A PlayerControl's reset clears the send tick, a DynamicPlayerControl's keeps it.
    DynamicPlayerControl dynamic;
    QUADRON::ControlBase* const both[] = {&control, &dynamic};
    for (QUADRON::ControlBase* c : both)
    {
        c->setMove(1.0f, 1.0f);
        c->setLastSendTick(7);
        c->reset();
        EXPECT_EQ(c->getForward(), 0.0f);
        EXPECT_EQ(c->getStrafe(), 0.0f);
    }
    EXPECT_EQ(control.getLastSendTick(), 0);
    EXPECT_EQ(dynamic.getLastSendTick(), 7);

    // A disabled PlayerControl neither moves nor bobs, but camera mode still holds the anchor.
    TestPlayer* player = playerAt("", LaneStart, control);
    control.setEnable(false);
    control.setMove(1.0f, 0.0f);
    control.m_bobAmount = 0.1f;
    control.tick();
    expectNear(player->getPosition(), LaneStart, 0.0f);
    expectNear(player->getMoveNode()->getMoveDir(), Vector3::ZERO, 0.0f);
    EXPECT_FLOAT_EQ(control.m_bobAmount, 0.1f);
    EXPECT_FALSE(control.jump());
    player->setCameraMode(true);
    player->setPosition(LaneStart + Vector3(0.0f, 0.0f, 1.0f));
    control.tick();
    expectNear(player->getPosition(), LaneStart, 0.0f);
    control.attach(nullptr);
    retire(player);

    // A disabled DynamicPlayerControl still moves a DynamicPlayerMove, not a DynamicCustomPlayerMove.
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        TestPlayer* walker = playerAt("moveNodeMode = " + std::to_string(mode), LaneStart, dynamic);
        ASSERT_NE(walker->getMoveNode(), nullptr);
        dynamic.setEnable(false);
        dynamic.setMove(1.0f, 0.0f);
        dynamic.tick();
        expectNear(walker->getMoveNode()->getMoveDir(), mode == 1 ? Vector3(0.0f, 0.0f, 1.0f) : Vector3::ZERO, 1e-6f);
        dynamic.setEnable(true);
        dynamic.tick();
        expectNear(walker->getMoveNode()->getMoveDir(), Vector3(0.0f, 0.0f, 1.0f), 1e-6f);
        dynamic.attach(nullptr);
        retire(walker);
    }
}

// The player's road through its PlayerMove and the entity's movement, at the defaults: speed
// and acceleration 0.2 a tick, gravity 0.08, step height 0.6, jump speed 0.5.
TEST_F(ControlWorld, WalksSlidesStepsAndJumpsThroughTheEntitysMovement)
{
    TestPlayer* player = playerAt("", LaneStart, control);

    // Ten ticks forward at 0.2, then into the platform's face at z 9: the skin stops 0.515 short.
    control.setMove(1.0f, 0.0f);
    for (int i = 1; i <= 10; ++i)
    {
        control.tick();
        SCOPED_TRACE(i);
        expectNear(player->getPosition(), LaneStart + Vector3(0.0f, 0.0f, 0.2f * static_cast<float>(i)), 1e-4f);
    }
    for (int i = 0; i < 10; ++i)
        control.tick();
    expectNear(player->getPosition(), Vector3(2.5f, 1.02f, 9.0f - 0.515f), 1e-3f);

    // Diagonally into the wall at x 5 (z 3 to 6), 0.105 beyond the walker's face: the sweep
    // along the diagonal stops the skin at the wall, and the rest slides along it in z.
    player->setPosition(Vector3(4.4f, 1.02f, 4.5f));
    player->motion = Vector3::ZERO;
    host.yaw = -45.0f;
    control.tick();
    const float diagonal = 0.2f / std::sqrt(2.0f);
    const float slid = (0.105f / std::sqrt(0.5f) - 0.02f) * std::sqrt(0.5f);
    EXPECT_NEAR(player->getPosition().x, 4.4f + slid, 1e-3f);
    EXPECT_NEAR(player->getPosition().z, 4.5f + diagonal, 1e-3f);
    EXPECT_NEAR(player->getPosition().y, 1.02f, 1e-4f);

    // Along x onto the half-high block at x 5, z 1: climbed to 1.52.
    host.yaw = -90.0f;
    player->setPosition(Vector3(4.4f, 1.02f, 1.5f));
    player->motion = Vector3::ZERO;
    control.tick();
    expectNear(player->getPosition(), Vector3(4.6f, 1.52f, 1.5f), 1e-3f);
    retire(player);

    // A jump rises by 0.42, 0.34, ... (0.5 less 0.08 a tick) to 2.34 and lands back at 1.02.
    player = playerAt("", LaneStart, control);
    control.setMove(0.0f, 0.0f);
    EXPECT_TRUE(control.jump());
    EXPECT_EQ(takePlayerEvents(), "onPlyerJump(0)");
    float expected = LaneStart.y;
    float rise = 0.5f;
    float highest = expected;
    for (int i = 0; i < 6; ++i)
    {
        rise -= 0.08f;
        expected += rise;
        control.tick();
        SCOPED_TRACE(i);
        EXPECT_NEAR(player->getPosition().y, expected, 1e-4f);
        highest = std::max(highest, player->getPosition().y);
    }
    EXPECT_NEAR(highest, 2.34f, 1e-4f);
    for (int i = 0; i < 12; ++i)
        control.tick();
    EXPECT_TRUE(player->onGround);
    expectNear(player->getPosition(), LaneStart, 1e-4f);
}

TEST_F(ControlWorld, ScriptsGiveTheInputAndMoveTheControlFromEntityToEntity)
{
    TestPlayer* first = playerAt("", LaneStart, control);
    const Vector3 beside = LaneStart + Vector3(2.0f, 0.0f, 0.0f);
    TestPlayer* second = place<TestPlayer>(loadConfig(nextConfigId++, "return {collision = true}"), beside);
    first->motion = Vector3(0.1f, 0.0f, 0.1f);
    second->isMoving = true;
    LUA_REGISTER::LuaValue<PlayerControl*>::push(L, &control);
    lua_setglobal(L, "control");
    LUA_REGISTER::pushInstance(L, second);
    lua_setglobal(L, "second");
    ASSERT_TRUE(run("control:setMove(0, -1) control:setVerticalSpeed(0.25) control:setBraking(1) "
                    "control:setForceCtrlMove(true)")) << error;
    EXPECT_EQ(control.getStrafe(), -1.0f);
    EXPECT_EQ(control.getVerticalSpeed(), 0.25f);
    EXPECT_TRUE(control.m_bBraking);
    ASSERT_TRUE(run("control:setMove(0, 0)")) << error;
    EXPECT_TRUE(control.hasMoveInput());

    // The old entity stops and drops the control; the new one takes it and stops walking.
    ASSERT_TRUE(run("control:attach(second)")) << error;
    EXPECT_EQ(first->getControl(), nullptr);
    expectNear(first->motion, Vector3::ZERO, 0.0f);
    EXPECT_EQ(second->getControl(), &control);
    EXPECT_FALSE(second->isMoving);
    EXPECT_EQ(control.getVerticalSpeed(), 0.0f);
}

// A script removes the entity its control drives; the world frees it. The control no longer
// reaches it through "jump", "attach" or "entity".
TEST_F(ControlWorld, AnEntityFreedUnderItsControlIsForgotten)
{
    auto* gone = new TestPlayer(world.get(), 950, nullptr);
    control.attach(gone);
    EXPECT_EQ(gone->getControl(), &control);
    delete gone;
    EXPECT_EQ(control.getEntity(), nullptr);

    // Nor does an entity reach a control that went first, or one that moved on to another.
    {
        PlayerControl shortLived;
        shortLived.attach(gone = new TestPlayer(world.get(), 951, nullptr));
    }
    EXPECT_EQ(gone->getControl(), nullptr);
    {
        DynamicPlayerControl dynamic;
        gone->setControl(&dynamic);
        dynamic.attach(gone);
        dynamic.attach(nullptr);
        EXPECT_EQ(gone->getControl(), nullptr);
    }
    delete gone;

    TestPlayer* next = playerAt("", LaneStart, control);
    control.attach(nullptr);
    LUA_REGISTER::LuaValue<PlayerControl*>::push(L, &control);
    lua_setglobal(L, "control");
    LUA_REGISTER::pushInstance(L, next);
    lua_setglobal(L, "next");
    EXPECT_TRUE(run("assert(control.entity == nil) assert(control:jump() == false) control:attach(next) "
                    "assert(control.entity ~= nil) control.enable = false assert(control:jump() == false)"))
        << error;
    EXPECT_EQ(control.getEntity(), next);
    EXPECT_FALSE(control.isEnabled());
    EXPECT_EQ(next->getControl(), &control);
}

// "entity" is written as "attach" is called: the entity learns of its control, and an instance
// that is no client entity leaves the control without one. The kinds reach the base's names.
TEST_F(ControlWorld, AWrittenEntityIsAttachedAndTheKindsFindTheBaseNames)
{
    TestPlayer* player = place<TestPlayer>(loadConfig(nextConfigId++, "return {collision = true}"), LaneStart);
    ObjectTestKinds::TestEntity* walking = walker(0, "", LaneStart + Vector3(2.0f, 0.0f, 0.0f));
    DynamicPlayerControl dynamic;
    LUA_REGISTER::LuaValue<PlayerControl*>::push(L, &control);
    lua_setglobal(L, "control");
    LUA_REGISTER::LuaValue<DynamicPlayerControl*>::push(L, &dynamic);
    lua_setglobal(L, "dynamic");
    expose("player", player);
    expose("walking", walking);

    ASSERT_TRUE(run("control.entity = player assert(control.entity ~= nil)")) << error;
    EXPECT_EQ(control.getEntity(), player);
    EXPECT_EQ(player->getControl(), &control);
    ASSERT_TRUE(run("control.entity = walking assert(control.entity == nil)")) << error;
    EXPECT_EQ(control.getEntity(), nullptr);
    EXPECT_EQ(player->getControl(), nullptr);

    ASSERT_TRUE(run("assert(dynamic:jump() == false) dynamic:setMove(1, 0) dynamic.enable = false")) << error;
    EXPECT_EQ(dynamic.getForward(), 1.0f);
    EXPECT_FALSE(dynamic.isEnabled());
}
}
}

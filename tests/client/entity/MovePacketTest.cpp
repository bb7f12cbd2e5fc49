/*
 * Checks which movement packets a player control sends for an entity, at which ticks and with what
 * content. The run method attaches a fresh player, lets a script change it once per tick after the
 * world's own tick, calls sendMovePacket and turns what reached the host into short strings. The
 * control keeps its last built and last sent packets after run has detached the player, and the
 * tests read them there. The last test covers the jump, which goes from the control through the
 * move controller to the player events.
 */
#include "tests/client/entity/PlayerControlSupport.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace PlayerControlTest
{
namespace
{
using QUADRON::DynamicPlayerControl;
using ZEPH::Vector3;

// A trajectory the test writes into the entity tick by tick, outside the world's tick, and the
// movement packets that leave for it.
class MovePackets : public ControlWorld
{
protected:
    using Script = std::function<void(int tick, TestPlayer& player)>;

    // The ticks 1 to count with the entity as the script leaves it; each packet as
    // "tick:posX,posY,posZ".
    std::vector<std::string> run(const std::string& keys, int count, const Script& script)
    {
        const std::int32_t id = nextConfigId++;
        TestPlayer player(world.get(), 900 + id, loadConfig(id, "return {" + keys + "}"));
        player.setPosition(Vector3(1.0f, 2.0f, 3.0f));
        dynamic.attach(&player);
        dynamic.setControlVersion(9);
        std::vector<std::string> sent;
        for (int tick = 1; tick <= count; ++tick)
        {
            world->tick();
            // The start of the entity's tick, which its movement compares against.
            player.recordPosition();
            script(tick, player);
            // Whatever the world's tick or the script sent is dropped here, so that what is
            // counted below comes from sendMovePacket alone.
            host.sent.clear();
            dynamic.sendMovePacket();
            EXPECT_LE(host.sent.size(), 1u);
            EXPECT_EQ(dynamic.m_lastBuiltPos, player.getPosition()) << "the built packet follows the entity";
            for (const auto& packet : host.sent)
            {
                const auto& move = static_cast<const QUADRON::C2SPacketPlayerMovement&>(*packet);
                EXPECT_EQ(move.controlVersion, 9);
                char text[96];
                // The %g format rounds to six digits and drops trailing zeros, so the float 0.2f *
                // 6 reads as 1.2 and the expected strings can stay short.
                std::snprintf(text, sizeof text, "%d:%g,%g,%g", tick, move.posX, move.posY, move.posZ);
                sent.emplace_back(text);
            }
        }
        // The player is a local of this method, so the control has to let go of it before
        // returning.
        dynamic.attach(nullptr);
        return sent;
    }

    DynamicPlayerControl dynamic;
};

void walkAlongX(TestPlayer& player, float x)
{
    player.isMoving = true;
    player.setPosition(Vector3(x, 2.0f, 3.0f));
}

// While something changes steadily, a packet leaves at tick 1 and then after each delay. A change
// of course sends the packet built the tick before: at the reversal x goes from 0.8 to 0.6 in tick
// 5, and tick 5 sends 0.8, the turning point, so the receiver does not cut the corner.
TEST_F(MovePackets, ScriptedTrajectories)
{
    // A jump's heights from the ground at 2: the top at tick 7, back on the ground at tick 14.
    const float jumpHeights[] = {0.0f, 0.42f, 0.76f, 1.02f, 1.2f, 1.3f, 1.34f, 1.3f, 1.2f, 1.02f, 0.76f, 0.42f, 0.1f, 0.0f};
    struct Case
    {
        const char* name;
        std::string keys;
        int ticks;
        Script script;
        std::vector<std::string> sent;
    };
    // Without the posSyncDelay key the packets are 5 ticks apart (1, 6, 11, 16), and with 3 they
    // leave at 1, 4, 7 and 10. An entity that does not change sends nothing after its first
    // packet, even over 20 ticks.
    const Case cases[] = {
        {"standing still", "", 20, [](int, TestPlayer&) {}, {"1:1,2,3"}},
        {"steady walking", "", 16, [](int t, TestPlayer& p) { walkAlongX(p, 0.2f * static_cast<float>(t)); },
         {"1:0.2,2,3", "6:1.2,2,3", "11:2.2,2,3", "16:3.2,2,3"}},
        {"steady walking, posSyncDelay 3", "posSyncDelay = 3", 10,
         [](int t, TestPlayer& p) { walkAlongX(p, 0.2f * static_cast<float>(t)); },
         {"1:0.2,2,3", "4:0.8,2,3", "7:1.4,2,3", "10:2,2,3"}},
        {"a reversal sends the packet of the turn in the tick after it", "", 6,
         [](int t, TestPlayer& p) { walkAlongX(p, t <= 4 ? 0.2f * static_cast<float>(t) : 0.6f); },
         {"1:0.2,2,3", "5:0.8,2,3"}},
        {"stopping sends at once", "", 8,
         [](int t, TestPlayer& p)
         {
             walkAlongX(p, 0.2f * static_cast<float>(std::min(t, 3)));
             // Tick 4 has the same x as tick 3, namely 0.6, so the change of isMoving alone causes
             // the packet there.
             p.isMoving = t <= 3;
         },
         {"1:0.2,2,3", "4:0.6,2,3"}},
        {"a jump", "", 16,
         [&jumpHeights](int t, TestPlayer& p)
         {
             p.isMoving = true;
             // Leaving the ground at tick 2 sends nothing extra, but landing at tick 14 does.
             // Between them, tick 8 is the first one going down and sends the top of tick 7, and
             // the next regular packet follows 5 ticks later at 13.
             p.onGround = t == 1 || t >= 14;
             p.setPosition(Vector3(1.0f, 2.0f + jumpHeights[std::min(t, 14) - 1], 3.0f));
         },
         {"1:1,2,3", "6:1,3.3,3", "8:1,3.34,3", "13:1,2.1,3", "14:1,2,3"}},
        {"only turning", "", 12, [](int t, TestPlayer& p) { p.setRotationYaw(10.0f * static_cast<float>(t)); },
         {"1:1,2,3", "6:1,2,3", "11:1,2,3"}},
        {"hitched to a carrier that moves it", "", 4,
         [](int t, TestPlayer& p)
         {
             // A placement ends the hitching, so it comes first.
             p.setPosition(Vector3(1.0f + static_cast<float>(t), 2.0f, 3.0f));
             p.hitchingToId = 7;
             // The packet carries this offset in place of the world position. It is the same in
             // each tick, yet a packet leaves in each one because the carrier moves the entity.
             p.hitchingPos = Vector3(0.5f, 1.0f, 0.0f);
         },
         {"1:0.5,1,0", "2:0.5,1,0", "3:0.5,1,0", "4:0.5,1,0"}},
        {"standing on a part that stands still", "", 6,
         [](int, TestPlayer& p)
         {
             p.standingPartId = 55;
             p.hitchingPos = Vector3(0.0f, 0.5f, 0.0f);
         },
         {"1:0,0.5,0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each trajectory from a fresh control.
        dynamic.m_lastSentPacket.reset();
        dynamic.m_lastBuiltPacket.reset();
        // The world's tick runs on from case to case, while the expected strings count from 1 in
        // each. Without the resets the first tick would be judged against the packets of the case
        // before.
        dynamic.setLastSendTick(0);
        EXPECT_EQ(run(c.keys, c.ticks, c.script), c.sent);
    }
}

TEST_F(MovePackets, ADisabledControlSendsNothingButFollowsTheEntity)
{
    dynamic.setEnable(false);
    EXPECT_TRUE(run("", 6, [](int t, TestPlayer& p) { walkAlongX(p, 0.2f * static_cast<float>(t)); }).empty());
    ASSERT_NE(dynamic.m_lastBuiltPacket, nullptr);
    // Six steps of 0.2 give 1.2. Packets are still built while the control is disabled, so the
    // last one holds the final position although none was sent.
    EXPECT_FLOAT_EQ(dynamic.m_lastBuiltPacket->posX, 1.2f);
    EXPECT_EQ(dynamic.m_lastSentPacket, nullptr);
}

TEST_F(MovePackets, ThePacketCarriesTheEntitysState)
{
    run("", 1,
        [](int, TestPlayer& p)
        {
            p.setRotationYaw(30.0f);
            p.setRotationPitch(-10.0f);
            p.setRotationRoll(5.0f);
            // This id needs more than 32 bits: cut to 32 it would become 1, and the comparison
            // below would fail.
            p.standingPartId = 0x100000001ll;
            p.hitchingPos = Vector3(0.25f, 0.5f, 0.75f);
            p.onGround = false;
            p.isMoving = true;
            p.setForceSwimMode(true);
            p.setForceClimbMode(true, 0.3f, 45.0f);
        });
    ASSERT_NE(dynamic.m_lastSentPacket, nullptr);
    const QUADRON::C2SPacketPlayerMovement& packet = *dynamic.m_lastSentPacket;
    // Fields that are not set here keep their defaults, so the comparison also notices an
    // unexpected value in one of those it covers.
    QUADRON::C2SPacketPlayerMovement expected;
    expected.posX = 0.25f;
    expected.posY = 0.5f;
    expected.posZ = 0.75f;
    expected.yaw = 30.0f;
    expected.pitch = -10.0f;
    expected.roll = 5.0f;
    expected.standOnPartId = 0x100000001ull;
    expected.onGround = 0;
    expected.isMoving = 1;
    expected.controlVersion = 9;
    expected.forceSwimMode = 1;
    expected.forceClimbMode = 1;
    expected.forceClimbSpeed = 0.3f;
    expected.forceClimbYaw = 45.0f;
    EXPECT_TRUE(packet == expected);
}

// A move controller that takes or refuses the jump and keeps its direction.
class RecordingJump : public QUADRON::MoveBase
{
public:
    bool jump(float x, float z) override
    {
        direction = Vector3(x, 0.0f, z);
        return accept;
    }
    void tryMove(const Vector3&, const Vector3&) override {}
    bool accept = true;
    // Starts at values no jump in this test produces, so a call that never arrived cannot pass for
    // the expected direction.
    Vector3 direction{9.0f, 9.0f, 9.0f};
};

TEST_F(ControlWorld, AJumpGoesInTheMoveInputTurnedByTheCameraYaw)
{
    RecordingJump controller;
    TestPlayer player(world.get(), 950, loadConfig(nextConfigId++, "return {}"));
    player.setMoveNode(&controller);
    control.attach(&player);
    host.player = &player;
    // Forward at a yaw is (-sin yaw, cos yaw) in x and z, so an input of 1 at 90 degrees goes to
    // (-1, 0). The cosine of 90 degrees is not exactly 0 in floats, hence the tolerance.
    host.yaw = 90.0f;
    control.setMove(1.0f, 0.0f);
    EXPECT_TRUE(control.jump());
    EXPECT_NEAR(controller.direction.x, -1.0f, 1e-6f);
    EXPECT_NEAR(controller.direction.z, 0.0f, 1e-6f);
    EXPECT_EQ(takePlayerEvents(), "onPlyerJump(0)");

    controller.accept = false;
    EXPECT_FALSE(control.jump());
    EXPECT_EQ(takePlayerEvents(), "") << "a refused jump tells nobody";
    // The control and the host belong to the fixture and outlive the locals, so both drop the
    // player first. The player then gives up the controller before that is marked removed.
    control.attach(nullptr);
    host.player = nullptr;
    player.setMoveNode(nullptr);
    controller.markRemoved();
}
}
}

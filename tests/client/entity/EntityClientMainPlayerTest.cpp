#include "client/blockrender/RenderGlobalInterface.h"
#include "tests/client/entity/EntityClientTestSupport.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/support/LuaEval.h"

#include <algorithm>
#include <string>
#include <vector>

namespace EntityClientTest
{
namespace
{
using QUADRON::EntityClientMainPlayer;

// Counts the particles the render global is asked for, by name.
class ParticleRecorder final : public QUADRON::RenderGlobalInterface
{
public:
    void spawnParticle(const ZEPH::String& name, const ZEPH::Vector3& /*position*/, const ZEPH::Vector3& /*velocity*/,
                       QUADRON::Object* source) override
    {
        names.emplace_back(name.c_str());
        sources.push_back(source);
    }
    void destroyBlockPartially(std::int32_t, const QUADRON::BlockPos&, std::int32_t) override {}
    void removeDestroyBlockInfo(std::int32_t) override {}
    void playBlockBreakEffect(std::int32_t) override {}
    void setWorld(QUADRON::WorldClient*) override {}
    void setVolumetricCloudLayers(const std::vector<QUADRON::VolumetricCloudLayerInfo>&) override {}

    std::vector<std::string> names;
    std::vector<QUADRON::Object*> sources;
};

class MainPlayers : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        host.particles = &particles;
        ASSERT_EQ(luaL_dostring(world->getLuaState(), R"(
            events = {}
            function player_event(player, kind, value)
                events[#events + 1] = kind .. " " .. tostring(value)
            end
        )"),
                  LUA_OK);
        player = make<EntityClientMainPlayer>();
    }

    std::string events()
    {
        const std::string all = TestSupport::evalLua(world->getLuaState(), "table.concat(events, ';')");
        EXPECT_EQ(luaL_dostring(world->getLuaState(), "events = {}"), LUA_OK);
        return all;
    }
    // One late tick with the feet in the block at the height.
    void lateTickAt(float height, bool onGround)
    {
        player->setPosition(ZEPH::Vector3(0.5f, height, 0.5f));
        player->onGround = onGround;
        player->lateTick();
    }

    ParticleRecorder particles;
    EntityClientMainPlayer* player = nullptr;
};

TEST_F(MainPlayers, LeavingAndTouchingTheGroundReportTheHeightsAndTheFall)
{
    struct Case
    {
        float left;
        float landed;
        std::int32_t leftHeight;
        const char* events;
    };
    // A script places the player at any finite height: the heights are held to +-(2^30 - 1), so
    // that any fall between them is a count too.
    const Case cases[] = {
        {10.0f, 7.0f, 10, "leaveGround 10;fallGround 3"},
        {5.0f, 5.0f, 5, "leaveGround 5;fallGround 0"},
        {1e30f, -1e30f, 1073741823, "leaveGround 1073741823;fallGround 2147483646"},
        {0.0f, 3e9f, 0, "leaveGround 0;fallGround -1073741823"},
    };
    // The first late tick on the ground lands from no jump.
    lateTickAt(2.0f, true);
    EXPECT_EQ(events(), "fallGround -3");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.events);
        lateTickAt(c.left, false);
        EXPECT_EQ(player->getLastJumpHeight(), c.leftHeight);
        lateTickAt(c.landed, true);
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(player->getLastJumpHeight(), -1);
    }
}

TEST_F(MainPlayers, AJumpRecordsTheFeetHeightBeforeTheGroundIsLeft)
{
    lateTickAt(12.0f, true);
    player->setPosition(ZEPH::Vector3(0.5f, 12.9995f, 0.5f));
    player->jump(0.0f, 0.0f);
    EXPECT_EQ(player->getLastJumpHeight(), 13);
}

TEST_F(MainPlayers, DeathIsReportedWithItsFlag)
{
    events();
    player->setDead(true);
    player->setDead(false);
    EXPECT_EQ(events(), "dead true;dead false");
}

TEST_F(MainPlayers, EatingSpawnsTwentyFiveItemParticlesOnEveryFourthTickFromTheEighth)
{
    struct Case
    {
        std::int32_t eatingTicks;
        std::size_t particles;
    };
    for (const Case& c : {Case{20, 100}, Case{7, 0}, Case{8, 25}})
    {
        SCOPED_TRACE(c.eatingTicks);
        particles.names.clear();
        for (std::int32_t tick = 0; tick < c.eatingTicks; ++tick)
        {
            player->m_upperAction = "eat";
            player->spawnEatParticles();
        }
        player->m_upperAction = "idle";
        player->spawnEatParticles();
        EXPECT_EQ(particles.names.size(), c.particles);
        EXPECT_EQ(std::count(particles.names.begin(), particles.names.end(), "item"),
                  static_cast<std::ptrdiff_t>(c.particles));
    }
    EXPECT_EQ(particles.sources.front(), player);
}

TEST_F(MainPlayers, TheLockedBodyRotationCarriesTheViewerAlong)
{
    host.settings.setLockBodyRotation(false);
    player->setRotationYaw(30.0f, false);
    EXPECT_EQ(host.viewerYaw, -1.0f);
    host.settings.setLockBodyRotation(true);
    player->setRotationYaw(40.0f, false);
    player->setRotationPitch(-20.0f, false);
    EXPECT_FLOAT_EQ(host.viewerYaw, 40.0f);
    EXPECT_FLOAT_EQ(host.viewerPitch, -20.0f);
}

TEST_F(MainPlayers, TheBodysOwnTurnLeavesAViewTurnedByAScriptAlone)
{
    host.settings.setLockBodyRotation(true);
    player->setRotationYaw(0.0f, false);
    // A script turns the view; the body's turn in the tick must not hand its yaw back.
    host.viewerYaw = 90.0f;
    player->updateBodyYaw();
    EXPECT_FLOAT_EQ(host.viewerYaw, 90.0f);
}

TEST_F(MainPlayers, CameraModeSmoothsFromWhereTheTickStartedItsTarget)
{
    player->cameraMode = true;
    player->cameraModePos = ZEPH::Vector3(4.0f, 5.0f, 6.0f);
    player->tick();
    // The control moves the target on after the tick began: the frame starts from the old one.
    player->cameraModePos = ZEPH::Vector3(6.0f, 5.0f, 6.0f);
    EXPECT_EQ(player->m_prevCameraModePos, ZEPH::Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(player->getPosition(), ZEPH::Vector3(4.0f, 5.0f, 6.0f));
}

TEST_F(MainPlayers, WithoutPlayerEventTheFailureIsReportedAndTheTickGoesOn)
{
    ZEPH::MessageRecorder recorder;
    ASSERT_EQ(luaL_dostring(world->getLuaState(), "player_event = nil"), LUA_OK);
    lateTickAt(3.0f, true);
    lateTickAt(9.0f, false);
    EXPECT_EQ(player->getLastJumpHeight(), 9);
    EXPECT_FALSE(recorder.messages().empty());
}
}
}

// The missile's angles, place and drawing.

#include "tests/client/item/ItemTestSupport.h"

#include "client/entity/EntityClient.h"
#include "client/item/MissileClient.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/TableVisitor.h"
#include "logic/world/ObjectConfigManagers.h"
#include "engine/script/LuaValue.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/world/object/ScriptMadeObjectChecks.h"
#include "tests/support/LuaEval.h"

#include <string>

namespace
{
using namespace ItemTest;
using QUADRON::MissileClient;

class MissileClientTest : public ItemWorldFixture
{
protected:
    void SetUp() override
    {
        // The classes are registered before the base makes the world. The instance writer follows
        // afterwards, since it needs that world and its Lua state.
        BindingsTest::addScriptClasses();
        MissileClient::registerClass();
        ItemWorldFixture::SetUp();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(world->getLuaState(), world.get()), "");
        config = std::make_shared<QUADRON::MissileConfig>();
    }
    void TearDown() override
    {
        // The missiles were built on a raw pointer to the world, so they are destroyed before the
        // base resets it.
        missiles.clear();
        ItemWorldFixture::TearDown();
    }
    // Evaluates the table text as a Lua "return" chunk, which leaves the table on top of the stack
    // for the visitor to read. The reference returned stays valid through later launches, because
    // the vector holds unique_ptrs and growing it does not move the missiles. The default item id
    // 3 is the recording model "mesh".
    MissileClient& launch(const std::string& table, std::int32_t itemId = 3)
    {
        missiles.push_back(std::make_unique<MissileClient>(itemId, config, world.get(), 7));
        lua_State* L = world->getLuaState();
        EXPECT_EQ(luaL_dostring(L, ("return " + table).c_str()), LUA_OK);
        LUA_REGISTER::TableVisitor visitor(L, -1, true);
        missiles.back()->initFromTable(visitor);
        return *missiles.back();
    }

    std::shared_ptr<QUADRON::MissileConfig> config;
    std::vector<std::unique_ptr<MissileClient>> missiles;
};

// Both cases fit yaw = -atan2(x, z) in degrees: +X gives -atan2(1, 0) = -90 and +Z gives 0.
TEST_F(MissileClientTest, YawFollowsTheLaunchDirection)
{
    const struct Case
    {
        const char* table;
        float yaw;
    } cases[] = {{"{targetDir = {x = 1, y = 0, z = 0}}", -90.0f}, {"{targetDir = {x = 0, y = 0, z = 1}}", 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        EXPECT_NEAR(launch(c.table).getInterpolatedYaw(0.0f), c.yaw, 1e-4f);
    }
}

// The 90 degrees are added to the pitch of the direction: a level one has 0 and gives 90, straight
// up has 90 and gives 180.
TEST_F(MissileClientTest, IsPitchRaisesByNinety)
{
    config->isPitch = true;
    EXPECT_NEAR(launch("{targetDir = {x = 1, y = 0, z = 0}}").getPitch(), 90.0f, 1e-4f);
    EXPECT_NEAR(launch("{targetDir = {x = 0, y = 1, z = 0}}").getPitch(), 180.0f, 1e-4f);
    // Offsets from the table add to what is drawn.
    MissileClient& offset = launch("{targetDir = {x = 1, y = 0, z = 0}, bodyPitchOffset = 5, bodyYawOffset = 3}");
    // 90 from the level direction with isPitch, plus the offset 5.
    EXPECT_NEAR(offset.getInterpolatedPitch(0.0f), 95.0f, 1e-4f);
    // -90 from the +X direction, plus the offset 3.
    EXPECT_NEAR(offset.getInterpolatedYaw(0.0f), -87.0f, 1e-4f);
}

// A partial tick past 1 carries position, yaw and pitch on, unclamped.
TEST_F(MissileClientTest, PartialTickExtrapolates)
{
    // Flying along +Z starts the yaw at 0, so the values below are the spin alone.
    config->rotateSpeed = 10.0f;
    MissileClient& missile = launch("{targetDir = {x = 0, y = 0, z = 1}}");
    missile.setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    missile.tick();
    const float yaw = missile.getYaw();
    EXPECT_NEAR(yaw, 10.0f, 1e-4f);
    missile.tick();
    EXPECT_NEAR(missile.getYaw(), 20.0f, 1e-4f);
    // Between the last two ticks the yaw went from 10 to 20, so 1.5 gives 10 + (20 - 10) * 1.5 =
    // 25. A clamped partial tick would stop at 20.
    EXPECT_NEAR(missile.getInterpolatedYaw(1.5f), 25.0f, 1e-4f);
}

// Spinning by "rotateSpeed" goes on each tick until the missile vanishes.
TEST_F(MissileClientTest, RotateSpeedTurnsUntilVanishing)
{
    config->rotateSpeed = 10.0f;
    MissileClient& missile = launch("{targetDir = {x = 1, y = 0, z = 0}}");
    EXPECT_NEAR(missile.getYaw(), -90.0f, 1e-4f);
    for (int tick = 1; tick <= 3; ++tick)
    {
        missile.tick();
        EXPECT_NEAR(missile.getYaw(), -90.0f + 10.0f * float(tick), 1e-4f);
    }
    missile.vanish();
    missile.tick();
    missile.tick();
    // Three ticks brought -90 to -60. The two ticks after vanish() add nothing; a spin that went
    // on would show -40.
    EXPECT_NEAR(missile.getYaw(), -60.0f, 1e-4f);
}

// A missile that follows an entity (id 50 at (10, 0, 0), yaw 90, eyes 1.62 up): by a position
// offset from half its eye height, by an offset turned with the entity's yaw, or, with both
// switches off and no offsets, at its own place.
TEST_F(MissileClientTest, FollowsItsTargetEntity)
{
    auto* entity = new QUADRON::EntityClient(std::make_shared<QUADRON::EntityConfig>(), world.get(), 50);
    entity->setPosition(ZEPH::Vector3(10.0f, 0.0f, 0.0f));
    // Makes the previous position equal to the current one. Otherwise interpolating at 0.5 would
    // not give the full x of 10 that the cases expect.
    entity->resetPrevPosition();
    entity->setRotationYaw(90.0f);
    // The missile names its target by id, so the entity must be found under 50 before a launch
    // means anything.
    ASSERT_EQ(world->getEntity(50), entity);
    config->followTarget = true;
    // Half the eye height is 1.62 / 2 = 0.81. In the first case the offset (1, 2, 3) on (10, 0.81,
    // 0) gives (11, 2.81, 3); the switch alone gives (10, 0.81, 0). The rotation cases start from
    // the entity's position without the eye height.
    const struct Case
    {
        const char* follow;
        ZEPH::Vector3 expected;
    } cases[] = {
        {"followTargetPositionOffset = {x = 1, y = 2, z = 3}", {11.0f, 2.81f, 3.0f}},
        {"followTargetPosition = true", {10.0f, 0.81f, 0.0f}},
        // θ = -90 degrees turns (1, 2, 0) onto (0, 2, 1).
        {"followTargetRotationOffset = {x = 1, y = 2, z = 0}", {10.0f, 2.0f, 1.0f}},
        {"followTargetRotation = true", {10.0f, 0.0f, 0.0f}},
        {"", {2.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.follow);
        // With an empty c.follow the table text ends in a comma before the brace, which Lua
        // accepts.
        MissileClient& missile = launch(std::string("{targetID = 50, targetDir = {x = 0, y = 0, z = 1}, ") + c.follow +
                                        "}");
        // The previous position is left at the origin, so halfway to x = 4 the missile's own place
        // is x = 2. That value tells the case that does not follow from the others.
        missile.setPosition(ZEPH::Vector3(4.0f, 0.0f, 0.0f));
        expectNear(missile.getInterpolatedPosition(0.5f), c.expected);
    }
    // Without "followTarget" the switches do nothing.
    config->followTarget = false;
    MissileClient& free = launch("{targetID = 50, targetDir = {x = 0, y = 0, z = 1}, followTargetPosition = true}");
    free.setPosition(ZEPH::Vector3(4.0f, 0.0f, 0.0f));
    expectNear(free.getInterpolatedPosition(0.5f), ZEPH::Vector3(2.0f, 0.0f, 0.0f));
    // The missiles go first, while the entity they were aimed at still exists.
    missiles.clear();
    world->removeObject(entity);
}

// With item id 0 there is no model, but the node still moves.
TEST_F(MissileClientTest, NoModelStillMovesTheNode)
{
    config->initShow = true;
    MissileClient& missile = launch("{targetDir = {x = 0, y = 0, z = 1}}", 0);
    missile.setPosition(ZEPH::Vector3(4.0f, 0.0f, 0.0f));
    QUADRON::MissileRender::current()->render(&missile, nullptr, 1.0f);
    // No single recorder can be picked out for item id 0, so all of them are checked for stray
    // draws.
    for (RecordingModel* model : models)
        EXPECT_TRUE(model->draws.empty());
    expectNear(missile.getSceneNode()->getWorldPosition(), ZEPH::Vector3(4.0f, 0.0f, 0.0f));
}

// Nothing at all before the start without "initShow"; a mesh level in flight lies down.
TEST_F(MissileClientTest, MeshAtPitchZeroIsTilted)
{
    MissileClient& missile = launch("{targetDir = {x = 0, y = 0, z = 1}}", 3);
    // Never ticked, the missile has not started, and initShow is still false.
    QUADRON::MissileRender::current()->render(&missile, nullptr, 0.0f);
    EXPECT_TRUE(models[2]->draws.empty());
    // The missile shares this config object, so the switch also reaches a missile that is already
    // launched.
    config->initShow = true;
    QUADRON::MissileRender::current()->render(&missile, nullptr, 0.0f);
    ASSERT_EQ(models[2]->draws.size(), 1u);
    const ZEPH::Matrix4& m = models[2]->draws.back().world;
    EXPECT_EQ(models[2]->draws.back().argb, 0xFFFFFFFFu);
    // The model's up axis turned onto the horizontal.
    EXPECT_NEAR(m.m[5], 0.0f, 1e-4f);
    // The up axis keeps its length of 1.6, the mesh scale, but now lies wholly along Z. The sign
    // is left open, since only the tilt matters here.
    EXPECT_NEAR(std::fabs(m.m[6]), 1.6f, 1e-4f);
}

TEST_F(MissileClientTest, CreateMissileAnswersNilWithoutAnEntry)
{
    lua_State* L = world->getLuaState();
    // Resizing to 2 leaves entry 1 as a null pointer. The two calls thus cover both ways to have
    // no entry: id 1 is in range but empty, id 50 is past the end.
    world->getMissileConfigManager().configs.resize(2);
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
    lua_setglobal(L, "world");
    EXPECT_EQ(TestSupport::evalLua(L, "MissileClient.CreateMissile(3, 1, world)"), "nil");
    EXPECT_EQ(TestSupport::evalLua(L, "MissileClient.CreateMissile(3, 50, world)"), "nil");
}

// Missiles a script makes are charged to its state until the world deletes them.
TEST_F(MissileClientTest, MissilesAScriptMakesAreChargedToItsState)
{
    lua_State* L = world->getLuaState();
    world->getMissileConfigManager().configs.resize(2);
    // Unlike in the test above, entry 1 is filled, so CreateMissile() has a config to work with.
    // Item id 0 keeps models out of it.
    world->getMissileConfigManager().configs[1] = std::make_shared<QUADRON::MissileConfig>();
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
    lua_setglobal(L, "world");
    WorldObjectTest::expectScriptMadeObjectsCharged(*world, "MissileClient.CreateMissile(0, 1, world)",
                                                    MissileClient::ScriptChargeBytes);
}
}

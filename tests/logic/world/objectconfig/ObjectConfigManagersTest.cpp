/*
 * Loads entity, missile, drop item and buff configurations through the world's script methods and
 * checks what the managers hold afterwards. Each test runs short Lua chunks against the global w,
 * which is the fixture's world, and then reads the result through the C++ managers. The tests
 * cover defaults, the object keys that three of the kinds share, refused ids, and the reset of a
 * configuration that someone still holds.
 */
#include "logic/world/ObjectConfigManagers.h"

#include "logic/configtable/ConfigTableReader.h"

#include "engine/script/LuaEngine.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
// The tables as the scripts fill them, through the world's script methods.
class ObjectConfigTest : public ::testing::Test
{
protected:
    // The log capture is installed before the world is made, and two of the tests later count the
    // messages of refused loads.
    void SetUp() override
    {
        LogCapture::install();
        world = std::make_unique<QUADRON::World>("g1");
        L = world->getLuaState();
        // Pushes the world as a script value and names it w; lua_setglobal takes it off the stack
        // again. Chunks reach the load methods only through this global.
        LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
        lua_setglobal(L, "w");
    }

    // Gives the truth of the chunk's last result, so a chunk has to return something. A Lua error
    // fails the test here as well as giving false, which keeps a load that was refused apart from
    // a chunk that broke.
    bool run(const char* chunk)
    {
        const bool ok = luaL_dostring(L, chunk) == LUA_OK;
        EXPECT_TRUE(ok) << lua_tostring(L, -1);
        const bool result = ok && lua_toboolean(L, -1) != 0;
        lua_settop(L, 0);
        return result;
    }

    std::unique_ptr<QUADRON::World> world;
    lua_State* L = nullptr;
};

// An empty table must give a complete configuration for entities, missiles and drop items alike.
TEST_F(ObjectConfigTest, DefaultsOfEachKind)
{
    ASSERT_TRUE(run("return w:loadEntityConfig(3, {})"));
    ASSERT_TRUE(run("return w:loadMissileConfig(4, {})"));
    ASSERT_TRUE(run("return w:loadDropItemConfig(5, {})"));
    ASSERT_TRUE(run("return w:loadBuffConfig(6, {moveSpeed = 0.1})"));
    const auto entity = world->getEntityConfigManager().getConfig(3);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->name, "entity");
    EXPECT_FLOAT_EQ(entity->prop.maxHp, 100.0f);
    EXPECT_FLOAT_EQ(entity->prop.maxVp, 100.0f);
    EXPECT_FLOAT_EQ(entity->prop.mass, 0.0f);
    EXPECT_FLOAT_EQ(entity->carConfig.mass, 1500.0f);
    EXPECT_EQ(entity->prop.navigateMaxFinderCount, 1024);
    EXPECT_TRUE(entity->canSwim);
    EXPECT_FALSE(entity->canFly);
    // Id 3 grows the empty table to 2 * 3 + 2 = 8 slots.
    EXPECT_EQ(world->getEntityConfigManager().configs.size(), 8u);

    const auto missile = world->getMissileConfigManager().getConfig(4);
    EXPECT_EQ(missile->lifeTime, 100);
    EXPECT_EQ(missile->hitInterval, 10);
    // The sum is 3 when each of the three settings is on.
    EXPECT_EQ(missile->collideBlock + missile->collideEntity + missile->collidePart, 3);
    EXPECT_TRUE(missile->enableMoveSpeedLimitMotionY);
    EXPECT_FLOAT_EQ(world->getDropItemConfigManager().getConfig(5)->pickedRadius, 2.0f);
    EXPECT_NE(world->getBuffConfigManager().getConfig(6), nullptr);
    // An id that was not loaded gives null, not a default configuration.
    EXPECT_EQ(world->getBuffConfigManager().getConfig(7), nullptr);
}

// A second load works on the existing object: keys missing from the new table go back to their
// defaults, and whoever kept the pointer sees that at once.
TEST_F(ObjectConfigTest, KeysAreReadAndAHolderSeesTheReset)
{
    ASSERT_TRUE(run("return w:loadEntityConfig(1, {name = 'cow', maxHp = 20, canFly = 1, hpBarColor = 7,"
                    " carConfig = {mass = 900}})"));
    const auto held = world->getEntityConfigManager().getConfig(1);
    EXPECT_EQ(held->name, "cow");
    EXPECT_FLOAT_EQ(held->prop.maxHp, 20.0f);
    EXPECT_TRUE(held->canFly);
    EXPECT_EQ(held->hpBarColor, 7);
    EXPECT_FLOAT_EQ(held->carConfig.mass, 900.0f);
    ASSERT_TRUE(run("return w:loadEntityConfig(1, {})"));
    // The same pointer is the point here; a new object would leave the holder with the old 'cow'
    // values.
    EXPECT_EQ(world->getEntityConfigManager().getConfig(1), held);
    EXPECT_EQ(held->name, "entity");
    EXPECT_FLOAT_EQ(held->carConfig.mass, 1500.0f);

    ASSERT_TRUE(run("return w:loadMissileConfig(2, {lifeTime = 7, followTarget = true})"));
    EXPECT_EQ(world->getMissileConfigManager().getConfig(2)->lifeTime, 7);
    ASSERT_TRUE(run("return w:loadDropItemConfig(2, {pickedRadius = 0.5})"));
    EXPECT_FLOAT_EQ(world->getDropItemConfigManager().getConfig(2)->pickedRadius, 0.5f);
}

// The object part: its defaults, and the keys that each of the three kinds reads alike.
TEST_F(ObjectConfigTest, ObjectKeysAreSharedByTheThreeKinds)
{
    // Made directly, without Lua, to show the defaults that the loaders start from.
    const QUADRON::ObjectConfig defaults;
    EXPECT_EQ(defaults.viewDistance, 64);
    EXPECT_TRUE(defaults.checkBlockCollision);
    EXPECT_FALSE(defaults.collision);
    EXPECT_EQ(defaults.triggers, nullptr);
    ASSERT_TRUE(defaults.collider.hasShape());
    EXPECT_EQ(defaults.collider.shape->getShapeType(), BOX_SHAPE_PROXYTYPE);
    btVector3 minimum;
    btVector3 maximum;
    // A Bullet box is centred on its own origin, so bounds from 0 to 1.8 in y mean that the
    // collider's transform lifts it by 0.9: it stands on the object's position and is not centred
    // there.
    defaults.collider.shape->getAabb(defaults.collider.getTransform(), minimum, maximum);
    EXPECT_NEAR(minimum.x(), -0.495f, 1e-6f);
    EXPECT_NEAR(minimum.y(), 0.0f, 1e-6f);
    EXPECT_NEAR(maximum.y(), 1.8f, 1e-6f);
    EXPECT_NEAR(maximum.z(), 0.495f, 1e-6f);

    // alphaDistance, checkPartCollision and scaleY are left out so that the checks below also see
    // defaults beside given keys. Flags are written both as numbers and as booleans.
    const char* keys = "{id = 12, fullName = 'a.b', viewDistance = 9, collisionCamp = 2, collision = 1,"
                       " checkBlockCollision = false, pushable = true, useStaticCollider = 1, moveNodeMode = 2,"
                       " collisionGroup = 3, collisionMask = 6, scaleX = 2, scaleZ = 0.5,"
                       " collider = {type = 'Sphere', radius = 0.25}}";
    // All three loads use id 1 without disturbing each other, because each kind has its own
    // manager and table.
    for (const char* loader : {"loadEntityConfig", "loadMissileConfig", "loadDropItemConfig"})
    {
        std::string chunk = "return w:";
        chunk += loader;
        chunk += "(1, ";
        chunk += keys;
        chunk += ")";
        ASSERT_TRUE(run(chunk.c_str())) << loader;
    }
    const QUADRON::ObjectConfig* parts[] = {world->getEntityConfigManager().getConfig(1).get(),
                                            world->getMissileConfigManager().getConfig(1).get(),
                                            world->getDropItemConfigManager().getConfig(1).get()};
    for (const QUADRON::ObjectConfig* config : parts)
    {
        ASSERT_NE(config, nullptr);
        // The id key is stored as a plain field and need not match the slot: this configuration is
        // kept under 1.
        EXPECT_EQ(config->id, 12);
        EXPECT_EQ(config->fullName, "a.b");
        EXPECT_EQ(config->viewDistance, 9);
        EXPECT_EQ(config->alphaDistance, 64);
        EXPECT_EQ(config->collisionCamp, 2);
        EXPECT_TRUE(config->collision);
        EXPECT_FALSE(config->checkBlockCollision);
        EXPECT_TRUE(config->checkPartCollision);
        EXPECT_TRUE(config->pushable);
        EXPECT_TRUE(config->useStaticCollider);
        EXPECT_EQ(config->moveNodeMode, 2);
        EXPECT_EQ(config->collisionGroup, 3);
        EXPECT_EQ(config->collisionMask, 6);
        EXPECT_FLOAT_EQ(config->scaleX, 2.0f);
        EXPECT_FLOAT_EQ(config->scaleY, 1.0f);
        EXPECT_FLOAT_EQ(config->scaleZ, 0.5f);
        ASSERT_TRUE(config->collider.hasShape());
        // The given collider takes the place of the default box.
        EXPECT_EQ(config->collider.shape->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
        EXPECT_EQ(config->triggers, nullptr);
    }
}

// Refused ids give false and no Lua error. 4611686018427387904 is 2^62, whose low 32 bits are all
// 0, so a check made after narrowing would take it for the valid id 0.
TEST_F(ObjectConfigTest, IdsOutOfRangeAreRefused)
{
    for (const char* id : {"-1", "1048576", "4611686018427387904"})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(run((std::string("return w:loadEntityConfig(") + id + ", {})").c_str()));
    }
    // The refusal comes before the table is grown, so not even empty slots remain.
    EXPECT_TRUE(world->getEntityConfigManager().configs.empty());
    EXPECT_GE(LogCapture::countContaining("loadEntityConfig: configuration id"), 3u);
}

TEST_F(ObjectConfigTest, DropItemParseGrowsTheTableAndResetsTheHeldConfiguration)
{
    QUADRON::DropItemConfigManager& items = world->getDropItemConfigManager();
    ASSERT_TRUE(run("return w:loadDropItemConfig(5, {pickedRadius = 0.5, collision = 1, pushable = 0,"
                    " viewDistance = 9})"));
    // 2 * 5 + 2 = 12 slots, the same growth as for entities.
    EXPECT_EQ(items.configs.size(), 12u);
    const std::shared_ptr<QUADRON::DropItemConfig> held = items.getConfig(5);
    ASSERT_NE(held, nullptr);
    EXPECT_FLOAT_EQ(held->pickedRadius, 0.5f);
    // A number where a flag is expected is true when it is not 0.
    EXPECT_TRUE(held->collision);
    EXPECT_FALSE(held->pushable);
    EXPECT_EQ(held->viewDistance, 9);

    // The new table names none of the earlier keys, so pickedRadius goes from 0.5 back to 2 and
    // viewDistance from 9 back to 64.
    ASSERT_TRUE(run("return w:loadDropItemConfig(5, {checkBlockCollision = 0})"));
    EXPECT_EQ(items.getConfig(5), held);
    EXPECT_EQ(items.configs.size(), 12u);
    EXPECT_FALSE(held->checkBlockCollision);
    EXPECT_FLOAT_EQ(held->pickedRadius, 2.0f);
    EXPECT_FALSE(held->collision);
    EXPECT_EQ(held->viewDistance, 64);
    ASSERT_TRUE(run("return w:loadDropItemConfig(5, {})"));
    EXPECT_TRUE(held->checkBlockCollision);
    EXPECT_FLOAT_EQ(held->scaleY, 1.0f);

    // MaxConfigId is itself refused, so the highest id accepted is one below it.
    const std::string limit = std::to_string(QUADRON::ConfigTableReader::MaxConfigId);
    for (const std::string& id : {std::string("-1"), limit})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(run(("return w:loadDropItemConfig(" + id + ", {})").c_str()));
    }
    EXPECT_EQ(items.configs.size(), 12u);
    // One message for each of the two refused ids; the accepted loads above add none.
    EXPECT_EQ(LogCapture::countContaining("loadDropItemConfig: configuration id"), 2u);
}
}

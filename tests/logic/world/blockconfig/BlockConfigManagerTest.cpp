/*
 * Tests how Lua tables become block configurations: defaults, coercion of values, growth of the
 * table that holds them, reloads, colliders and unknown ids. The fixture builds a world whose maps
 * need no storage and gives it a fresh configuration manager; load() then evaluates a table
 * literal in the world's Lua state and hands it to that manager. A reload changes the existing
 * object in place, so several tests keep a shared_ptr across two loads and look at the same object
 * again.
 */
#include "logic/world/BlockConfigManager.h"

#include "engine/script/LuaEngine.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MapManager.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace
{
using QUADRON::BlockConfig;
using QUADRON::BlockConfigManager;

// Makes plain map instances with nothing stored behind them: the storage factory answers null and
// the instance factory ignores the storage it is given.
class MapsWithoutStorage : public QUADRON::MapManager
{
public:
    bool copyStorageContent(QUADRON::MapStorage&, QUADRON::MapStorage&) override { return true; }

protected:
    std::unique_ptr<QUADRON::MapStorage> newMapStorage(std::int32_t, const ZEPH::String&, bool) override
    {
        return nullptr;
    }
    std::unique_ptr<QUADRON::MapInstance> newMapInstance(std::int32_t mapId, QUADRON::World* world,
                                                         std::shared_ptr<QUADRON::MapStorage>, bool) override
    {
        return std::make_unique<QUADRON::MapInstance>(mapId, world);
    }
};

class BlockConfigManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        world = std::make_unique<QUADRON::World>("g1");
        world->setMapManager(std::make_unique<MapsWithoutStorage>());
        world->setBlockConfigManager(std::make_unique<BlockConfigManager>(world.get()));
        manager = world->getBlockConfigManager();
        L = world->getLuaState();
    }
    void TearDown() override
    {
        // The rebuilder is static and so outlives the world. One test sets a lambda that captures
        // a local vector by reference, which must not be called once that test is over.
        BlockConfigManager::setBlockShapeRebuilder(nullptr);
        world.reset();
    }

    // Loads the table written in Lua under the id.
    bool load(std::int64_t id, const char* table, bool registerFlag = false)
    {
        // Running "return {...}" leaves the table on top of the stack, where index -1 finds it.
        const std::string chunk = std::string("return ") + table;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        const bool loaded = manager->loadBlockConfig(L, id, -1, registerFlag);
        // Empties the stack whatever the load left there, so a test can load many tables in a row.
        lua_settop(L, 0);
        return loaded;
    }

    std::unique_ptr<QUADRON::World> world;
    // Borrowed from the world, like the Lua state below: both are valid only until TearDown resets
    // it.
    BlockConfigManager* manager = nullptr;
    lua_State* L = nullptr;
};

TEST_F(BlockConfigManagerTest, ANewConfigurationIsAUnitCubeWithItsDefaults)
{
    ASSERT_TRUE(load(1, "{}"));
    const std::shared_ptr<BlockConfig> config = manager->getConfig(1, false);
    EXPECT_EQ(config->id, 1);
    EXPECT_FLOAT_EQ(config->maxSpeed, 999999.0f);
    EXPECT_EQ(config->climbDirType, 2);
    EXPECT_TRUE(config->blockObjectOnCollision);
    const btVector3 origin = config->collider.getTransform().getOrigin();
    EXPECT_EQ(origin, btVector3(0.5f, 0.5f, 0.5f));
    const auto* box = dynamic_cast<btBoxShape*>(config->collider.shape.get());
    ASSERT_NE(box, nullptr);
    // Half an extent of 0.5 around an origin of 0.5 fills the cell from 0 to 1. Bullet stores a
    // box's extents less the collision margin, and this accessor adds the margin back, hence the
    // tolerance.
    EXPECT_NEAR(box->getHalfExtentsWithMargin().x(), 0.5f, 1e-6f);
}

TEST_F(BlockConfigManagerTest, ALargeIdGrowsTheTableToTwiceItPlusTwo)
{
    ASSERT_TRUE(load(2047, "{}"));
    // 2047 * 2 + 2 = 4096. Id 5000 lies beyond that, so the next load grows the table to 5000 * 2
    // + 2 = 10002.
    EXPECT_EQ(manager->getTableSize(), 4096u);
    ASSERT_TRUE(load(5000, "{}"));
    EXPECT_EQ(manager->getTableSize(), 10002u);
    // Negative ids and MaxConfigId itself are out of range; refusing them leaves the table's size
    // alone.
    EXPECT_FALSE(load(-1, "{}"));
    EXPECT_FALSE(load(QUADRON::ConfigTableReader::MaxConfigId, "{}"));
    EXPECT_EQ(manager->getTableSize(), 10002u);
}

TEST_F(BlockConfigManagerTest, AReloadStartsFromTheDefaultsInPlace)
{
    ASSERT_TRUE(load(3, "{maxSpeed = 4, fullName = 'stone'}"));
    const std::shared_ptr<BlockConfig> held = manager->getConfig(3, false);
    EXPECT_FLOAT_EQ(held->maxSpeed, 4.0f);
    ASSERT_TRUE(load(3, "{}"));
    // A key missing from the second table goes back to its default instead of keeping the 4 loaded
    // before.
    EXPECT_FLOAT_EQ(held->maxSpeed, 999999.0f);
    EXPECT_EQ(held->fullName, "");
    // Code that kept the pointer sees the new values without asking the manager again.
    EXPECT_EQ(manager->getConfig(3, false), held);
}

TEST_F(BlockConfigManagerTest, KeysAreCoercedByType)
{
    struct Case
    {
        const char* value;
        bool canSwim;
    };
    // Lua's own truth test would take all six values as true. Here 0, a string that is no number
    // and a table give false, while the string '1' counts like the number.
    const Case cases[] = {{"1", true}, {"0", false}, {"'yes'", false}, {"'1'", true}, {"true", true}, {"{}", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(load(2, (std::string("{canSwim = ") + c.value + "}").c_str()));
        EXPECT_EQ(manager->getConfig(2, false)->canSwim, c.canSwim);
    }
    ASSERT_TRUE(load(2, "{climbDirType = 2.5, maxFallSpeed = 'x', blockGroup = '7', fullName = 12}"));
    const std::shared_ptr<BlockConfig> config = manager->getConfig(2, false);
    // 2.5 has no exact integer form and gives 0: neither a truncated 2 nor the default, which is
    // also 2. The text 'x' likewise gives 0 for a float, while '7' is read as a number.
    EXPECT_EQ(config->climbDirType, 0);
    EXPECT_FLOAT_EQ(config->maxFallSpeed, 0.0f);
    EXPECT_EQ(config->blockGroup, 7);
    EXPECT_EQ(config->fullName, "12");
}

TEST_F(BlockConfigManagerTest, TheColliderOriginMovesToTheCellCentreInXAndZ)
{
    // The reader places a box of height 0.4 at (0, 0.2, 0).
    ASSERT_TRUE(load(4, "{collider = {type = 'Box', extent = {x = 1, y = 0.4, z = 1}}}"));
    // Half a cell is added in x and z only: (0, 0.2, 0) becomes (0.5, 0.2, 0.5). With y untouched,
    // the box of height 0.4 stands on the cell's floor, from 0 to 0.4.
    const btVector3 origin = manager->getConfig(4, false)->collider.getTransform().getOrigin();
    EXPECT_NEAR(origin.x(), 0.5f, 1e-6f);
    EXPECT_NEAR(origin.y(), 0.2f, 1e-6f);
    EXPECT_NEAR(origin.z(), 0.5f, 1e-6f);
    // A collider the reader refuses keeps the unit cube.
    ASSERT_TRUE(load(5, "{collider = {type = 'NoSuchShape'}}"));
    EXPECT_EQ(manager->getConfig(5, false)->collider.getTransform().getOrigin(), btVector3(0.5f, 0.5f, 0.5f));
}

TEST_F(BlockConfigManagerTest, AReloadWithoutAColliderGivesBackTheUnitCube)
{
    ASSERT_TRUE(load(6, "{collider = {type = 'Sphere', radius = 0.25}}"));
    const std::shared_ptr<BlockConfig> held = manager->getConfig(6, false);
    // A failed cast to a box shows that the sphere really replaced the default shape before the
    // reload.
    ASSERT_EQ(dynamic_cast<btBoxShape*>(held->collider.shape.get()), nullptr);
    ASSERT_TRUE(load(6, "{}"));
    ASSERT_TRUE(load(1, "{}"));
    // Compares pointers, not dimensions: configurations without a collider of their own share one
    // unit cube shape.
    EXPECT_EQ(held->collider.shape, manager->getConfig(1, false)->collider.shape);
    EXPECT_EQ(held->collider.getTransform().getOrigin(), btVector3(0.5f, 0.5f, 0.5f));
}

TEST_F(BlockConfigManagerTest, OnlyAReloadRebuildsTheMapsColliders)
{
    ASSERT_NE(world->createMap(2, "#MEMORY#b", true), nullptr);
    ASSERT_NE(world->createMap(1, "#MEMORY#a", true), nullptr);
    std::vector<std::string> rebuilt;
    BlockConfigManager::setBlockShapeRebuilder(
        [&](QUADRON::MapInstance& map, std::int32_t id, const QUADRON::ColliderConfig&) {
            rebuilt.push_back(std::to_string(map.getMapId()) + ":" + std::to_string(id));
        });
    ASSERT_TRUE(load(9, "{}"));
    EXPECT_TRUE(rebuilt.empty());
    ASSERT_TRUE(load(9, "{}"));
    // The maps were created as 2, then 1, but are visited in ascending order of id.
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"1:9", "2:9"}));
}

TEST_F(BlockConfigManagerTest, AnUnknownIdIsLoggedOnceAndThenAnsweredFromTheTable)
{
    // The first lookup leaves an entry in the table, which is why the second returns the same
    // object and logs nothing.
    const std::shared_ptr<BlockConfig> first = manager->getConfig(77, false);
    const std::shared_ptr<BlockConfig> second = manager->getConfig(77, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->id, 77);
    EXPECT_EQ(LogCapture::countContaining("Cannot find the config of id: 77 at getConfig"), 1u);
}
}

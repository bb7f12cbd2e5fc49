/*
 * Hands configuration tables to a world through its Lua script methods and reads the results back
 * through the world's C++ config managers. Each test gets a fresh world, set as the global w, so a
 * chunk and the expectations after it work on the same managers. The cases cover empty tables,
 * filled ones, a reload under an id already in use and ids out of range.
 */
#include "logic/objectconfig/ObjectConfigManagers.h"

#include "engine/script/LuaEngine.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
// The tables as the scripts fill them, through the world's script methods.
class ObjectConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        world = std::make_unique<QUADRON::World>("g1");
        L = world->getLuaState();
        LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
        lua_setglobal(L, "w");
    }

    // Gives the chunk's last result as a boolean; a Lua error gives false and also fails the test.
    // The stack is read before it is emptied, since after an error its top is the message to
    // print.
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

TEST_F(ObjectConfigTest, DefaultsOfEachKind)
{
    ASSERT_TRUE(run("return w:loadEntityConfig(3, {})"));
    ASSERT_TRUE(run("return w:loadMissileConfig(4, {})"));
    ASSERT_TRUE(run("return w:loadDropItemConfig(5, {})"));
    ASSERT_TRUE(run("return w:loadBuffConfig(6, {})"));
    const auto entity = world->getEntityConfigManager().getConfig(3);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->name, "entity");
    EXPECT_FLOAT_EQ(entity->maxHp, 100.0f);
    EXPECT_FLOAT_EQ(entity->maxVp, 100.0f);
    EXPECT_FLOAT_EQ(entity->mass, 0.0f);
    EXPECT_FLOAT_EQ(entity->carConfig.mass, 1500.0f);
    EXPECT_EQ(entity->navigateMaxFinderCount, 1024);
    EXPECT_TRUE(entity->canSwim);
    EXPECT_FALSE(entity->canFly);
    // One id was loaded, yet the size is 8 and not 4: the list grows beyond the id asked for, so
    // its size is no count of configs.
    EXPECT_EQ(world->getEntityConfigManager().configs.size(), 8u);

    const auto missile = world->getMissileConfigManager().getConfig(4);
    EXPECT_EQ(missile->lifeTime, 100);
    EXPECT_EQ(missile->hitInterval, 10);
    EXPECT_EQ(missile->collideBlock + missile->collideEntity + missile->collidePart, 3);
    EXPECT_TRUE(missile->enableMoveSpeedLimitMotionY);
    EXPECT_FLOAT_EQ(world->getDropItemConfigManager().getConfig(5)->pickedRadius, 2.0f);
    EXPECT_NE(world->getBuffConfigManager().getConfig(6), nullptr);
    EXPECT_EQ(world->getBuffConfigManager().getConfig(7), nullptr);
}

TEST_F(ObjectConfigTest, KeysAreReadAndAHolderSeesTheReset)
{
    ASSERT_TRUE(run("return w:loadEntityConfig(1, {name = 'cow', maxHp = 20, canFly = 1, hpBarColor = 7,"
                    " carConfig = {mass = 900}})"));
    // Kept across the second load, which resets the same object in place: keys missing from the
    // new table fall back to their defaults, the nested carConfig included.
    const auto held = world->getEntityConfigManager().getConfig(1);
    EXPECT_EQ(held->name, "cow");
    EXPECT_FLOAT_EQ(held->maxHp, 20.0f);
    EXPECT_TRUE(held->canFly);
    EXPECT_EQ(held->hpBarColor, 7);
    EXPECT_FLOAT_EQ(held->carConfig.mass, 900.0f);
    ASSERT_TRUE(run("return w:loadEntityConfig(1, {})"));
    EXPECT_EQ(world->getEntityConfigManager().getConfig(1), held);
    EXPECT_EQ(held->name, "entity");
    EXPECT_FLOAT_EQ(held->carConfig.mass, 1500.0f);

    ASSERT_TRUE(run("return w:loadMissileConfig(2, {lifeTime = 7, followTarget = true})"));
    EXPECT_EQ(world->getMissileConfigManager().getConfig(2)->lifeTime, 7);
    ASSERT_TRUE(run("return w:loadDropItemConfig(2, {pickedRadius = 0.5})"));
    EXPECT_FLOAT_EQ(world->getDropItemConfigManager().getConfig(2)->pickedRadius, 0.5f);
}

TEST_F(ObjectConfigTest, IdsOutOfRangeAreRefused)
{
    // One below zero, then 2^20 and 2^62. The low 32 bits of 2^62 are all zero, so an id narrowed
    // before its range check would pass as 0.
    for (const char* id : {"-1", "1048576", "4611686018427387904"})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(run((std::string("return w:loadEntityConfig(") + id + ", {})").c_str()));
    }
    EXPECT_TRUE(world->getEntityConfigManager().configs.empty());
    EXPECT_GE(LogCapture::countContaining("loadEntityConfig: configuration id"), 3u);
}
}

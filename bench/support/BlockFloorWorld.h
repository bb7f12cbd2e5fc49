#pragma once

#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/logic/physics/BlockMap.h"

#include <lua.hpp>

#include <memory>

namespace Bench
{
// A world with block 1 (a unit cube), a plain scene manager and one map of blocks whose floor
// covers x and z from 0 to side - 1 at y 0. The world's scripts answer the calls it makes as
// nodes come and go and as it is released.
struct BlockFloorWorld
{
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<PhysicsTest::BlockMap> map;

    explicit BlockFloorWorld(int side)
    {
        world = std::make_unique<QUADRON::World>("bench");
        world->adoptSceneManager(std::make_unique<InstanceTest::PlainSceneManager>(world.get()));
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        lua_State* L = world->getLuaState();
        luaL_dostring(L, "function release_game() end function scene_event() end function mark_remove_instance() end");
        luaL_dostring(L, "return {}");
        world->getBlockConfigManager()->loadBlockConfig(L, 1, -1, false);
        lua_settop(L, 0);
        map = std::make_unique<PhysicsTest::BlockMap>(1, world.get());
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z)
                map->setBlockIdSimple({x, 0, z}, 1);
    }
    ~BlockFloorWorld()
    {
        map.reset();
        world.reset();
    }
};
}

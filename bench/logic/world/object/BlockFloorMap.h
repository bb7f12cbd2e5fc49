#pragma once

#include "logic/world/BlockConfigManager.h"
#include "logic/world/World.h"
#include "tests/logic/physics/BlockMap.h"

#include <lua.hpp>

#include <memory>

namespace ObjectBench
{
// The world's block kinds 0 (air that objects pass) and 1 (a unit cube), and a map of id 1 with
// a side x side floor of cubes at y 0.
inline std::unique_ptr<PhysicsTest::BlockMap> makeBlockFloorMap(QUADRON::World& world, int side)
{
    world.setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(&world));
    lua_State* L = world.getLuaState();
    for (int id : {0, 1})
    {
        luaL_dostring(L, id == 0 ? "return {collidableWithObj = false}" : "return {}");
        world.getBlockConfigManager()->loadBlockConfig(L, id, -1, false);
        lua_settop(L, 0);
    }
    auto map = std::make_unique<PhysicsTest::BlockMap>(1, &world);
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            map->setBlockIdSimple({x, 0, z}, 1);
    return map;
}

// Takes the benchmark's objects out of their scene, their map and the world, in that order.
template <typename Objects> void leaveWorld(QUADRON::World& world, const Objects& objects)
{
    for (auto* object : objects)
    {
        object->setScene(nullptr);
        object->setMapID(0);
        world.removeObject(object);
    }
}
}

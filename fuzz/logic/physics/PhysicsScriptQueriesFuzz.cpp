// The script queries of a map's physics world as a game script calls them: the first byte
// chooses "raycast", "raycastAll", "shapeCast", "shapeCastAll" or "overlapShape", the second
// which optional arguments are left out, and the rest are the raw bits of the numbers given
// (positions, directions, rotations, distances, masks and a box or sphere collider). The scene
// is a floor of blocks with a box above it, made once for the campaign. After every run the
// world and its map tick as they do between a game's script runs, so the chunks a query
// crossed expire as in the product and a long campaign does not grow without bound.
#include "engine/config/WorldConfig.h"
#include "engine/script/LuaValue.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/physics/BlockMap.h"

#include <btBulletCollisionCommon.h>
#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
using FloorMap = PhysicsTest::BlockMap;

struct Scene
{
    std::unique_ptr<QUADRON::World> world;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject box;
    // After the box, so that it goes first: its physics world frees the box's proxy on the way.
    std::unique_ptr<FloorMap> map;

    Scene()
    {
        ZEPH::WorldConfig::Load("{}");
        world = std::make_unique<QUADRON::World>("fuzz");
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        lua_State* L = world->getLuaState();
        // The events the world raises between runs and as it goes, which a game's scripts answer.
        luaL_dostring(L, "function handle_tick() end function release_game() end return {}");
        world->getBlockConfigManager()->loadBlockConfig(L, 1, -1, false);
        lua_settop(L, 0);
        map = std::make_unique<FloorMap>(1, world.get());
        for (int x = -4; x < 4; ++x)
            for (int z = -4; z < 4; ++z)
                map->setBlockIdSimple({x, 0, z}, 1);
        box.setCollisionShape(&boxShape);
        box.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 3.5f, 0.5f)));
        map->getPhysicsWorld().addObject(&box, 1, -1);
    }
};

class NumberReader
{
public:
    NumberReader(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    double next() { return take<float>(); }
    // Masks as scripts give them: whole numbers.
    double nextInteger() { return take<std::int32_t>(); }

private:
    template <typename T>
    T take()
    {
        T value = 0;
        if (m_nOffset + sizeof(value) <= m_nSize)
            std::memcpy(&value, m_pData + m_nOffset, sizeof(value));
        m_nOffset += sizeof(value);
        return value;
    }

    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nOffset = 0;
};

void pushVector(lua_State* L, NumberReader& numbers, const char* const* keys, int count)
{
    lua_createtable(L, 0, count);
    for (int i = 0; i < count; ++i)
    {
        lua_pushnumber(L, numbers.next());
        lua_setfield(L, -2, keys[i]);
    }
}

void pushVector3(lua_State* L, NumberReader& numbers)
{
    static const char* const keys[] = {"x", "y", "z"};
    pushVector(L, numbers, keys, 3);
}

void pushCollider(lua_State* L, NumberReader& numbers, bool sphere)
{
    lua_createtable(L, 0, 2);
    lua_pushstring(L, sphere ? "Sphere" : "Box");
    lua_setfield(L, -2, "type");
    if (sphere)
    {
        lua_pushnumber(L, numbers.next());
        lua_setfield(L, -2, "radius");
    }
    else
    {
        pushVector3(L, numbers);
        lua_setfield(L, -2, "extent");
    }
}

constexpr const char* kQueries[] = {"raycast", "raycastAll", "shapeCast", "shapeCastAll", "overlapShape"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene scene;
    if (size < 2)
        return 0;
    const int query = data[0] % 5;
    const std::uint8_t leftOut = data[1];
    NumberReader numbers(data + 2, size - 2);
    lua_State* L = scene.world->getLuaState();
    const int top = lua_gettop(L);
    lua_getglobal(L, "PhysicsWorld");
    lua_getfield(L, -1, kQueries[query]);
    LUA_REGISTER::LuaValue<QUADRON::PhysicsWorld*>::push(L, &scene.map->getPhysicsWorld());
    int arguments = 1;
    if (query >= 2)
    {
        pushCollider(L, numbers, (leftOut & 0x80) != 0);
        pushVector3(L, numbers);
        static const char* const rotation[] = {"w", "x", "y", "z"};
        pushVector(L, numbers, rotation, 4);
        arguments += 3;
        if (query != 4)
        {
            pushVector3(L, numbers);
            ++arguments;
        }
    }
    else
    {
        pushVector3(L, numbers);
        pushVector3(L, numbers);
        arguments += 2;
    }
    // Up to three optional numbers: length or distance, mask, low mask.
    for (int optional = 0; optional < 3; ++optional)
    {
        if ((leftOut >> optional) & 1)
            break;
        lua_pushnumber(L, (leftOut & 0x40) != 0 ? numbers.next() : numbers.nextInteger());
        ++arguments;
    }
    lua_pcall(L, arguments, 1, 0);
    lua_settop(L, top);
    // The map is not one of the world's own, so the world's tick does not reach it.
    scene.world->tick();
    scene.map->tick();
    return 0;
}

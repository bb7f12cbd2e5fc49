#pragma once

#include "logic/instance/Scene.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/world/Entity.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ObjectWorldTest
{
// Block ids of the small maps: 1 a unit cube, 2 a cube that objects pass, 3 the lower half of
// a cell.
constexpr std::uint32_t SolidBlock = 1;
constexpr std::uint32_t PassableBlock = 2;
constexpr std::uint32_t HalfBlock = 3;

// A world with one block map whose objects stand in its scene, so that their colliders are in
// the map's physics world.
class ObjectWorldFixture : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        QUADRON::Object::registerLuaClass();
        PhysicsFixture::SetUp();
        useBlocks();
        defineBlocks();
    }

    void TearDown() override
    {
        for (QUADRON::Object* object : placed)
        {
            object->setScene(nullptr);
            object->setMapID(0);
            world->removeObject(object);
        }
        placed.clear();
        scenes.clear();
        PhysicsFixture::TearDown();
    }

    // The block kinds again, after configure made a fresh map.
    void defineBlocks()
    {
        ASSERT_EQ(luaL_dostring(L, "return {collidableWithObj = false}"), LUA_OK);
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, PassableBlock, -1, false));
        lua_settop(L, 0);
        ASSERT_EQ(luaL_dostring(L, "return {_collisionBoxes = {{min = {x = 0, y = 0, z = 0}, max = {x = 1, y = 0.5, z = 1}}}}"), LUA_OK);
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, HalfBlock, -1, false));
        lua_settop(L, 0);
    }

    // A configuration that collides, with a box of the half extents centred on the position.
    static std::shared_ptr<QUADRON::EntityConfig> boxConfig(const btVector3& halfExtents = btVector3(0.4f, 0.4f, 0.4f))
    {
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->collision = true;
        config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(halfExtents), btTransform::getIdentity());
        return config;
    }

    template <typename T = QUADRON::Object>
    T* place(std::shared_ptr<QUADRON::EntityConfig> config, const ZEPH::Vector3& position, QUADRON::Scene* scene = nullptr)
    {
        T* object = nullptr;
        if constexpr (std::is_base_of_v<QUADRON::Entity, T>)
        {
            object = new T(world.get(), nextId++, std::move(config));
            object->curHp = 10.0f;
        }
        else
            object = new T(std::move(config), world.get(), nextId++);
        object->setPosition(position);
        map->joinObject(object);
        object->setScene(scene != nullptr ? scene : map->obtainScene());
        placed.push_back(object);
        return object;
    }

    QUADRON::Scene* ownScene()
    {
        scenes.push_back(std::make_unique<QUADRON::Scene>(100 + static_cast<std::int64_t>(scenes.size()), map.get(),
                                                          world.get()));
        return scenes.back().get();
    }

    // Runs the chunk; false (with the message in error) when it fails.
    bool run(const std::string& chunk)
    {
        if (luaL_dostring(L, chunk.c_str()) == LUA_OK)
            return true;
        error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }

    std::vector<QUADRON::Object*> placed;
    std::vector<std::unique_ptr<QUADRON::Scene>> scenes;
    std::int32_t nextId = 1;
    std::string error;
};
}

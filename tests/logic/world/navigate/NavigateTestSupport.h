#pragma once

#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/LegacyCollisionBits.h"
#include "logic/world/PathEntity.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/world/object/EntityWorldSupport.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace NavigateTest
{
using QUADRON::BlockPos;

// Block ids beside the fixture's solid (1) and passable (2) blocks.
constexpr std::uint32_t Air = 0;
constexpr std::uint32_t Solid = ObjectWorldTest::SolidBlock;
constexpr std::uint32_t Water = 4;
constexpr std::uint32_t Wall = 7;

// A block map for path searches: entities 0.6 wide and 1.8 high stand on cells, and searches
// answer their path as cells.
class NavigateWorld : public EntityTest::EntityWorldFixture
{
protected:
    void SetUp() override
    {
        QUADRON::registerEntityScriptClass();
        EntityWorldFixture::SetUp();
        defineKind(Air, "{collidableWithObj = false}");
        defineKind(Water, "{canSwim = true, collidableWithObj = false}");
        defineKind(Wall, "{}");
    }

    void defineKind(std::uint32_t id, const std::string& table)
    {
        ASSERT_EQ(luaL_dostring(L, ("return " + table).c_str()), LUA_OK);
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false));
        lua_settop(L, 0);
    }

    // Solid blocks over x0..x1 and z0..z1 at height y.
    void floorAt(int x0, int x1, int z0, int z1, int y = 0, std::uint32_t id = Solid)
    {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                setBlock({x, y, z}, id);
    }

    // An entity 0.6 wide and 1.8 high standing on the floor of the cell.
    ObjectTestKinds::TestEntity* walkerAt(const BlockPos& cell)
    {
        auto* entity = placeEntity(boxConfig(btVector3(0.3f, 0.9f, 0.3f)),
                                   ZEPH::Vector3(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.9f,
                                                 static_cast<float>(cell.z) + 0.5f));
        entity->config->canSwim = false;
        return entity;
    }

    // The cells of the entity's path, empty without one.
    static std::vector<BlockPos> pathOf(const QUADRON::Entity& entity)
    {
        std::vector<BlockPos> cells;
        for (std::int32_t i = 0; i < entity.getCurrentPathLength(); ++i)
        {
            const ZEPH::Vector3 p = entity.getPathPointPos(i);
            cells.push_back(BlockPos{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)});
        }
        return cells;
    }

    static ZEPH::Vector3 centreOf(const BlockPos& cell)
    {
        return ZEPH::Vector3(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f,
                             static_cast<float>(cell.z) + 0.5f);
    }

    // A body of the half extents centred on the point, owned by the instance (a part's shape is
    // tagged with it).
    void addBody(QUADRON::Instance* owner, const btVector3& centre, const btVector3& halfExtents,
                 std::vector<std::shared_ptr<QUADRON::InstanceRigidBody>>& keep, QUADRON::BasePart* part)
    {
        auto shape = box(halfExtents);
        if (part != nullptr)
            tagAsPartShape(*shape, part);
        auto body = QUADRON::InstanceRigidBody::create(owner, 0.0f, shape, btVector3(0.0f, 0.0f, 0.0f));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        keep.push_back(body);
        physics().addRigidBody(body.get(), static_cast<int>(QUADRON::LegacyCollisionBits::Parts), -1);
    }

    void retire(QUADRON::Object* object)
    {
        object->setScene(nullptr);
        object->setMapID(0);
        placed.erase(std::remove(placed.begin(), placed.end(), object), placed.end());
        world->removeObject(object);
    }
};

inline std::string describe(const std::vector<BlockPos>& cells)
{
    std::string text;
    for (const BlockPos& c : cells)
        text += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z) + ")";
    return text;
}
}

#pragma once

#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/World.h"
#include "tests/logic/world/object/ObjectWorldSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace EntityTest
{
// A world that says it is the client's.
class ClientFlagWorld : public QUADRON::World
{
public:
    ClientFlagWorld() { m_bClient = true; }
};

// The client's world with one block map; entities are made from configurations that scripts
// load, and stand in the map's scene when placed.
class EntityWorldFixture : public ObjectWorldTest::ObjectWorldFixture
{
protected:
    std::unique_ptr<QUADRON::World> makeWorld() override { return std::make_unique<ClientFlagWorld>(); }

    // The configuration of the id after loading the table the chunk returns.
    std::shared_ptr<QUADRON::EntityConfig> loadConfig(std::int64_t id, const std::string& chunk)
    {
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK);
        EXPECT_TRUE(world->getEntityConfigManager().loadEntityConfig(L, id, -1));
        lua_settop(L, 0);
        return world->getEntityConfigManager().getConfig(static_cast<std::int32_t>(id));
    }

    ObjectTestKinds::TestEntity* placeEntity(std::shared_ptr<QUADRON::EntityConfig> config,
                                             const ZEPH::Vector3& position = ZEPH::Vector3(2.5f, 5.0f, 2.5f))
    {
        return place<ObjectTestKinds::TestEntity>(std::move(config), position);
    }
};
}

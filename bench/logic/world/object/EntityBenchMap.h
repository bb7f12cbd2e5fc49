#pragma once

#include "bench/logic/world/object/BlockFloorMap.h"
#include "engine/config/GlobalProperty.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/physics/BlockMap.h"

#include <lua.hpp>

#include <memory>
#include <vector>

namespace EntityBench
{
// The side of the block floor at y 0, from the origin along x and z.
constexpr int kFloorSide = 64;

class BenchEntity : public QUADRON::Entity
{
public:
    BenchEntity(std::shared_ptr<QUADRON::EntityConfig> config, QUADRON::World* world, std::int32_t id)
        : Entity(std::move(config), world, id)
    {
    }
    bool isControl() const override { return control; }

    bool control = false;
};

// A server world with a block floor and a scene; it deletes the entities it spawned. The
// scripts' instance writer and event handlers are there, the handlers doing nothing, as a
// game's do when it listens to none.
class EntityMap
{
public:
    EntityMap()
        : m_world("bench")
    {
        QUADRON::Object::registerLuaClass();
        QUADRON::registerEntityScriptClass();
        ZEPH::WorldConfig::ReLoad();
        ZEPH::GlobalProperty::create();
        m_pMap = ObjectBench::makeBlockFloorMap(m_world, kFloorSide);
        m_pScene = std::make_unique<QUADRON::Scene>(1, m_pMap.get(), &m_world);
        lua_State* L = m_world.getLuaState();
        BindingsTest::registerInstanceWriter(L, &m_world);
        luaL_dostring(L, "function entity_event() end function scene_event() end function release_game() end");
    }

    ~EntityMap()
    {
        for (QUADRON::Entity* entity : entities)
        {
            entity->setScene(nullptr);
            entity->setMapID(0);
            m_world.removeObject(entity);
        }
        m_pScene.reset();
        m_pMap.reset();
        ZEPH::GlobalProperty::destroy();
    }

    BenchEntity* spawn(std::shared_ptr<QUADRON::EntityConfig> config, const ZEPH::Vector3& position)
    {
        auto* entity = new BenchEntity(std::move(config), &m_world, static_cast<std::int32_t>(entities.size()) + 1);
        entity->curHp = 10.0f;
        entity->setPosition(position);
        m_pMap->joinObject(entity);
        entity->setScene(m_pScene.get());
        entities.push_back(entity);
        return entity;
    }

    QUADRON::MapInstance& map() { return *m_pMap; }

    std::vector<BenchEntity*> entities;

private:
    QUADRON::World m_world;
    std::unique_ptr<PhysicsTest::BlockMap> m_pMap;
    std::unique_ptr<QUADRON::Scene> m_pScene;
};
}

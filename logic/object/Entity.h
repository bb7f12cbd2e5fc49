#pragma once

#include "logic/object/Object.h"

#include <cstdint>
#include <memory>
#include <set>

namespace QUADRON
{
struct EntityConfig;

// A living object of a map: what the world and the maps read and write of it so far.
class Entity : public Object
{
public:
    Entity(World* world, std::int32_t objID, std::shared_ptr<EntityConfig> config = nullptr);

    std::int32_t getTypeCode() const override { return 2; }
    std::string getClassName() const override { return "Entity"; }
    Entity* asEntity() override { return this; }
    const Entity* asEntity() const override { return this; }

    const std::shared_ptr<EntityConfig>& getConfig() const { return m_pConfig; }

    float curHp = 0.0f;
    // Non-zero while the entity is hitched to the object of that id, or rides another.
    std::int32_t hitchingToId = 0;
    std::int32_t rideOnId = 0;
    // The attribute that lets the entity pass through other entities while non-zero.
    std::int32_t disableCollision = 0;
    // Box touch queries take only entities whose word is 0.
    std::int32_t touchExclusion = 0;
    std::set<std::int32_t> regionIds;
    bool needCheckRegion = false;
    bool standBlockChanged = false;

private:
    std::shared_ptr<EntityConfig> m_pConfig;
};
}

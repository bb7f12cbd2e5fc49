/*
 * Adds and removes a map's regions and keeps each entity's regionIds in step, telling scripts
 * through "entity_event". Both operations first collect the affected entities and only then send
 * events, because a script may change the object list while it is being walked.
 */
#include "engine/script/LuaEngine.h"
#include "logic/map/MapInstance.h"
#include "logic/object/Entity.h"
#include "logic/world/World.h"

#include <set>

namespace QUADRON
{
void MapInstance::setRegion(std::int32_t id, const BlockPos& min, const BlockPos& max, bool notify)
{
    const RegionManager::Region& region = m_regionManager.insert(id, min, max);
    std::set<Entity*> inside;
    for (std::size_t i = 1; i < m_objects.size(); ++i)
    {
        Entity* entity = m_objects[i]->asEntity();
        if (entity == nullptr || !region.contains(RegionManager::regionBlockPosOf(*entity)))
            continue;
        // Without notification no id is added here; the entity is only marked for a region check.
        if (!notify)
            entity->needCheckRegion = true;
        else
            inside.insert(entity);
    }
    // The set is ordered by pointer, so events do not follow the order of m_objects.
    for (Entity* entity : inside)
    {
        // A script called from an earlier event may have moved or removed this one.
        if (entity->isRemoved() || !region.contains(RegionManager::regionBlockPosOf(*entity)))
            continue;
        // The id goes in before the event, and only a new id sends one: setting the region again
        // around an entity that already holds the id stays silent.
        if (entity->regionIds.insert(id).second)
            sendEntityEvent(entity, "enterRegion", id);
    }
}

void MapInstance::delRegion(std::int32_t id, bool notify)
{
    // The region is gone before any leaveRegion event runs.
    m_regionManager.erase(id);
    if (!notify)
    {
        for (std::size_t i = 1; i < m_objects.size(); ++i)
            if (Entity* entity = m_objects[i]->asEntity())
                entity->regionIds.erase(id);
        return;
    }
    std::set<Entity*> holding;
    for (std::size_t i = 1; i < m_objects.size(); ++i)
    {
        Entity* entity = m_objects[i]->asEntity();
        if (entity != nullptr && entity->regionIds.count(id) != 0)
            holding.insert(entity);
    }
    // The id is tested again by erasing it: an earlier script may have taken it away already, and
    // then no second event is sent.
    for (Entity* entity : holding)
        if (!entity->isRemoved() && entity->regionIds.erase(id) != 0)
            sendEntityEvent(entity, "leaveRegion", id);
}

// Returns false when there is no world or script engine. The callers ignore the result, so
// regionIds change even when no script hears of it.
bool MapInstance::sendEntityEvent(Entity* entity, const char* name, std::int64_t value)
{
    LUA_REGISTER::LuaEngine* engine = m_pWorld != nullptr ? m_pWorld->getScriptEngine() : nullptr;
    if (engine == nullptr)
        return false;
    return engine->callFunction("entity_event", entity, name, value);
}
}

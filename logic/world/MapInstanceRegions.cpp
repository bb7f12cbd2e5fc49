#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"

#include <vector>

namespace QUADRON
{
void MapInstance::setRegion(std::int32_t id, const BlockPos& min, const BlockPos& max, bool notify)
{
    const RegionManager::Region& added = m_regionManager.insert(id, min, max);
    // In the map's own order, so that every run of a game hears the events in one order.
    std::vector<Entity*> inside;
    for (std::size_t i = 1; i < m_objects.size(); ++i)
    {
        Entity* entity = m_objects[i]->asEntity();
        if (entity == nullptr || !added.contains(RegionManager::regionBlockPosOf(*entity)))
            continue;
        if (!notify)
            entity->recheckRegions = true;
        else
            inside.push_back(entity);
    }
    const std::shared_ptr<MapInstance> held = heldForWalk();
    for (Entity* entity : inside)
    {
        // A script called from an earlier event may have moved or removed this one (into another
        // map too), deleted the region or set its id again elsewhere, or closed the map: the box
        // is looked up again.
        const RegionManager::Region* region = m_regionManager.find(id);
        if (region == nullptr || m_bClosed)
            return;
        if (entity->isRemoved() || entity->getMap() != this ||
            !region->contains(RegionManager::regionBlockPosOf(*entity)))
            continue;
        if (entity->regions.insert(id).second)
            entity->entityScriptEvent("enterRegion", id);
    }
}

void MapInstance::delRegion(std::int32_t id, bool notify)
{
    m_regionManager.erase(id);
    if (!notify)
    {
        for (std::size_t i = 1; i < m_objects.size(); ++i)
            if (Entity* entity = m_objects[i]->asEntity())
                entity->regions.erase(id);
        return;
    }
    std::vector<Entity*> holding;
    for (std::size_t i = 1; i < m_objects.size(); ++i)
    {
        Entity* entity = m_objects[i]->asEntity();
        if (entity != nullptr && entity->regions.count(id) != 0)
            holding.push_back(entity);
    }
    for (Entity* entity : holding)
        if (!entity->isRemoved() && entity->regions.erase(id) != 0)
            entity->entityScriptEvent("leaveRegion", id);
}
}

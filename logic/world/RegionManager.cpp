/*
 * Works out which boxes an entity has left or entered by comparing the ids it carries with the
 * boxes around its block. The two result lists belong to the manager and are refilled for each
 * entity, so read them before the next compareRegions.
 */
#include "engine/math/Math.h"
#include "logic/world/RegionManager.h"

#include "logic/world/Entity.h"

#include <cmath>

namespace QUADRON
{
BlockPos RegionManager::regionBlockPosOf(const Entity& entity)
{
    const ZEPH::Vector3& p = entity.getPosition();
    // Flooring keeps negative coordinates in the right block: -0.5 gives -1, where truncation
    // would give 0.
    return {ZEPH::Math::FloorToInt(p.x), ZEPH::Math::FloorToInt(p.y + 0.001f),
            ZEPH::Math::FloorToInt(p.z)};
}

const RegionManager::Region& RegionManager::insert(std::int32_t id, const BlockPos& min, const BlockPos& max)
{
    return m_regions.try_emplace(id, Region{min, max}).first->second;
}

const RegionManager::Region* RegionManager::find(std::int32_t id) const
{
    const auto found = m_regions.find(id);
    return found == m_regions.end() ? nullptr : &found->second;
}

void RegionManager::compareRegions(Entity& entity)
{
    m_leavingIds.clear();
    m_enteringIds.clear();
    const BlockPos pos = regionBlockPosOf(entity);
    for (const std::int32_t id : entity.regions)
    {
        const Region* region = find(id);
        // An id whose box has since been erased counts as left.
        if (region == nullptr || !region->contains(pos))
            m_leavingIds.push_back(id);
    }
    for (const auto& [id, region] : m_regions)
        if (region.contains(pos) && entity.regions.count(id) == 0)
            m_enteringIds.push_back(id);
    // The set changes only after both scans, since erasing inside the first loop would invalidate
    // its iterator.
    for (const std::int32_t id : m_leavingIds)
        entity.regions.erase(id);
    entity.regions.insert(m_enteringIds.begin(), m_enteringIds.end());
}
}

#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <cstdint>
#include <map>
#include <vector>

namespace QUADRON
{
class Entity;

// The named block boxes of one map. Entities remember the ids of the boxes they stand in;
// the map says when they enter and leave.
class RegionManager
{
public:
    struct Region
    {
        BlockPos min;
        BlockPos max;

        bool contains(const BlockPos& pos) const
        {
            return min.x <= pos.x && pos.x <= max.x && min.y <= pos.y && pos.y <= max.y && min.z <= pos.z &&
                   pos.z <= max.z;
        }
    };

    // The block an entity stands in for region purposes: a position just below a block's top
    // face (by less than 0.001) counts as the block above.
    static BlockPos regionBlockPosOf(const Entity& entity);

    // An id already in use keeps its first box; answers the stored one.
    const Region& insert(std::int32_t id, const BlockPos& min, const BlockPos& max);
    void erase(std::int32_t id) { m_regions.erase(id); }
    const Region* find(std::int32_t id) const;
    const std::map<std::int32_t, Region>& getRegions() const { return m_regions; }

    // Compares the entity's set with the boxes it stands in now: fills the left and entered ids
    // (ascending) and brings the set up to date.
    void compareRegions(Entity& entity);
    const std::vector<std::int32_t>& getLeavingIds() const { return m_leavingIds; }
    const std::vector<std::int32_t>& getEnteringIds() const { return m_enteringIds; }

private:
    std::map<std::int32_t, Region> m_regions;
    std::vector<std::int32_t> m_leavingIds;
    std::vector<std::int32_t> m_enteringIds;
};
}

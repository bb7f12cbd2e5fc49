#pragma once

#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
class Instance;

// The tick-list registration part of every instance: per tick group, the node's position in
// its scene's list, -1 while not listed. Group g's nodes hear notification 14 + g.
class CanTick
{
public:
    static constexpr std::int32_t TickGroupCount = 3;
    static constexpr std::int32_t TickNotificationBase = 14;
    using TickList = std::vector<Instance*, ZEPH::SA<Instance*>>;

    std::int32_t getTickIndex(std::int32_t group) const { return m_tickIndices[group]; }

    // Lists the node once in its scene's list of the group; without a scene nothing is listed
    // and an error is logged.
    void enableTick(std::int32_t group);
    // The last node of the list takes the freed position; an unlisted node changes nothing.
    void disableTick(std::int32_t group);
    void disableAllTicks();
    // Notifies the nodes of a snapshot of a group's list in order from the first position given,
    // skipping those that left the list since the snapshot was taken (their index is -1).
    static void runTickGroup(const TickList& snapshot, std::int32_t group, std::size_t first = 0);

protected:
    friend class Scene; // keeps the positions while it lists the node
    std::int32_t m_tickIndices[TickGroupCount] = {-1, -1, -1};
};
}

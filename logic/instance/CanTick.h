#pragma once

#include <cstdint>

namespace QUADRON
{
// The tick-list registration part of every instance: per tick group, the node's position in
// its scene's list, -1 while not listed.
class CanTick
{
public:
    static constexpr std::int32_t TickGroupCount = 3;

    std::int32_t getTickIndex(std::int32_t group) const { return m_tickIndices[group]; }

protected:
    friend class Scene; // keeps the positions while it lists the node
    std::int32_t m_tickIndices[TickGroupCount] = {-1, -1, -1};
};
}

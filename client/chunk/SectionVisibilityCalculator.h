#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace QUADRON
{
class BlockLightTable;
class ChunkClient;
class World;

// Works out which faces of a section see each other through its cells that are not opaque
// full cubes. Face f sees face g (f != g, faces DOWN, UP, NORTH, SOUTH, WEST, EAST) when bit
// pairBit(f, g) of the answer is set. One per client world; its cell set is reused by every
// computation, so one computation at a time.
class SectionVisibilityCalculator
{
public:
    static constexpr std::uint32_t kAllVisible = 0x3fffffff;

    SectionVisibilityCalculator(World* world, const BlockLightTable& blocks)
        : m_pWorld(world)
        , m_blocks(blocks)
    {
    }

    static constexpr int pairBit(int f, int g) { return (6 * f + g) - (6 * f + g) / 7 - 1; }

    // complete is false when, in strict mode, a block id without a configuration stopped the
    // cell set early; the answer then comes from the cells seen so far.
    std::uint32_t computeVisibility(const ChunkClient& chunk, int section, bool& complete, bool strict);

    World* getWorld() const { return m_pWorld; }

private:
    bool buildOpacitySet(const ChunkClient& chunk, int section, bool strict);
    // The faces the open region around the start cell touches, as bits 1 << face.
    unsigned floodFill(int startCell);
    static const std::vector<std::uint16_t>& borderCells();

    World* m_pWorld;
    const BlockLightTable& m_blocks;
    std::bitset<4096> m_cells;
    std::vector<std::uint16_t> m_queue;
};
}

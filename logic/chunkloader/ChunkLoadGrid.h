#pragma once

#include "logic/mapstorage/BlockPos.h"
#include "logic/world/ChunkHolder.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// A wrapping window of N x N chunk slots (N a power of two) around a centre, laid out as the
// chunk cache's window is, so that the cache can take the slots over as they are.
class ChunkLoadGrid
{
public:
    // A side that is no power of two gives no slots.
    explicit ChunkLoadGrid(std::uint32_t side, const ChunkPos& centre = {});

    std::uint32_t getSide() const { return m_nSide; }
    const ChunkPos& getCentre() const { return m_centre; }
    std::size_t slotOf(const ChunkPos& pos) const
    {
        const std::uint32_t mask = m_nSide - 1;
        return (static_cast<std::size_t>(static_cast<std::uint32_t>(pos.z) & mask) << m_nShift) |
               (static_cast<std::uint32_t>(pos.x) & mask);
    }
    // Distinct positions of one window write distinct slots, so workers may store at once.
    void store(const ChunkPos& pos, ChunkHolder chunk) { m_slots[slotOf(pos)] = std::move(chunk); }
    const ChunkHolder& at(const ChunkPos& pos) const { return m_slots[slotOf(pos)]; }
    const std::vector<ChunkHolder>& getSlots() const { return m_slots; }
    void clearSlots();
    // Empties the slots of the old window that the new one leaves out, then takes the centre.
    void moveTo(const ChunkPos& centre);

private:
    std::uint32_t m_nSide;
    std::uint32_t m_nShift = 0;
    ChunkPos m_centre;
    std::vector<ChunkHolder> m_slots;
};
}

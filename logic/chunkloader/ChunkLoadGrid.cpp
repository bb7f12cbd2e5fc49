/*
 * Keeps chunk slots addressed by wrapped coordinates, so that moving the window empties the slots
 * of departed positions and leaves the other chunks in place.
 */
#include "logic/chunkloader/ChunkLoadGrid.h"

#include "logic/world/Chunk.h"

#include <bit>

namespace QUADRON
{
ChunkLoadGrid::ChunkLoadGrid(std::uint32_t side, const ChunkPos& centre)
    : m_nSide(std::has_single_bit(side) ? side : 0)
    , m_centre(centre)
{
    if (m_nSide != 0)
        m_nShift = static_cast<std::uint32_t>(std::countr_zero(m_nSide));
    m_slots.resize(static_cast<std::size_t>(m_nSide) * m_nSide);
}

void ChunkLoadGrid::clearSlots()
{
    for (ChunkHolder& slot : m_slots)
        slot.reset();
}

void ChunkLoadGrid::moveTo(const ChunkPos& centre)
{
    if (centre == m_centre || m_nSide == 0)
    {
        m_centre = centre;
        return;
    }
    // Side 4 moving from centre x 0 to 1 covers -2..1, then -1..2: x -2 leaves, and its slot 2
    // must be emptied because x 2 now maps there. The 64-bit sums cannot overflow near the
    // coordinate limits.
    const std::int64_t half = m_nSide / 2;
    const auto inside = [&](std::int64_t x, std::int64_t z) {
        return -half <= x - centre.x && x - centre.x < half && -half <= z - centre.z && z - centre.z < half;
    };
    for (std::int64_t x = static_cast<std::int64_t>(m_centre.x) - half; x < m_centre.x + half; ++x)
        for (std::int64_t z = static_cast<std::int64_t>(m_centre.z) - half; z < m_centre.z + half; ++z)
            if (!inside(x, z))
                m_slots[slotOf({static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)})].reset();
    m_centre = centre;
}
}

#pragma once

#include "logic/chunk/SectionData.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/world/Chunk.h"
#include "logic/world/MapInstance.h"

#include <cstdint>
#include <cstring>

namespace QUADRON
{
// The ids of one section as the mesher reads them: from the committed record when nothing
// overrides it, else cell by cell with masks; air above and below the world.
class SectionIds
{
public:
    static constexpr int kSide = 16;

    SectionIds(MapInstance& map, std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ)
        : m_nY(sectionY)
    {
        if (sectionY < 0 || sectionY >= kSide)
            return;
        m_pChunk = map.getChunk({sectionX, sectionZ});
        m_bCommitted = m_pChunk == nullptr || m_pChunk->committedIds(std::uint32_t(sectionY), m_pIds);
    }

    // False outside the world or where the map has no chunk.
    bool hasChunk() const { return m_pChunk != nullptr; }

    std::uint32_t at(int x, int y, int z) const
    {
        if (m_bCommitted)
            return m_pIds != nullptr ? std::uint32_t(m_pIds->getId(SectionData::blockIndex(x, y, z))) : 0;
        const PackedBlockPos pos = packBlockPos(x, m_nY * kSide + y, z);
        if (const std::int32_t mask = m_pChunk->getBlockMask(pos); mask != 0)
            return std::uint32_t(mask);
        return m_pChunk->getBlockId(pos);
    }

    // The 16 ids of the row along x at (y, z), as at answers them: a committed record's row is
    // decoded a pair of ids at a time, without the parity branch of a cell's.
    void row(int y, int z, std::uint32_t* values) const
    {
        if (m_bCommitted && m_pIds != nullptr)
        {
            std::int32_t ids[kSide];
            m_pIds->getIdRow(SectionData::blockIndex(0, y, z), ids);
            for (int x = 0; x < kSide; ++x)
                values[x] = std::uint32_t(ids[x]);
            return;
        }
        for (int x = 0; x < kSide; ++x)
            values[x] = at(x, y, z);
    }

    // The block id alone, masks left out.
    std::uint32_t blockIdAt(int x, int y, int z) const
    {
        if (m_bCommitted)
            return m_pIds != nullptr ? std::uint32_t(m_pIds->getId(SectionData::blockIndex(x, y, z))) : 0;
        return m_pChunk->getBlockId(packBlockPos(x, m_nY * kSide + y, z));
    }

    // The one id of every cell; false when the cells differ or are not committed.
    bool uniform(std::uint32_t& id) const
    {
        if (!m_bCommitted)
            return false;
        if (m_pIds == nullptr)
        {
            id = 0;
            return true;
        }
        // Two ids fill three bytes: one repeated pair repeats its bytes.
        const std::uint8_t* bytes = m_pIds->ids;
        if (std::memcmp(bytes, bytes + 3, SectionData::kIdBytes - 3) != 0 || m_pIds->getId(0) != m_pIds->getId(1))
            return false;
        id = std::uint32_t(m_pIds->getId(0));
        return true;
    }

private:
    std::int32_t m_nY;
    Chunk* m_pChunk = nullptr;
    const SectionData* m_pIds = nullptr;
    bool m_bCommitted = true;
};
}

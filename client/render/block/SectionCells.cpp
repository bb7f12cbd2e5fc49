#include "client/render/block/SectionCells.h"

#include "client/render/block/ChunkNeighbourhood.h"

namespace QUADRON
{
void SectionCells::fill(MapInstance& map, std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ)
{
    const ChunkNeighbourhood area(map, {sectionX, sectionZ});
    m_pMap = &map;
    m_pClientMap = area.clientMap();
    m_origin = {sectionX * 16, sectionY * 16, sectionZ * 16};
    for (int z = -1; z <= 16; ++z)
        for (int x = -1; x <= 16; ++x)
        {
            // Column reads three cells a call: centres 0, 3, .. 15 cover -1 .. 16.
            for (int y = 0; y < 16; y += 3)
            {
                int column[3][4];
                area.getColumnLights({m_origin.x + x, m_origin.y + y, m_origin.z + z}, column);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int type = 0; type < 4; ++type)
                        m_light[std::size_t(index(x, y + dy, z))][std::size_t(type)] =
                            std::uint8_t(column[dy + 1][type]);
            }
            for (int y = -1; y <= 16; ++y)
                m_ids[std::size_t(index(x, y, z))] = area.getBlockId({m_origin.x + x, m_origin.y + y, m_origin.z + z});
        }
}

CellWindow SectionCells::windowAt(const BlockPos& pos) const
{
    const int at = index(pos.x - m_origin.x, pos.y - m_origin.y, pos.z - m_origin.z);
    CellWindow window;
    window.ids = m_ids.data() + at;
    window.light = m_light[std::size_t(at)].data();
    window.strideY = kSide * kSide;
    window.strideZ = kSide;
    return window;
}
}

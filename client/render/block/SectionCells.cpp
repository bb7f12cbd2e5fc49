#include "client/render/block/SectionCells.h"

#include "client/render/block/ChunkNeighbourhood.h"
#include "client/render/block/SectionIds.h"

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
        }
    // Ids section by section, from the committed records where nothing overrides them.
    const auto span = [](int step, int& from, int& to) {
        from = step < 0 ? 15 : 0;
        to = step > 0 ? 0 : 15;
    };
    for (int sy = -1; sy <= 1; ++sy)
        for (int sz = -1; sz <= 1; ++sz)
            for (int sx = -1; sx <= 1; ++sx)
            {
                const SectionIds ids(map, sectionX + sx, sectionY + sy, sectionZ + sz);
                int x0, x1, y0, y1, z0, z1;
                span(sx, x0, x1);
                span(sy, y0, y1);
                span(sz, z0, z1);
                for (int y = y0; y <= y1; ++y)
                    for (int z = z0; z <= z1; ++z)
                        for (int x = x0; x <= x1; ++x)
                            m_ids[std::size_t(index(x + sx * 16, y + sy * 16, z + sz * 16))] = ids.at(x, y, z);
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

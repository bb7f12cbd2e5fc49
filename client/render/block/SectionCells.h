#pragma once

#include "client/render/block/CellWindow.h"
#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
class ChunkClientMap;
class ChunkNeighbourhood;
class MapInstance;

// One section and a one-block border, read from the chunks once at the start of a section
// build, so that every block of the build reads its neighbours' ids and light from flat
// arrays instead of through the map, its chunks and their sections. A copy: it does not see
// changes made to the map after the fill.
class SectionCells
{
public:
    static constexpr int kSide = 18;

    SectionCells() = default;
    // The scaled words may point into the cells' own light.
    SectionCells(const SectionCells&) = delete;
    SectionCells& operator=(const SectionCells&) = delete;

    // Section coordinates: chunk x and z, section y 0..15.
    void fill(MapInstance& map, std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ);
    // Whether the block is one of the section's own cells (not the border) of this map.
    bool holds(const MapInstance& map, const BlockPos& pos) const
    {
        return &map == m_pMap && pos.x - m_origin.x >= 0 && pos.x - m_origin.x < 16 && pos.y - m_origin.y >= 0 &&
               pos.y - m_origin.y < 16 && pos.z - m_origin.z >= 0 && pos.z - m_origin.z < 16;
    }
    // Inline: every drawn cell of a build asks.
    CellWindow windowAt(const BlockPos& pos) const
    {
        const int at = index(pos.x - m_origin.x, pos.y - m_origin.y, pos.z - m_origin.z);
        CellWindow window;
        window.ids = m_ids.data() + at;
        window.light = reinterpret_cast<const std::uint8_t*>(m_light.data() + at);
        window.strideY = kSide * kSide;
        window.strideZ = kSide;
        window.scaled = m_pScaled + at;
        window.scaledMultiplier = m_scaledMultiplier;
        window.scaledFullSky = m_bScaledFullSky;
        return window;
    }
    // The id of one of the section's own cells.
    std::uint32_t idAt(const BlockPos& pos) const
    {
        return m_ids[std::size_t(index(pos.x - m_origin.x, pos.y - m_origin.y, pos.z - m_origin.z))];
    }
    // Keeps each cell's light word with its sky byte replaced by sky[byte] (by sky[15] where
    // fullSky), the table being trunc(byte * multiplier): a build's corner light then reads one
    // word a sample. Windows carry the words with the multiplier and flag they were made for.
    // A table that changes no byte (a full sky scale) leaves the light words to serve as they are.
    void scaleSky(float multiplier, bool fullSky, const std::uint8_t* sky);
    // The ids of a row, x -1..16 in order; y and z -1..16 relative to the section.
    const std::uint32_t* idRow(int y, int z) const { return m_ids.data() + index(-1, y, z); }
    // The section's minimum block.
    const BlockPos& origin() const { return m_origin; }
    // The light settings of the map that holds the chunks; null for a map of another kind.
    const ChunkClientMap* clientMap() const { return m_pClientMap; }

private:
    static constexpr int kCells = kSide * kSide * kSide;
    static int index(int x, int y, int z) { return ((y + 1) * kSide + (z + 1)) * kSide + (x + 1); }
    // visit(x, y, z, index) for the cells of the neighbour section at offset (sx, sy, sz), -1..1
    // each, that lie in the section or its border; x, y, z within that section.
    template <class Visit>
    static void forCellsOf(int sx, int sy, int sz, Visit&& visit);
    // visit(y, z, index of the row's cell x = 0) for the whole rows along x (16 cells) of the
    // neighbour section at offset (0, sy, sz) that lie in the section or its border.
    template <class Visit>
    static void forRowsOf(int sy, int sz, Visit&& visit);
    // Stored light, read array by array; or, where the map makes it up (full light) or is of
    // another kind, through the chunks' answers column by column.
    void fillStoredLight(MapInstance& map, std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ);
    void fillLightByColumns(const ChunkNeighbourhood& area);

    const MapInstance* m_pMap = nullptr;
    const ChunkClientMap* m_pClientMap = nullptr;
    BlockPos m_origin{0, 0, 0};
    std::array<std::uint32_t, kCells> m_ids{};
    // Each cell's four light bytes as one word (sky, R, G, B, low byte first), and one word
    // past the last cell: a row of three samples is read as one four-word load.
    std::array<std::uint32_t, kCells + 1> m_light{};
    std::array<std::uint32_t, kCells + 1> m_scaled{};
    // The scaled words: m_scaled, or m_light itself where the sky table changes no byte.
    const std::uint32_t* m_pScaled = m_light.data();
    float m_scaledMultiplier = 0.0f;
    bool m_bScaledFullSky = false;
};
}

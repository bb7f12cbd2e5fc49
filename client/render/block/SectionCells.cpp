/*
 * Copies the block ids and light of one section and its one-block border into flat arrays of 18
 * cells a side. The fill visits the 27 sections around the centre and takes from each the part
 * that falls inside that cube. Light comes either from the chunks' stored arrays or, where those
 * cannot be used, from column queries. Scaling the sky light is a separate step that works on the
 * filled light, so it has to follow each fill.
 */
#include "client/render/block/SectionCells.h"

#include "client/render/block/ChunkNeighbourhood.h"
#include "client/render/block/SectionIds.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "client/chunk/LightRow.h"

#include <array>
#include <bit>
#include <cstring>

namespace QUADRON
{
void SectionCells::fill(MapInstance& map, std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ)
{
    const ChunkNeighbourhood area(map, {sectionX, sectionZ});
    // Remembered so that holds can turn down positions of another map.
    m_pMap = &map;
    m_pClientMap = area.clientMap();
    // Set before the light is read, as the column path builds its world positions from it.
    m_origin = {sectionX * 16, sectionY * 16, sectionZ * 16};
    if (m_pClientMap == nullptr || m_pClientMap->isMaxLightMode())
        fillLightByColumns(area);
    else
        fillStoredLight(map, sectionX, sectionY, sectionZ);
    // Ids section by section, from the committed records where nothing overrides them.
    for (int sy = -1; sy <= 1; ++sy)
        for (int sz = -1; sz <= 1; ++sz)
            for (int sx = -1; sx <= 1; ++sx)
            {
                const SectionIds ids(map, sectionX + sx, sectionY + sy, sectionZ + sz);
                // The middle sections supply all 16 cells along x, so their ids are read a row at
                // a time. The side sections supply a single cell of each row.
                if (sx == 0)
                    forRowsOf(sy, sz, [&](int y, int z, int at) { ids.row(y, z, &m_ids[std::size_t(at)]); });
                else
                    forCellsOf(sx, sy, sz,
                               [&](int x, int y, int z, int at) { m_ids[std::size_t(at)] = ids.at(x, y, z); });
            }
}

// For sx = -1 only x = 15 is visited and lands at -1; for sx = 1 only x = 0, which lands at 16.
// Along each axis that makes 1 + 16 + 1 cells, so the 27 offsets together fill the cube with no
// cell visited twice.
template <class Visit>
void SectionCells::forCellsOf(int sx, int sy, int sz, Visit&& visit)
{
    // The border takes one layer of a neighbour section: its last toward -1, its first toward +1.
    const auto from = [](int step) { return step < 0 ? 15 : 0; };
    const auto to = [](int step) { return step > 0 ? 0 : 15; };
    for (int y = from(sy); y <= to(sy); ++y)
        for (int z = from(sz); z <= to(sz); ++z)
            for (int x = from(sx); x <= to(sx); ++x)
                visit(x, y, z, index(x + sx * 16, y + sy * 16, z + sz * 16));
}

// The same ranges in y and z as forCellsOf with sx = 0, but one visit per row. The 16 cells follow
// each other from the given index, because x runs fastest in index.
template <class Visit>
void SectionCells::forRowsOf(int sy, int sz, Visit&& visit)
{
    const auto from = [](int step) { return step < 0 ? 15 : 0; };
    const auto to = [](int step) { return step > 0 ? 0 : 15; };
    for (int y = from(sy); y <= to(sy); ++y)
        for (int z = from(sz); z <= to(sz); ++z)
            visit(y, z, index(0, y + sy * 16, z + sz * 16));
}

namespace
{
static_assert(std::endian::native == std::endian::little, "a cell's light bytes are read from its word");

// A cell's four light bytes (sky, R, G, B) as its word, low byte first.
std::uint32_t lightWord(std::uint32_t sky, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    // Sky 15, red 1, green 2 and blue 3 give 0x0302010F. The masks keep a larger value from
    // spilling into the next channel.
    return (sky & 0xFF) | (red & 0xFF) << 8 | (green & 0xFF) << 16 | (blue & 0xFF) << 24;
}

// Every byte to itself: the sky table of a full sky scale, which leaves the words as they are.
constexpr std::array<std::uint8_t, 256> kUnscaled = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (std::size_t value = 0; value < bytes.size(); ++value)
        bytes[value] = std::uint8_t(value);
    return bytes;
}();

// The four light types of 16 cells as the cells' words.
void storeInterleaved(std::uint32_t* cells, LightRow sky, LightRow red, LightRow green, LightRow blue)
{
    using Pairs = std::uint16_t __attribute__((vector_size(16)));
    // First step: bytes are paired, sky with red and green with blue, for cells 0..7 and then
    // 8..15. Indices from 16 up pick from the second vector.
    const auto skyRedLow = Pairs(__builtin_shufflevector(sky, red, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    const auto skyRedHigh =
        Pairs(__builtin_shufflevector(sky, red, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    const auto greenBlueLow =
        Pairs(__builtin_shufflevector(green, blue, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    const auto greenBlueHigh =
        Pairs(__builtin_shufflevector(green, blue, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    // Second step: the pairs are interleaved as 16-bit units, giving sky, red, green, blue for
    // four cells in each vector. This byte order is the one lightWord produces.
    const Pairs quarters[4] = {
        __builtin_shufflevector(skyRedLow, greenBlueLow, 0, 8, 1, 9, 2, 10, 3, 11),
        __builtin_shufflevector(skyRedLow, greenBlueLow, 4, 12, 5, 13, 6, 14, 7, 15),
        __builtin_shufflevector(skyRedHigh, greenBlueHigh, 0, 8, 1, 9, 2, 10, 3, 11),
        __builtin_shufflevector(skyRedHigh, greenBlueHigh, 4, 12, 5, 13, 6, 14, 7, 15),
    };
    static_assert(sizeof quarters == 16 * sizeof *cells);
    std::memcpy(cells, quarters, sizeof quarters);
}
}

// Used only when fill found a client map that is not in full light mode; the cast to ChunkClient
// counts on that.
void SectionCells::fillStoredLight(MapInstance& map, std::int32_t sectionX, std::int32_t sectionY,
                                   std::int32_t sectionZ)
{
    for (int sy = -1; sy <= 1; ++sy)
        for (int sz = -1; sz <= 1; ++sz)
            for (int sx = -1; sx <= 1; ++sx)
            {
                const int section = sectionY + sy;
                // Reached through the border of the lowest and highest sections: for sectionY = 0
                // and sy = -1 the section is -1. The chunk is not asked at all then.
                if (section < 0 || section > 15)
                {
                    // Outside the world: full sky light, no block light.
                    forCellsOf(sx, sy, sz, [&](int, int, int, int at) {
                        m_light[std::size_t(at)] = lightWord(ChunkClient::defaultLight(ChunkClient::SkyLight), 0, 0, 0);
                    });
                    continue;
                }
                const auto& chunk = static_cast<const ChunkClient&>(*map.getChunk({sectionX + sx, sectionZ + sz}));
                // The four arrays held at once, so that each cell is visited once for all types.
                static_assert(ChunkClient::SkyLight == 0 && ChunkClient::LightR == 1 && ChunkClient::LightG == 2 &&
                              ChunkClient::LightB == 3);
                // The readers are used only inside their callbacks, so the calls are nested to
                // have all four at hand together. The lambdas are generic and take whatever reader
                // type they are handed.
                chunk.readStoredLight(ChunkClient::SkyLight, section, [&](const auto& sky) {
                    chunk.readStoredLight(ChunkClient::LightR, section, [&](const auto& red) {
                        chunk.readStoredLight(ChunkClient::LightG, section, [&](const auto& green) {
                            chunk.readStoredLight(ChunkClient::LightB, section, [&](const auto& blue) {
                                if (sx == 0)
                                {
                                    // Whole rows along x: read and interleaved 16 cells at once.
                                    forRowsOf(sy, sz, [&](int y, int z, int at) {
                                        // The index of the row's first cell; the rows of all four
                                        // types start from it, so their lanes belong to the same
                                        // cells.
                                        const int first = SectionData::blockIndex(0, y, z);
                                        storeInterleaved(&m_light[std::size_t(at)], sky.rowAt(first),
                                                         red.rowAt(first), green.rowAt(first), blue.rowAt(first));
                                    });
                                    // Leaves only the innermost callback; the loop over the
                                    // sections goes on.
                                    return;
                                }
                                forCellsOf(sx, sy, sz, [&](int x, int y, int z, int at) {
                                    const int cell = SectionData::blockIndex(x, y, z);
                                    m_light[std::size_t(at)] = lightWord(
                                        std::uint32_t(sky.at(cell)), std::uint32_t(red.at(cell)),
                                        std::uint32_t(green.at(cell)), std::uint32_t(blue.at(cell)));
                                });
                            });
                        });
                    });
                });
            }
}

// Reads light through the neighbourhood's answers instead of the stored arrays, border included.
void SectionCells::fillLightByColumns(const ChunkNeighbourhood& area)
{
    for (int z = -1; z <= 16; ++z)
        for (int x = -1; x <= 16; ++x)
        {
            // Column reads three cells a call: centres 0, 3, .. 15 cover -1 .. 16.
            for (int y = 0; y < 16; y += 3)
            {
                int column[3][4];
                area.getColumnLights({m_origin.x + x, m_origin.y + y, m_origin.z + z}, column);
                for (int dy = -1; dy <= 1; ++dy)
                {
                    // The column runs upward: entry 0 is the cell below the centre, entry 2 the
                    // one above. For y = 15 the last entry is the border cell at 16.
                    const int (&cell)[4] = column[dy + 1];
                    m_light[std::size_t(index(x, y + dy, z))] =
                        lightWord(std::uint32_t(cell[0]), std::uint32_t(cell[1]), std::uint32_t(cell[2]),
                                  std::uint32_t(cell[3]));
                }
            }
        }
}

// Without fullSky the table must hold 256 entries, as it is compared whole and indexed by any sky
// byte. With fullSky only entry 15 is read.
void SectionCells::scaleSky(float multiplier, bool fullSky, const std::uint8_t* sky)
{
    // Stored on both paths, since windows hand them out even when the light words serve unchanged.
    m_scaledMultiplier = multiplier;
    m_bScaledFullSky = fullSky;
    // fullSky is excluded because it changes the cells even with an unscaled table: each sky byte
    // becomes sky[15].
    if (!fullSky && std::memcmp(sky, kUnscaled.data(), kUnscaled.size()) == 0)
    {
        m_pScaled = m_light.data();
        return;
    }
    // Stops before the extra word at the end, which is padding for wide loads and keeps its zero.
    for (std::size_t cell = 0; cell < std::size_t(kCells); ++cell)
    {
        const std::uint32_t word = m_light[cell];
        // Only the low byte changes: with sky[7] = 5, the word 0x03020107 becomes 0x03020105.
        m_scaled[cell] = (word & ~0xFFu) | sky[fullSky ? 15 : word & 0xFF];
    }
    m_pScaled = m_scaled.data();
}
}

/*
 * Answers block ids and light around a centre chunk from nine chunk pointers taken at
 * construction. Each query checks the height, picks the chunk by its offset from the centre, then
 * reads it with a packed position. The pointers are never refreshed, so an object must not outlive
 * the chunks it took.
 */
#include "client/render/block/ChunkNeighbourhood.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
ChunkNeighbourhood::ChunkNeighbourhood(MapInstance& map, const ChunkPos& centre)
    : m_pMap(&map)
    , m_centre(centre)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            m_chunks[std::size_t((dx + 1) * 3 + (dz + 1))] = map.getChunk({centre.x + dx, centre.z + dz});
    // This must follow the loop, because clientMap() goes through the centre chunk in slot 4.
    const ChunkClientMap* lightMap = clientMap();
    m_bStoredLight = lightMap != nullptr && !lightMap->isMaxLightMode();
}

Chunk& ChunkNeighbourhood::chunkAt(const BlockPos& pos) const
{
    // The arithmetic shift keeps negative blocks in the right chunk: x = -1 gives chunk -1, where
    // division by 16 would give 0.
    const int dx = (pos.x >> 4) - m_centre.x;
    const int dz = (pos.z >> 4) - m_centre.z;
    if (dx >= -1 && dx <= 1 && dz >= -1 && dz <= 1) [[likely]]
        return *m_chunks[std::size_t((dx + 1) * 3 + (dz + 1))];
    return *m_pMap->getChunk(chunkPosOf(pos));
}

ChunkClient& ChunkNeighbourhood::centreChunk() const
{
    return static_cast<ChunkClient&>(*m_chunks[4]);
}

const ChunkClientMap* ChunkNeighbourhood::clientMap() const
{
    return centreChunk().getClientMap();
}

std::uint32_t ChunkNeighbourhood::getBlockId(const BlockPos& pos) const
{
    if (pos.y < 0 || pos.y > 255)
        return 0;
    const Chunk& chunk = chunkAt(pos);
    const PackedBlockPos packed = packBlockPos(pos);
    // A nonzero mask hides the real block id, so callers see the masked block.
    if (const std::int32_t mask = chunk.getBlockMask(packed); mask != 0)
        return static_cast<std::uint32_t>(mask);
    return chunk.getBlockId(packed);
}

void ChunkNeighbourhood::getColumnLights(const BlockPos& pos, int (&light)[3][4]) const
{
    // The three cells differ only in y, so one chunk serves them all. The unchecked cast relies on
    // the map holding client chunks.
    const auto& chunk = static_cast<const ChunkClient&>(chunkAt(pos));
    for (int dy = -1; dy <= 1; ++dy)
    {
        int(&cell)[4] = light[dy + 1];
        const int y = pos.y + dy;
        if (y < 0 || y > 255)
        {
            cell[0] = 15;
            cell[1] = cell[2] = cell[3] = 0;
            continue;
        }
        const PackedBlockPos packed = packBlockPos(pos.x, y, pos.z);
        if (!m_bStoredLight)
        {
            cell[0] = chunk.getSkyLight(packed);
            cell[1] = chunk.getLightR(packed);
            cell[2] = chunk.getLightG(packed);
            cell[3] = chunk.getLightB(packed);
            continue;
        }
        // The type number is also the index into the cell, so this relies on the types counting
        // from 0 in the order sky, R, G, B, as the getters above fill them.
        for (int type = 0; type < ChunkClient::kLightTypes; ++type)
            cell[type] = chunk.getStoredLight(type, packed);
    }
}

int ChunkNeighbourhood::getLight(int type, const BlockPos& pos) const
{
    // Tested before packing, so a height outside the chunk never reaches it; y = 256 reads as open
    // sky.
    if (pos.y < 0 || pos.y > 255)
        return type == ChunkClient::SkyLight ? 15 : 0;
    const auto& chunk = static_cast<const ChunkClient&>(chunkAt(pos));
    const PackedBlockPos packed = packBlockPos(pos);
    switch (type)
    {
    case ChunkClient::SkyLight:
        return chunk.getSkyLight(packed);
    case ChunkClient::LightR:
        return chunk.getLightR(packed);
    case ChunkClient::LightG:
        return chunk.getLightG(packed);
    case ChunkClient::LightB:
        return chunk.getLightB(packed);
    default:
        return 0;
    }
}
}

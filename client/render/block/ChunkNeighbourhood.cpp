#include "client/render/block/ChunkNeighbourhood.h"

#include "client/chunk/ChunkClient.h"
#include "logic/map/MapInstance.h"

namespace QUADRON
{
ChunkNeighbourhood::ChunkNeighbourhood(MapInstance& map, const ChunkPos& centre)
    : m_pMap(&map)
    , m_centre(centre)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            m_chunks[std::size_t((dx + 1) * 3 + (dz + 1))] = map.getChunk({centre.x + dx, centre.z + dz});
}

Chunk& ChunkNeighbourhood::chunkAt(const BlockPos& pos) const
{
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
    if (const std::int32_t mask = chunk.getBlockMask(packed); mask != 0)
        return static_cast<std::uint32_t>(mask);
    return chunk.getBlockId(packed);
}

int ChunkNeighbourhood::getLight(int type, const BlockPos& pos) const
{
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

/*
 * Answers block and configuration lookups around one chunk column. The constructor takes the 3 x 3
 * chunk pointers from the map, later reads go through chunkAt, and ids become configurations
 * through configOf, which fills its cache as ids turn up. The chunk pointers are not refreshed, so
 * a reader must not outlive the chunks it was made over.
 */
#include "client/render/section/SectionCellReader.h"

#include "client/block/BlockConfigManagerClient.h"
#include "logic/world/Chunk.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
namespace
{
// Ids beyond this are looked up every time rather than cached.
constexpr std::uint32_t kCachedConfigIds = 1u << 16;
}

SectionCellReader::SectionCellReader(MapInstance& map, BlockConfigManagerClient& configs, std::int32_t chunkX,
                                     std::int32_t chunkZ)
    : m_map(map), m_configs(configs), m_nChunkX(chunkX), m_nChunkZ(chunkZ)
{
    for (int dx = 0; dx < 3; ++dx)
        for (int dz = 0; dz < 3; ++dz)
            m_chunks[dx][dz] = map.getChunk(ChunkPos{chunkX + dx - 1, chunkZ + dz - 1});
}

Chunk* SectionCellReader::chunkAt(std::int32_t blockX, std::int32_t blockZ)
{
    // The shift rounds down for negative blocks too: with centre chunk 0, block -1 is in chunk -1
    // and gets index 0.
    const std::int32_t dx = (blockX >> 4) - m_nChunkX + 1;
    const std::int32_t dz = (blockZ >> 4) - m_nChunkZ + 1;
    if (dx >= 0 && dx < 3 && dz >= 0 && dz < 3)
        return m_chunks[dx][dz];
    return m_map.getChunk(ChunkPos{blockX >> 4, blockZ >> 4});
}

BlockConfigClient& SectionCellReader::configOf(std::uint32_t id)
{
    if (id >= kCachedConfigIds)
        return m_configs.getClientConfig(std::int32_t(id), false);
    if (id >= m_configCache.size())
        m_configCache.resize(id + 1, nullptr);
    // Taken after the resize, which may move the elements.
    BlockConfigClient*& cached = m_configCache[id];
    if (cached == nullptr)
        cached = &m_configs.getClientConfig(std::int32_t(id), false);
    return *cached;
}

BlockConfigClient& SectionCellReader::configAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    Chunk* chunk = chunkAt(x, z);
    // A null chunk reads as the default configuration here, but as id 0 in blockIdAt.
    if (chunk == nullptr)
        return BlockConfigClient::fromConfig(*m_configs.getDefaultConfig());
    const PackedBlockPos packed = packBlockPos(x, y, z);
    const std::int32_t secondary = chunk->getBlockMask(packed);
    return configOf(secondary != 0 ? std::uint32_t(secondary) : chunk->getBlockId(packed));
}

std::uint32_t SectionCellReader::blockIdAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    Chunk* chunk = chunkAt(x, z);
    return chunk != nullptr ? chunk->getBlockId(packBlockPos(x, y, z)) : 0;
}
}

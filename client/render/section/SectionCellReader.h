#pragma once

#include <cstdint>
#include <vector>

namespace QUADRON
{
class BlockConfigClient;
class BlockConfigManagerClient;
class Chunk;
class MapInstance;

// Reads blocks and their configurations around one section during a build step: the 3 x 3
// chunks around the section are fetched once, and every id's configuration once a step.
// Configuration records stay in place while the manager lives, so the pointers hold for the
// step.
class SectionCellReader
{
public:
    SectionCellReader(MapInstance& map, BlockConfigManagerClient& configs, std::int32_t chunkX, std::int32_t chunkZ);

    Chunk* chunkAt(std::int32_t blockX, std::int32_t blockZ);
    BlockConfigClient& configOf(std::uint32_t id);
    // The mask (secondary) id when set, else the block id, then its configuration; the
    // default configuration where no chunk answers.
    BlockConfigClient& configAt(std::int32_t x, std::int32_t y, std::int32_t z);
    std::uint32_t blockIdAt(std::int32_t x, std::int32_t y, std::int32_t z);

private:
    MapInstance& m_map;
    BlockConfigManagerClient& m_configs;
    std::int32_t m_nChunkX;
    std::int32_t m_nChunkZ;
    Chunk* m_chunks[3][3] = {};
    std::vector<BlockConfigClient*> m_configCache;
};
}

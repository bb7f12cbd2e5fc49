#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
class Chunk;
class ChunkClient;
class ChunkClientMap;
class MapInstance;

// The 3 x 3 chunks around one chunk, fetched once so that a block and its neighbours read ids
// and light across chunk borders without further look-ups. Index (dx + 1) * 3 + (dz + 1).
class ChunkNeighbourhood
{
public:
    // Takes every chunk from the map, which makes those not loaded yet.
    ChunkNeighbourhood(MapInstance& map, const ChunkPos& centre);

    // The mask id when set, else the block id; air outside y 0..255.
    std::uint32_t getBlockId(const BlockPos& pos) const;
    // 0..15; outside y 0..255 full sky light and no block light; 0 for an unknown type.
    int getLight(int type, const BlockPos& pos) const;
    // The four types (sky, R, G, B) of the cells pos.y - 1 .. pos.y + 1 of one column, as
    // getLight answers them.
    void getColumnLights(const BlockPos& pos, int (&light)[3][4]) const;

    std::uint64_t getCentreKey() const
    {
        return std::uint64_t(std::uint32_t(m_centre.x)) | std::uint64_t(std::uint32_t(m_centre.z)) << 32;
    }
    const ChunkPos& getCentre() const { return m_centre; }
    ChunkClient& centreChunk() const;
    // The light settings of the map that holds the chunks; null for a map of another kind.
    const ChunkClientMap* clientMap() const;

private:
    // Outside the nine chunks (no caller asks for more than the direct neighbours) the map
    // answers.
    Chunk& chunkAt(const BlockPos& pos) const;

    MapInstance* m_pMap;
    ChunkPos m_centre;
    std::array<Chunk*, 9> m_chunks{};
    // Full-light maps take their light from the blocks, not from stored values.
    bool m_bStoredLight = false;
};
}

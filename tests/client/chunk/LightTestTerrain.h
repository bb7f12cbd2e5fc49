#pragma once

#include "tests/client/chunk/ChunkTestMap.h"

#include <functional>
#include <memory>

namespace ChunkClientTest
{
using BlockShape = std::function<std::uint32_t(int x, int y, int z)>;

// The sections of chunk (cx, cz) with the block of each world cell as the shape gives it; a
// section without blocks is left out.
inline QUADRON::ChunkSectionData sectionsOf(int cx, int cz, const BlockShape& block)
{
    QUADRON::ChunkSectionData sections;
    for (int s = 0; s < 16; ++s)
    {
        auto data = std::make_shared<QUADRON::SectionData>();
        for (int i = 0; i < QUADRON::SectionData::kBlocks; ++i)
        {
            const std::uint32_t id = block(cx * 16 + (i & 15), s * 16 + (i >> 8), cz * 16 + (i >> 4 & 15));
            if (id == 0)
                continue;
            data->setId(i, static_cast<int>(id));
            ++data->count;
        }
        if (data->count != 0)
            sections[static_cast<std::size_t>(s)] = data;
    }
    return sections;
}

// Stored records for the chunks [x0, x0 + side) x [z0, z0 + side): the block of each world
// cell as the shape gives it, so a terrain is made without one block change per cell.
inline void storeTerrain(ChunkTestMap& map, int x0, int z0, int side, const BlockShape& block)
{
    for (int cx = x0; cx < x0 + side; ++cx)
        for (int cz = z0; cz < z0 + side; ++cz)
        {
            QUADRON::RawChunkClient record;
            const QUADRON::ChunkSectionData sections = sectionsOf(cx, cz, block);
            for (int s = 0; s < 16; ++s)
                record.sections[s] = sections[static_cast<std::size_t>(s)];
            map.records[{cx, cz}] = record;
        }
}

// The blocks of a loaded chunk replaced at once, as a script's chunk edit does: no light
// update is recorded, the map relights the chunk afterwards.
inline void editChunk(ChunkTestMap& map, int cx, int cz, const BlockShape& block)
{
    map.chunk(cx, cz).loadSections(sectionsOf(cx, cz, block));
}

// Light as the chunks hold it, through the map.
inline int lightAt(ChunkTestMap& map, int type, int x, int y, int z)
{
    QUADRON::ChunkClient& chunk = map.chunk(x >> 4, z >> 4);
    return chunk.getStoredLight(type, QUADRON::packBlockPos(x, y, z));
}

// Darkness first, as the map does before relighting every chunk. The chunks made from
// stored sections get their heights first, as chunks loaded or saved with their column records
// have them: a relight seeds its neighbours by their heights.
inline void relightChunks(ChunkTestMap& map, int x0, int z0, int side)
{
    for (int cx = x0; cx < x0 + side; ++cx)
        for (int cz = z0; cz < z0 + side; ++cz)
        {
            map.chunk(cx, cz).rebuildHeightMap();
            map.chunk(cx, cz).clearLight();
        }
    for (int cx = x0; cx < x0 + side; ++cx)
        for (int cz = z0; cz < z0 + side; ++cz)
            map.chunk(cx, cz).recalculateLight();
}

inline void setBlock(ChunkTestMap& map, int x, int y, int z, std::uint32_t id)
{
    map.chunk(x >> 4, z >> 4).setBlockId(QUADRON::packBlockPos(x, y, z), id);
}
}

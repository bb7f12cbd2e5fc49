#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class BlockLightTable;
class ChunkClient;
class SectionDirtyMarks;

// What a client chunk and the light calculation need of the map that owns the chunk.
class ChunkClientMap
{
public:
    // Registry numbers of a chunk's arrays: light type * 16 + section, then the column record.
    static constexpr int kColumnArray = 64;
    static constexpr int kArrays = 65;

    virtual ~ChunkClientMap() = default;

    // Any thread: the chunk made the array its own (an empty pointer: every cell has the default).
    virtual void registerArray(const ChunkPos& pos, int index, std::shared_ptr<const void> array) = 0;
    // Any thread: true with the registered pointer (possibly empty) when the chunk registered
    // that array since the registry was last emptied.
    virtual bool findRegisteredArray(const ChunkPos& pos, int index, std::shared_ptr<const void>& array) = 0;
    // The chunk at the position, created when missing.
    virtual ChunkClient* getClientChunk(const ChunkPos& pos) = 0;

    virtual bool isMaxLightMode() const = 0;
    // 0..1: how much of the sky light a map with stored light shows.
    virtual float getSkyLightScale() const { return 1.0f; }
    virtual std::int32_t getMinSkyOpacity() const = 0;
    virtual std::int32_t getMinBlockOpacity() const = 0;
    virtual const BlockLightTable& getBlockLights() const = 0;
    virtual SectionDirtyMarks& getDirtyMarks() = 0;
};
}

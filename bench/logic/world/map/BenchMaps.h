#pragma once

#include "logic/world/MapInstance.h"

#include <memory>

namespace Bench
{
// A chunk that takes every blob and tells nobody of its changes.
class QuietChunk : public QUADRON::Chunk
{
public:
    using Chunk::Chunk;
    bool loadSections(const QUADRON::ChunkSectionData&) override { return true; }
    void onBlockChanged(QUADRON::PackedBlockPos, std::int32_t, std::int32_t) override {}
    void onBlockChangedQuietly(QUADRON::PackedBlockPos) override {}
};

// Map 1, whose chunks start empty.
class QuietMap : public QUADRON::MapInstance
{
public:
    explicit QuietMap(QUADRON::World* world = nullptr) : MapInstance(1, world) {}
    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        return std::make_unique<QuietChunk>(pos, QUADRON::ChunkSectionData{});
    }
};
}

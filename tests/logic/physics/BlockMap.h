#pragma once

#include "logic/world/MapInstance.h"

#include <memory>
#include <set>

namespace PhysicsTest
{
// A chunk that keeps its blocks and nothing else.
class BlockChunk : public QUADRON::Chunk
{
public:
    using Chunk::Chunk;
    bool loadSections(const QUADRON::ChunkSectionData&) override { return true; }
    void onBlockChanged(QUADRON::PackedBlockPos, std::int32_t, std::int32_t) override {}
    void onBlockChangedQuietly(QUADRON::PackedBlockPos) override {}
};

// A map whose chunks start empty and keep the blocks set in them.
class BlockMap : public QUADRON::MapInstance
{
public:
    using MapInstance::MapInstance;
    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        return std::make_unique<BlockChunk>(pos, QUADRON::ChunkSectionData{});
    }
    std::unique_ptr<QUADRON::Chunk> createEmptyChunk(const QUADRON::ChunkPos& pos) override { return createChunk(pos); }
};

// A block map whose storage lacks the chunks listed, counting how often it is asked for them.
class PartlyStoredBlockMap : public BlockMap
{
public:
    using BlockMap::BlockMap;
    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        if (lacking.count(pos.key()) == 0)
            return BlockMap::createChunk(pos);
        ++asksOfLacking;
        return nullptr;
    }

    std::set<QUADRON::ChunkKey> lacking;
    int asksOfLacking = 0;
};
}

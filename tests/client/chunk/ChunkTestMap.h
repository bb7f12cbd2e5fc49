#pragma once

#include "client/chunk/BlockLightTable.h"
#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "client/chunk/SectionDirtyMarks.h"
#include "logic/world/MapInstance.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace ChunkClientTest
{
// A map of client chunks without a world or storage: every chunk starts empty (or from the
// record the test gave for its position), with the block light table and registry of its own.
class ChunkTestMap : public QUADRON::MapInstance, public QUADRON::ChunkClientMap
{
public:
    ChunkTestMap()
        : MapInstance(1, nullptr, nullptr, true, 16)
    {
    }

    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        const auto found = records.find({pos.x, pos.z});
        return std::make_unique<QUADRON::ChunkClient>(pos, found != records.end() ? found->second
                                                                                : QUADRON::RawChunkClient());
    }
    std::unique_ptr<QUADRON::Chunk> createEmptyChunk(const QUADRON::ChunkPos& pos) override
    {
        return std::make_unique<QUADRON::ChunkClient>(pos, QUADRON::RawChunkClient());
    }

    void registerArray(const QUADRON::ChunkPos& pos, int index, std::shared_ptr<const void> array) override
    {
        std::lock_guard lock(m_lock);
        registry[{pos.x, pos.z, index}] = std::move(array);
    }
    bool findRegisteredArray(const QUADRON::ChunkPos& pos, int index, std::shared_ptr<const void>& array) override
    {
        std::lock_guard lock(m_lock);
        const auto found = registry.find({pos.x, pos.z, index});
        if (found == registry.end())
            return false;
        array = found->second;
        return true;
    }
    QUADRON::ChunkClient* getClientChunk(const QUADRON::ChunkPos& pos) override
    {
        return static_cast<QUADRON::ChunkClient*>(getChunk(pos));
    }
    bool isMaxLightMode() const override { return maxLightMode; }
    std::int32_t getMinSkyOpacity() const override { return minSkyOpacity; }
    std::int32_t getMinBlockOpacity() const override { return minBlockOpacity; }
    const QUADRON::BlockLightTable& getBlockLights() const override { return blocks; }
    QUADRON::SectionDirtyRecorder& getDirtyMarks() override { return marks; }

    QUADRON::ChunkClient& chunk(int x, int z) { return *getClientChunk({x, z}); }

    // The registry emptied, as a save does, and every chunk told.
    void emptyRegistry(std::initializer_list<QUADRON::ChunkPos> chunks)
    {
        registry.clear();
        for (const QUADRON::ChunkPos& pos : chunks)
            getClientChunk(pos)->clearRegistration();
    }

    QUADRON::BlockLightTable blocks;
    QUADRON::SectionDirtyRecorder marks;
    std::map<std::tuple<int, int, int>, std::shared_ptr<const void>> registry;
    std::map<std::pair<int, int>, QUADRON::RawChunkClient> records;
    bool maxLightMode = false;
    std::int32_t minSkyOpacity = 1;
    std::int32_t minBlockOpacity = 1;

private:
    std::mutex m_lock;
};

// Block ids of the tests.
enum TestBlock : std::uint32_t
{
    Air = 0,
    Stone = 1,   // opaque cube, takes all light
    Glass = 2,   // lets every light pass
    Lamp = 3,    // emits R 14, lets light pass
    Leaves = 4,  // takes 2 of every light, not a full cube
    Lamp2 = 5,   // emits R 10
    Shade = 6,   // takes 1 of sky light only: sky-opaque, yet light passes
};

inline void configureTestBlocks(QUADRON::BlockLightTable& blocks)
{
    QUADRON::BlockLightProperties stone;
    for (auto& o : stone.opacity)
        o = 15;
    stone.opaqueFullCube = true;
    stone.emitLightInMaxLightMode = false;
    blocks.set(Stone, stone);
    blocks.set(Glass, QUADRON::BlockLightProperties());
    QUADRON::BlockLightProperties lamp;
    lamp.emitted[QUADRON::ChunkClient::LightR] = 14;
    blocks.set(Lamp, lamp);
    QUADRON::BlockLightProperties leaves;
    for (auto& o : leaves.opacity)
        o = 2;
    blocks.set(Leaves, leaves);
    QUADRON::BlockLightProperties lamp2;
    lamp2.emitted[QUADRON::ChunkClient::LightR] = 10;
    blocks.set(Lamp2, lamp2);
    QUADRON::BlockLightProperties shade;
    shade.opacity[QUADRON::ChunkClient::SkyLight] = 1;
    blocks.set(Shade, shade);
}
}

#pragma once

#include "logic/chunkloader/AsyncChunkLoader.h"
#include "tests/logic/world/map/MapTestSupport.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace LoaderTest
{
// A map that counts, from any thread, how often each position was made.
class CountingMap : public MapTest::TestMap
{
public:
    using TestMap::TestMap;
    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        {
            std::lock_guard guard(m_countLock);
            ++m_counts[{pos.x, pos.z}];
        }
        return TestMap::createChunk(pos);
    }
    std::map<std::pair<std::int32_t, std::int32_t>, int> counts()
    {
        std::lock_guard guard(m_countLock);
        return m_counts;
    }

private:
    std::mutex m_countLock;
    std::map<std::pair<std::int32_t, std::int32_t>, int> m_counts;
};

// Ticks the loader until the map's window holds count chunks; only hung workers take a minute.
inline bool tickUntilWindowHolds(QUADRON::AsyncChunkLoader& loader, QUADRON::MapInstance& map, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        loader.tick();
        std::lock_guard guard(map.getChunkLock());
        if (map.getChunkCache().occupiedSlotCount() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
}

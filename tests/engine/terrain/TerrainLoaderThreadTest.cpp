#include "tests/engine/terrain/TerrainLodFixture.h"

#include "engine/math/Frustum.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace ZEPH
{
namespace
{
// The view the loader thread reads, moved by the test as a camera would be; it counts the
// loader's checks, one reading each.
struct MovingView
{
    std::mutex mutex;
    Vector3 position{0.0f, 0.0f, 0.0f};
    std::atomic<int> readings{0};

    void set(const Vector3& value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        position = value;
    }
    Vector3 get()
    {
        ++readings;
        std::lock_guard<std::mutex> lock(mutex);
        return position;
    }
};

// A bound on a wait for the loader that only a hung thread reaches.
constexpr std::chrono::seconds HungAfter{60};
}

// The main thread takes geometry and tests boxes every frame while the loader rebuilds.
TEST(TerrainLoaderThread, HandsGeometryOverWhileTheMainThreadDraws)
{
    // Before the terrain, whose loader thread reads it until the terrain goes.
    MovingView view;
    TerrainLodFixture f(4, 4, 32);
    f.terrain.setViewSource([&view] { return view.get(); });
    f.terrain.startLoaderThread();
    ASSERT_TRUE(f.terrain.isLoaderThreadRunning());
    Frustum frustum;
    std::uint32_t taken = 0;
    // Eighty frames at least, and on until the first pass and several moves have reached the
    // main thread, however long the loader takes for them.
    const auto hung = std::chrono::steady_clock::now() + HungAfter;
    for (int frame = 0; (frame < 80 || taken <= 16) && std::chrono::steady_clock::now() < hung; ++frame)
    {
        view.set(Vector3(float(frame % 8) * 20.0f, 0.0f, 64.0f));
        for (TerrainBatch* batch : f.terrain.getBatches())
        {
            taken += batch->takeGeometry() ? 1 : 0;
            (void)batch->getBoundingBox().isVisible(frustum);
            const std::uint16_t* indices = batch->getIndices();
            for (std::uint32_t k = 0; k < batch->getIndexCount(); ++k)
                ASSERT_LT(indices[k], batch->getVertexCount());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    f.terrain.stopLoaderThread();
    EXPECT_FALSE(f.terrain.isLoaderThreadRunning());
    EXPECT_GT(taken, 16u);
    for (TerrainBatch* batch : f.terrain.getBatches())
    {
        batch->takeGeometry();
        EXPECT_TRUE(batch->getBoundingBox().isValid);
        EXPECT_GT(batch->getVertexCount(), 0u);
    }
}

TEST(TerrainLoaderThread, StopsWithinOneCheck)
{
    MovingView view;
    TerrainLodFixture f(2, 2, 32);
    f.terrain.setViewSource([&view] { return view.get(); });
    f.terrain.startLoaderThread();
    // A second start stops the first thread before it replaces it.
    f.terrain.startLoaderThread();
    ASSERT_TRUE(f.terrain.isLoaderThreadRunning());
    // The second thread is in its checks.
    const int started = view.readings.load();
    const auto hung = std::chrono::steady_clock::now() + HungAfter;
    while (view.readings.load() < started + 2 && std::chrono::steady_clock::now() < hung)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(view.readings.load(), started + 2);
    const int beforeStop = view.readings.load();
    f.terrain.stopLoaderThread();
    EXPECT_LE(view.readings.load(), beforeStop + 1) << "the check under way, and no other";
    EXPECT_FALSE(f.terrain.isLoaderThreadRunning());
    // Stopping again, and unloading with no thread, are quiet.
    f.terrain.stopLoaderThread();
}
}

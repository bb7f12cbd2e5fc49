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
// The view the loader thread reads, moved by the test as a camera would be.
struct MovingView
{
    std::mutex mutex;
    Vector3 position{0.0f, 0.0f, 0.0f};

    void set(const Vector3& value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        position = value;
    }
    Vector3 get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return position;
    }
};
}

// The main thread takes geometry and tests boxes every frame while the loader rebuilds.
TEST(TerrainLoaderThread, HandsGeometryOverWhileTheMainThreadDraws)
{
    TerrainLodFixture f(4, 4, 32);
    MovingView view;
    f.terrain.setViewSource([&view] { return view.get(); });
    f.terrain.startLoaderThread();
    ASSERT_TRUE(f.terrain.isLoaderThreadRunning());
    Frustum frustum;
    std::uint32_t taken = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame)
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
    // The first pass and several moves reached the main thread.
    EXPECT_GT(taken, 16u);
    for (TerrainBatch* batch : f.terrain.getBatches())
    {
        batch->takeGeometry();
        EXPECT_TRUE(batch->getBoundingBox().isValid);
        EXPECT_GT(batch->getVertexCount(), 0u);
    }
}

TEST(TerrainLoaderThread, StopsWithinOneCheckAndOneSleep)
{
    TerrainLodFixture f(2, 2, 32);
    f.terrain.startLoaderThread();
    // A second start stops the first thread before it replaces it.
    f.terrain.startLoaderThread();
    ASSERT_TRUE(f.terrain.isLoaderThreadRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = std::chrono::steady_clock::now();
    f.terrain.stopLoaderThread();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(waited, std::chrono::milliseconds(30 + 200));
    EXPECT_FALSE(f.terrain.isLoaderThreadRunning());
    // Stopping again, and unloading with no thread, are quiet.
    f.terrain.stopLoaderThread();
}
}

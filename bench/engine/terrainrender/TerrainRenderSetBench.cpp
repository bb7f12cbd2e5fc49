// The terrain's pass over 64 visible batches whose geometry is already taken, against a loop
// that tests the same boxes against the same frustum and queues the same renderables; target
// at most 1.2. On a Mesa surfaceless context, so that the renderables hold real buffers.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraFrustum.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrainrender/TerrainRenderSet.h"
#include "engine/terrainrender/TerrainRenderable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr std::int32_t kSide = 8;
constexpr std::int32_t kBatchSize = 16;

// An 8 x 8 flat terrain at full detail, every batch's geometry taken.
std::unique_ptr<Terrain> flatTerrain()
{
    auto terrain = std::make_unique<Terrain>(nullptr, kSide, kSide, 1.0f, kBatchSize, 0.0f);
    std::vector<std::uint16_t> samples(terrain->getSampleCount(), 0);
    MemoryDataStream stream(samples.data(), samples.size() * 2, false, true);
    terrain->importData(stream);
    terrain->setEditingMode(true);
    terrain->runFirstPass();
    terrain->checkView(Vector3(0.0f, 0.0f, 0.0f));
    for (TerrainBatch* batch : terrain->getBatches())
        batch->takeGeometry();
    return terrain;
}

// A game's scene manager with the media tree's queues, made once: the terrain's materials take
// their scene parameters from it and its renderables go into its terrain queues.
SceneManager* gameScene()
{
    static SceneManager* scene = [] {
        SceneManager* made = Singleton<SceneManager>::create();
        made->initRenderQueueGroup();
        return made;
    }();
    return scene;
}

// How many renderables the terrain's queues held.
std::size_t emptyQueues(const TerrainRenderSet& set)
{
    std::size_t queued = 0;
    for (std::int32_t distanceClass = 0; distanceClass < TerrainRenderSet::ClassCount; ++distanceClass)
        if (RenderQueue* queue = set.getQueue(distanceClass))
        {
            queued += queue->getRenderables().size();
            queue->clearRenderables();
        }
    return queued;
}

void QueueForRenderVersusCullAndQueueLoop(benchmark::State& state)
{
    // The terrain's programs and default textures come from the media tree, as in a game.
    static Bench::MediaResources media(PELORIN_MEDIA_ROOT, "terrainrender-bench");
    if (Bench::headlessRenderer() == nullptr || !media.loadEnginePrograms())
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform) or no engine programs");
        return;
    }
    gameScene();
    std::unique_ptr<Terrain> terrain = flatTerrain();
    Camera& camera = *Camera::getActiveCamera();
    const float middle = float(kSide * kBatchSize) / 2.0f;
    camera.setPosition(Vector3(middle, 400.0f, middle));
    camera.setDirection(Vector3(0.0f, -1.0f, 0.0f));
    camera.setUp(Vector3(0.0f, 0.0f, -1.0f));
    camera.setFarClip(1000.0f);
    camera.update();
    TerrainRenderSet set;
    // Seven passes load the textures (ten batches a pass) and build the renderables; the timed
    // ones reuse them.
    for (int i = 0; i < 7; ++i)
        set.queueForRender(*terrain, camera);
    std::int64_t visible = 0;
    Bench::timeSideBySide(
        state, 64, [&](int) { set.queueForRender(*terrain, camera); },
        [&](int)
        {
            const Matrix4 viewProjection = camera.getViewProjectionMatrix();
            benchmark::DoNotOptimize(viewProjection);
            const Frustum frustum = frustumOf(camera);
            for (const TerrainBatch* batch : terrain->getBatches())
                visible += batch->getBoundingBox().isVisible(frustum) ? 1 : 0;
            for (TerrainRenderable* renderable : set.getRenderables())
                renderable->addToRenderQueue();
            benchmark::ClobberMemory();
        },
        // As a drawn frame empties its queues; none may keep a renderable of this run either.
        [&] { emptyQueues(set); });
    benchmark::DoNotOptimize(visible);
    state.counters["renderables"] = double(set.getRenderables().size());
    // What one pass put in the scene's queues: without them it would be nothing.
    set.queueForRender(*terrain, camera);
    state.counters["queued"] = double(emptyQueues(set));
}
BENCHMARK(QueueForRenderVersusCullAndQueueLoop)->Unit(benchmark::kMicrosecond);
}

// A frame of 2,000 unchanged part models on one mesh, with "enableLazyUpdate" on (the lazy
// path: one comparison, then the entity queued as it stands) against the same frame with it off
// (every model's full update), both drawn into the actor manager's part queues on a Mesa
// surfaceless context with the media's programs and materials, so that the entities hold real
// renderables and materials and the full update pays what it pays in a game. Target: the lazy
// frame at most 0.3 times the full one, and at most 1 ms on one core.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/RatioReporter.h"
#include "client/objectrender/PartModel.h"
#include "engine/actor/ActorManager.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

namespace
{
constexpr int Models = 2000;
constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;
constexpr ZEPH::ActorRenderQueue PartQueues[] = {ZEPH::ActorRenderQueue::PartModel,
                                                 ZEPH::ActorRenderQueue::PartModel_AlphaTest,
                                                 ZEPH::ActorRenderQueue::PartModel_Transparent};

// The engine's managers over the media tree and a game folder of one 24-vertex mesh, and the
// models on it, each at a place of its own. One for the process: both sides draw the same models.
struct Parts
{
    bool make()
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        static Bench::MediaResources media(PELORIN_MEDIA_ROOT, "partmodel-bench");
        if (Bench::headlessRenderer() == nullptr || !media.loadEnginePrograms())
            return false;
        ZEPH::MeshRecord record;
        record.vertexCount = 24;
        record.texture = "blank.png";
        std::ofstream(media.gameFolder() + "/part.mesh", std::ios::binary) << ZEPH::meshStream(2, {record});
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        if (!ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize())
            return false;
        ZEPH::ActorManager* actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(root->getRenderSettings());
        actors->initActorMaterials();
        actors->initRenderQueues();
        for (const ZEPH::ActorRenderQueue queue : PartQueues)
            queues.push_back(actors->getRenderQueue(queue));
        for (int i = 0; i < Models; ++i)
        {
            models.push_back(std::make_unique<QUADRON::PartModel>("part.mesh", 1, i, 1.0f, 0.0f));
            ZEPH::Matrix4 world;
            world.setTranslation(ZEPH::Vector3(float(i % 50), 0.0f, float(i / 50)));
            worlds.push_back(world);
        }
        if (models.back()->getEntity() == nullptr || models.back()->getEntity()->getRenderables().empty() ||
            queues[0] == nullptr || !frame())
            return false;
        clearQueues();
        return true;
    }

    ~Parts()
    {
        models.clear();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Material::clearCurrent();
        if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
            scene->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
    }

    // Every model queued.
    bool frame()
    {
        bool drawn = true;
        for (std::size_t i = 0; i < models.size(); ++i)
            drawn &= models[i]->render(OpaqueWhite, worlds[i], nullptr, false, false, true);
        queued = queues[0]->getRenderables().size();
        return drawn;
    }

    // The queues emptied as the scene's pass leaves them, outside the models' frame.
    void clearQueues()
    {
        for (ZEPH::RenderQueue* queue : queues)
            if (queue != nullptr)
                queue->clearRenderables();
    }

    ZEPH::Root* root = nullptr;
    std::vector<ZEPH::RenderQueue*> queues;
    std::vector<std::unique_ptr<QUADRON::PartModel>> models;
    std::vector<ZEPH::Matrix4> worlds;
    std::size_t queued = 0;
};

Parts* parts()
{
    static Parts* made = [] {
        auto* set = new Parts;
        return set->make() ? set : nullptr;
    }();
    return made;
}

void runFrames(benchmark::State& state, bool lazy)
{
    Parts* set = parts();
    if (set == nullptr)
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform) or no engine programs");
    set->root->getRenderSettings().world().enableLazyUpdate = lazy;
    set->frame();
    set->clearQueues();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(set->frame());
        state.PauseTiming();
        set->clearQueues();
        state.ResumeTiming();
    }
    state.counters["queued"] = double(set->queued);
}

void frameLazy(benchmark::State& state) { runFrames(state, true); }
void frameFull(benchmark::State& state) { runFrames(state, false); }
}

BENCHMARK(frameFull)->Name("PartModelFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameLazy)->Name("PartModelFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of a frame of 2,000 unchanged part models with \"enableLazyUpdate\" on / the "
                                  "same frame with it off (at most 0.3; the lazy frame at most 1 ms)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}

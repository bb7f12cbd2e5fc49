// The per-frame gather and queueing of 2,000 visible placements of one mesh by its merged model
// entity (marking, concatenating the index lists, the index buffer of each group, queueing the
// draw slots) against the same placements as one model entity each (the per-frame update and
// queueing a static mesh object does), in the same iteration, with the dispatch's GL calls
// switched off so that the engine's side is measured. Emptying the queue is outside both
// timings. Target: at most 0.2. And the merged entity's frame against what a program would
// write instead of the engine's merging: marking the visible placements in a byte array and
// concatenating their index lists, offset to each placement's vertices, into one std::vector.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/ShellQuoted.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/enginescene/MergeModelEntity.h"
#include "engine/enginescene/Scene.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/image/ImageCodec.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr int kPlacements = 2000;

constexpr std::uint32_t kCubeVertices = 24;

std::vector<std::uint16_t> cubeSizedIndices()
{
    std::vector<std::uint16_t> indices;
    for (std::uint16_t i = 0; i < 36; ++i)
        indices.push_back(std::uint16_t((i * 7) % kCubeVertices));
    return indices;
}

// 24 vertices and 12 triangles, a cube's counts.
std::string cubeSizedMesh()
{
    MeshRecord record;
    record.vertexCount = kCubeVertices;
    record.indices = cubeSizedIndices();
    return meshStream(2, {record});
}

// The plain merge: every placement's index list offset to its vertices once, then each frame
// the visible placements marked and their lists copied one after another.
struct PlainMerge
{
    static constexpr std::size_t CubeIndices = 36;
    std::vector<std::uint32_t> placed = [] {
        const std::vector<std::uint16_t> cube = cubeSizedIndices();
        std::vector<std::uint32_t> out;
        for (int id = 0; id < kPlacements; ++id)
            for (std::uint16_t index : cube)
                out.push_back(std::uint32_t(id) * kCubeVertices + index);
        return out;
    }();
    std::vector<std::uint8_t> visible = std::vector<std::uint8_t>(kPlacements);
    std::vector<std::uint32_t> indices = std::vector<std::uint32_t>(placed.size());
    std::size_t count = 0;

    void frame()
    {
        std::fill(visible.begin(), visible.end(), std::uint8_t(0));
        for (int id = 0; id < kPlacements; ++id)
            visible[std::size_t(id)] = 1;
        std::uint32_t* out = indices.data();
        for (int id = 0; id < kPlacements; ++id)
            if (visible[std::size_t(id)] != 0)
            {
                std::memcpy(out, placed.data() + std::size_t(id) * CubeIndices, CubeIndices * 4);
                out += CubeIndices;
            }
        count = std::size_t(out - indices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
};

class GLCallsSwitchedOff
{
public:
    GLCallsSwitchedOff() { GLES2Dispatch::setGLOff(true); }
    ~GLCallsSwitchedOff() { GLES2Dispatch::setGLOff(false); }
    GLCallsSwitchedOff(const GLCallsSwitchedOff&) = delete;
    GLCallsSwitchedOff& operator=(const GLCallsSwitchedOff&) = delete;
};

struct MergedBench
{
    std::unique_ptr<Bench::EngineShaderFolder> shaders;
    SceneManager* manager = nullptr;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<MergeModelEntity> merged;
    Mesh* mesh = nullptr;
    std::vector<SceneNode*> nodes;
    std::vector<std::unique_ptr<ModelEntity>> alone;

    bool make()
    {
        if (Bench::headlessRenderer() == nullptr)
            return false;
        Singleton<Root>::create();
        shaders = std::make_unique<Bench::EngineShaderFolder>(PELORIN_ENGINE_SHADERS, "bench-merged-entity");
        const std::filesystem::path& folder = shaders->folder();
        std::filesystem::create_directories(folder / "mesh");
        std::ofstream(folder / "mesh" / "cube.mesh", std::ios::binary) << cubeSizedMesh();
        // The texture the mesh names, in the game's folder with the codecs a game registers.
        ImageCodec::registerCodecs();
        if (std::system(("convert -size 4x4 xc:white " + Bench::shellQuoted((folder / "t.png").string())).c_str()) != 0)
            return false;
        std::filesystem::copy_file(PELORIN_RENDER_QUEUES, folder / "RenderQueueDefine.json",
                                   std::filesystem::copy_options::overwrite_existing);
        Singleton<MeshManager>::create();
        manager = Singleton<SceneManager>::create();
        if (!manager->initialize())
            return false;
        ActorManager* actors = Singleton<ActorManager>::create();
        ActorManager::connectRenderSettings(Root::Instance()->getRenderSettings());
        actors->initActorMaterials();
        actors->initRenderQueues();
        scene = std::make_unique<Scene>("", "bench", 0.0f);

        GameObjectData data;
        merged = std::make_unique<MergeModelEntity>("cube.mesh", data, scene.get());
        Matrix4 world = Matrix4::IDENTITY;
        mesh = MeshManager::Instance()->createMesh("mesh/cube.mesh", false, false, false);
        if (mesh == nullptr || !mesh->prepare() || !mesh->load())
            return false;
        StaticMaterialKey key;
        key.name = mesh->getMtlName();
        for (int i = 0; i < kPlacements; ++i)
        {
            world.m[12] = float(i % 50) * 3.0f;
            world.m[14] = float(i / 50) * 3.0f;
            merged->addModel(world, data);
            SceneNode* node = manager->getRootSceneNode()->createChild();
            node->setLocalPosition(Vector3(world.m[12], 0.0f, world.m[14]));
            nodes.push_back(node);
            auto entity = std::make_unique<ModelEntity>(node);
            entity->setMeshes(mesh, nullptr, nullptr);
            entity->setMaterial(actors->getStaticMaterial(key));
            entity->createRenderable(false, false, 0, -1);
            alone.push_back(std::move(entity));
        }
        merged->requestPrepare();
        return merged->getState() == MergeModelEntity::Prepared;
    }

    ~MergedBench()
    {
        alone.clear();
        merged.reset();
        scene.reset();
        if (mesh != nullptr)
            MeshManager::Instance()->releaseResource(mesh, true);
        if (manager != nullptr)
        {
            for (SceneNode* node : nodes)
                manager->getRootSceneNode()->destroyChild(node);
            Singleton<ActorManager>::destroy();
            Material::clearCurrent();
            manager->shutdown();
            Singleton<SceneManager>::destroy();
            Singleton<CameraManager>::destroy();
        }
        Singleton<MeshManager>::destroy();
        shaders.reset();
        Singleton<Root>::destroy();
        ImageCodec::unregisterCodecs();
    }

    // The made scene's static queue; null, the run skipped with the reason, when it cannot be had.
    RenderQueue* queueOrSkip(benchmark::State& state)
    {
        if (!make())
        {
            state.SkipWithError("no EGL display (Mesa's surfaceless platform), or the merged entity did not prepare");
            return nullptr;
        }
        RenderQueue* queue = manager->getRenderQueue("Scene_Static");
        if (queue == nullptr)
            state.SkipWithError("no Scene_Static queue");
        return queue;
    }

    void drawMerged()
    {
        merged->beginFrame();
        for (int id = 0; id < kPlacements; ++id)
            merged->markVisible(id, 0);
        merged->render();
    }

    void drawAlone(RenderQueue& queue)
    {
        for (const std::unique_ptr<ModelEntity>& entity : alone)
        {
            entity->setBrightness(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
            entity->setTextureLevel(0);
            entity->updateFrame(nullptr, false, false);
            entity->addToRenderQueue(&queue, 0, false, false);
        }
    }
};

// Times the merged entity's frame against reference(bench, queue) in every iteration, the queue
// emptied after each side outside the timings; sets the side-by-side counters and answers how
// many draws the merged entity queued (0 when the run was skipped).
template <typename Reference>
std::size_t timeMergedAgainst(benchmark::State& state, Reference reference)
{
    MergedBench bench;
    RenderQueue* queue = bench.queueOrSkip(state);
    if (queue == nullptr)
        return 0;
    GLCallsSwitchedOff noGL;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    std::size_t mergedQueued = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        bench.drawMerged();
        ours += Clock::now() - start;
        mergedQueued = queue->getRenderables().size();
        queue->clearRenderables();
        const auto second = Clock::now();
        reference(bench, *queue);
        theirs += Clock::now() - second;
        queue->clearRenderables();
    }
    Bench::setSideBySideCounters(state, ours, theirs, 1);
    return mergedQueued;
}

void MergedPlacementsVersusOneEntityEach(benchmark::State& state)
{
    std::size_t aloneQueued = 0;
    const std::size_t mergedQueued = timeMergedAgainst(state, [&aloneQueued](MergedBench& bench, RenderQueue& queue) {
        bench.drawAlone(queue);
        aloneQueued = queue.getRenderables().size();
    });
    if (mergedQueued == 0 || aloneQueued != std::size_t(kPlacements))
        return state.SkipWithError("a side queued nothing");
    state.counters["merged_draws"] = double(mergedQueued);
}

void MergedPlacementsVersusPlainConcatenation(benchmark::State& state)
{
    PlainMerge plain;
    if (timeMergedAgainst(state, [&plain](MergedBench&, RenderQueue&) { plain.frame(); }) == 0)
        return;
    if (plain.count != plain.placed.size())
        return state.SkipWithError("the plain merge gathered the wrong count");
}

BENCHMARK(MergedPlacementsVersusOneEntityEach);
BENCHMARK(MergedPlacementsVersusPlainConcatenation);
}

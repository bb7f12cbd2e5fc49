// 5,000 model entities through their per-frame update and into a render queue, against a glm
// loop computing the same world x view-projection products and appending the same renderables, in
// one run; main prints the time ratio (ours / glm, below 1 means ours is faster). The camera
// moves every frame, between two places further apart than the matrix comparison's tolerance
// at any run length, so every entity multiplies its matrices each frame.
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scene/SceneNode.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

namespace
{
constexpr int ENTITY_COUNT = 5000;

// An entity with one renderable, as a one-sub-mesh mesh builds it, without a renderer.
class BenchEntity : public ZEPH::ModelEntity
{
public:
    using ModelEntity::ModelEntity;
    void addRenderable() { m_renderables.push_back(new ZEPH::Renderable(nullptr)); }
};

struct Scene
{
    ZEPH::Mesh mesh{"bench.csg"};
    std::vector<std::unique_ptr<ZEPH::SceneNode>> nodes;
    std::vector<std::unique_ptr<BenchEntity>> entities;
    // Declared last: destroyed first, while the renderables it holds still live.
    ZEPH::RenderQueue queue{"Scene"};

    Scene()
    {
        mesh.createCSGSubMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, "", {});
        for (int i = 0; i < ENTITY_COUNT; ++i)
        {
            nodes.push_back(std::make_unique<ZEPH::SceneNode>());
            nodes.back()->setLocalPosition({float(i % 100), 0.0f, float(i / 100)});
            nodes.back()->getWorldMatrix();
            entities.push_back(std::make_unique<BenchEntity>(nodes.back().get()));
            entities.back()->setMeshes(&mesh, nullptr, nullptr);
            entities.back()->addRenderable();
        }
    }
    ~Scene() { queue.clearRenderables(); }
};

void ModelEntityFrame_Ours(benchmark::State& state)
{
    Scene scene;
    ZEPH::Matrix4 viewProj = ZEPH::Matrix4::IDENTITY;
    for (auto _ : state)
    {
        viewProj.m[12] = viewProj.m[12] == 0.0f ? 0.5f : 0.0f;
        scene.queue.clearRenderables();
        for (const auto& entity : scene.entities)
        {
            entity->updateFrame(&viewProj, false, false);
            entity->addToRenderQueue(&scene.queue, 0, false, false);
        }
        benchmark::DoNotOptimize(scene.queue.getRenderables().data());
    }
    state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

// The same renderables queued from a packed list, as a caller keeping its matrices in arrays
// would hold them.
void ModelEntityFrame_Glm(benchmark::State& state)
{
    Scene scene;
    std::vector<glm::mat4> worlds;
    std::vector<glm::mat4> products(ENTITY_COUNT);
    std::vector<ZEPH::Renderable*> renderables;
    std::vector<ZEPH::Renderable*> queue;
    for (int i = 0; i < ENTITY_COUNT; ++i)
    {
        worlds.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(float(i % 100), 0.0f, float(i / 100))));
        renderables.push_back(scene.entities[std::size_t(i)]->getRenderables().front());
    }
    glm::mat4 viewProj(1.0f);
    for (auto _ : state)
    {
        viewProj[3][0] = viewProj[3][0] == 0.0f ? 0.5f : 0.0f;
        queue.clear();
        for (int i = 0; i < ENTITY_COUNT; ++i)
        {
            products[std::size_t(i)] = viewProj * worlds[std::size_t(i)];
            queue.push_back(renderables[std::size_t(i)]);
        }
        benchmark::DoNotOptimize(queue.data());
        benchmark::DoNotOptimize(products.data());
    }
    state.SetItemsProcessed(state.iterations() * ENTITY_COUNT);
}

BENCHMARK(ModelEntityFrame_Ours);
BENCHMARK(ModelEntityFrame_Glm);
}

int main(int argc, char** argv)
{
    // Names are "Operation_Ours" and "Operation_Glm".
    Bench::RatioReporter reporter("ours / glm time", "Ours", "Glm", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}

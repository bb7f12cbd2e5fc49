// 5,000 model entities through their per-frame update and into a render queue, against a glm
// scene graph's loop computing the same world x view-projection products from each entity's
// node and appending the same renderables with their sort data, in one run; main prints the
// time ratio (ours / glm, below 1 means ours is faster). The camera moves every frame, between
// two places further apart than the matrix comparison's tolerance at any run length, so every
// entity multiplies its matrices each frame.
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstdint>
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

// The frame as a user's own scene graph would make it with glm: entities and their nodes are
// objects of their own, allocated one after another as the engine's are; each entity takes its
// node's world matrix (rebuilt from the parent's when marked, as the engine's node does), keeps
// its own world x view-projection product and appends its level of detail's renderable to a
// queue with the sort data ours hands every renderable: the depth in the camera's view and the
// viewport-LOD key it gives. Ours writes those into the renderable, a line of its own; the queue
// entry here carries them instead, as a user's queue would. (Ours takes the depth from the scene's
// main camera, which the benchmark has none of, so its depth is 0 without the product here.)
struct GlmNode
{
    glm::mat4 local{1.0f};
    glm::mat4 world{1.0f};
    const GlmNode* parent = nullptr;
    bool dirty = true;

    const glm::mat4& worldMatrix()
    {
        if (dirty)
        {
            world = parent != nullptr ? parent->world * local : local;
            dirty = false;
        }
        return world;
    }
};

struct GlmEntity
{
    GlmNode* node;
    glm::mat4 product{1.0f};
    std::array<ZEPH::Renderable*, 3> lodRenderables{};
    int lodLevel = 0;
};

struct GlmQueueEntry
{
    ZEPH::Renderable* renderable;
    float depth;
    std::int32_t key;
};

void ModelEntityFrame_Glm(benchmark::State& state)
{
    Scene scene;
    std::vector<std::unique_ptr<GlmNode>> nodes;
    std::vector<std::unique_ptr<GlmEntity>> entities;
    for (int i = 0; i < ENTITY_COUNT; ++i)
    {
        nodes.push_back(std::make_unique<GlmNode>());
        nodes.back()->local = glm::translate(glm::mat4(1.0f), glm::vec3(float(i % 100), 0.0f, float(i / 100)));
        nodes.back()->worldMatrix();
        entities.push_back(std::make_unique<GlmEntity>());
        entities.back()->node = nodes.back().get();
        entities.back()->lodRenderables[0] = scene.entities[std::size_t(i)]->getRenderables().front();
    }
    std::vector<GlmQueueEntry> queue;
    glm::mat4 viewProj(1.0f);
    glm::mat4 view(1.0f);
    for (auto _ : state)
    {
        viewProj[3][0] = viewProj[3][0] == 0.0f ? 0.5f : 0.0f;
        view[3][0] = viewProj[3][0];
        queue.clear();
        for (const auto& entity : entities)
        {
            const glm::mat4& world = entity->node->worldMatrix();
            entity->product = viewProj * world;
            const float depth =
                view[0][2] * world[3][0] + view[1][2] * world[3][1] + view[2][2] * world[3][2] + view[3][2];
            queue.push_back({entity->lodRenderables[std::size_t(entity->lodLevel)], depth,
                             depth < ZEPH::SceneManager::ViewportLodFarDepth ? 1 : 0});
        }
        benchmark::DoNotOptimize(queue.data());
        benchmark::ClobberMemory();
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

// 10,000 planes of one material, one of them moved every frame: the manager's frame (its quad
// rewritten, only those vertices uploaded into the kept buffer) against what a user would write
// by hand: a kept vertex array and buffer of every plane, where the moved plane's four vertices
// are rewritten and only they uploaded, both on a Mesa surfaceless context in the same
// iteration. Target: at most 2 (the manager also keeps the pending set and queues a renderable).
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/planeobject/PlaneObject.h"
#include "engine/planeobject/PlaneObjectManager.h"
#include "engine/planeobject/PlaneObjectRenderer.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/QuadIndexBuffer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr int kPlanes = 10000;

RenderQueue* planeSceneQueue()
{
    static RenderQueue* queue = []() -> RenderQueue* {
        if (Bench::headlessRenderer() == nullptr)
            return nullptr;
        SceneManager* scene = Singleton<SceneManager>::create();
        auto* made = new RenderQueue("Scene");
        scene->getRenderQueues().push_back(made);
        return made;
    }();
    return queue;
}

Vector3 planePlace(int i, int frame) { return Vector3(float(i % 100), float(i / 100), float(frame % 7)); }

void MoveOnePlaneVersusRewritingItsQuad(benchmark::State& state)
{
    RenderQueue* queue = planeSceneQueue();
    if (queue == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    Renderer& renderer = *Renderer::current();
    Ref<Material> material(new Material("PlaneBench"));
    std::vector<std::shared_ptr<PlaneObject>> planes;
    PlaneObjectManager manager;
    for (int i = 0; i < kPlanes; ++i)
    {
        planes.push_back(std::make_shared<PlaneObject>());
        planes.back()->setMaterial(material.get());
        planes.back()->setPosition(planePlace(i, 0));
        manager.addPlaneObject(planes.back());
    }
    manager.render();
    queue->clearRenderables();

    int frame = 0;
    const auto ours = [&](int) {
        ++frame;
        planes[std::size_t(frame % kPlanes)]->setPosition(planePlace(frame % kPlanes, frame));
        manager.render();
        queue->clearRenderables();
    };

    // The hand-written side keeps planes of its own, outside the manager, so that neither side
    // rewrites the other's moves.
    std::vector<PlaneObject> ownPlanes(planes.size());
    for (std::size_t i = 0; i < ownPlanes.size(); ++i)
        ownPlanes[i].setPosition(planePlace(int(i), 0));
    static constexpr float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::vector<PlaneObjectVertexFormat> vertices(std::size_t(kPlanes) * 4);
    const auto writeQuad = [&](std::size_t i) {
        const PlaneObject& plane = ownPlanes[i];
        const std::array<Vector3, 4> corners = plane.getCorners();
        const Vector3* order[4] = {&corners[2], &corners[1], &corners[3], &corners[0]};
        const std::uint32_t colour = PlaneObjectRenderer::packColor(plane.getColor());
        for (std::size_t k = 0; k < 4; ++k)
            vertices[i * 4 + k] = {{order[k]->x, order[k]->y, order[k]->z}, {uvs[k][0], uvs[k][1]}, colour};
    };
    for (std::size_t i = 0; i < ownPlanes.size(); ++i)
        writeQuad(i);
    Buffer initial;
    initial.wrap(std::uint32_t(vertices.size() * sizeof(PlaneObjectVertexFormat)), vertices.data());
    std::unique_ptr<GPUBuffer> whole(renderer.createVertexBuffer(6, initial));
    const auto reference = [&](int) {
        ++frame;
        const std::size_t moved = std::size_t(frame % kPlanes);
        ownPlanes[moved].setPosition(planePlace(int(moved), frame));
        writeQuad(moved);
        constexpr std::uint32_t quadBytes = 4 * sizeof(PlaneObjectVertexFormat);
        whole->updateSubData(std::uint32_t(moved) * quadBytes, quadBytes, vertices.data() + moved * 4);
    };

    ours(0);
    reference(0);
    glFinish();
    Bench::timeSideBySide(state, 10, ours, reference, [] { glFinish(); });
    whole.reset();
    for (auto& plane : planes)
        manager.removePlaneObject(plane.get());
}

BENCHMARK(MoveOnePlaneVersusRewritingItsQuad)->Unit(benchmark::kMicrosecond);
}

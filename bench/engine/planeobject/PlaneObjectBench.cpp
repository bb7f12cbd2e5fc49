// 10,000 planes of one material, one of them moved every frame: the manager's frame (its quad
// rewritten, only those vertices uploaded into the kept buffer) against rebuilding the whole
// vertex array from every plane and uploading all of it into one buffer, both on a Mesa
// surfaceless context in the same iteration. Target: at most 0.5.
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

void MovePlanesVersusRebuildingTheArray(benchmark::State& state)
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

    std::vector<PlaneObjectVertexFormat> vertices(std::size_t(kPlanes) * 4);
    Buffer initial;
    initial.wrap(std::uint32_t(vertices.size() * sizeof(PlaneObjectVertexFormat)), vertices.data());
    std::unique_ptr<GPUBuffer> whole(renderer.createVertexBuffer(6, initial));
    const auto reference = [&](int) {
        ++frame;
        planes[std::size_t(frame % kPlanes)]->setPosition(planePlace(frame % kPlanes, frame));
        static constexpr float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < kPlanes; ++i)
        {
            const PlaneObject& plane = *planes[std::size_t(i)];
            const std::array<Vector3, 4> corners = plane.getCorners();
            const Vector3* order[4] = {&corners[2], &corners[1], &corners[3], &corners[0]};
            const std::uint32_t colour = PlaneObjectRenderer::packColor(plane.getColor());
            for (int k = 0; k < 4; ++k)
                vertices[std::size_t(i * 4 + k)] = {{order[k]->x, order[k]->y, order[k]->z}, {uvs[k][0], uvs[k][1]}, colour};
        }
        whole->updateSubData(0, std::uint32_t(vertices.size() * sizeof(PlaneObjectVertexFormat)), vertices.data());
    };

    ours(0);
    reference(0);
    glFinish();
    Bench::timeSideBySide(state, 10, ours, reference, [] { glFinish(); });
    whole.reset();
    for (auto& plane : planes)
        manager.removePlaneObject(plane.get());
}

BENCHMARK(MovePlanesVersusRebuildingTheArray)->Unit(benchmark::kMicrosecond);
}

// The light gizmo's frame of a spot light at 90 ring segments, its cone rebuilt from the light
// every frame, against queuing a drawable whose same vertices and indices were built once: the
// reference copies them into the frame's vertex array (the gizmo drawables upload a new vertex
// buffer each frame either way) and sets the same part matrix, colour and camera values. No GL
// context: the CPU work of a frame. Target: at most 2.
#include "bench/support/GizmoQueueHost.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/gizmo/GizmoLight.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/scene/Camera.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr std::int64_t kLightId = 5;

// One spot light of range 3 and angle 90 at the origin.
class OneSpot : public GizmoLightLink
{
public:
    bool readLight(std::int64_t id, GizmoLightState& out) const override
    {
        if (id != kLightId)
            return false;
        out.type = GizmoLight::Spot;
        out.range = 3.0f;
        out.angle = 90.0f;
        return true;
    }
    bool releaseLightGizmo(GizmoLight&) override { return false; }
};

// The shape written once into plain arrays.
class ArraySink : public GizmoVertexSink
{
public:
    bool lockVertices(std::uint32_t n, float*& out) override
    {
        floats.resize(floats.size() + std::size_t(n) * 6);
        out = floats.data() + floats.size() - std::size_t(n) * 6;
        return true;
    }
    void setIndices(const std::vector<std::uint16_t>& list) override { indices = list; }

    std::vector<float> floats;
    std::vector<std::uint16_t> indices;
};

void SpotGizmoFrameVersusPrebuiltVertices(benchmark::State& state)
{
    Camera& camera = *Camera::getActiveCamera();
    // Close enough for the ring's largest detail.
    camera.setPosition({0.0f, 0.5f, 2.0f});
    camera.setDirection(Vector3(0.0f, -0.5f, -2.0f).normalisedCopy());
    camera.setUp(Vector3::UNIT_Y);
    camera.setFov(1.0471976f);
    camera.setWidth(1280);
    camera.setHeight(720);
    camera.update();
    Bench::GizmoQueueHost host;
    OneSpot light;
    std::unique_ptr<GizmoLight> ours(GizmoLight::create(&light));
    ours->setLightInstanceId(kLightId);
    ours->render(0.0f);
    if (ours->getRingSegments() != 90)
    {
        state.SkipWithError("the ring is not at its largest detail");
        return;
    }
    ArraySink built;
    ours->buildShape(built);
    const auto count = static_cast<std::uint32_t>(built.floats.size() / 6);
    std::unique_ptr<GizmoTransformRenderable> reference(GizmoTransformRenderable::create(0));
    Bench::timeSideBySide(
        state, 100,
        [&](int) {
            host.queue.clear();
            ours->render(0.016f);
            benchmark::DoNotOptimize(host.queue.data());
        },
        [&](int) {
            host.queue.clear();
            GizmoTransformRenderable& renderable = *reference;
            renderable.beginVertices();
            renderable.clearInstanceMatrices();
            renderable.addInstanceMatrix(
                GizmoTransformBase::lookAtMatrix(Vector3::ZERO, Vector3::UNIT_X, Vector3::UNIT_Y));
            renderable.setPartColor(0, GizmoLight::ShapeColour);
            renderable.matProj = camera.getProjectionMatrix();
            renderable.scale = 1.0f;
            renderable.matView = camera.getViewMatrix();
            float* out = nullptr;
            if (renderable.lockVertices(count, out))
                std::memcpy(out, built.floats.data(), built.floats.size() * sizeof(float));
            renderable.setIndices(built.indices);
            renderable.endVertices();
            host.queueGizmoRenderable(&renderable);
            benchmark::DoNotOptimize(host.queue.data());
        },
        [] {});
}
BENCHMARK(SpotGizmoFrameVersusPrebuiltVertices)->Unit(benchmark::kMicrosecond);
}

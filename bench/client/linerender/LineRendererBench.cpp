// Line renderer frames on a Mesa surfaceless context, each beside its reference in the same
// iteration:
// - a 1,000-point curve rebuilt every frame (version -1) against a plain loop that packs the
//   same 3,996 52-byte vertices and uploads them in one buffer. Target: at most 1.3 (the node
//   also transforms the points and uploads its index buffer).
// - a frame of 16 still lines sharing their material (the line renderers' frame tick over the
//   list holding them) against the least any such frame does: each curve's version asked
//   through its interface (only the curve knows whether its points changed, so no frame can
//   skip the call) and one render-queue insertion a line, and the active camera's near plane
//   copied once for the shader (which reads it by address, and the camera may have moved).
//   Target: at most 2.
// - a frame of one still line (the same tick) against a plain still-line frame doing the same
//   steps as a user would write them: the curve's version asked through its interface, the 12
//   matrix elements compared one by one with the last ones, the material set, the screen size
//   divided out and the camera's near plane copied for the shader, and the queue found by its
//   name in the scene's list before the insertion. Target: at most 1.3.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "client/linerender/LineRenderer.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace QUADRON;

constexpr int kPoints = 1000;

class FixedCurve : public ICurveGenerator
{
public:
    explicit FixedCurve(std::int64_t version) : m_nVersion(version)
    {
        for (int i = 0; i < kPoints; ++i)
            m_points.emplace_back(float(i) * 0.01f, std::sin(float(i) * 0.1f), -5.0f);
    }
    std::vector<ZEPH::Vector3> getPoints(int) override { return m_points; }
    std::int64_t getVersion() override { return m_nVersion; }
    const std::vector<ZEPH::Vector3>& points() const { return m_points; }

private:
    std::vector<ZEPH::Vector3> m_points;
    std::int64_t m_nVersion;
};

ZEPH::RenderQueue* sceneQueue()
{
    static ZEPH::RenderQueue* queue = []() -> ZEPH::RenderQueue* {
        if (Bench::headlessRenderer() == nullptr)
            return nullptr;
        ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        auto* made = new ZEPH::RenderQueue("Scene");
        scene->getRenderQueues().push_back(made);
        return made;
    }();
    return queue;
}

// A node drawn with a material of no program, outside any scene (its constructor's line object).
struct BenchLine
{
    explicit BenchLine(std::shared_ptr<FixedCurve> curve,
                       ZEPH::Ref<ZEPH::Material> drawnWith = ZEPH::Ref<ZEPH::Material>(new ZEPH::Material("LineBench")))
        : material(std::move(drawnWith))
    {
        node.setMaterial(material.get());
        node.setCurve(std::move(curve));
    }
    ~BenchLine() { node.markRemoved(); }

    ZEPH::Ref<ZEPH::Material> material;
    LineRenderer node;
};

void RebuildAThousandPointCurveVersusPackingItsVertices(benchmark::State& state)
{
    ZEPH::RenderQueue* queue = sceneQueue();
    if (queue == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    ZEPH::Renderer& renderer = *ZEPH::Renderer::current();
    auto curve = std::make_shared<FixedCurve>(-1);
    BenchLine line(curve);
    const auto ours = [&](int) {
        line.node.updateRender();
        queue->clearRenderables();
    };

    std::vector<LineObjectVertexFormat> vertices(std::size_t(kPoints - 1) * 4);
    const auto reference = [&](int) {
        // The same bytes: u over the whole length, far neighbours mirrored at the two ends.
        const std::vector<ZEPH::Vector3> points = curve->getPoints(10);
        const std::size_t n = points.size();
        float total = 0.0f;
        for (std::size_t i = 0; i + 1 < n; ++i)
            total += (points[i + 1] - points[i]).length();
        float distance = 0.0f;
        for (std::size_t i = 0; i + 1 < n; ++i)
        {
            const ZEPH::Vector3& a = points[i];
            const ZEPH::Vector3& b = points[i + 1];
            const ZEPH::Vector3 before = i > 0 ? points[i - 1] : a * 2.0f - b;
            const ZEPH::Vector3 after = i + 2 < n ? points[i + 2] : b * 2.0f - a;
            const float next = distance + (b - a).length();
            const float u[2] = {distance / total, next / total};
            for (int k = 0; k < 4; ++k)
            {
                const bool start = k < 2;
                const ZEPH::Vector3& at = start ? a : b;
                const ZEPH::Vector3& other = start ? b : a;
                const ZEPH::Vector3& far = start ? before : after;
                const bool second = (k & 1) != 0;
                vertices[i * 4 + std::size_t(k)] = {{at.x, at.y, at.z}, u[start ? 0 : 1], {other.x, other.y, other.z},
                                                    float(start == second), {far.x, far.y, far.z},
                                                    second ? -1.0f : 1.0f, {255, 255, 255, 255}};
            }
            distance = next;
        }
        ZEPH::Buffer bytes;
        bytes.wrap(std::uint32_t(vertices.size() * sizeof(LineObjectVertexFormat)), vertices.data());
        std::unique_ptr<ZEPH::GPUBuffer> buffer(renderer.createVertexBuffer(6, bytes));
        benchmark::DoNotOptimize(buffer.get());
    };

    ours(0);
    reference(0);
    glFinish();
    Bench::timeSideBySide(state, 10, ours, reference, [] { glFinish(); });
}

void AStillLinesFrameVersusItsLeastWork(benchmark::State& state)
{
    ZEPH::RenderQueue* queue = sceneQueue();
    if (queue == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    constexpr int kLines = 16;
    const ZEPH::Ref<ZEPH::Material> material(new ZEPH::Material("LineBench"));
    std::vector<std::shared_ptr<FixedCurve>> fixedCurves;
    std::vector<std::unique_ptr<BenchLine>> lines;
    std::vector<ICurveGenerator*> curves;
    std::vector<ZEPH::Renderable*> renderables;
    for (int i = 0; i < kLines; ++i)
    {
        fixedCurves.push_back(std::make_shared<FixedCurve>(7));
        lines.push_back(std::make_unique<BenchLine>(fixedCurves.back(), material));
        LineRenderer::List::add(&lines.back()->node);
        curves.push_back(fixedCurves.back().get());
    }
    LineRenderer::RenderTick(0.0f);
    queue->clearRenderables();
    for (const auto& line : lines)
        renderables.push_back(&line->node.getLineObject()->getRenderable());
    const std::int64_t lastVersion = curves.front()->getVersion();
    ZEPH::Camera* const* activeCamera = ZEPH::Camera::getActiveCameraSlot();
    ZEPH::Vector4 nearPlane;
    const auto ours = [&](int) {
        LineRenderer::RenderTick(0.0f);
        queue->clearRenderables();
    };
    const auto reference = [&](int) {
        benchmark::DoNotOptimize(curves.data());
        const ZEPH::Plane& plane = (*activeCamera)->getFrustumPlanes()[ZEPH::Camera::NearPlane];
        nearPlane = ZEPH::Vector4(plane.normal.x, plane.normal.y, plane.normal.z, plane.d);
        benchmark::DoNotOptimize(nearPlane);
        for (int i = 0; i < kLines; ++i)
        {
            if (curves[i]->getVersion() != lastVersion)
                std::abort(); // still lines: never rebuilt
            queue->addRenderable(renderables[i]);
        }
        queue->clearRenderables();
    };
    Bench::timeSideBySide(state, 10, ours, reference, [] {});
}

// What a still line's frame keeps between frames when written plainly.
struct PlainStillLine
{
    ICurveGenerator* curve = nullptr;
    ZEPH::Material* material = nullptr;
    ZEPH::Renderable* renderable = nullptr;
    ZEPH::Transform world;
    ZEPH::Transform lastWorld;
    std::int64_t lastVersion = 0;
    bool dirty = false;
    ZEPH::Vector2 screenSize;
    ZEPH::Vector4 nearPlane;
};

void plainStillFrame(PlainStillLine& line)
{
    if (line.curve == nullptr || line.material == nullptr)
        return;
    const std::int64_t version = line.curve->getVersion();
    const float* now = reinterpret_cast<const float*>(&line.world);
    const float* last = reinterpret_cast<const float*>(&line.lastWorld);
    bool moved = false;
    for (std::size_t i = 0; i < sizeof(ZEPH::Transform) / sizeof(float); ++i)
        moved |= now[i] != last[i];
    if (line.dirty || version != line.lastVersion || version == -1 || moved)
        std::abort(); // a still line: never rebuilt
    line.renderable->setMaterial(line.material);
    const ZEPH::Renderer& renderer = *ZEPH::Renderer::current();
    line.screenSize = ZEPH::Vector2(900.0f * static_cast<float>(renderer.getScreenWidth()) /
                                        static_cast<float>(renderer.getScreenHeight()),
                                    900.0f);
    const ZEPH::Plane& plane = ZEPH::Camera::getActiveCamera()->getFrustumPlanes()[ZEPH::Camera::NearPlane];
    line.nearPlane = ZEPH::Vector4(plane.normal.x, plane.normal.y, plane.normal.z, plane.d);
    static const ZEPH::String scene("Scene");
    const ZEPH::String& wanted = line.material->renderQueue == "auto" ? scene : line.material->renderQueue;
    for (ZEPH::RenderQueue* queue : ZEPH::SceneManager::Instance()->getRenderQueues())
        if (queue != nullptr && queue->getName() == wanted)
        {
            queue->addRenderable(line.renderable);
            return;
        }
}

void AStillLinesFrameVersusAPlainStillFrame(benchmark::State& state)
{
    ZEPH::RenderQueue* queue = sceneQueue();
    if (queue == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    auto curve = std::make_shared<FixedCurve>(7);
    BenchLine line(curve);
    LineRenderer::List::add(&line.node);
    LineRenderer::RenderTick(0.0f);
    queue->clearRenderables();
    PlainStillLine plain;
    plain.curve = curve.get();
    plain.material = line.material.get();
    plain.renderable = &line.node.getLineObject()->getRenderable();
    plain.world = line.node.getWorldTransform();
    plain.lastWorld = plain.world;
    plain.lastVersion = curve->getVersion();
    const auto ours = [&](int) {
        LineRenderer::RenderTick(0.0f);
        queue->clearRenderables();
    };
    const auto reference = [&](int) {
        plainStillFrame(plain);
        benchmark::DoNotOptimize(plain.screenSize);
        benchmark::DoNotOptimize(plain.nearPlane);
        queue->clearRenderables();
    };
    Bench::timeSideBySide(state, 100, ours, reference, [] {});
}

BENCHMARK(RebuildAThousandPointCurveVersusPackingItsVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(AStillLinesFrameVersusItsLeastWork)->Unit(benchmark::kNanosecond);
BENCHMARK(AStillLinesFrameVersusAPlainStillFrame)->Unit(benchmark::kNanosecond);
}

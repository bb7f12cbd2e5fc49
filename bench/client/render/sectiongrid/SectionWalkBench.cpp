#include "bench/client/render/block/SectionMeshingScene.h"
#include "bench/client/render/sectiongrid/PlainOcclusionBuffer.h"
#include "bench/support/GameMedia.h"
#include "bench/support/RatioReporter.h"
#include "client/chunk/ChunkClient.h"
#include "client/chunk/SectionFace.h"
#include "client/chunk/SectionVisibilityCalculator.h"
#include "client/render/section/Rasterizer.h"
#include "client/render/sectiongrid/PrepareRenderBlocks.h"
#include "engine/math/Box.h"
#include "engine/math/Frustum.h"
#include "engine/math/Matrix4.h"
#include "engine/tess/TessManager.h"
#include "engine/tessrasterize/TessRasterize.h"
#include "engine/texture/Texture.h"
#include "tests/client/chunk/LightTestTerrain.h"
#include "tests/client/render/sectiongrid/TestSectionHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

// The section walk over a 17 x 17 x 17 grid of built terrain sections (rolling hills of stone
// under dirt and grass, 17 x 17 chunks around the viewer), seen from a little above the ground.
// - Walk/ours: one frame of the walk as the pipeline runs it: the per-frame set-up with the
//   occlusion buffer's reset, the outward walk through the sections' visibility words and the
//   frusta, the sort and the occlusion pass.
// - WalkWithoutOcclusion/ours: the same frame without the occlusion pass, to tell the two
//   costs apart.
// - Walk/reference: what a renderer without our walk runs instead for a walk with occlusion:
//   cave culling (below), then a plain software occlusion pass over the sections it reached,
//   nearest first, in a depth buffer of the walk's size: each section with blocks is tested by
//   its screen box, and a kept one near enough draws the same occluder quads (two triangles
//   each, edge functions over their screen rectangle).
// - WalkWithoutOcclusion/reference: cave culling alone: each section keeps the face-to-face
//   connectivity found when it was built (the same words, read once before the runs), and the
//   walk goes breadth-first from the camera's section out through the faces its entry face
//   sees, never against a direction taken on the way, into the sections whose box meets the
//   frustum, each section once.
// - MainThreadShare/ours: the render world's main-thread share of a frame with every section
//   drawable and nothing to build: prepareFrame, updateGpuBuffers with the submission of the
//   visible sections to the render queues, and the queues' end of frame (target at most 1 ms).
// - MainThreadShare/reference: the submission alone, the same sections straight into the queues.
namespace
{
using namespace BlockTessBench;
using SectionGridBench::PlainOcclusionBuffer;

constexpr int kGrid = 17;

std::uint32_t hills(int x, int y, int z)
{
    const int top = 64 + int(6.0 * std::sin(x * 0.11) + 5.0 * std::cos(z * 0.07) + 3.0 * std::sin((x + z) * 0.05));
    if (y > top)
        return Air;
    return y == top ? Grass : y > top - 3 ? Dirt : Stone;
}

struct WalkScene
{
    WalkScene()
        : scene(hills), calculator(nullptr, scene.map.blocks), rasterizer(128, 96)
    {
        if (!ZEPH::TessManager::Instance())
            ZEPH::Singleton<ZEPH::TessManager>::create();
        s_texture = new ZEPH::Texture("section-walk-bench", 0);
        s_texture->addRef();
        QUADRON::SectionTextureAccess::textureOf = [](const QUADRON::BlockConfigClient&) { return s_texture; };
        ChunkClientTest::storeTerrain(scene.map, -10, -10, 21, hills);
        mapHandle = std::shared_ptr<QUADRON::MapInstance>(&scene.map, [](QUADRON::MapInstance*) {});

        const ZEPH::Vector3 eye{8.0f, 84.0f, 8.0f};
        ZEPH::Matrix4 view;
        view.makeLookAt(eye, {120.0f, 70.0f, 60.0f}, {0.0f, 1.0f, 0.0f});
        ZEPH::Matrix4 projection;
        projection.makePerspectiveFov(1.2f, 128.0f / 96.0f, 0.1f, 400.0f);
        host.viewer = eye;
        host.camera.viewProjection = view * projection;
        host.camera.frustum.setFromViewProjection(host.camera.viewProjection);
        host.calculator = &calculator;

        blocks = std::make_unique<QUADRON::PrepareRenderBlocks>(host, *scene.manager, kGrid);
        blocks->reset(mapHandle);
        blocks->setRasterizer(&rasterizer);
        // Frames until every visible section with blocks is drawable.
        for (int frame = 0; frame < 5000; ++frame)
        {
            blocks->prepareFrame(1.0f);
            blocks->updateGpuBuffers(1.0f);
            blocks->visitSections(1.0f);
            blocks->tessSections();
            if (frame > 2 && allBuilt())
                break;
        }
    }

    bool allBuilt() const
    {
        for (const auto& entry : blocks->getVisibleList())
            if (entry.slot->renderer->getBuildState() != QUADRON::SectionRenderer::StateDrawable)
                return false;
        return true;
    }

    static inline ZEPH::Texture* s_texture = nullptr;
    Bench::GameMedia media{PELORIN_MEDIA_ROOT, "section-walk"};
    Scene scene;
    QUADRON::SectionVisibilityCalculator calculator;
    QUADRON::Rasterizer rasterizer;
    SectionGridTest::TestHost host;
    std::shared_ptr<QUADRON::MapInstance> mapHandle;
    std::unique_ptr<QUADRON::PrepareRenderBlocks> blocks;
};

WalkScene& walkScene()
{
    static WalkScene scene;
    return scene;
}

void walkOurs(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    for (auto _ : state)
    {
        scene.blocks->prepareFrame(1.0f);
        scene.blocks->visitSections(1.0f);
        benchmark::DoNotOptimize(scene.blocks->getVisibleList().data());
    }
    state.counters["visible"] = double(scene.blocks->getVisibleList().size());
    state.counters["occluded"] = double(scene.blocks->getOccludedCount());
    state.counters["built"] = scene.allBuilt() ? 1.0 : 0.0;
    // The occluder quads of the sections near enough to be rasterized.
    double nearQuads = 0;
    for (const auto& slot : scene.blocks->getManager().getSlots())
    {
        const QUADRON::SectionRenderer* r = slot.renderer.get();
        if (r == nullptr || slot.frustumState != QUADRON::SectionRendererManager::FrustumInside)
            continue;
        const auto c = scene.blocks->getManager().getCentre();
        const int dx = r->getSectionX() - c[0], dy = r->getSectionY() - c[1], dz = r->getSectionZ() - c[2];
        if (dx * dx + dy * dy + dz * dz <= 64)
            nearQuads += double(r->getOccluderMesh()->getQuads().size());
    }
    state.counters["nearQuads"] = nearQuads;
}

// The walk alone: the same frame without the occlusion pass.
void walkWithoutOcclusion(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    scene.blocks->setRasterizer(nullptr);
    for (auto _ : state)
    {
        scene.blocks->prepareFrame(1.0f);
        scene.blocks->visitSections(1.0f);
        benchmark::DoNotOptimize(scene.blocks->getVisibleList().data());
    }
    state.counters["visible"] = double(scene.blocks->getVisibleList().size());
    scene.blocks->setRasterizer(&scene.rasterizer);
}

// The connectivity of a slot's section as its build left it: every pair above and below the
// map, none without a chunk.
std::uint32_t connectivityOf(WalkScene& scene, int x, int y, int z)
{
    if (y < 0 || y > QUADRON::PrepareRenderBlocks::TopSection)
        return ~0u;
    auto* chunk = dynamic_cast<QUADRON::ChunkClient*>(scene.scene.map.getChunkCache().getHolder(QUADRON::ChunkPos{x, z}).get());
    if (chunk == nullptr)
        return 0;
    std::uint32_t word = chunk->getVisibilityWord(y);
    if ((word & QUADRON::ChunkClient::kVisibilityStale) != 0)
    {
        bool complete = false;
        word = scene.calculator.computeVisibility(*chunk, y, complete, true);
    }
    return word;
}

// Cave culling: breadth-first from the camera's section out through the faces its entry face
// sees, never against a direction taken on the way, into the sections whose box meets the
// frustum, each section once.
class CaveCulling
{
public:
    explicit CaveCulling(WalkScene& scene)
        : m_grid(scene.blocks->getManager()), m_frustum(scene.host.camera.frustum), m_centre(m_grid.getCentre()),
          m_connectivity(m_grid.getSlots().size()), m_visited(m_grid.getSlots().size())
    {
        const int half = kGrid / 2;
        for (int x = m_centre[0] - half; x <= m_centre[0] + half; ++x)
            for (int y = m_centre[1] - half; y <= m_centre[1] + half; ++y)
                for (int z = m_centre[2] - half; z <= m_centre[2] + half; ++z)
                    if (m_grid.inWindow(x, y, z))
                        m_connectivity[m_grid.slotIndex(x, y, z)] = connectivityOf(scene, x, y, z);
    }

    struct Reached
    {
        QUADRON::SectionRenderer* renderer;
        int distanceSquared;
    };

    const std::vector<Reached>& walk()
    {
        std::fill(m_visited.begin(), m_visited.end(), 0);
        m_reached.clear();
        m_queue.clear();
        m_visited[m_grid.slotIndex(m_centre[0], m_centre[1], m_centre[2])] = 1;
        if (inView(m_centre[0], m_centre[1], m_centre[2]))
            m_queue.push_back({m_centre, -1, 0u});
        for (std::size_t head = 0; head < m_queue.size(); ++head)
        {
            const Step step = m_queue[head];
            const std::array<int, 3>& p = step.at;
            const int dx = p[0] - m_centre[0], dy = p[1] - m_centre[1], dz = p[2] - m_centre[2];
            m_reached.push_back({m_grid.getRenderer(p[0], p[1], p[2]), dx * dx + dy * dy + dz * dz});
            const std::uint32_t word = m_connectivity[m_grid.slotIndex(p[0], p[1], p[2])];
            for (int face = 0; face < 6; ++face)
            {
                if ((step.directions & (1u << QUADRON::oppositeSectionFace(face))) != 0)
                    continue;
                if (step.entryFace >= 0 &&
                    ((word >> QUADRON::SectionVisibilityCalculator::pairBit(step.entryFace, face)) & 1u) == 0)
                    continue;
                const int x = p[0] + QUADRON::kSectionFaceSteps[face][0];
                const int y = p[1] + QUADRON::kSectionFaceSteps[face][1];
                const int z = p[2] + QUADRON::kSectionFaceSteps[face][2];
                if (!m_grid.inWindow(x, y, z))
                    continue;
                std::uint8_t& seen = m_visited[m_grid.slotIndex(x, y, z)];
                if (seen != 0)
                    continue;
                seen = 1;
                if (inView(x, y, z))
                    m_queue.push_back({{x, y, z}, QUADRON::oppositeSectionFace(face), step.directions | (1u << face)});
            }
        }
        return m_reached;
    }

private:
    struct Step
    {
        std::array<int, 3> at;
        int entryFace;
        unsigned directions;
    };

    bool inView(int x, int y, int z) const
    {
        const ZEPH::Vector3 low{float(x * 16), float(y * 16), float(z * 16)};
        return m_frustum.intersectsBox(ZEPH::Box(low, low + ZEPH::Vector3{16.0f, 16.0f, 16.0f}));
    }

    QUADRON::SectionRendererManager& m_grid;
    const ZEPH::Frustum& m_frustum;
    std::array<std::int32_t, 3> m_centre;
    std::vector<std::uint32_t> m_connectivity;
    std::vector<std::uint8_t> m_visited;
    std::vector<Step> m_queue;
    std::vector<Reached> m_reached;
};

void walkReferenceWithoutOcclusion(benchmark::State& state)
{
    CaveCulling culling(walkScene());
    std::size_t reached = 0;
    for (auto _ : state)
    {
        reached = culling.walk().size();
        benchmark::DoNotOptimize(reached);
    }
    state.counters["visible"] = double(reached);
}

// Cave culling, then the plain occlusion pass over what it reached, nearest first: a section
// with blocks is dropped when its box is hidden, and a kept one near enough (the same distance
// and count as the walk's) draws its occluder quads into a buffer of the walk's size.
void walkReference(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    CaveCulling culling(scene);
    PlainOcclusionBuffer buffer(scene.rasterizer.getWidth(), scene.rasterizer.getHeight());
    std::vector<CaveCulling::Reached> sorted;
    std::vector<QUADRON::SectionRenderer*> visible;
    std::size_t occluded = 0;
    for (auto _ : state)
    {
        buffer.reset(scene.host.camera.viewProjection);
        sorted = culling.walk();
        std::sort(sorted.begin(), sorted.end(),
                  [](const CaveCulling::Reached& a, const CaveCulling::Reached& b) { return a.distanceSquared < b.distanceSquared; });
        visible.clear();
        occluded = 0;
        std::uint32_t drawn = 0;
        for (const CaveCulling::Reached& entry : sorted)
        {
            QUADRON::SectionRenderer& renderer = *entry.renderer;
            const ZEPH::Vector3 low{float(renderer.getSectionX() * 16), float(renderer.getSectionY() * 16),
                                    float(renderer.getSectionZ() * 16)};
            if (renderer.hasBlocks() && buffer.boxHidden(low, low + ZEPH::Vector3{16.0f, 16.0f, 16.0f}))
            {
                ++occluded;
                continue;
            }
            visible.push_back(&renderer);
            const ZEPH::TessRasterize* mesh = renderer.getOccluderMesh();
            if (float(entry.distanceSquared) <= QUADRON::PrepareRenderBlocks::OcclusionDistanceSquared &&
                drawn < QUADRON::PrepareRenderBlocks::MaxRasterizedSections && mesh != nullptr && !mesh->getQuads().empty())
            {
                buffer.drawMesh(*mesh, low);
                ++drawn;
            }
        }
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = double(visible.size());
    state.counters["occluded"] = double(occluded);
}
}

// The walk's visible list stays from the set-up: no stage runs between these frames.
void mainThreadShareOurs(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    ZEPH::TessManager& queues = *ZEPH::TessManager::Instance();
    for (auto _ : state)
    {
        scene.blocks->prepareFrame(1.0f);
        scene.blocks->updateGpuBuffers(1.0f);
        queues.clearRenderQueues();
    }
    state.counters["visible"] = double(scene.blocks->getVisibleList().size());
    state.counters["built"] = scene.allBuilt() ? 1.0 : 0.0;
}

void mainThreadShareReference(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    ZEPH::TessManager& queues = *ZEPH::TessManager::Instance();
    const float range = float(scene.blocks->getCurRenderChunkRange() * 16);
    for (auto _ : state)
    {
        for (const auto& entry : scene.blocks->getVisibleList())
            if (entry.slot->renderer->hasBlocks())
                entry.slot->renderer->addToRenderQueue(scene.host.viewer, range);
        queues.clearRenderQueues();
    }
}

BENCHMARK(walkReference)->Name("Walk/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkOurs)->Name("Walk/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkReferenceWithoutOcclusion)->Name("WalkWithoutOcclusion/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkWithoutOcclusion)->Name("WalkWithoutOcclusion/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(mainThreadShareReference)->Name("MainThreadShare/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(mainThreadShareOurs)->Name("MainThreadShare/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of ours / reference (Walk at most 3, and 1.5 ms a frame; MainThreadShare/ours at most 1 ms)", "ours",
                                  "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

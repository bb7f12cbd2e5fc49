// 2,000 members of one shadow slot (24 vertices and 36 indices each, a box) drawn through the
// mesh batch renderer's frame calls, against a plain loop over the same members doing what a
// frame must do for each (read its slot, placement and dirty flag, and list it for the draw). A
// second run hides 10% of the members every other frame and counts the bytes uploaded against
// those of the changed members.
#include "engine/actor/ActorManager.h"
#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int MemberCount = 2000;
constexpr std::uint32_t Stride = 32;
constexpr std::uint32_t Vertices = 24;
constexpr std::uint32_t Indices = 36;
constexpr auto Shadow = static_cast<std::int32_t>(ZEPH::BatchType::Shadow);

// The renderer over the media tree with the engine's programs, and a game's scene manager, made
// once: the shadow slot's material is a clone of the actor manager's, built from them.
Bench::MediaResources& gameMedia()
{
    static Bench::MediaResources media(PELORIN_MEDIA_ROOT, "mesh-batch-bench");
    return media;
}

ZEPH::GLES2Renderer* gameRenderer()
{
    Bench::MediaResources& media = gameMedia();
    static ZEPH::GLES2Renderer* renderer = [&media] {
        ZEPH::GLES2Renderer* made = Bench::headlessRenderer();
        if (made == nullptr || !media.loadEnginePrograms() || !ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize())
            return static_cast<ZEPH::GLES2Renderer*>(nullptr);
        return made;
    }();
    return renderer;
}

class Slot
{
public:
    Slot()
    {
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        // A root makes itself the resource roots; the media tree stays the process's.
        ZEPH::ResourceRootPaths::setCurrent(&gameMedia());
        m_pRoot->getRenderSettings().world().meshPartBatch = true;
        m_pActors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(m_pRoot->getRenderSettings());
        m_pActors->initActorMaterials();
        m_batches.initialize();
        m_batches.initBatchType(ZEPH::BatchType::Shadow);
        ZEPH::TextureSetInfo::VertexLayout layout;
        layout.stride = Stride;
        layout.indexSize = 2;
        layout.elements.push_back({0, 2});
        m_batches.setVertexLayout(ZEPH::BatchType::Shadow, 0, 0, layout);
        const std::vector<std::uint8_t> vertexData(Vertices * Stride, 1);
        std::vector<std::uint16_t> indexData(Indices);
        for (std::uint32_t i = 0; i < Indices; ++i)
            indexData[i] = std::uint16_t(i % Vertices);
        for (int n = 0; n < MemberCount; ++n)
        {
            auto input = std::unique_ptr<ZEPH::RenderInput>(
                ZEPH::Renderer::current()->createRenderInput(ZEPH::RenderInput::VertexElements{{0, 2}}, nullptr));
            input->setCpuData(vertexData.data(), Stride, Vertices, indexData.data(), 2, Indices);
            input->vertexStride = Stride;
            input->vertexCount = Vertices;
            input->indexStride = 2;
            input->indexCount = Indices;
            input->setCurrentBatchKind(3);
            input->staticBatchId = 0;
            m_members.push_back(std::move(input));
        }
    }
    ~Slot()
    {
        m_members.clear();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    // One frame with every member but those whose position modulo 10 is hidden (-1: none).
    void frame(int hidden)
    {
        m_batches.PreRender(Shadow, 32);
        for (int n = 0; n < MemberCount; ++n)
            if (n % 10 != hidden)
                m_batches.addVisibleInput(m_members[std::size_t(n)].get(), Shadow, m_shadowRecord);
        m_batches.Render(Shadow, 32);
    }
    // What a loop handed the members must do to draw them from one slot: read what selects the
    // slot, the placement and the dirty flag, and list the member for the frame's draw.
    std::uint32_t plainLoop()
    {
        m_drawList.clear();
        std::uint32_t sum = 0;
        for (const auto& member : m_members)
        {
            const std::int32_t slot = member->getCurrentBatchKind() < 3 ? (member->batchAlphaTestThreshold > 0.0f)
                                                                        : member->batchLightmapSlot;
            sum += std::uint32_t(slot + member->getBatchId(Shadow)) + (member->isBatchChanged(Shadow) ? 1u : 0u);
            m_drawList.push_back(member.get());
        }
        return sum;
    }
    std::uint64_t uploaded() const { return m_batches.getUploadedBytes(); }
    bool placed() const { return m_members.back()->getBatchId(Shadow) == 0; }

private:
    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::ActorManager* m_pActors = nullptr;
    ZEPH::MeshBatchRenderer m_batches;
    std::vector<std::unique_ptr<ZEPH::RenderInput>> m_members;
    std::vector<ZEPH::RenderInput*> m_drawList;
    // The shadow map's record of every member, made once as its hook makes it.
    const ZEPH::TextureBatchIndex m_shadowRecord{0, ZEPH::String()};
};

void steadyOurs(benchmark::State& state)
{
    if (gameRenderer() == nullptr)
        return state.SkipWithError("no EGL context or no engine programs");
    Slot slot;
    slot.frame(-1);
    if (!slot.placed())
        return state.SkipWithError("not placed");
    const std::uint64_t before = slot.uploaded();
    for (auto _ : state)
        slot.frame(-1);
    state.counters["uploaded"] = double(slot.uploaded() - before);
}

void steadyReference(benchmark::State& state)
{
    if (gameRenderer() == nullptr)
        return state.SkipWithError("no EGL context or no engine programs");
    Slot slot;
    slot.frame(-1);
    for (auto _ : state)
        benchmark::DoNotOptimize(slot.plainLoop());
}

void visibilityChanges(benchmark::State& state)
{
    if (gameRenderer() == nullptr)
        return state.SkipWithError("no EGL context or no engine programs");
    Slot slot;
    slot.frame(-1);
    const std::uint64_t before = slot.uploaded();
    std::int64_t frames = 0;
    for (auto _ : state)
        slot.frame(++frames % 2 == 0 ? -1 : 0);
    const double changed = double(MemberCount / 10) * double(frames);
    state.counters["uploadedPerFrame"] = double(slot.uploaded() - before) / double(frames);
    state.counters["changedBytesPerFrame"] = changed * (Vertices * Stride + Indices * 2) / double(frames);
}
}

BENCHMARK(steadyOurs)->Name("SteadyFrame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(steadyReference)->Name("SteadyFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(visibilityChanges)->Name("TenPercentVisibility/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("mesh batch steady frame / plain member loop time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

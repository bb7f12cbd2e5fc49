// The section upload and the pure-colour merge against the copies and uploads they cannot do
// without, both in the same iteration on a Mesa surfaceless context.
// - endPolygonSplit of a full 2048-quad section with every other quad marked far (block-LOD
//   culling on), filled again through beginPolygon and addQuads, against the same fill, two
//   memcpy of the same runs and two glBufferData calls; target at most 1.2. Both sides upload
//   into the buffers they kept, as an overlay rebuilt each frame does (the chunk renderer's
//   sections come in fresh renderables, which make their buffers).
// - The pure-colour merge of 200 renderables of 256 quads after markDirty, against memcpy of the
//   same bytes and one glBufferData; target at most 1.2. An unchanged queue: at most 5 % of that.
#include "bench/support/HeadlessRenderer.h"
#include "bench/engine/tesspass/WarmSideBySide.h"
#include "engine/memory/EngineMemory.h"
#include "engine/render/GPUBuffer.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/PureColorBlockRenderer.h"
#include "engine/tesspass/TessRenderable.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr std::uint32_t kSectionQuads = 2048;
constexpr std::uint32_t kQuad = TessRenderable::QuadBytes;

struct RawBuffers
{
    GLuint names[2] = {0, 0};
    RawBuffers() { glGenBuffers(2, names); }
    ~RawBuffers() { glDeleteBuffers(2, names); }
    void upload(int index, const void* bytes, std::size_t size) const
    {
        glBindBuffer(GL_ARRAY_BUFFER, names[index]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), bytes, GL_DYNAMIC_DRAW);
    }
};

// The root's switch on for the row and back as it was after: the rows that follow meet it as
// they would alone.
struct BlockLodCullOn
{
    const bool was = TessRootSwitches::enableUseBlockLodCull;
    BlockLodCullOn() { TessRootSwitches::enableUseBlockLodCull = true; }
    ~BlockLodCullOn() { TessRootSwitches::enableUseBlockLodCull = was; }
    BlockLodCullOn(const BlockLodCullOn&) = delete;
    BlockLodCullOn& operator=(const BlockLodCullOn&) = delete;
};

bool haveWorld(benchmark::State& state)
{
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return false;
    }
    return true;
}

void SplitUploadVersusTwoCopiesAndUploads(benchmark::State& state)
{
    if (!haveWorld(state))
        return;
    const BlockLodCullOn cullOn;
    std::vector<std::uint8_t> quads(std::size_t(kSectionQuads) * kQuad, 3);
    for (std::uint32_t i = 0; i < kSectionQuads; ++i)
        quads[std::size_t(i) * kQuad + TessVertexLayout::farCullMarkOffset()] = i % 2;
    TessRenderable section;
    section.setMaxQuads(kSectionQuads);
    std::vector<std::uint8_t> runA(quads.size() / 2), runB(quads.size());
    RawBuffers raw;
    Bench::timeWarmSideBySide(
        state,
        [&](int) {
            section.beginPolygon();
            section.addQuads(kSectionQuads, quads.data(), false);
            section.endPolygonSplit();
            GPUBuffer::flushDelayRelease();
        },
        [&](int) {
            auto* array = static_cast<std::uint8_t*>(engineMalloc(quads.size()));
            std::memset(array, 0, quads.size());
            std::memcpy(array, quads.data(), quads.size());
            std::memcpy(runA.data(), array, runA.size());
            std::memcpy(runB.data(), array, runB.size());
            raw.upload(0, runA.data(), runA.size());
            raw.upload(1, runB.data(), runB.size());
            engineFree(array);
            benchmark::DoNotOptimize(runA.data());
        },
        [] { glFinish(); });
    section.destroy();
    GPUBuffer::flushDelayRelease();
}

struct PureColorWorld
{
    std::vector<std::unique_ptr<PureColorBlockRenderable>> blocks;
    PureColorBlockRenderer pass;
    std::size_t bytes = 0;

    PureColorWorld()
    {
        for (int i = 0; i < 200; ++i)
        {
            auto renderable = std::make_unique<PureColorBlockRenderable>();
            renderable->setMaxQuads(256);
            renderable->beginPolygon();
            std::memset(renderable->getBlocks(), i, 256 * PureColorBlockRenderable::BlockBytes);
            renderable->setCount(256);
            pass.addRenderable(renderable.get());
            bytes += 256 * PureColorBlockRenderable::BlockBytes;
            blocks.push_back(std::move(renderable));
        }
    }
};

template <typename Ours>
void timeAgainstOneCopyAndUpload(benchmark::State& state, PureColorWorld& world, Ours ours)
{
    std::vector<std::uint8_t> merged(world.bytes);
    RawBuffers raw;
    Bench::timeWarmSideBySide(
        state, ours,
        [&](int) {
            std::uint8_t* at = merged.data();
            for (const auto& renderable : world.blocks)
            {
                std::memcpy(at, renderable->getBlocks(), 256 * PureColorBlockRenderable::BlockBytes);
                at += 256 * PureColorBlockRenderable::BlockBytes;
            }
            raw.upload(0, merged.data(), merged.size());
        },
        [] { glFinish(); });
}

void PureColorMergeVersusOneCopyAndUpload(benchmark::State& state)
{
    if (!haveWorld(state))
        return;
    PureColorWorld world;
    world.pass.updateMergedBuffer();
    timeAgainstOneCopyAndUpload(state, world, [&](int) {
        world.pass.markDirty();
        world.pass.updateMergedBuffer();
        GPUBuffer::flushDelayRelease();
    });
}

// Against the same copy and upload: the ratio is the share of a merge that an unchanged frame
// costs (target at most 0.05).
void PureColorUnchangedQueueVersusOneCopyAndUpload(benchmark::State& state)
{
    if (!haveWorld(state))
        return;
    PureColorWorld world;
    world.pass.updateMergedBuffer();
    timeAgainstOneCopyAndUpload(state, world, [&](int) { benchmark::DoNotOptimize(world.pass.updateMergedBuffer()); });
}

BENCHMARK(SplitUploadVersusTwoCopiesAndUploads)->Unit(benchmark::kMicrosecond);
BENCHMARK(PureColorMergeVersusOneCopyAndUpload)->Unit(benchmark::kMicrosecond);
BENCHMARK(PureColorUnchangedQueueVersusOneCopyAndUpload)->Unit(benchmark::kMicrosecond);
}

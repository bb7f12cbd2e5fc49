// A frame of 1,000 dropped items of one block kind through one item block model, each with its
// own matrix, into the object render manager's instanced batches, against what a user would write
// for the same vertices: the quads copied with memcpy into one array allocated once here, then
// each copied vertex given the colour and the item's index in its batch of 60. Target: at most
// 1.5 times the reference, and no batch made after the first frame.
#include "bench/support/RatioReporter.h"
#include "client/block/BlockConfigClient.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PackMassRenderable.h"
#include "client/objectrender/model/ItemBlockModel.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/texture/Texture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t Items = 1000;
constexpr std::uint32_t CubeQuads = 6;

struct Scene
{
    Scene()
    {
        root = ZEPH::Root::create();
        root->getRenderSettings().world().glesVersion = 3;
        ZEPH::Singleton<ZEPH::TessManager>::create();
        manager = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        // Any six quads will do: the model converts them once.
        QUADRON::ItemBlockModel::blockHooks().tessellate = [](const QUADRON::BlockConfigClient&,
                                                              ZEPH::TessRenderable& into) {
            std::vector<std::uint8_t> quads(CubeQuads * ZEPH::TessRenderable::QuadBytes);
            for (std::size_t at = 0; at < quads.size(); at += 2)
                quads[at] = std::uint8_t(at * 7);
            into.addQuads(CubeQuads, quads.data(), false);
        };
        block.id = 1;
        block.blockTexture = &atlas;
        model = std::make_unique<QUADRON::ItemBlockModel>(block);
        for (std::int32_t item = 0; item < Items; ++item)
        {
            ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
            matrix.setTranslation(ZEPH::Vector3(float(item % 40), 64.0f, float(item / 40)));
            matrices.push_back(matrix);
        }
        reference.resize(std::size_t(Items) * CubeQuads * QUADRON::ItemBlockModel::QuadBytes);
    }

    void frameOurs()
    {
        manager->beginRender();
        for (const ZEPH::Matrix4& matrix : matrices)
            model->render(0xFFFFFFFFu, matrix, nullptr, false, false, false);
        manager->endRender();
        root->frameMove(16);
    }

    void frameReference()
    {
        using Batch = QUADRON::PackMassRenderable;
        const std::size_t vertices = std::size_t(model->getQuadCount()) * 4;
        const std::size_t bytes = vertices * Batch::VertexStride;
        // The draw colour 0xFFFFFFFF times the block's white stays white in either byte order.
        const std::uint32_t colour = 0xFFFFFFFFu;
        std::uint8_t* out = reference.data();
        for (std::int32_t item = 0; item < Items; ++item, out += bytes)
        {
            std::memcpy(out, model->getVertices(), bytes);
            const float index = float(item % Batch::MaxItems);
            for (std::size_t vertex = 0; vertex < vertices; ++vertex)
            {
                std::memcpy(out + vertex * Batch::VertexStride + Batch::ColourOffset, &colour, sizeof colour);
                std::memcpy(out + vertex * Batch::VertexStride + Batch::IndexOffset, &index, sizeof index);
            }
        }
        benchmark::DoNotOptimize(reference.data());
        benchmark::ClobberMemory();
        root->frameMove(16);
    }

    ZEPH::Root* root = nullptr;
    QUADRON::ObjectRenderManager* manager = nullptr;
    ZEPH::Texture atlas{"blocks.png", ZEPH::Texture::LT_MANUAL};
    QUADRON::BlockConfigClient block;
    std::unique_ptr<QUADRON::ItemBlockModel> model;
    std::vector<ZEPH::Matrix4> matrices;
    std::vector<std::uint8_t> reference;
};

Scene& scene()
{
    static Scene s_scene;
    return s_scene;
}

void frameOurs(benchmark::State& state)
{
    Scene& s = scene();
    s.frameOurs();
    const std::uint64_t made = s.manager->getRenderablesMade();
    for (auto _ : state)
        s.frameOurs();
    state.counters["made after the first frame"] = double(s.manager->getRenderablesMade() - made);
}

void frameReference(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.frameReference();
}
}

BENCHMARK(frameReference)->Name("DroppedBlocks/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOurs)->Name("DroppedBlocks/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of 1,000 dropped blocks of one kind through the item block model / the same "
                                  "quads copied with memcpy into one array and given their colour and index "
                                  "(at most 1.5)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}

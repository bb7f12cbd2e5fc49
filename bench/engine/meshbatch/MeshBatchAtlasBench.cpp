// 10,000 textures of random power-of-two sides (8 to 256 each) placed into 2048 atlas pages by
// the mesh batch renderer (as many pages as they need) and looked up again, against
// stb_rect_pack packing the same rectangles page by page into 2048 x 2048 targets. The size
// read from the texture file is left out on our side: the reference is handed the sizes too.
#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/root/Root.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int TextureCount = 10000;
constexpr int PageSize = 2048;
constexpr ZEPH::BatchType Kind = ZEPH::BatchType::Shadow;

struct Textures
{
    std::vector<ZEPH::String> names;
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> heights;
};

const Textures& textures()
{
    static const Textures made = [] {
        Textures out;
        std::mt19937 random(156);
        std::uniform_int_distribution<int> side(3, 8);
        for (int n = 0; n < TextureCount; ++n)
        {
            out.names.push_back(ZEPH::String(("t" + std::to_string(n) + ".png").c_str()));
            out.widths.push_back(1 << side(random));
            out.heights.push_back(1 << side(random));
        }
        return out;
    }();
    return made;
}

// A renderer whose untextured kind gets fresh pages for each run; no graphics device is needed.
class Packer
{
public:
    Packer()
    {
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        m_pRoot->getRenderSettings().world().meshPartBatch = true;
        m_batches.initialize();
        // As many pages as the textures need, counted once.
        while (!placeAll())
        {
            ++m_nPages;
            reset();
        }
    }
    ~Packer() { ZEPH::Singleton<ZEPH::Root>::destroy(); }

    void reset()
    {
        m_batches.uninitByBatchType(Kind);
        for (int page = 0; page < m_nPages; ++page)
            m_batches.createDynamicPage(Kind);
    }

    bool placeAll()
    {
        const Textures& all = textures();
        for (int n = 0; n < TextureCount; ++n)
        {
            ZEPH::DynamicSubTex request;
            request.name = all.names[std::size_t(n)];
            request.batchType = static_cast<std::int32_t>(Kind);
            request.width = all.widths[std::size_t(n)];
            request.height = all.heights[std::size_t(n)];
            if (!m_batches.placeSubTex(request))
                return false;
        }
        return true;
    }

    std::int64_t lookUpAll()
    {
        std::int64_t sum = 0;
        for (const ZEPH::String& name : textures().names)
        {
            ZEPH::TextureBatchIndex index{m_batches.findSubTex(name, Kind, 0, 0), name};
            sum += m_batches.getSubTex(Kind, index, 0, 0).x;
        }
        return sum;
    }

    int pages() const { return m_nPages; }

private:
    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::MeshBatchRenderer m_batches;
    int m_nPages = 1;
};

void placeAndLookUpOurs(benchmark::State& state)
{
    Packer packer;
    for (auto _ : state)
    {
        state.PauseTiming();
        packer.reset();
        state.ResumeTiming();
        if (!packer.placeAll())
            state.SkipWithError("not placed");
        benchmark::DoNotOptimize(packer.lookUpAll());
    }
    state.counters["pages"] = packer.pages();
}

void placeReference(benchmark::State& state)
{
    const Textures& all = textures();
    std::vector<stbrp_rect> rects(TextureCount);
    std::vector<stbrp_node> nodes(PageSize);
    int pages = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < TextureCount; ++n)
            rects[std::size_t(n)] = {n, all.widths[std::size_t(n)], all.heights[std::size_t(n)], 0, 0, 0};
        std::vector<stbrp_rect> left = rects;
        pages = 0;
        while (!left.empty())
        {
            stbrp_context context;
            stbrp_init_target(&context, PageSize, PageSize, nodes.data(), int(nodes.size()));
            stbrp_pack_rects(&context, left.data(), int(left.size()));
            ++pages;
            std::vector<stbrp_rect> next;
            for (const stbrp_rect& rect : left)
            {
                if (rect.was_packed)
                    rects[std::size_t(rect.id)] = rect;
                else
                    next.push_back(rect);
            }
            left.swap(next);
        }
        benchmark::DoNotOptimize(rects.data());
    }
    state.counters["pages"] = pages;
}

BENCHMARK(placeAndLookUpOurs)->Name("Pack/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(placeReference)->Name("Pack/reference")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("mesh batch atlas packing / stb_rect_pack time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

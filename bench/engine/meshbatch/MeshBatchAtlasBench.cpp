// 10,000 textures of random power-of-two sides (8 to 256 each) placed one at a time, in the
// order they come, into 2048 atlas pages by the mesh batch renderer (as many pages as they
// need) and looked up again by name, against stb_rect_pack placing the same cells one at a time
// into the first page with room, names kept in a hash map and looked up the same way. Both
// pack the same thing: a texture takes the square cell of the next power of two of its larger
// side (the cells of one size share a region, so that mip levels never bleed), a page gives its
// regions a square of 7 x 256 texels, and nothing placed moves. "pages" is each side's count.
// The size read from the texture file is left out on our side: the reference is handed the
// sizes too.
#include "engine/actor/ActorManager.h"
#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <bit>
#include <deque>
#include <random>
#include <string>
#include <unordered_map>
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
        // The materials a game's actor manager holds, which each page's shadow slots copy, and the
        // scene manager whose light and shadow values a copy binds.
        ZEPH::Singleton<ZEPH::SceneManager>::create();
        ZEPH::Singleton<ZEPH::ActorManager>::create()->initActorMaterials();
        m_batches.initialize();
        // As many pages as the textures need, counted once: placed into more pages than they
        // fill, each goes to the first with room, as with exactly enough, so the last page used
        // is the count (with too few, each refusal would be logged as a full atlas).
        for (m_nPages = 128; reset(), !placeAll();)
            m_nPages *= 2;
        m_nPages = pagesUsed();
    }
    ~Packer()
    {
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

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
    int pagesUsed()
    {
        std::int32_t last = 0;
        for (const ZEPH::String& name : textures().names)
            last = std::max(last, m_batches.findSubTex(name, Kind, 0, 0));
        return last + 1;
    }

    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::MeshBatchRenderer m_batches;
    int m_nPages = 0;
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

// The square a page gives its regions: 7 x 7 regions of 256.
constexpr int UsableSide = 7 * 256;

struct ReferencePlace
{
    int page = 0;
    int x = 0;
    int y = 0;
};

// Open pages in order, each an stb_rect_pack target kept between placements.
class ReferenceAtlas
{
public:
    bool place(const std::string& name, int width, int height)
    {
        const int cell = int(std::bit_ceil(unsigned(std::max(width, height))));
        for (std::size_t page = 0;; ++page)
        {
            if (page == m_pages.size())
                m_pages.emplace_back();
            stbrp_rect rect{0, cell, cell, 0, 0, 0};
            stbrp_pack_rects(&m_pages[page].context, &rect, 1);
            if (rect.was_packed)
            {
                m_pages[page].empty = false;
                m_placed.emplace(name, ReferencePlace{int(page), rect.x, rect.y});
                return true;
            }
            if (m_pages[page].empty)
                return false;
        }
    }

    std::int64_t lookUp(const std::string& name) const { return m_placed.find(name)->second.x; }
    int pages() const { return int(m_pages.size()); }

private:
    struct Page
    {
        Page() { stbrp_init_target(&context, UsableSide, UsableSide, nodes.data(), int(nodes.size())); }
        Page(const Page&) = delete;
        stbrp_context context;
        std::vector<stbrp_node> nodes = std::vector<stbrp_node>(UsableSide);
        // A page that has placed nothing yet and still refuses a cell never will.
        bool empty = true;
    };

    std::deque<Page> m_pages;
    std::unordered_map<std::string, ReferencePlace> m_placed;
};

void placeAndLookUpReference(benchmark::State& state)
{
    const Textures& all = textures();
    std::vector<std::string> names(all.names.begin(), all.names.end());
    int pages = 0;
    for (auto _ : state)
    {
        ReferenceAtlas atlas;
        for (int n = 0; n < TextureCount; ++n)
            if (!atlas.place(names[std::size_t(n)], all.widths[std::size_t(n)], all.heights[std::size_t(n)]))
                state.SkipWithError("not placed");
        std::int64_t sum = 0;
        for (const std::string& name : names)
            sum += atlas.lookUp(name);
        benchmark::DoNotOptimize(sum);
        pages = atlas.pages();
    }
    state.counters["pages"] = pages;
}

BENCHMARK(placeAndLookUpOurs)->Name("Pack/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(placeAndLookUpReference)->Name("Pack/reference")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("mesh batch atlas packing / stb_rect_pack time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

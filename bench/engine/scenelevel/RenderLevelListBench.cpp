// Dispatching a level's sorted list of 10,000 objects (sort values written from the main mesh, a
// stable sort of a copy by the built-in order, one render call each) against a plain
// std::stable_sort of a copy by the same order with the same writes and calls. Target at most
// 1.2 in time.
#include "engine/scenelevel/RenderLevelList.h"

#include "bench/support/RatioReporter.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/model/Mesh.h"
#include "engine/rendercore/Material.h"
#include "engine/scenelevel/AbstractRender.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Both benchmarks work on one static Scene, so they see the same objects in the same filed order.
// The list version files the objects once and then times dispatch alone, while the plain version
// writes the sort values, copies, sorts and renders inside its loop. Both ways end in
// CountingRender::render, which only raises a shared counter, so the times hold ordering and call
// costs without any drawing.
constexpr int kObjectCount = 10000;

class CountingRender : public ZEPH::AbstractRender
{
public:
    CountingRender(ZEPH::Mesh* mesh, int& drawn) : AbstractRender(nullptr), m_pMesh(mesh), m_drawn(drawn) {}
    // Level 0 is the only one with a mesh; any other gives null. The plain version's comparator
    // dereferences getMesh(0) unchecked and relies on this.
    ZEPH::Mesh* getMesh(std::int32_t lod) const override { return lod == 0 ? m_pMesh : nullptr; }
    void render(ZEPH::Renderer&) override { ++m_drawn; }

private:
    ZEPH::Mesh* m_pMesh;
    // Bound to the drawn counter of the Scene that owns the object, so that Scene must stay at its
    // address.
    int& m_drawn;
};

struct Scene
{
    Scene()
    {
        material = ZEPH::Ref<ZEPH::Material>(new ZEPH::Material(ZEPH::Material::StatelessTag, "sorted"));
        material->wantsSort = true;
        material->sortNeedsRank = false;
        std::mt19937 random(10000);
        std::uniform_int_distribution<int> alphaStep(0, 8);
        std::uniform_real_distribution<float> value(0.0f, 100.0f);
        for (int i = 0; i < kObjectCount; ++i)
        {
            meshes.push_back(std::make_unique<ZEPH::Mesh>("bench"));
            meshes.back()->sortValue = value(random);
            meshes.back()->sortTieValue = value(random);
            objects.push_back(std::make_unique<CountingRender>(meshes.back().get(), drawn));
            // Steps 0 to 8 give nine alphas from 0 to 1, all exact in a float (step 3 gives
            // 0.375). With 10,000 objects many share an alpha, so the tie value is often compared
            // too.
            objects.back()->alpha = 0.125f * float(alphaStep(random));
            objects.back()->setMaterial(material.get());
            filed.push_back(objects.back().get());
        }
    }

    ZEPH::Ref<ZEPH::Material> material;
    std::vector<std::unique_ptr<ZEPH::Mesh>> meshes;
    std::vector<std::unique_ptr<CountingRender>> objects;
    std::vector<ZEPH::AbstractRender*> filed;
    ZEPH::GLES2Renderer renderer; // never asked to draw
    int drawn = 0;
};

Scene& scene()
{
    static Scene built;
    return built;
}

void dispatchSorted(benchmark::State& state)
{
    Scene& s = scene();
    ZEPH::RenderLevelList list;
    for (ZEPH::AbstractRender* object : s.filed)
        list.add(object, nullptr, {});
    for (auto _ : state)
        list.dispatch(s.renderer);
    benchmark::DoNotOptimize(s.drawn);
}

void plainStableSort(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
    {
        for (ZEPH::AbstractRender* object : s.filed)
            object->sortValue = object->getMesh(0)->sortValue;
        // A fresh copy for each iteration: sorting filed itself would hand the next iteration
        // input that is already in order.
        std::vector<ZEPH::AbstractRender*> sorted(s.filed);
        // Higher alpha comes first, and equal alphas go by the lower tie value: (0.5, 10) precedes
        // (0.5, 20), and both precede (0.25, 5).
        std::stable_sort(sorted.begin(), sorted.end(), [](ZEPH::AbstractRender* a, ZEPH::AbstractRender* b) {
            if (a->alpha != b->alpha)
                return a->alpha > b->alpha;
            return a->getMesh(0)->sortTieValue < b->getMesh(0)->sortTieValue;
        });
        for (ZEPH::AbstractRender* object : sorted)
            object->render(s.renderer);
    }
    benchmark::DoNotOptimize(s.drawn);
}

BENCHMARK(plainStableSort)->Name("DispatchSorted10000/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(dispatchSorted)->Name("DispatchSorted10000/ours")->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("RenderLevelList::dispatch / std::stable_sort time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

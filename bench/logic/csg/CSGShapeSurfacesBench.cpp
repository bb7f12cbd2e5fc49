#include "bench/support/RatioReporter.h"
#include "logic/csg/CSGShape.h"
#include "logic/world/World.h"
#include "tests/logic/csg/support/AllPairsNormals.h"
#include "tests/logic/csg/support/BrushMesh.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cmath>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The client's surface build of spheres of 1,000, 5,000 and 20,000 faces: positions, sides,
// texture coordinates and smooth normals. Each size is set against the smoothing alone as a user
// would write it with meshoptimizer (corners welded by equal positions, each weld's corners
// summed pairwise), and beside it against the smoothing as its plain definition reads (every
// vertex against every earlier one); the growth group sets 20,000 faces against 5,000, which
// the grid must keep within 16 times (four times the faces).
namespace
{
struct ClientWorld : QUADRON::World
{
    ClientWorld() { m_bClient = true; }
};

// A shape whose brush is given; it never enters a scene.
class SphereShape : public QUADRON::CSGShape
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
    void buildBrush(std::shared_ptr<QUADRON::CSGBrush>&) override {}
    ZEPH::Box getMeshBounds() override { return getBrush()->aabb; }
    ZEPH::Box getLocalBounds() override { return getBrush()->aabb; }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>&) override {}
};

QUADRON::World& clientWorld()
{
    static ClientWorld* s_world = [] {
        QUADRON::CSGShape::registerClass();
        return new ClientWorld;
    }();
    return *s_world;
}

std::shared_ptr<QUADRON::CSGBrush> sphereOf(int faces)
{
    // slices x (stacks - 1) x 2 faces.
    const std::map<int, std::pair<int, int>> grids = {{1000, {25, 21}}, {5000, {50, 51}}, {20000, {100, 101}}};
    const auto [slices, stacks] = grids.at(faces);
    return CsgJudge::toBrush(CsgJudge::makeSphere({0, 0, 0}, 2.0, slices, stacks));
}

std::vector<ZEPH::Vector3> cornersOf(const QUADRON::CSGBrush& brush)
{
    std::vector<ZEPH::Vector3> positions;
    for (const QUADRON::CSGBrush::Face& face : brush.faces)
        positions.insert(positions.end(), std::begin(face.vertices), std::end(face.vertices));
    return positions;
}

void buildSurfaces(benchmark::State& state)
{
    clientWorld();
    // Instances are deleted only by their scene's owner: the benchmark keeps its shapes.
    auto* shape = new SphereShape;
    const std::shared_ptr<QUADRON::CSGBrush> sphere = sphereOf(int(state.range(0)));
    shape->buildCustomBrush(cornersOf(*sphere), {}, std::vector<std::int32_t>(sphere->faces.size(), 0));
    for (auto _ : state)
    {
        shape->buildSurfaces();
        benchmark::DoNotOptimize(shape->getSurfaces().back().normals.data());
    }
    state.counters["faces"] = double(shape->getBrush()->faces.size());
}

// The same smoothing as the plain definition, each weld's corners taken in the same order so
// that the sums are the same, with the corners welded by meshoptimizer instead of compared all
// against all.
std::vector<ZEPH::Vector3> smoothNormalsByWeld(const std::vector<ZEPH::Vector3>& positions)
{
    static_assert(sizeof(ZEPH::Vector3) == 3 * sizeof(float));
    using V3 = ZEPH::Vector3;
    const float cosine = static_cast<float>(std::cos(40.0 * 3.14159265358979323846 / 180.0));
    const std::size_t corners = positions.size();
    std::vector<unsigned int> weldOf(corners);
    const std::size_t welds = meshopt_generateVertexRemap(weldOf.data(), nullptr, corners, positions.data(),
                                                          corners, sizeof(V3));
    // Each weld's corners in ascending order, by a counting sort.
    std::vector<std::size_t> first(welds + 1, 0);
    for (const unsigned int weld : weldOf)
        ++first[weld + 1];
    for (std::size_t w = 0; w < welds; ++w)
        first[w + 1] += first[w];
    std::vector<std::size_t> filled(first.begin(), first.end() - 1);
    std::vector<std::size_t> byWeld(corners);
    for (std::size_t c = 0; c < corners; ++c)
        byWeld[filled[weldOf[c]]++] = c;

    std::vector<V3> face(corners / 3), unit(corners / 3), normals(corners);
    for (std::size_t t = 0; t < face.size(); ++t)
    {
        face[t] = (positions[3 * t + 2] - positions[3 * t]).cross(positions[3 * t + 1] - positions[3 * t]);
        unit[t] = face[t];
        unit[t].normalise();
        normals[3 * t] = normals[3 * t + 1] = normals[3 * t + 2] = face[t];
    }
    for (std::size_t w = 0; w < welds; ++w)
        for (std::size_t a = first[w]; a < first[w + 1]; ++a)
        {
            const std::size_t j = byWeld[a];
            for (std::size_t b = first[w]; b < a && byWeld[b] / 3 < j / 3; ++b)
            {
                const std::size_t p = byWeld[b];
                if (unit[p / 3].dot(unit[j / 3]) > cosine)
                {
                    normals[p] += face[j / 3];
                    normals[j] += face[p / 3];
                }
            }
        }
    for (V3& n : normals)
        n.normalise();
    return normals;
}

void welded(benchmark::State& state)
{
    const std::vector<ZEPH::Vector3> positions = cornersOf(*sphereOf(int(state.range(0))));
    // The reference must do the smoothing's whole work: where the plain definition is quick
    // enough to run, their normals must agree.
    if (positions.size() <= 15000)
    {
        const std::vector<ZEPH::Vector3> plain = CsgJudge::smoothNormalsByAllPairs(positions);
        const std::vector<ZEPH::Vector3> weld = smoothNormalsByWeld(positions);
        for (std::size_t c = 0; c < positions.size(); ++c)
            if (!(plain[c] == weld[c]))
            {
                state.SkipWithError("the welded smoothing differs from its plain definition");
                return;
            }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(smoothNormalsByWeld(positions).data());
}

void allPairs(benchmark::State& state)
{
    const std::vector<ZEPH::Vector3> positions = cornersOf(*sphereOf(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(CsgJudge::smoothNormalsByAllPairs(positions).data());
}
}

BENCHMARK(welded)->Name("Surfaces1000/welded")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces1000/ours")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(welded)->Name("Surfaces5000/welded")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces5000/ours")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(welded)->Name("Surfaces20000/welded")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces20000/ours")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(allPairs)->Name("Surfaces1000AllPairs/allpairs")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces1000AllPairs/ours")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(allPairs)->Name("Surfaces5000AllPairs/allpairs")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces5000AllPairs/ours")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(allPairs)->Name("Surfaces20000AllPairs/allpairs")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces20000AllPairs/ours")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Growth/faces5000")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Growth/faces20000")->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("CSG surface build on the client / the smoothing alone over welded corners; "
                                  "AllPairs: / all-pairs smoothing; growth: 20,000 faces / 5,000 faces (target: at "
                                  "most 16x)",
                                  "ours", "reference", [](const std::string& name, std::string& group, std::string& kind) {
                                      // The growth group: 20,000 faces in the place of ours, 5,000 of the reference.
                                      if (name.rfind("Growth/", 0) == 0)
                                      {
                                          group = "Growth20000over5000";
                                          kind = name.find("faces20000") != std::string::npos ? "ours" : "reference";
                                          return true;
                                      }
                                      if (!Bench::RatioReporter::groupThenKind(name, group, kind))
                                          return false;
                                      if (kind != "ours")
                                          kind = "reference";
                                      return true;
                                  });
    return Bench::runBenchmarks(argc, argv, reporter);
}

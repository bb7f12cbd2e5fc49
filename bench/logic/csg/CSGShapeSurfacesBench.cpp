#include "bench/support/RatioReporter.h"
#include "logic/csg/CSGShape.h"
#include "logic/world/World.h"
#include "tests/logic/csg/support/AllPairsNormals.h"
#include "tests/logic/csg/support/BrushMesh.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <memory>

// The client's surface build of spheres of 1,000, 5,000 and 20,000 faces: positions, sides,
// texture coordinates and smooth normals. Each size is set against the smoothing as its plain
// definition reads (every vertex against every earlier one); the growth group sets 20,000
// faces against 5,000, which the grid must keep within 16 times (four times the faces).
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

void buildSurfaces(benchmark::State& state)
{
    clientWorld();
    // Instances are deleted only by their scene's owner: the benchmark keeps its shapes.
    auto* shape = new SphereShape;
    const std::shared_ptr<QUADRON::CSGBrush> sphere = sphereOf(int(state.range(0)));
    std::vector<ZEPH::Vector3> vertices;
    for (const QUADRON::CSGBrush::Face& face : sphere->faces)
        vertices.insert(vertices.end(), std::begin(face.vertices), std::end(face.vertices));
    shape->buildCustomBrush(vertices, {}, std::vector<std::int32_t>(sphere->faces.size(), 0));
    for (auto _ : state)
    {
        shape->buildSurfaces();
        benchmark::DoNotOptimize(shape->getSurfaces().back().normals.data());
    }
    state.counters["faces"] = double(shape->getBrush()->faces.size());
}

void allPairs(benchmark::State& state)
{
    const std::shared_ptr<QUADRON::CSGBrush> sphere = sphereOf(int(state.range(0)));
    std::vector<ZEPH::Vector3> positions;
    for (const QUADRON::CSGBrush::Face& face : sphere->faces)
        positions.insert(positions.end(), std::begin(face.vertices), std::end(face.vertices));
    for (auto _ : state)
        benchmark::DoNotOptimize(CsgJudge::smoothNormalsByAllPairs(positions).data());
}
}

BENCHMARK(allPairs)->Name("Surfaces1000/allpairs")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces1000/ours")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(allPairs)->Name("Surfaces5000/allpairs")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces5000/ours")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(allPairs)->Name("Surfaces20000/allpairs")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Surfaces20000/ours")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Growth/faces5000")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildSurfaces)->Name("Growth/faces20000")->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("CSG surface build on the client / all-pairs smoothing; growth: 20,000 faces / 5,000 "
                                  "faces (target: at most 16x)",
                                  "ours", "allpairs", [](const std::string& name, std::string& group, std::string& kind) {
                                      // The growth group: 20,000 faces in the place of ours, 5,000 of the reference.
                                      if (name.rfind("Growth/", 0) == 0)
                                      {
                                          group = "Growth20000over5000";
                                          kind = name.find("faces20000") != std::string::npos ? "ours" : "allpairs";
                                          return true;
                                      }
                                      return Bench::RatioReporter::groupThenKind(name, group, kind);
                                  });
    return Bench::runBenchmarks(argc, argv, reporter);
}

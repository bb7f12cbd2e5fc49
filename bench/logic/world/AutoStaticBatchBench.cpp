// Partitioning 20,000 shapes of the automatic static batching's octree into batches of at most
// 65,535 vertices, against a uniform-grid bucketing of the same boxes with the same limit.
#include "logic/instance/Instance.h"
#include "logic/world/AutoStaticBatch.h"
#include "platform/log/LogLevelTable.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int ShapeCount = 20000;
constexpr float GridCell = 32.0f;

struct BenchShape : QUADRON::Instance
{
    ZEPH::Box box;
    std::int32_t vertices = 0;
};

// The batcher only hands its shape pointers back here; they stand for bench shapes.
class BenchShapes final : public QUADRON::AutoStaticBatchShapes
{
public:
    // Undoes the cast made in asShape. No CSGShape lives at this address, so the reference may
    // only be passed along and turned back here, never used for its own members.
    static BenchShape& of(QUADRON::CSGShape& shape) { return *reinterpret_cast<BenchShape*>(&shape); }

    QUADRON::CSGShape* asShape(QUADRON::Instance& instance) const override
    {
        return reinterpret_cast<QUADRON::CSGShape*>(static_cast<BenchShape*>(&instance));
    }
    QUADRON::Instance& asInstance(QUADRON::CSGShape& shape) const override { return of(shape); }
    // From here on the answers are the same for all shapes, apart from vertexCount and worldBox,
    // which read the bench shape's own numbers.
    bool isMeshPart(QUADRON::CSGShape&) const override { return false; }
    bool isReadyForAutoBatch(QUADRON::CSGShape&) const override { return true; }
    bool hasSurface(QUADRON::CSGShape&) const override { return true; }
    std::int32_t vertexCount(QUADRON::CSGShape& shape) const override { return of(shape).vertices; }
    ZEPH::Box worldBox(QUADRON::CSGShape& shape) const override { return of(shape).box; }
    float materialAlpha(QUADRON::CSGShape&) const override { return 1.0f; }
    bool useAnchor(QUADRON::CSGShape&) const override { return true; }
    std::int32_t batchType(QUADRON::CSGShape&) const override { return 9; }
    // Empty, as is appendTo: no batch number is stored and no geometry is copied.
    void setStaticBatchNo(QUADRON::CSGShape&, const ZEPH::String&) const override {}
    void appendTo(QUADRON::StaticBatchData&, QUADRON::CSGShape&) const override {}
};

// Left to the process's end: an instance deleted after the statics it reports to would abort.
const std::vector<std::unique_ptr<BenchShape>>& scene()
{
    static const auto* shapes = new std::vector<std::unique_ptr<BenchShape>>([] {
        std::vector<std::unique_ptr<BenchShape>> made;
        // The fixed seed repeats the same scene on each run, and both benchmarks read this one
        // list.
        std::mt19937 random(204);
        std::uniform_real_distribution<float> across(-500.0f, 500.0f);
        std::uniform_real_distribution<float> up(0.0f, 100.0f);
        std::uniform_real_distribution<float> half(0.25f, 2.0f);
        // The mean is 1,012 vertices, so the scene holds about 20.2 million; at 65,535 a batch, no
        // partition can do with fewer than about 309 batches.
        std::uniform_int_distribution<std::int32_t> vertices(24, 2000);
        for (int i = 0; i < ShapeCount; ++i)
        {
            auto shape = std::make_unique<BenchShape>();
            const ZEPH::Vector3 centre(across(random), up(random), across(random));
            const ZEPH::Vector3 extent(half(random), half(random), half(random));
            shape->box = ZEPH::Box(centre - extent, centre + extent);
            shape->vertices = vertices(random);
            made.push_back(std::move(shape));
        }
        return made;
    }());
    return *shapes;
}

void partitionOurs(benchmark::State& state)
{
    // Static because installShapes is given its address, which stays valid after this function
    // returns.
    static const BenchShapes access;
    QUADRON::AutoStaticBatch::installShapes(&access);
    QUADRON::AutoStaticBatch batcher;
    // Adding the shapes stays outside the timed loop; only the partition of an already filled
    // batcher is measured, again on the same shapes in each iteration.
    for (const auto& shape : scene())
        batcher.addShape(access.asShape(*shape), shape->box);
    for (auto _ : state)
    {
        batcher.partition(QUADRON::AutoStaticBatch::MaxBatchVertices, {});
        benchmark::DoNotOptimize(batcher.getPartition().size());
    }
    // Read before clear, while the last partition still stands.
    state.counters["batches"] = double(batcher.getPartition().size());
    batcher.clear();
}

struct CellKey
{
    std::int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellHash
{
    std::size_t operator()(const CellKey& key) const
    {
        // Cells run from about -16 to 15, so the products stay near 1.3 billion and fit in 64
        // bits. Negative ones wrap when cast to unsigned, which is harmless as equal keys still
        // hash alike; colliding keys are told apart by operator==.
        return std::size_t(key.x * 73856093) ^ std::size_t(key.y * 19349663) ^ std::size_t(key.z * 83492791);
    }
};

// Goes through the shapes once in list order, putting each in its cell's open group. A cell has
// about five shapes on average, so its groups mostly stay far below the limit and the batch count
// follows the number of occupied cells.
void partitionReference(benchmark::State& state)
{
    const auto& shapes = scene();
    std::size_t groups = 0;
    for (auto _ : state)
    {
        // Per cell its open group (index into lists) and that group's vertex total.
        std::unordered_map<CellKey, std::pair<std::size_t, std::int64_t>, CellHash> open;
        std::vector<std::vector<std::uint32_t>> lists;
        for (std::uint32_t i = 0; i < shapes.size(); ++i)
        {
            const ZEPH::Vector3 centre = shapes[i]->box.getCenter();
            // floor keeps the cells equally wide across zero: -5 / 32 goes to cell -1 and 5 / 32
            // to cell 0, where plain truncation would put both in cell 0.
            const CellKey key{std::int64_t(std::floor(centre.x / GridCell)), std::int64_t(std::floor(centre.y / GridCell)),
                              std::int64_t(std::floor(centre.z / GridCell))};
            const std::int64_t vertices = shapes[i]->vertices;
            auto [found, added] = open.try_emplace(key, lists.size(), 0);
            // A new cell needs its first list, and a full one a further list. With 64,500 vertices
            // in the group, a shape of 1,200 would make 65,700, so it opens a new group whose
            // total restarts at 0; a sum of exactly 65,535 still fits. The full list stays in
            // lists but gets no more shapes.
            if (added || found->second.second + vertices > QUADRON::AutoStaticBatch::MaxBatchVertices)
            {
                found->second = {lists.size(), 0};
                lists.emplace_back();
            }
            lists[found->second.first].push_back(i);
            found->second.second += vertices;
        }
        groups = lists.size();
        benchmark::DoNotOptimize(lists.data());
    }
    state.counters["batches"] = double(groups);
}

BENCHMARK(partitionOurs)->Name("Partition20000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(partitionReference)->Name("Partition20000/reference")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Platform::LogLevelTable::disableAll();
    Bench::RatioReporter reporter("automatic batch partition / uniform-grid bucketing time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

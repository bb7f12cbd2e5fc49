// The client scene's segment pick (octree segment filter, ray test of the candidates, sort by
// distance) against what a user would build instead: Bullet's dynamic AABB tree (btDbvt) of the
// nodes' boxes walked by btDbvt::rayTest, Ray::intersectBox on the leaves it meets and a sort
// of the hits, over 20,000 nodes and the same segments, in one run; main prints the time ratio
// (ours / reference).

#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "engine/math/Ray.h"
#include "logic/movable/MovableNode.h"

#include "bench/support/BulletArena.h"
#include "bench/support/RatioReporter.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr int NodeCount = 20000;
constexpr int SegmentCount = 32;
// As far as the mouse pick looks.
constexpr float SegmentLength = 150.0f;
// Room for the reference tree's nodes, two a node, each well under 128 bytes.
constexpr std::size_t TreeArenaBytes = std::size_t(NodeCount) * 2 * 128;

class Node : public QUADRON::MovableNode, public QUADRON::RenderableBase
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
};

struct Segment
{
    ZEPH::Vector3 start;
    ZEPH::Vector3 end;
};

// Unit boxes scattered through a cube of 400 units; segments in random directions. Sparse enough that no segment's reach holds more candidates than the
// pick takes (1024), so both find the same nodes.
struct BenchScene
{
    std::unique_ptr<QUADRON::SceneClient> scene;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Segment> segments;
    btDbvt dbvt;

    BenchScene()
    {
        QUADRON::MovableNode::registerClass();
        scene = std::make_unique<QUADRON::SceneClient>(1, nullptr, nullptr);
        std::mt19937 random(72);
        std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f);
        std::normal_distribution<float> axis(0.0f, 1.0f);
        for (int i = 0; i < NodeCount; ++i)
        {
            nodes.push_back(std::make_unique<Node>());
            Node* node = nodes.back().get();
            node->setPosition(ZEPH::Vector3(coordinate(random), coordinate(random), coordinate(random)));
            const ZEPH::Box box = node->getWorldAABB(false);
            scene->addRenderable(node, box);
        }
        {
            const Bench::BulletArenaScope arena(TreeArenaBytes);
            for (const std::unique_ptr<Node>& node : nodes)
            {
                const ZEPH::Box box = node->getWorldAABB(false);
                dbvt.insert(btDbvtVolume::FromMM(btVector3(box.vMin.x, box.vMin.y, box.vMin.z),
                                                 btVector3(box.vMax.x, box.vMax.y, box.vMax.z)),
                            node.get());
            }
            dbvt.optimizeTopDown();
        }
        // Each aimed through a node from half its length away, as a mouse ray at something.
        std::uniform_int_distribution<int> anyNode(0, NodeCount - 1);
        for (int i = 0; i < SegmentCount; ++i)
        {
            const ZEPH::Vector3 aim = nodes[anyNode(random)]->getPosition();
            const ZEPH::Vector3 direction = ZEPH::Vector3(axis(random), axis(random), axis(random)).normalisedCopy();
            const ZEPH::Vector3 start = aim - direction * (SegmentLength * 0.5f);
            segments.push_back({start, start + direction * SegmentLength});
        }
    }

    ~BenchScene()
    {
        dbvt.clear();
        scene.reset();
        for (auto& node : nodes)
            node->markRemoved();
    }
};

BenchScene& benchScene()
{
    static BenchScene bench;
    return bench;
}

// The leaves the tree finds along the segment, tested with the ray as the pick tests them.
struct RayCollector : btDbvt::ICollide
{
    const ZEPH::Ray* ray = nullptr;
    std::vector<std::pair<float, QUADRON::MovableNode*>>* hits = nullptr;

    void Process(const btDbvtNode* leaf) override
    {
        auto* node = static_cast<Node*>(leaf->data);
        float distance = 0.0f;
        ZEPH::RayHit hit;
        if (ray->intersectBox(node->getWorldAABB(false), distance, hit))
            hits->emplace_back(distance, node);
    }
};

// The tree's ray walk along the segment, the hits sorted by distance.
void cullAndSort(BenchScene& bench, const Segment& segment, std::vector<std::pair<float, QUADRON::MovableNode*>>& hits)
{
    hits.clear();
    const ZEPH::Ray ray(segment.start, segment.end - segment.start);
    RayCollector collector;
    collector.ray = &ray;
    collector.hits = &hits;
    btDbvt::rayTest(bench.dbvt.m_root, btVector3(segment.start.x, segment.start.y, segment.start.z),
                    btVector3(segment.end.x, segment.end.y, segment.end.z), collector);
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void Segment_ours(benchmark::State& state)
{
    BenchScene& bench = benchScene();
    std::size_t found = 0;
    for (auto _ : state)
    {
        found = 0;
        for (const Segment& segment : bench.segments)
        {
            ZEPH::RayHit hit;
            found += bench.scene->getRenderablesBySegment(segment.start, segment.end, hit).size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void Segment_reference(benchmark::State& state)
{
    BenchScene& bench = benchScene();
    std::vector<std::pair<float, QUADRON::MovableNode*>> hits;
    std::size_t found = 0;
    for (auto _ : state)
    {
        found = 0;
        for (const Segment& segment : bench.segments)
        {
            cullAndSort(bench, segment, hits);
            found += hits.size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

BENCHMARK(Segment_reference)->Name("Segment/reference")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Segment_ours)->Name("Segment/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);

// The pick finds the hits of the tree that lie within the segment's reach (the octree filters
// by the segment's bounding box), nearest first, or the comparison means nothing.
bool findSame()
{
    BenchScene& bench = benchScene();
    std::vector<std::pair<float, QUADRON::MovableNode*>> hits;
    std::size_t total = 0;
    for (const Segment& segment : bench.segments)
    {
        ZEPH::RayHit hit;
        const QUADRON::Scene::Selection ours = bench.scene->getRenderablesBySegment(segment.start, segment.end, hit);
        cullAndSort(bench, segment, hits);
        std::vector<QUADRON::MovableNode*> reachable;
        for (const auto& [distance, node] : hits)
        {
            if (distance <= 1.0f)
                reachable.push_back(node);
        }
        if (ours.size() < reachable.size() || !std::equal(reachable.begin(), reachable.end(), ours.begin()))
        {
            std::fprintf(stderr, "the pick found %zu nodes, the tree %zu within the segment\n", ours.size(),
                         reachable.size());
            return false;
        }
        total += ours.size();
    }
    std::fprintf(stderr, "%zu nodes along %d segments\n", total, SegmentCount);
    return total > 0;
}
}

int main(int argc, char** argv)
{
    if (!findSame())
        return EXIT_FAILURE;
    Bench::RatioReporter reporter("SceneClient::getRenderablesBySegment / btDbvt ray walk and sort time (at most 1.2)", "ours",
                                  "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

#include "logic/movable/MovableNode.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

// Moving the root of a 1,000-node subtree and then reading every node's world transform,
// against a hand-written scene graph that keeps parent indexes and local transforms in arrays
// and recomputes every world transform from its parent's in one pass.
namespace
{
constexpr std::size_t kNodes = 1000;
constexpr std::size_t kFanOut = 10;

class BenchNode : public QUADRON::MovableNode
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
};

// Node i > 0 hangs under node (i - 1) / kFanOut: a breadth-first tree three levels deep.
std::size_t parentOf(std::size_t i) { return (i - 1) / kFanOut; }

ZEPH::Vector3 offsetOf(std::size_t i) { return ZEPH::Vector3(float(i % 7), float(i % 5), float(i % 3)); }

float sumOrigins(const ZEPH::Transform& t) { return t.origin.x + t.origin.y + t.origin.z; }

void moveSubtree(benchmark::State& state)
{
    QUADRON::MovableNode::registerClass();
    std::vector<BenchNode*> nodes;
    for (std::size_t i = 0; i < kNodes; ++i)
    {
        BenchNode* node = new BenchNode;
        node->setPosition(offsetOf(i));
        node->setRotation(ZEPH::Vector3(0.0f, float(i % 90), 0.0f));
        if (i > 0)
            node->setParent(nodes[parentOf(i)]);
        nodes.push_back(node);
    }
    float step = 1.0f;
    for (auto _ : state)
    {
        step = -step;
        nodes[0]->setPosition(nodes[0]->getPosition() + ZEPH::Vector3(step, 0.0f, 0.0f));
        float sum = 0.0f;
        for (BenchNode* node : nodes)
            sum += sumOrigins(node->getWorldTransform());
        benchmark::DoNotOptimize(sum);
    }
    for (BenchNode* node : nodes)
    {
        node->markRemoved();
        delete node;
    }
}

void moveSubtreeReference(benchmark::State& state)
{
    std::vector<ZEPH::Transform> local(kNodes);
    std::vector<ZEPH::Transform> world(kNodes);
    for (std::size_t i = 0; i < kNodes; ++i)
        local[i] = ZEPH::Transform::build(offsetOf(i), ZEPH::Vector3(0.0f, float(i % 90), 0.0f), ZEPH::Vector3(1.0f));
    float step = 1.0f;
    for (auto _ : state)
    {
        step = -step;
        local[0].origin.x += step;
        world[0] = local[0];
        for (std::size_t i = 1; i < kNodes; ++i)
            world[i] = world[parentOf(i)].xform(local[i]);
        float sum = 0.0f;
        for (const ZEPH::Transform& t : world)
            sum += sumOrigins(t);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(moveSubtreeReference)->Name("MoveSubtree1000/reference");
BENCHMARK(moveSubtree)->Name("MoveSubtree1000/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Subtree move and world-transform reads / array scene graph", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

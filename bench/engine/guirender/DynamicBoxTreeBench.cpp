// The GUI batching's pass over the box tree against Box2D's dynamic tree doing the same: 5,000
// GUI-sized boxes on a 1280 x 720 screen, each first queried for the boxes it overlaps (counting
// them), then inserted; one tree built and dropped per iteration. Target at most 1.2 in time.
#include "engine/guirender/DynamicBoxTree.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <random>
#include <vector>

namespace
{
constexpr int kBoxCount = 5000;

const std::vector<ZEPH::DynamicBoxTree::Box>& guiBoxes()
{
    static const std::vector<ZEPH::DynamicBoxTree::Box> boxes = [] {
        std::vector<ZEPH::DynamicBoxTree::Box> built;
        std::mt19937 random(5000);
        std::uniform_real_distribution<float> x(0.0f, 1240.0f);
        std::uniform_real_distribution<float> y(0.0f, 700.0f);
        std::uniform_real_distribution<float> width(6.0f, 160.0f);
        std::uniform_real_distribution<float> height(6.0f, 40.0f);
        for (int i = 0; i < kBoxCount; ++i)
        {
            const float left = x(random);
            const float top = y(random);
            // Braced initialisers are evaluated from left to right, so the width is drawn before
            // the height. Changing the order of the draws changes every later box, although the
            // seed is fixed.
            built.push_back({left, top, left + width(random), top + height(random)});
        }
        return built;
    }();
    return boxes;
}

// The bounds are inclusive: a box ending at x = 10 overlaps one starting at x = 10 if their y
// ranges also meet.
bool overlaps(const ZEPH::DynamicBoxTree::Box& a, const ZEPH::DynamicBoxTree::Box& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The caller's query over the nodes, as the GUI render manager writes it.
int countOverlaps(const ZEPH::DynamicBoxTree& tree, const ZEPH::DynamicBoxTree::Box& box,
                  std::vector<std::int32_t>& stack)
{
    int found = 0;
    // The first box of each iteration is queried against an empty tree, which has no root to
    // visit.
    if (tree.getRoot() == ZEPH::DynamicBoxTree::NullNode)
        return 0;
    const ZEPH::DynamicBoxTree::Node* nodes = tree.getNodes();
    stack.clear();
    stack.push_back(tree.getRoot());
    while (!stack.empty())
    {
        const ZEPH::DynamicBoxTree::Node& node = nodes[stack.back()];
        stack.pop_back();
        // Skipping an inner node drops its whole subtree, which is right only while a parent's box
        // contains those of its children.
        if (!overlaps(node.box, box))
            continue;
        if (node.isLeaf())
            ++found;
        else
        {
            stack.push_back(node.child1);
            stack.push_back(node.child2);
        }
    }
    return found;
}

void boxTree(benchmark::State& state)
{
    const std::vector<ZEPH::DynamicBoxTree::Box>& boxes = guiBoxes();
    std::vector<std::int32_t> stack;
    stack.reserve(256);
    for (auto _ : state)
    {
        ZEPH::DynamicBoxTree tree;
        int found = 0;
        for (const ZEPH::DynamicBoxTree::Box& box : boxes)
        {
            // Querying before inserting keeps a box from finding itself and counts each
            // overlapping pair once: three boxes that all overlap add 0, 1 and 2.
            found += countOverlaps(tree, box, stack);
            tree.createProxy(box, nullptr);
        }
        benchmark::DoNotOptimize(found);
    }
}

struct Box2dCounter
{
    int found = 0;
    // The comma expression counts the proxy and returns true; returning false would make Box2D end
    // the query early.
    bool QueryCallback(int32) { return ++found, true; }
};

void box2dTree(benchmark::State& state)
{
    const std::vector<ZEPH::DynamicBoxTree::Box>& boxes = guiBoxes();
    for (auto _ : state)
    {
        b2DynamicTree tree;
        Box2dCounter counter;
        for (const ZEPH::DynamicBoxTree::Box& box : boxes)
        {
            b2AABB aabb;
            aabb.lowerBound.Set(box.minX, box.minY);
            aabb.upperBound.Set(box.maxX, box.maxY);
            tree.Query(&counter, aabb);
            // Box2D enlarges the box it stores by a small margin, so later queries may also count
            // boxes that only come close to this one.
            tree.CreateProxy(aabb, nullptr);
        }
        benchmark::DoNotOptimize(counter.found);
    }
}

BENCHMARK(box2dTree)->Name("QueryAndInsert5000/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(boxTree)->Name("QueryAndInsert5000/ours")->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("DynamicBoxTree / b2DynamicTree time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

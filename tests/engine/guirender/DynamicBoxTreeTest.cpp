/*
 * Tests the box tree through its node array: small trees with node numbers worked out by hand,
 * then random ones compared with a plain search over the leaves. checkSubtree walks down from the
 * root and checks links, heights and boxes, while query searches by overlap. The expected node
 * numbers depend on the order of insertion.
 */
#include "engine/guirender/DynamicBoxTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

using ZEPH::DynamicBoxTree;
using Box = DynamicBoxTree::Box;
using Node = DynamicBoxTree::Node;

namespace
{
// Compares exactly, as the tree stores boxes unchanged and a union takes its edges from them.
bool sameBox(const Box& a, const Box& b)
{
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

// Edges that touch count as overlapping: 0 to 2 meets 2 to 4. A box of zero size can therefore be
// found too.
bool overlaps(const Box& a, const Box& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The kind of query the GUI's batching runs over the nodes: descend where the boxes overlap.
std::vector<std::int32_t> query(const DynamicBoxTree& tree, const Box& box)
{
    std::vector<std::int32_t> found;
    std::vector<std::int32_t> stack;
    if (tree.getRoot() != DynamicBoxTree::NullNode)
        stack.push_back(tree.getRoot());
    while (!stack.empty())
    {
        const Node& node = tree.getNodes()[stack.back()];
        // The index is copied before the pop; node refers into the tree, not the stack, so it
        // stays valid afterwards.
        const std::int32_t index = stack.back();
        stack.pop_back();
        if (!overlaps(node.box, box))
            continue;
        if (node.isLeaf())
            found.push_back(index);
        else
        {
            stack.push_back(node.child1);
            stack.push_back(node.child2);
        }
    }
    // The stack yields leaves in tree order; sorting lets a test compare them with ids gathered in
    // ascending order.
    std::sort(found.begin(), found.end());
    return found;
}

// Checks every reachable node; answers the number of leaves. One rotation a node does not
// always even out a subtree: a box far from a row of boxes leaves a child pair apart by 2, so
// the height balance is checked only where asked.
std::int32_t checkSubtree(const DynamicBoxTree& tree, std::int32_t index, std::int32_t parent, bool balanced)
{
    const Node& node = tree.getNodes()[index];
    EXPECT_EQ(parent, node.parent) << "node " << index;
    if (node.isLeaf())
    {
        EXPECT_EQ(DynamicBoxTree::NullNode, node.child2);
        EXPECT_EQ(0, node.height);
        return 1;
    }
    const Node& child1 = tree.getNodes()[node.child1];
    const Node& child2 = tree.getNodes()[node.child2];
    EXPECT_EQ(nullptr, node.userData);
    EXPECT_EQ(1 + std::max(child1.height, child2.height), node.height) << "node " << index;
    if (balanced)
    {
        EXPECT_LE(std::abs(child1.height - child2.height), 1) << "node " << index;
    }
    EXPECT_TRUE(sameBox(DynamicBoxTree::combine(child1.box, child2.box), node.box)) << "node " << index;
    return checkSubtree(tree, node.child1, index, balanced) + checkSubtree(tree, node.child2, index, balanced);
}
}

TEST(DynamicBoxTree, FirstTwoProxies)
{
    DynamicBoxTree tree;
    EXPECT_EQ(DynamicBoxTree::NullNode, tree.getRoot());
    EXPECT_EQ(16, tree.getNodeCapacity());
    int user[2];
    EXPECT_EQ(0, tree.createProxy({0, 0, 2, 2}, &user[0]));
    EXPECT_EQ(0, tree.getRoot());
    EXPECT_EQ(DynamicBoxTree::NullNode, tree.getNodes()[0].parent);
    EXPECT_EQ(0, tree.getNodes()[0].height);
    EXPECT_EQ(&user[0], tree.getNodes()[0].userData);

    EXPECT_EQ(1, tree.createProxy({5, -1, 6, 1}, &user[1]));
    // The second leaf took its number first and the new parent the next, so the root moves from
    // node 0 to node 2.
    EXPECT_EQ(2, tree.getRoot());
    const Node& root = tree.getNodes()[2];
    EXPECT_EQ(DynamicBoxTree::NullNode, root.parent);
    EXPECT_EQ(0, root.child1);
    EXPECT_EQ(1, root.child2);
    EXPECT_EQ(1, root.height);
    EXPECT_TRUE(sameBox(Box{0, -1, 6, 2}, root.box));
    EXPECT_EQ(2, tree.getNodes()[0].parent);
    EXPECT_EQ(2, tree.getNodes()[1].parent);
    EXPECT_EQ(3, tree.getNodeCount());
}

TEST(DynamicBoxTree, GrowsByDoublingKeepingTheNodes)
{
    DynamicBoxTree tree;
    for (int i = 0; i < 8; ++i)
        tree.createProxy({float(i), 0, float(i) + 1, 1}, nullptr);
    // Eight leaves need seven parents: 8 + 7 = 15 of the 16 nodes.
    EXPECT_EQ(15, tree.getNodeCount());
    EXPECT_EQ(16, tree.getNodeCapacity());
    std::vector<Node> before(tree.getNodes(), tree.getNodes() + 15);

    const std::int32_t ninth = tree.createProxy({100, 0, 101, 1}, nullptr);
    // The ninth leaf takes the last free node, 15; its parent needs a 17th, which doubles the
    // capacity and gets number 16.
    EXPECT_EQ(15, ninth);
    EXPECT_EQ(32, tree.getNodeCapacity());
    EXPECT_EQ(17, tree.getNodeCount());
    EXPECT_EQ(16, tree.getNodes()[ninth].parent);
    // The leaves and their boxes came across unchanged.
    for (int i = 0; i < 15; ++i)
    {
        // Inner nodes are left out, since the new leaf can change the boxes above it.
        if (before[i].isLeaf())
        {
            EXPECT_TRUE(sameBox(before[i].box, tree.getNodes()[i].box)) << i;
        }
    }
    // Height -1 marks a node that is not in use.
    for (int i = 17; i < 32; ++i)
        EXPECT_EQ(-1, tree.getNodes()[i].height) << i;
    EXPECT_EQ(9, checkSubtree(tree, tree.getRoot(), DynamicBoxTree::NullNode, false));
}

TEST(DynamicBoxTree, KeepsAZeroSizeBox)
{
    DynamicBoxTree tree;
    tree.createProxy({3, 3, 4, 4}, nullptr);
    const std::int32_t point = tree.createProxy({1, 1, 1, 1}, nullptr);
    EXPECT_TRUE(sameBox(Box{1, 1, 1, 1}, tree.getNodes()[point].box));
    EXPECT_TRUE(sameBox(Box{1, 1, 4, 4}, tree.getNodes()[tree.getRoot()].box));
}

TEST(DynamicBoxTree, EqualChildCostsDescendToChild2)
{
    // Two leaves mirrored about x = 5 and a new box on the axis: both children cost the same and
    // stopping at the root costs more, so the new leaf pairs with child2 (node 1).
    DynamicBoxTree tree;
    tree.createProxy({0, 0, 1, 1}, nullptr);
    tree.createProxy({9, 0, 10, 1}, nullptr);
    // Joining either leaf gives a box 5.5 wide and 1 high, from 0 to 5.5 or from 4.5 to 10.
    const std::int32_t middle = tree.createProxy({4.5f, 0, 5.5f, 1}, nullptr);
    const Node& leaf = tree.getNodes()[middle];
    const Node& parent = tree.getNodes()[leaf.parent];
    EXPECT_EQ(1, parent.child1);
    EXPECT_EQ(middle, parent.child2);
    EXPECT_EQ(2, parent.parent);
}

TEST(DynamicBoxTree, RandomInsertionsKeepTheInvariantsAndQueriesMatchBruteForce)
{
    // A fixed seed repeats the run. The generator runs on from one count to the next, so changing
    // the list of counts changes the later boxes as well.
    std::mt19937 random(216);
    std::uniform_real_distribution<float> position(0.0f, 1280.0f);
    std::uniform_real_distribution<float> size(0.0f, 120.0f);
    for (const int count : {1, 2, 3, 17, 100, 1000})
    {
        SCOPED_TRACE(count);
        DynamicBoxTree tree;
        std::vector<Box> boxes;
        for (int i = 0; i < count; ++i)
        {
            const float x = position(random);
            const float y = position(random) * 0.6f;
            boxes.push_back({x, y, x + size(random), y + size(random)});
            // The address serves as a non-null user pointer, the same for each leaf; checkSubtree
            // expects none on inner nodes.
            ASSERT_NE(DynamicBoxTree::NullNode, tree.createProxy(boxes.back(), &boxes));
        }
        EXPECT_EQ(2 * count - 1, tree.getNodeCount());
        // The height balance holds for these boxes, not for every insertion order, so another seed
        // or count can fail here though the tree is as intended.
        EXPECT_EQ(count, checkSubtree(tree, tree.getRoot(), DynamicBoxTree::NullNode, true));
        // Leaves hold the given boxes; their ids are what a query hands back.
        std::vector<std::int32_t> leafIds;
        // Nothing is removed, so the nodes in use are numbered from 0 without gaps, and leafIds
        // comes out ascending.
        for (std::int32_t i = 0; i < tree.getNodeCount(); ++i)
        {
            if (tree.getNodes()[i].isLeaf())
                leafIds.push_back(i);
        }
        ASSERT_EQ(static_cast<std::size_t>(count), leafIds.size());
        for (int probe = 0; probe < 50; ++probe)
        {
            const float x = position(random);
            const float y = position(random) * 0.6f;
            const Box box{x, y, x + size(random), y + size(random)};
            std::vector<std::int32_t> expected;
            for (const std::int32_t id : leafIds)
            {
                if (overlaps(tree.getNodes()[id].box, box))
                    expected.push_back(id);
            }
            EXPECT_EQ(expected, query(tree, box));
        }
        std::vector<Box> stored;
        for (const std::int32_t id : leafIds)
            stored.push_back(tree.getNodes()[id].box);
        auto less = [](const Box& a, const Box& b) {
            // The order of the bytes is not that of the numbers, but both lists are sorted by it,
            // so equal boxes end up at the same places. It needs a Box without padding.
            return std::memcmp(&a, &b, sizeof(Box)) < 0;
        };
        std::sort(stored.begin(), stored.end(), less);
        std::sort(boxes.begin(), boxes.end(), less);
        // std::equal reads as many boxes as there are stored ones; the size check on leafIds above
        // ensures they exist.
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), boxes.begin(), sameBox));
    }
}

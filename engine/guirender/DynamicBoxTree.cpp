/*
 * Keeps 2D boxes in a binary tree whose nodes live in one growable array and link to each other by
 * index. Leaves hold the callers' boxes, and each inner node has two children and the union of
 * their boxes. Adding a box takes a leaf, finds the cheapest sibling, joins both under a new
 * parent, then walks to the root balancing and refitting. Unused nodes form a free list threaded
 * through their parent field, with height -1. Growing moves the array, so indices stay valid but
 * node pointers and references do not.
 */
#include "engine/guirender/DynamicBoxTree.h"

#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ZEPH
{
DynamicBoxTree::DynamicBoxTree()
{
    m_pNodes = static_cast<Node*>(engineMallocZeroed(sizeof(Node) * InitialCapacity));
    if (m_pNodes == nullptr)
        return;
    m_nNodeCapacity = InitialCapacity;
    chainFree(0);
}

DynamicBoxTree::~DynamicBoxTree()
{
    engineFree(m_pNodes);
}

DynamicBoxTree::Box DynamicBoxTree::combine(const Box& a, const Box& b)
{
    return Box{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
               std::max(a.maxY, b.maxY)};
}

std::int32_t DynamicBoxTree::createProxy(const Box& box, void* userData)
{
    const std::int32_t leaf = allocateNode();
    if (leaf == NullNode)
        return NullNode;
    // The leaf's parent is a second node: without room for it the tree stays as it was.
    if (m_nRoot != NullNode && m_nFreeList == NullNode && !grow())
    {
        m_pNodes[leaf].height = -1;
        m_pNodes[leaf].parent = m_nFreeList;
        m_nFreeList = leaf;
        --m_nNodeCount;
        return NullNode;
    }
    // Taken only now, because grow() above may have moved the array.
    Node& node = m_pNodes[leaf];
    node.box = box;
    node.userData = userData;
    insertLeaf(leaf);
    return leaf;
}

void DynamicBoxTree::chainFree(std::int32_t first)
{
    for (std::int32_t i = first; i < m_nNodeCapacity; ++i)
    {
        m_pNodes[i].parent = i + 1 < m_nNodeCapacity ? i + 1 : NullNode;
        m_pNodes[i].height = -1;
    }
    m_nFreeList = first < m_nNodeCapacity ? first : NullNode;
}

bool DynamicBoxTree::grow()
{
    // Doubling a larger capacity would overflow the 32-bit index.
    if (m_nNodeCapacity > std::numeric_limits<std::int32_t>::max() / 2)
    {
        ZEPH_LOG_ERROR("DynamicBoxTree: more than %d nodes", m_nNodeCapacity);
        return false;
    }
    // Doubling zero would stay at zero, so an array that was never allocated starts at
    // InitialCapacity.
    const std::int32_t capacity = m_nNodeCapacity > 0 ? m_nNodeCapacity * 2 : InitialCapacity;
    auto* nodes = static_cast<Node*>(engineMallocZeroed(sizeof(Node) * static_cast<std::uint64_t>(capacity)));
    if (nodes == nullptr)
    {
        ZEPH_LOG_ERROR("DynamicBoxTree: no memory for %d nodes", capacity);
        return false;
    }
    // Callers grow only when the free list is empty, so the used nodes are exactly the first
    // m_nNodeCount and the new free chain can start right behind them.
    if (m_nNodeCount > 0)
        std::memcpy(nodes, m_pNodes, sizeof(Node) * static_cast<std::size_t>(m_nNodeCount));
    engineFree(m_pNodes);
    m_pNodes = nodes;
    m_nNodeCapacity = capacity;
    chainFree(m_nNodeCount);
    return true;
}

std::int32_t DynamicBoxTree::allocateNode()
{
    if (m_nFreeList == NullNode && !grow())
        return NullNode;
    const std::int32_t index = m_nFreeList;
    Node& node = m_pNodes[index];
    m_nFreeList = node.parent;
    node.parent = NullNode;
    node.child1 = NullNode;
    node.child2 = NullNode;
    node.height = 0;
    node.userData = nullptr;
    ++m_nNodeCount;
    return index;
}

// Walks down from the root, which must exist, and stops at a leaf or where pairing with the whole
// subtree is cheaper than going into either child.
std::int32_t DynamicBoxTree::chooseSibling(const Box& leafBox) const
{
    std::int32_t index = m_nRoot;
    while (!m_pNodes[index].isLeaf())
    {
        const Node& node = m_pNodes[index];
        const float area = perimeter(node.box);
        const float combinedArea = perimeter(combine(node.box, leafBox));
        const float cost = 2.0f * combinedArea;
        // Each node above the new leaf has to grow around it; this is the price of that growth,
        // added to both children's costs.
        const float inheritance = 2.0f * (combinedArea - area);
        // Suppose the node's perimeter is 20 and 24 with the leaf: cost is 48 and inheritance 8. A
        // leaf child whose union measures 10 costs 18, and an inner child growing from 12 to 15
        // costs 3 + 8 = 11, so the walk enters the inner child.
        auto childCost = [&](std::int32_t child) {
            const Node& c = m_pNodes[child];
            const float grown = perimeter(combine(c.box, leafBox));
            return (c.isLeaf() ? grown : grown - perimeter(c.box)) + inheritance;
        };
        const float cost1 = childCost(node.child1);
        const float cost2 = childCost(node.child2);
        if (cost < cost1 && cost < cost2)
            break;
        index = cost2 > cost1 ? node.child1 : node.child2;
    }
    return index;
}

void DynamicBoxTree::insertLeaf(std::int32_t leaf)
{
    if (m_nRoot == NullNode)
    {
        m_nRoot = leaf;
        m_pNodes[leaf].parent = NullNode;
        return;
    }
    const std::int32_t sibling = chooseSibling(m_pNodes[leaf].box);
    // createProxy made room for it, so the array does not move here.
    const std::int32_t newParent = allocateNode();
    const std::int32_t oldParent = m_pNodes[sibling].parent;
    Node& parent = m_pNodes[newParent];
    parent.parent = oldParent;
    parent.userData = nullptr;
    parent.box = combine(m_pNodes[leaf].box, m_pNodes[sibling].box);
    // The new leaf has height 0, so the sibling is the taller or equal child.
    parent.height = m_pNodes[sibling].height + 1;
    parent.child1 = sibling;
    parent.child2 = leaf;
    m_pNodes[sibling].parent = newParent;
    m_pNodes[leaf].parent = newParent;
    replaceChild(oldParent, sibling, newParent);

    // Each step works on finished children, since the walk goes from the new parent upwards.
    for (std::int32_t index = m_pNodes[leaf].parent; index != NullNode;)
    {
        // A rotation may put another node on top of this subtree; the refit and the step to the
        // parent must continue from that one.
        index = balance(index);
        Node& node = m_pNodes[index];
        const Node& child1 = m_pNodes[node.child1];
        const Node& child2 = m_pNodes[node.child2];
        node.height = 1 + std::max(child1.height, child2.height);
        node.box = combine(child1.box, child2.box);
        index = node.parent;
    }
}

void DynamicBoxTree::replaceChild(std::int32_t parent, std::int32_t oldChild, std::int32_t newChild)
{
    if (parent == NullNode)
    {
        m_nRoot = newChild;
        return;
    }
    Node& node = m_pNodes[parent];
    if (node.child1 == oldChild)
        node.child1 = newChild;
    else
        node.child2 = newChild;
}

std::int32_t DynamicBoxTree::balance(std::int32_t iA)
{
    Node* n = m_pNodes;
    Node& A = n[iA];
    // During an insertion this height may still be the old one. An old height of 1 means both
    // children were leaves, so they now differ by at most 1 and need no rotation.
    if (A.isLeaf() || A.height < 2)
        return iA;
    const std::int32_t iB = A.child1;
    const std::int32_t iC = A.child2;
    Node& B = n[iB];
    Node& C = n[iC];
    // For example, B of height 0 and C of height 2 give 2, so C rises. If C's children have
    // heights 1 and 0, C keeps the taller and A takes the lower: A ends at height 1 and C at 2,
    // where the subtree had 3.
    const std::int32_t difference = C.height - B.height;

    // Rotates child iUp (whose children are iF, iG) into A's place; A keeps its other child iKeep
    // in the slot it had, and takes the lower of iF, iG in the slot the risen child left.
    auto rotateUp = [&](std::int32_t iUp, std::int32_t iKeep, bool upWasChild2) {
        Node& U = n[iUp];
        const std::int32_t iF = U.child1;
        const std::int32_t iG = U.child2;
        U.child1 = iA;
        // A's parent has to be read before it is overwritten; replaceChild then hangs the risen
        // node there, or makes it the root.
        U.parent = A.parent;
        A.parent = iUp;
        replaceChild(U.parent, iA, iUp);
        const bool keepF = n[iF].height > n[iG].height;
        const std::int32_t iTaller = keepF ? iF : iG;
        const std::int32_t iLower = keepF ? iG : iF;
        U.child2 = iTaller;
        if (upWasChild2)
            A.child2 = iLower;
        else
            A.child1 = iLower;
        n[iLower].parent = iA;
        // A is refitted before U, because U's box and height are built from A's new ones.
        A.box = combine(n[iKeep].box, n[iLower].box);
        U.box = combine(A.box, n[iTaller].box);
        A.height = 1 + std::max(n[iKeep].height, n[iLower].height);
        U.height = 1 + std::max(A.height, n[iTaller].height);
        return iUp;
    };

    if (difference > 1)
        return rotateUp(iC, iB, true);
    if (difference < -1)
        return rotateUp(iB, iC, false);
    return iA;
}
}

#pragma once

#include <cstdint>

namespace ZEPH
{
// A tree of two-dimensional boxes built for one drawing pass: each new box becomes a leaf beside
// the sibling that grows the enclosing boxes least, and the path above it is rebalanced by
// rotations. All nodes lie in one array addressed by index (a node's index is its proxy id), so
// growth moves them with one copy; there is no removal. The overlap query over the nodes is the
// caller's own.
class DynamicBoxTree
{
public:
    static constexpr std::int32_t NullNode = -1;
    static constexpr std::int32_t InitialCapacity = 16;

    struct Box
    {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
    };

    struct Node
    {
        Box box;
        // The caller's, not owned; null in interior nodes.
        void* userData = nullptr;
        // In a free node, the next free node.
        std::int32_t parent = NullNode;
        // NullNode in a leaf.
        std::int32_t child1 = NullNode;
        std::int32_t child2 = NullNode;
        // 0 for a leaf, -1 for a free node.
        std::int32_t height = -1;

        bool isLeaf() const { return child1 == NullNode; }
    };

    DynamicBoxTree();
    ~DynamicBoxTree();
    DynamicBoxTree(const DynamicBoxTree&) = delete;
    DynamicBoxTree& operator=(const DynamicBoxTree&) = delete;

    // The box is kept as given (no margin). NullNode, after a logged error, when the node array
    // cannot grow.
    std::int32_t createProxy(const Box& box, void* userData);

    std::int32_t getRoot() const { return m_nRoot; }
    const Node* getNodes() const { return m_pNodes; }
    std::int32_t getNodeCount() const { return m_nNodeCount; }
    std::int32_t getNodeCapacity() const { return m_nNodeCapacity; }

    static float perimeter(const Box& box) { return 2.0f * ((box.maxX - box.minX) + (box.maxY - box.minY)); }
    static Box combine(const Box& a, const Box& b);

private:
    std::int32_t allocateNode();
    bool grow();
    // Chains nodes first to m_nNodeCapacity - 1 into the free list.
    void chainFree(std::int32_t first);
    void insertLeaf(std::int32_t leaf);
    std::int32_t chooseSibling(const Box& leafBox) const;
    std::int32_t balance(std::int32_t index);
    // Puts the rotated-up node where its old parent stood.
    void replaceChild(std::int32_t parent, std::int32_t oldChild, std::int32_t newChild);

    std::int32_t m_nRoot = NullNode;
    Node* m_pNodes = nullptr;
    std::int32_t m_nNodeCount = 0;
    std::int32_t m_nNodeCapacity = 0;
    std::int32_t m_nFreeList = NullNode;
};
}

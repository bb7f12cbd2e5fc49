#pragma once

#include <cstdint>
#include <vector>

namespace QUADRON
{
struct PathNode;

// The open list of a block-grid path search: a binary heap of nodes by f, each node keeping its
// position in heapIndex, so a changed key sifts in place. Equal f stops a node rising; sinking
// takes the right child when both children are equal.
class PathHeap
{
public:
    static constexpr std::int32_t InitialCapacity = 128;

    PathHeap();

    void clear();
    bool empty() const { return m_nCount == 0; }
    std::int32_t size() const { return m_nCount; }
    std::int32_t capacity() const { return static_cast<std::int32_t>(m_nodes.size()); }
    void push(PathNode* node);
    // Takes the node with the smallest f out; its heapIndex becomes -1. Not on an empty heap.
    PathNode* pop();
    // The node's f changed while in the heap.
    void moveUp(PathNode* node);
    void moveDown(PathNode* node);

private:
    void place(PathNode* node, std::int32_t index);
    void siftUp(std::int32_t index);
    void siftDown(std::int32_t index);

    std::vector<PathNode*> m_nodes;
    std::int32_t m_nCount = 0;
};
}

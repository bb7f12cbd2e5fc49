/*
 * Keeps the node with the smallest f at index 0 of an array whose size is the capacity, while
 * m_nCount says how many slots are in use. Every move goes through place, which keeps heapIndex in
 * step with the slot. The heap does not own its nodes, so they must stay alive while they are in
 * it.
 */
#include "logic/world/PathHeap.h"

#include "logic/world/PathNode.h"

#include <limits>

namespace QUADRON
{
PathHeap::PathHeap()
    : m_nodes(InitialCapacity, nullptr)
{
}

void PathHeap::clear()
{
    // Touches each node still held, so clear the heap before freeing them.
    for (std::int32_t i = 0; i < m_nCount; ++i)
        m_nodes[i]->heapIndex = -1;
    m_nCount = 0;
}

void PathHeap::push(PathNode* node)
{
    if (m_nCount == capacity())
        m_nodes.resize(m_nodes.size() * 2, nullptr);
    place(node, m_nCount++);
    siftUp(node->heapIndex);
}

PathNode* PathHeap::pop()
{
    PathNode* top = m_nodes[0];
    --m_nCount;
    if (m_nCount > 0)
    {
        place(m_nodes[m_nCount], 0);
        siftDown(0);
    }
    m_nodes[m_nCount] = nullptr;
    top->heapIndex = -1;
    return top;
}

// Call this after f fell and moveDown after it rose; the node must be in the heap, as its
// heapIndex is used unchecked.
void PathHeap::moveUp(PathNode* node) { siftUp(node->heapIndex); }

void PathHeap::moveDown(PathNode* node) { siftDown(node->heapIndex); }

void PathHeap::place(PathNode* node, std::int32_t index)
{
    m_nodes[index] = node;
    node->heapIndex = index;
}

void PathHeap::siftUp(std::int32_t index)
{
    PathNode* node = m_nodes[index];
    while (index > 0)
    {
        const std::int32_t parent = (index - 1) / 2;
        if (m_nodes[parent]->f <= node->f)
            break;
        place(m_nodes[parent], index);
        index = parent;
    }
    place(node, index);
}

void PathHeap::siftDown(std::int32_t index)
{
    PathNode* node = m_nodes[index];
    for (;;)
    {
        const std::int32_t left = index * 2 + 1;
        if (left >= m_nCount)
            break;
        const std::int32_t right = left + 1;
        const float rightF = right < m_nCount ? m_nodes[right]->f : std::numeric_limits<float>::max();
        const std::int32_t child = rightF <= m_nodes[left]->f ? right : left;
        if (!(m_nodes[child]->f < node->f))
            break;
        place(m_nodes[child], index);
        index = child;
    }
    place(node, index);
}
}

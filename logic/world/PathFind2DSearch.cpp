/*
 * Searches a room's tile map for a path with A*, keeping the state of each tile in one array
 * indexed by tile and the open tiles in a heap that reads its keys from that array. Tiles leave
 * the heap by smallest f, are closed, and hand their step count plus one to their neighbours. The
 * search ends when a neighbour is the goal, when a popped tile has used up the step limit, or when
 * the heap runs empty. The path is then written backwards along the parent links.
 */
#include "engine/log/Log.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/world/PathFind2D.h"

#include <vector>

namespace QUADRON
{
namespace
{
enum : std::uint16_t
{
    kNotSeen = 0,
    kOpen = 1,
    kClosed = 2,
};

// A zeroed node is a valid start state: not seen, no steps, no parent. Storing the parent as index
// + 1 is what leaves 0 free for none.
struct SearchNode
{
    std::uint16_t state;
    std::uint16_t g;
    std::uint16_t f;
    std::uint16_t parent; // index + 1, 0 for none
};

// The open list: a binary heap of tile indices, the smallest f on top.
class OpenList
{
public:
    explicit OpenList(const std::vector<SearchNode>& nodes) : m_nodes(nodes) {}

    bool empty() const { return m_heap.empty(); }

    void push(std::uint32_t index)
    {
        // The heap holds indices and compares f through m_nodes, so a node's f must be set before
        // its index is pushed.
        m_heap.push_back(index);
        siftUp(m_heap.size() - 1);
    }

    // The hole at the top goes down through the child of smaller f (the right one on a tie)
    // to the bottom; the last element then rises from there.
    std::uint32_t pop()
    {
        const std::uint32_t top = m_heap.front();
        const std::uint32_t last = m_heap.back();
        m_heap.pop_back();
        const std::size_t count = m_heap.size();
        if (count == 0)
            return top;
        std::size_t hole = 0;
        for (std::size_t right = 2; right < count; right = 2 * hole + 2)
        {
            const std::size_t child = fOf(m_heap[right]) > fOf(m_heap[right - 1]) ? right - 1 : right;
            m_heap[hole] = m_heap[child];
            hole = child;
        }
        // The loop needs both children, so a lone left child is left over for this step. With two
        // elements remaining and the hole at 0, the right child would be 2, outside the heap, and
        // element 1 moves up here.
        if (2 * hole + 1 < count)
        {
            m_heap[hole] = m_heap[2 * hole + 1];
            hole = 2 * hole + 1;
        }
        m_heap[hole] = last;
        siftUp(hole);
        return top;
    }

    // False when the tile is not in the list.
    bool raise(std::uint32_t index)
    {
        // The heap keeps no positions, so the tile is found by a linear scan. It is then moved
        // upwards only, which restores the order for an f that fell, not for one that grew.
        for (std::size_t at = 0; at < m_heap.size(); ++at)
            if (m_heap[at] == index)
            {
                siftUp(at);
                return true;
            }
        return false;
    }

private:
    std::uint16_t fOf(std::uint32_t index) const { return m_nodes[index].f; }

    void siftUp(std::size_t at)
    {
        const std::uint32_t moving = m_heap[at];
        while (at > 0)
        {
            const std::size_t parent = (at - 1) / 2;
            if (!(fOf(m_heap[parent]) > fOf(moving)))
                break;
            m_heap[at] = m_heap[parent];
            at = parent;
        }
        m_heap[at] = moving;
    }

    const std::vector<SearchNode>& m_nodes;
    std::vector<std::uint32_t> m_heap;
};

// Fills path from entry k on with from, its parent, its parent's parent, ... until it is full.
void writePathFrom(std::vector<std::uint16_t>& path, std::size_t k, std::uint32_t from,
                   const std::vector<SearchNode>& nodes)
{
    // The caller sizes the path so that it fills before the start is reached. From a tile with g =
    // 3, three entries take the tiles with g 3, 2 and 1; the start has no parent to follow.
    for (std::uint32_t at = from; k < path.size(); ++k)
    {
        path[k] = static_cast<std::uint16_t>(at);
        at = nodes[at].parent - 1u;
    }
}
}

std::int32_t PathFind2D::astarSearch(std::int32_t roomId, TileMap2d::PosT start, TileMap2d::PosT goal,
                                     PathRecord& record, std::int32_t maxDepth, TileBits* revisitBits)
{
    PhysicsCpuTiming timing("PathFind2D::astarSearch");
    const TileMap2d* map = getPathMap(roomId);
    if (map == nullptr)
    {
        ZEPH_LOG_ERROR("no room %d", roomId);
        return -1;
    }
    const std::int32_t count = map->getTileCount();
    if (count > MaxSearchTiles)
    {
        ZEPH_LOG_ERROR("room %d has %d tiles, more than a search holds (%d)", roomId, count, MaxSearchTiles);
        return -1;
    }
    if (!map->contains(start) || !map->contains(goal))
    {
        ZEPH_LOG_ERROR("search tiles outside room %d", roomId);
        return -1;
    }
    // The failures above leave the caller's record as it was; from here on it is empty unless a
    // path is written, also when the search returns 0 or -1.
    record.path.clear();
    record.roomId = roomId;
    // Bits sized for another tile count do not match these indices and are started afresh; bits of
    // the right size carry over from earlier searches.
    if (revisitBits != nullptr && revisitBits->size() != std::size_t(count))
        revisitBits->reset(std::size_t(count));

    std::vector<SearchNode> nodes(std::size_t(count), SearchNode{});
    const auto s = std::uint32_t(map->indexOf(start));
    const auto t = std::uint32_t(map->indexOf(goal));
    if (s == t)
        return 0;
    OpenList open(nodes);
    nodes[s].state = kOpen;
    open.push(s);
    const std::uint8_t* tiles = map->getTiles();
    const auto penalty = static_cast<std::uint16_t>(maxDepth);
    while (!open.empty())
    {
        const std::uint32_t c = open.pop();
        const TileMap2d::PosT at = map->posOf(std::int32_t(c));
        if (revisitBits != nullptr)
            revisitBits->set(c);
        nodes[c].state = kClosed;
        const auto g = static_cast<std::uint16_t>(nodes[c].g + 1);
        // A popped tile that has used all its steps ends the search with the path to that tile.
        // With maxDepth 5 this is the first popped tile with g = 5; with maxDepth 0 it is the
        // start, giving an empty path and 0.
        if (std::int32_t(g) > maxDepth)
        {
            record.path.resize(nodes[c].g);
            writePathFrom(record.path, 0, c, nodes);
            return nodes[c].g;
        }
        for (const TileMap2d::PosT& offset : TileMap2d::DirectionOffsets)
        {
            const TileMap2d::PosT next = at + offset;
            if (!map->contains(next))
                continue;
            const auto i = std::uint32_t(map->indexOf(next));
            // The goal is recognised as a neighbour and does not enter the heap. Its path has g
            // entries: the goal itself, then c and its ancestors down to the tile next to the
            // start.
            if (i == t)
            {
                // Taken even when the goal's tile is blocked.
                record.path.resize(g);
                record.path[0] = static_cast<std::uint16_t>(t);
                writePathFrom(record.path, 1, c, nodes);
                return g;
            }
            SearchNode& node = nodes[i];
            if (node.state == kNotSeen && tiles[i] == 0)
            {
                node.g = g;
                const bool revisited = revisitBits != nullptr && revisitBits->test(i);
                // The penalty goes into f alone. The node's g stays the true step count, on which
                // the path length and the depth limit rest.
                const auto cost = revisited ? static_cast<std::uint16_t>(g + penalty) : g;
                node.f = map->costEstimate(goal - next, cost);
                node.parent = static_cast<std::uint16_t>(c + 1);
                node.state = kOpen;
                open.push(i);
            }
            else if (node.state == kOpen && g < node.g)
            {
                node.g = g;
                node.f = map->costEstimate(goal - next, g);
                node.parent = static_cast<std::uint16_t>(c + 1);
                if (!open.raise(i))
                {
                    ZEPH_LOG_ERROR("unexpect error");
                    return -1;
                }
            }
        }
    }
    return -1;
}
}

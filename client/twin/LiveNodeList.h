#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON::ClientTwin
{
// The process-wide list of the live nodes of one client-only node class, which its per-frame
// update walks. A node joins when it enters a scene and leaves when it leaves it; leaving moves
// the last node into the freed place, so each node's liveIndex stays its place in the list (-1
// while it is not in it). Node is a class with an std::int32_t member liveIndex. Main thread only.
template <typename Node>
class LiveNodeList
{
public:
    // A node already in the list stays where it is.
    void join(Node& node)
    {
        if (node.liveIndex != -1)
            return;
        node.liveIndex = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.push_back(&node);
    }

    // Nothing for a node not in the list.
    void leave(Node& node)
    {
        if (node.liveIndex < 0 || static_cast<std::size_t>(node.liveIndex) >= m_nodes.size() ||
            m_nodes[static_cast<std::size_t>(node.liveIndex)] != &node)
            return;
        Node* last = m_nodes.back();
        if (last != &node)
        {
            m_nodes[static_cast<std::size_t>(node.liveIndex)] = last;
            last->liveIndex = node.liveIndex;
        }
        m_nodes.pop_back();
        node.liveIndex = -1;
    }

    // Runs update on every listed node once, in list order. A node that leaves during its own
    // update hands its place to the last node, which is updated next; a node that joins is
    // updated in the same walk.
    template <typename Update>
    void forEach(Update update)
    {
        for (std::size_t i = 0; i < m_nodes.size();)
        {
            Node* node = m_nodes[i];
            update(*node);
            if (i < m_nodes.size() && m_nodes[i] == node)
                ++i;
        }
    }

    const std::vector<Node*>& nodes() const { return m_nodes; }

private:
    std::vector<Node*> m_nodes;
};
}

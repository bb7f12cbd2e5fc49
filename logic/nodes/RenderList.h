#pragma once

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The per-frame update list of a drawn node kind: one static vector of the kind's nodes, each
// node holding its position in it (-1 when absent). Adding appends; removing moves the last node
// into the freed position, so both are constant time and the order of the others is not kept.
// Main thread only. Node gives its slot through renderSlot().
template <typename Node>
class RenderList
{
public:
    // The slot a node of the kind holds.
    struct Slot
    {
        std::int32_t index = -1;
        bool listed() const { return index != -1; }
    };

    static void add(Node* node)
    {
        Slot& slot = node->renderSlot();
        if (slot.listed())
            return;
        slot.index = static_cast<std::int32_t>(nodes().size());
        nodes().push_back(node);
    }

    static void remove(Node* node)
    {
        Slot& slot = node->renderSlot();
        if (!slot.listed())
            return;
        std::vector<Node*>& list = nodes();
        const auto position = static_cast<std::size_t>(slot.index);
        Node* last = list.back();
        if (position + 1 != list.size())
        {
            list[position] = last;
            last->renderSlot().index = slot.index;
        }
        list.pop_back();
        slot.index = -1;
    }

    // Updates every listed node in list order. A node that leaves the list during its update
    // hands its position to the last node, which is updated next.
    template <typename Update>
    static void forEach(Update update)
    {
        std::vector<Node*>& list = nodes();
        for (std::size_t i = 0; i < list.size();)
        {
            Node* node = list[i];
            update(node);
            if (i < list.size() && list[i] == node)
                ++i;
        }
    }

    static const std::vector<Node*>& getNodes() { return nodes(); }

private:
    static std::vector<Node*>& nodes()
    {
        static std::vector<Node*> s_nodes;
        return s_nodes;
    }
};
}

#pragma once

#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Vector3.h"
#include "engine/scene/FrustumFourBoxes.h"
#include "engine/scene/FrustumLanes.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// An octree's frustum walk laid out flat, for a tree that stays as it is: the octants in the
// order the walk visits them (an octant, then its children's subtrees by slot), each with its
// children's boxes four to a group in lanes, so that a plane meets four children at once, and
// the range of entries its subtree fills; their element lists end to end in the same order, as
// indices into the copy's own table of the elements' boxes, data and marks, in the order the
// walk first meets them. The octree drops it on every change of its octants or their
// lists, and tells it of the moves that change an element's box only. Built a slice at a time;
// Octant and Element are the octree's. Header only.
template <typename T, typename Octant, typename Element>
class OctreeWalkCopy
{
public:
    bool isCurrent() const { return m_bCurrent; }

    // Drops the copy and any build under way (the next build numbers its elements afresh).
    void drop()
    {
        m_bCurrent = false;
        m_stack.clear();
        ++m_nBuild;
    }

    // A move inside the element's covered box: the part already built reads its new box.
    void moved(const Element& element)
    {
        if (element.walkCopyBuild == m_nBuild)
            m_boxes[element.walkIndex] = {element.box.vMin, element.box.vMax};
    }

    // Adds up to budget octants to the copy, depth first in walk order, starting it when none
    // is under way.
    void build(const Octant& root, std::uint64_t budget)
    {
        if (m_stack.empty())
        {
            m_nodes.clear();
            m_groups.clear();
            m_entries.clear();
            m_boxes.clear();
            m_elements.clear();
            appendNode(root);
        }
        while (!m_stack.empty() && budget > 0)
        {
            Frame& frame = m_stack.back();
            while (frame.nextSlot < 8 && !frame.octant->children[frame.nextSlot])
                ++frame.nextSlot;
            if (frame.nextSlot == 8)
            {
                m_nodes[frame.node].subtreeEntryEnd = static_cast<std::uint32_t>(m_entries.size());
                m_stack.pop_back();
                continue;
            }
            const Octant& child = *frame.octant->children[frame.nextSlot++];
            const std::uint32_t ordinal = frame.nextChild++;
            const std::uint32_t group = m_nodes[frame.node].firstGroup + ordinal / 4;
            // Appending grows the stack and the groups: neither is read through a reference after.
            const std::uint32_t node = appendNode(child);
            m_groups[group].nodes[ordinal % 4] = node;
            --budget;
        }
        if (!m_stack.empty())
            return;
        m_bCurrent = true;
    }

    // The octree's frustum walk's answer in its order. An element stored in an octant overlaps
    // it, so one stored below an octant wholly inside all six planes passes the element test (its
    // farthest corner lies at least as far along each normal as the octant's nearest): such a
    // subtree's entries are taken end to end, untested.
    std::size_t cull(const char* name, const Frustum& frustum, const FrustumLanes& lanes, T** out,
                     std::size_t capacity)
    {
        const FrustumFourBoxes planes(frustum);
        std::size_t count = 0;
        ++m_nStamp;
        visit(name, planes, lanes, 0, 0u, out, capacity, count);
        return count;
    }

private:
    struct WalkBox
    {
        Vector3 low;
        Vector3 high;
    };

    // The children are the groups from firstGroup on, in slot order, four to a group.
    struct Node
    {
        std::uint32_t firstEntry = 0;
        std::uint32_t entryCount = 0;
        std::uint32_t subtreeEntryEnd = 0;
        std::uint32_t firstGroup = 0;
        std::uint32_t childCount = 0;
    };

    struct ChildGroup
    {
        FrustumFourBoxes::Boxes boxes;
        std::uint32_t nodes[4] = {};
    };

    // What an entry taken from a wholly inside subtree reads, side by side.
    struct ElementSlot
    {
        std::uint64_t mark = 0;
        T* data = nullptr;
    };

    // An octant of the copy being built whose subtree is not finished, and its next slot.
    struct Frame
    {
        const Octant* octant;
        std::uint32_t node;
        int nextSlot;
        std::uint32_t nextChild;
    };

    void appendEntry(Element& element)
    {
        if (element.walkCopyBuild != m_nBuild)
        {
            element.walkCopyBuild = m_nBuild;
            element.walkIndex = static_cast<std::uint32_t>(m_boxes.size());
            m_boxes.push_back({element.box.vMin, element.box.vMax});
            m_elements.push_back({0, element.data});
        }
        m_entries.push_back(element.walkIndex);
    }

    // An octant below the root that holds no element and one child is left out: the child lies
    // inside it, so the child's own test rejects what the octant's would and finds the planes
    // it lies wholly inside at least.
    static const Octant& keptOf(const Octant& octant)
    {
        const Octant* kept = &octant;
        while (kept->parent != nullptr && kept->childCount == 1 && kept->elements.empty())
        {
            for (const std::unique_ptr<Octant>& child : kept->children)
                if (child)
                    kept = child.get();
        }
        return *kept;
    }

    // The new node's index; its children's boxes are written into its groups now, their nodes
    // as they are appended.
    std::uint32_t appendNode(const Octant& octant)
    {
        const Octant& kept = keptOf(octant);
        Node node;
        node.firstEntry = static_cast<std::uint32_t>(m_entries.size());
        node.entryCount = static_cast<std::uint32_t>(kept.elements.size());
        node.firstGroup = static_cast<std::uint32_t>(m_groups.size());
        node.childCount = static_cast<std::uint32_t>(kept.childCount);
        const auto index = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.push_back(node);
        m_groups.resize(m_groups.size() + (node.childCount + 3) / 4);
        std::uint32_t ordinal = 0;
        for (const std::unique_ptr<Octant>& child : kept.children)
        {
            if (!child)
                continue;
            const Octant& childKept = keptOf(*child);
            m_groups[node.firstGroup + ordinal / 4].boxes.set(static_cast<int>(ordinal % 4), childKept.box.vMin,
                                                              childKept.box.vMax);
            ++ordinal;
        }
        for (Element* element : kept.elements)
            appendEntry(*element);
        m_stack.push_back({&kept, index, 0, 0});
        return index;
    }

    void visit(const char* name, const FrustumFourBoxes& planes, const FrustumLanes& lanes, std::uint32_t index,
               unsigned insidePlanes, T** out, std::size_t capacity, std::size_t& count)
    {
        ZEPH_PROFILE_NAMED(name);
        const Node& node = m_nodes[index];
        if (insidePlanes == FrustumLanes::AllPlanes)
        {
            takeEntries<false>(lanes, node.firstEntry, node.subtreeEntryEnd, out, capacity, count);
            return;
        }
        if (!takeEntries<true>(lanes, node.firstEntry, node.firstEntry + node.entryCount, out, capacity, count))
            return;
        for (std::uint32_t first = 0; first < node.childCount; first += 4)
        {
            const ChildGroup& group = m_groups[node.firstGroup + first / 4];
            const unsigned present = node.childCount - first >= 4 ? 0xfu : (1u << (node.childCount - first)) - 1;
            std::uint32_t childInside[4];
            const unsigned outside = planes.classify(group.boxes, insidePlanes, childInside);
            for (unsigned lanesIn = present & ~outside; lanesIn != 0; lanesIn &= lanesIn - 1)
            {
                const int lane = std::countr_zero(lanesIn);
                visit(name, planes, lanes, group.nodes[lane], childInside[lane], out, capacity, count);
            }
        }
    }

    // The octree's collect over a range of the copy; Tested false takes every element not yet
    // looked at. False once the capacity is reached.
    template <bool Tested>
    bool takeEntries(const FrustumLanes& lanes, std::uint32_t first, std::uint32_t end, T** out,
                     std::size_t capacity, std::size_t& count)
    {
        for (std::uint32_t entry = first; entry < end; ++entry)
        {
            if (count >= capacity)
                return false;
            const std::uint32_t element = m_entries[entry];
            ElementSlot& slot = m_elements[element];
            if (slot.mark == m_nStamp)
                continue;
            slot.mark = m_nStamp;
            if (!Tested || lanes.outsideMask(m_boxes[element].low, m_boxes[element].high) == 0)
                out[count++] = slot.data;
        }
        return true;
    }

    std::vector<Node> m_nodes;
    std::vector<ChildGroup> m_groups;
    std::vector<std::uint32_t> m_entries;
    std::vector<WalkBox> m_boxes;
    std::vector<ElementSlot> m_elements;
    std::uint64_t m_nStamp = 0;
    // Never 0, which an element that no build has met holds.
    std::uint64_t m_nBuild = 1;
    bool m_bCurrent = false;
    std::vector<Frame> m_stack;
};
}

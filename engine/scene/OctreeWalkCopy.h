#pragma once

#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Box.h"
#include "engine/math/FloatLanes.h"
#include "engine/math/Vector3.h"
#include "engine/scene/FrustumFourBoxes.h"
#include "engine/scene/FrustumLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// An octree's walks laid out flat, for a tree that stays as it is: the octants in the order the
// walk visits them (an octant, then its children's subtrees by slot), each octant's children four
// to a group, their boxes in lanes (so that a plane or a slab meets four at once) beside what a
// walk reads to enter them (their entries and groups), so entering a child reads only its
// parent's group; their element lists end to end in the same order, as indices into the copy's
// own table of the elements' boxes, data and marks, in the order the walk first meets them. The
// octree drops it on every change of its octants or their lists, and tells it of the moves that
// change an element's box only. Frustum culls and segment walks read it. Built a slice at a
// time; Octant and Element are the octree's. Header only.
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
            m_groups.clear();
            m_entries.clear();
            m_boxes.clear();
            m_elements.clear();
            m_root = appendNode(root, RootPlace);
        }
        while (!m_stack.empty() && budget > 0)
        {
            Frame& frame = m_stack.back();
            while (frame.nextSlot < 8 && !frame.octant->children[frame.nextSlot])
                ++frame.nextSlot;
            if (frame.nextSlot == 8)
            {
                nodeAt(frame.place).subtreeEntryEnd = static_cast<std::uint32_t>(m_entries.size());
                finishReach(frame);
                m_stack.pop_back();
                continue;
            }
            const Octant& child = *frame.octant->children[frame.nextSlot++];
            const std::uint32_t ordinal = frame.nextChild++;
            const std::uint32_t place = (nodeAt(frame.place).firstGroup() + ordinal / 4) * 4 + ordinal % 4;
            // Appending grows the stack and the groups: neither is read through a reference after.
            const Node node = appendNode(child, place);
            nodeAt(place) = node;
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
        visit(name, planes, lanes, m_root, 0u, out, capacity, count);
        return count;
    }

    // The octree's segment walk over the copy: the entries that the segment's ray enters
    // (Segment::entered), in the nodes whose boxes some point of the segment lies near
    // (Segment::boxesNear, four children at once). An octant left out holds no element, and the
    // child kept in its place holds every element below it, so a point of the segment that an
    // element is entered at lies in a node that is walked.
    template <typename Segment>
    std::size_t cullSegment(const char* name, const Segment& segment, T** out, std::size_t capacity)
    {
        std::size_t count = 0;
        ++m_nStamp;
        visitAlong(name, segment, m_root, out, capacity, count);
        return count;
    }

private:
    struct WalkBox
    {
        Vector3 low;
        Vector3 high;
    };

    // An octant of the copy; its children are the groups from firstGroup() on, in slot order.
    // Sixteen bytes, so a group's four fill one cache line.
    struct Node
    {
        std::uint32_t firstEntry = 0;
        std::uint32_t entryCount = 0;
        std::uint32_t subtreeEntryEnd = 0;
        // The first group above four bits, the child count (at most eight) below: a copy reaches
        // 2^28 groups only past 64 GiB.
        std::uint32_t groupAndCount = 0;

        std::uint32_t firstGroup() const { return groupAndCount >> 4; }
        std::uint32_t childCount() const { return groupAndCount & 0xfu; }
    };

    // Four children: their octants' boxes (frustum culls), their nodes, and their boxes as
    // segment walks test them (finishReach), so that each walk reads one stretch of three lines.
    struct alignas(64) ChildGroup
    {
        BoxLanes boxes;
        Node nodes[4];
        BoxLanes reaches;
    };

    // What an entry taken from a wholly inside subtree reads, side by side.
    struct ElementSlot
    {
        std::uint64_t mark = 0;
        T* data = nullptr;
    };

    // Where a node being built is kept: lane place % 4 of group place / 4, or the root.
    static constexpr std::uint32_t RootPlace = ~0u;

    // An octant of the copy being built whose subtree is not finished, and its next slot.
    struct Frame
    {
        const Octant* octant;
        std::uint32_t place;
        int nextSlot;
        std::uint32_t nextChild;
        // The union of the covered boxes of the elements stored in the subtree so far.
        Box reach;
    };

    Node& nodeAt(std::uint32_t place)
    {
        return place == RootPlace ? m_root : m_groups[place / 4].nodes[place % 4];
    }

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

    // The new node, to be kept at place; its children's boxes are written into its groups now,
    // their nodes as they are appended.
    Node appendNode(const Octant& octant, std::uint32_t place)
    {
        const Octant& kept = keptOf(octant);
        Node node;
        node.firstEntry = static_cast<std::uint32_t>(m_entries.size());
        node.entryCount = static_cast<std::uint32_t>(kept.elements.size());
        const auto firstGroup = static_cast<std::uint32_t>(m_groups.size());
        const auto childCount = static_cast<std::uint32_t>(kept.childCount);
        node.groupAndCount = firstGroup << 4 | childCount;
        m_groups.resize(m_groups.size() + (childCount + 3) / 4);
        std::uint32_t ordinal = 0;
        for (const std::unique_ptr<Octant>& child : kept.children)
        {
            if (!child)
                continue;
            const Octant& childKept = keptOf(*child);
            m_groups[firstGroup + ordinal / 4].boxes.set(static_cast<int>(ordinal % 4), childKept.box.vMin,
                                                              childKept.box.vMax);
            ++ordinal;
        }
        Box reach;
        for (Element* element : kept.elements)
        {
            appendEntry(*element);
            reach.merge(element->coveredBox);
        }
        m_stack.push_back({&kept, place, 0, 0, reach});
        return node;
    }

    // A finished subtree's box for segment walks: its octant's box cut to the covered boxes of
    // the elements stored in it, widened by the rounding room of its magnitude. A move that keeps the copy stays inside the element's covered
    // box, so the box holds every point at which a ray can enter one of them; over a sparse
    // scene it is far smaller than the octant. An empty subtree (pruning off) keeps the octant's.
    void finishReach(const Frame& frame)
    {
        if (frame.place == RootPlace)
            return;
        const Box& octantBox = frame.octant->box;
        Vector3 low = octantBox.vMin;
        Vector3 high = octantBox.vMax;
        if (frame.reach.isValid)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                low[axis] = std::max(low[axis], frame.reach.vMin[axis]);
                high[axis] = std::min(high[axis], frame.reach.vMax[axis]);
            }
        }
        // The room for the segment test's rounding near coordinates of this magnitude.
        float magnitude = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
            magnitude = std::max({magnitude, std::fabs(low[axis]), std::fabs(high[axis])});
        const Vector3 room(magnitude * 1e-6f);
        m_groups[frame.place / 4].reaches.set(static_cast<int>(frame.place % 4), low - room, high + room);
        // The parent frame is the one below on the stack.
        m_stack[m_stack.size() - 2].reach.merge(frame.reach);
    }

    // The children a walk is about to enter: the three lines of their first groups that the walk
    // reads (from line FirstLine on), and their entries, are fetched together; a leaf has no group.
    template <int FirstLine>
    void prefetchChildren(const ChildGroup& group, unsigned entering) const
    {
        for (unsigned lanes = entering; lanes != 0; lanes &= lanes - 1)
        {
            const Node& child = group.nodes[std::countr_zero(lanes)];
            if (child.childCount() != 0)
            {
                const char* first = reinterpret_cast<const char*>(m_groups.data() + child.firstGroup());
                for (int line = FirstLine; line < FirstLine + 3; ++line)
                    __builtin_prefetch(first + line * 64);
            }
            if (child.entryCount != 0)
                __builtin_prefetch(m_entries.data() + child.firstEntry);
        }
    }

    void visit(const char* name, const FrustumFourBoxes& planes, const FrustumLanes& lanes, const Node& node,
               unsigned insidePlanes, T** out, std::size_t capacity, std::size_t& count)
    {
        ZEPH_PROFILE_NAMED(name);
        if (insidePlanes == FrustumLanes::AllPlanes)
        {
            takeEntries(node.firstEntry, node.subtreeEntryEnd, [](std::uint32_t) { return true; }, out, capacity,
                        count);
            return;
        }
        const auto inView = [this, &lanes](std::uint32_t element)
        { return lanes.outsideMask(m_boxes[element].low, m_boxes[element].high) == 0; };
        if (!takeEntries(node.firstEntry, node.firstEntry + node.entryCount, inView, out, capacity, count))
            return;
        for (std::uint32_t first = 0; first < node.childCount(); first += 4)
        {
            const ChildGroup& group = m_groups[node.firstGroup() + first / 4];
            std::uint32_t childInside[4];
            const unsigned entering = presentLanes(node, first) & ~planes.classify(group.boxes, insidePlanes, childInside);
            prefetchChildren<0>(group, entering);
            for (unsigned lanesIn = entering; lanesIn != 0; lanesIn &= lanesIn - 1)
            {
                const int lane = std::countr_zero(lanesIn);
                visit(name, planes, lanes, group.nodes[lane], childInside[lane], out, capacity, count);
            }
        }
    }

    template <typename Segment>
    void visitAlong(const char* name, const Segment& segment, const Node& node, T** out, std::size_t capacity,
                    std::size_t& count)
    {
        ZEPH_PROFILE_NAMED(name);
        const auto entered = [this, &segment](std::uint32_t element)
        { return segment.entered(Box(m_boxes[element].low, m_boxes[element].high)); };
        if (!takeEntries(node.firstEntry, node.firstEntry + node.entryCount, entered, out, capacity, count))
            return;
        for (std::uint32_t first = 0; first < node.childCount(); first += 4)
        {
            const ChildGroup& group = m_groups[node.firstGroup() + first / 4];
            const unsigned entering = presentLanes(node, first) & segment.boxesNear(group.reaches);
            prefetchChildren<1>(group, entering);
            for (unsigned lanes = entering; lanes != 0; lanes &= lanes - 1)
                visitAlong(name, segment, group.nodes[std::countr_zero(lanes)], out, capacity, count);
        }
    }

    // The octree's collect over a range of the copy, with the test of an element by its index in
    // the copy's tables. False once the capacity is reached.
    template <typename ElementTest>
    bool takeEntries(std::uint32_t first, std::uint32_t end, const ElementTest& elementTest, T** out,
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
            if (elementTest(element))
                out[count++] = slot.data;
        }
        return true;
    }

    // The lanes of the group from child first on that hold one of the node's children.
    static unsigned presentLanes(const Node& node, std::uint32_t first)
    {
        return node.childCount() - first >= 4 ? 0xfu : (1u << (node.childCount() - first)) - 1;
    }

    Node m_root;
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

#pragma once

#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Box.h"
#include "engine/math/DenseIdTable.h"
#include "engine/math/FloatLanes.h"
#include "engine/math/Frustum.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/scene/FrustumLanes.h"
#include "engine/scene/OctreeWalkCopy.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
// The name an octree instance type shows in profiler scopes, as in
// "ZEPH::Octree<class QUADRON::RenderableBase>::CullAABB". Each user of Octree<T> specialises it:
//     template <> struct OctreeTypeName<QUADRON::RenderableBase>
//     { static constexpr const char* value = "class QUADRON::RenderableBase"; };
template <typename T>
struct OctreeTypeName;

// A spatial index of boxes that grows its root cube outward on demand, so it has no fixed world
// bounds. An element is stored in every octant it overlaps at the depth where it stops
// descending; each query stamps the elements it looks at, so none is reported twice. The octree
// files plain T pointers and owns none of them. Main thread only. Header only.
template <typename T>
class Octree
{
public:
    struct Octant;
    struct Element;
    using OctantList = std::vector<Octant*>;
    // Called after a move that re-filed the element, with the octants that held it before (null
    // when it was not placed before or is not placed now).
    using OctantChangedCallback = std::function<void(Element& element, const OctantList* previous)>;
    // Called when a placed element moves to another valid box, before it is re-filed.
    using MovedCallback = std::function<void(Element& element)>;

    // Largest coordinate and extent of an accepted box.
    static constexpr float MaxCoordinate = 1e15f;

    // What a query reads of an octant (box, elements, children) comes first.
    struct Octant
    {
        Box box; // always a valid cube
        // Bit i set: children[i] is filled. Beside the box, so that a walk learns which children
        // there are without reading their pointers.
        std::uint8_t childMask = 0;
        std::vector<Element*> elements; // in insertion order
        // Slot bit 1 selects the upper half in x, 2 in y, 4 in z.
        std::unique_ptr<Octant> children[8];
        Octant* parent = nullptr;
        std::int32_t childIndex = -1;
        std::uint64_t childCount = 0;
    };

    // What a query reads of an element (its mark, box and data) comes first, then what a move
    // inside the covered box reads.
    struct Element
    {
        std::uint64_t queryMark = 0;
        Box box;
        T* data = nullptr;
        // The union of the boxes of the octants that store the element.
        Box coveredBox;
        MovedCallback movedCallback;
        // The lowest octant whose subtree holds every octant that stores the element; null
        // while it is unplaced.
        Octant* head = nullptr;
        std::uint32_t id = 0;
        OctantList octants; // in the order they were added
        OctantChangedCallback octantChangedCallback;
        // Its index in the frustum walk copy's tables, valid while the copy's build is walkCopyBuild.
        std::uint64_t walkCopyBuild = 0;
        std::uint32_t walkIndex = 0;
    };

    enum ProfileSite
    {
        SiteCreate,
        SiteMove,
        SiteRemove,
        SiteCullAABB,
        SiteCullFrustum,
        SiteCullSegment,
        SiteSATCull,
        SiteGrowRoot,
        SiteShrinkRoot,
        SiteAddElementToOctant,
        SiteRemoveElement,
        SiteRemoveElementFromOctant,
        SiteFreeOctant,
        SiteOnMoved,
        SiteOnOctantChanged,
        SiteCount
    };

    Octree() = default;
    Octree(const Octree&) = delete;
    Octree& operator=(const Octree&) = delete;
    ~Octree()
    {
        if (m_pRoot)
            freeOctant(std::move(m_pRoot));
        m_elements.clear();
    }

    // Coordinates and extents past what the float grid can halve are refused; so is NaN and the
    // empty box (its minimum is the largest float). A box that passes but whose valid flag is
    // clear is accepted and leaves the element unplaced.
    static bool isAcceptedBox(const Box& box)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const float minimum = box.vMin[axis];
            const float extent = box.vMax[axis] - minimum;
            if (!(minimum >= -MaxCoordinate && minimum <= MaxCoordinate))
                return false;
            if (!(extent >= 0.0f && extent <= MaxCoordinate))
                return false;
        }
        return true;
    }

    // The new element's id, from 1 on and never reused; 0 when the box is refused.
    std::uint32_t Create(T* data, const Box& box)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteCreate));
        if (!isAcceptedBox(box))
            return 0;
        const std::uint32_t id = m_nNextId++;
        auto record = std::make_unique<Element>();
        Element& element = *record;
        element.data = data;
        element.id = id;
        element.box = box;
        m_elements.insert(id, std::move(record));
        if (box.isValid)
        {
            treeChanged();
            growRoot(box);
            AddElementToOctant(element, *m_pRoot);
        }
        return id;
    }

    // A refused box or an unknown id changes nothing.
    void Move(std::uint32_t id, const Box& box)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteMove));
        if (!isAcceptedBox(box))
            return;
        Element* found = findElement(id);
        if (found == nullptr)
            return;
        Element& element = *found;
        if (element.box.isValid && !box.isValid)
        {
            treeChanged();
            RemoveElement(element);
            element.head = nullptr;
            element.box.setEmpty();
            shrinkRoot();
            onOctantChanged(element, nullptr);
            return;
        }
        if (!element.box.isValid)
        {
            if (!box.isValid)
                return;
            treeChanged();
            growRoot(box);
            element.head = nullptr;
            element.box = box;
            AddElementToOctant(element, *m_pRoot);
            onOctantChanged(element, nullptr);
            return;
        }

        onMoved(element);
        if (element.coveredBox.contains(box))
        {
            element.box = box;
            m_walkCopy.moved(element);
            return;
        }
        treeChanged();
        Box reach = element.box;
        reach.merge(box);
        growRoot(reach);
        const OctantList previous = element.octants;
        Octant* from = element.head;
        while (from != nullptr && !from->box.contains(box))
            from = from->parent;
        if (from == nullptr)
            return;
        element.octants.clear();
        element.head = nullptr;
        element.box = box;
        AddElementToOctant(element, *from);
        // An octant that holds the element before and after lists it twice; the older entry goes.
        Octant* const stop = from->parent;
        for (Octant* octant : previous)
        {
            eraseFirst(octant->elements, &element);
            RemoveElementFromOctant(*octant, stop);
        }
        shrinkRoot();
        onOctantChanged(element, &previous);
    }

    // An unknown id does nothing.
    void Remove(std::uint32_t id)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteRemove));
        Element* element = m_elements.find(id);
        if (element == nullptr)
            return;
        treeChanged();
        RemoveElement(*element);
        m_elements.erase(id);
        shrinkRoot();
    }

    // Each query writes at most capacity pointers into the caller's array and answers how many
    // it wrote, in traversal order; it allocates nothing.

    // Elements whose boxes overlap the query box (closed).
    std::size_t CullAABB(const Box& query, T** out, std::size_t capacity)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteCullAABB));
        const auto test = [&query](const Box& box) { return overlapsClosed(box, query); };
        return runQuery(SiteCullAABB, test, ignoringPlanes(test), out, capacity);
    }

    // Elements whose boxes are not wholly outside one of the frustum's planes.
    std::size_t CullFrustum(const Frustum& frustum, T** out, std::size_t capacity)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteCullFrustum));
        // Frustum::intersectsBox, six planes at once. A child lies inside its parent, so the
        // planes that hold a parent wholly are not tested again for its children.
        const FrustumLanes lanes(frustum);
        if (m_walkCopy.isCurrent())
            return m_walkCopy.cull(profileName(SiteCullFrustum), frustum, lanes, out, capacity);
        const auto test = [&lanes](const Box& box) { return lanes.outsideMask(box) == 0; };
        std::uint64_t tested = 0;
        const auto octantTest = [&lanes, &tested](const Box& box, unsigned& insidePlanes)
        {
            ++tested;
            // A parent wholly inside all six planes holds a child wholly inside them too.
            if (insidePlanes == AllPlanes)
                return true;
            if ((lanes.outsideMask(box) & ~insidePlanes) != 0)
                return false;
            insidePlanes |= lanes.insideMask(box);
            return true;
        };
        const std::size_t count = runQuery(SiteCullFrustum, test, octantTest, out, capacity);
        walked(tested);
        return count;
    }

    // Whether frustum culls and segment walks read the copy in walk order (the tree has stayed as
    // it is long enough).
    bool isWalkCopyCurrent() const { return m_walkCopy.isCurrent(); }

    // A coarse filter: elements whose boxes overlap the segment's bounding box strictly, so a
    // segment lying on an element's face does not select it. Octants are entered by closed
    // overlap: a segment lying on the plane between two octants still finds the elements that
    // straddle it.
    std::size_t CullSegment(const Vector3& start, const Vector3& end, T** out, std::size_t capacity)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteCullSegment));
        const SegmentReach segment(start, end);
        const auto elementTest = [&segment](const Box& box) { return segment.overlapsStrictly(box); };
        const auto octantTest = ignoringPlanes([&segment](const Box& box) { return overlapsClosed(box, segment.reach); });
        return runQuery(SiteCullSegment, elementTest, octantTest, out, capacity);
    }

    // CullSegment's elements that the segment's ray also enters (Ray::intersectsBox), with the
    // capacity counting only those. Only octants that the segment itself comes near are entered:
    // an element that passes both tests is entered by the ray at a point of the segment (a box
    // overlapping the segment's bounding box strictly is never entered only beyond the end), and
    // the octants that store it cover that point. The walk is CullSegment's without the octants
    // passed over, so an element stored in several may come later than it would there; over a
    // still tree's walk copy, whose boxes are cut to the elements below them, later again.
    std::size_t CullSegmentEntered(const Vector3& start, const Vector3& end, T** out, std::size_t capacity)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteCullSegment));
        if (!m_pRoot)
            return 0;
        const SegmentReach segment(start, end);
        if (m_walkCopy.isCurrent())
            return m_walkCopy.cullSegment(profileName(SiteCullSegment), segment, out, capacity);
        std::size_t count = 0;
        std::uint64_t visited = 0;
        ++m_nQueryStamp;
        visitAlong(profileName(SiteCullSegment), segment, *m_pRoot, out, capacity, count, visited);
        walked(visited);
        return count;
    }

    // Elements that the volume's separating-axis test does not separate.
    std::size_t SATCull(const Frustum& volume, T** out, std::size_t capacity)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteSATCull));
        const auto test = [&volume](const Box& box) { return volume.intersectsBoxExact(box); };
        return runQuery(SiteSATCull, test, ignoringPlanes(test), out, capacity);
    }

    void setOctantChangedCallback(std::uint32_t id, OctantChangedCallback callback)
    {
        if (Element* element = findElement(id))
            element->octantChangedCallback = std::move(callback);
    }
    void setMovedCallback(std::uint32_t id, MovedCallback callback)
    {
        if (Element* element = findElement(id))
            element->movedCallback = std::move(callback);
    }
    // Whether removals delete octants that became empty; on by default.
    void setPruneEmptyOctants(bool prune) { m_bPruneEmptyOctants = prune; }

    const Octant* getRoot() const { return m_pRoot.get(); }
    const Element* getElement(std::uint32_t id) const { return const_cast<Octree*>(this)->findElement(id); }
    std::size_t getElementCount() const { return m_elements.size(); }
    std::uint32_t getNextId() const { return m_nNextId; }
    std::uint64_t getOctantCount() const { return m_nOctantCount; }

    static const char* profileName(ProfileSite site)
    {
        static const std::array<std::string, SiteCount> names = []
        {
            static constexpr const char* operations[SiteCount] = {
                "Create",      "Move",        "Remove",     "CullAABB",           "CullFrustum",
                "CullSegment", "SATCull",     "growRoot",   "shrinkRoot",         "AddElementToOctant",
                "RemoveElement", "RemoveElementFromOctant", "freeOctant", "onMoved", "onOctantChanged"};
            std::array<std::string, SiteCount> built;
            for (int i = 0; i < SiteCount; ++i)
            {
                built[i].append("ZEPH::Octree<").append(OctreeTypeName<T>::value).append(">::");
                built[i].append(operations[i]);
            }
            return built;
        }();
        return names[site].c_str();
    }

private:
    static constexpr unsigned AllPlanes = FrustumLanes::AllPlanes;
    static constexpr std::uint64_t MinWalkCopySlice = 256;

    void treeChanged()
    {
        m_walkCopy.drop();
        m_nTestedSinceChange = 0;
    }

    // The copy in walk order is built once the walks since the last change have looked at as
    // many octants as it holds, so a tree that changes often keeps the plain walk. Its octants
    // are read cold, a few times slower than the walk tests one: a slice of half this walk's
    // octants a walk keeps each walk within a few times its own cost.
    void walked(std::uint64_t octants)
    {
        m_nTestedSinceChange += octants;
        if (m_pRoot && m_nTestedSinceChange >= m_nOctantCount)
            m_walkCopy.build(*m_pRoot, std::max<std::uint64_t>(octants / 2, MinWalkCopySlice));
    }

    // A segment's bounding box, and its ray with t from 0 at the start to 1 at the end.
    struct SegmentReach
    {
        Box reach;
        Ray ray;
        // Room for the rounding of the element's ray test, which meets the segment near a
        // coordinate of its own magnitude.
        float slack;

        SegmentReach(const Vector3& start, const Vector3& end)
            : reach(Vector3(std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z)),
                    Vector3(std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z))),
              ray(start, end - start), origin{ray.origin.x, ray.origin.y, ray.origin.z, 0.0f},
              inverse{1.0f / ray.direction.x, 1.0f / ray.direction.y, 1.0f / ray.direction.z, 0.0f}
        {
            float magnitude = 1.0f;
            for (int axis = 0; axis < 3; ++axis)
            {
                magnitude = std::max({magnitude, std::fabs(reach.vMin[axis]), std::fabs(reach.vMax[axis])});
                inverseByAxis[axis] = Float4{} + inverse[axis];
            }
            slack = magnitude * 1e-4f;
            for (int axis = 0; axis < 3; ++axis)
            {
                lowShift[axis] = Float4{} + (origin[axis] + slack);
                highShift[axis] = Float4{} + (origin[axis] - slack);
            }
        }

        bool overlapsStrictly(const Box& box) const
        {
            const Vector3& low = reach.vMin;
            const Vector3& high = reach.vMax;
            return box.isValid && high.x > box.vMin.x && low.x < box.vMax.x && high.y > box.vMin.y &&
                   low.y < box.vMax.y && high.z > box.vMin.z && low.z < box.vMax.z;
        }

        bool entered(const Box& box) const { return overlapsStrictly(box) && ray.intersectsBox(box); }

        // The filled slots of the octant whose children some point of the segment lies near.
        // Each child is taken as the half of the octant on each axis that its slot names, so the
        // children passed over are never read. The halves of an octant grown around the old
        // root may differ from that root's box by a rounding: the octant's own magnitude pads
        // them. The three axes go in three lanes and the eight slots in two groups of four (the
        // lower half in z, then the upper), each lane with the scalar test's arithmetic and
        // comparisons in its order, so a zero direction's infinities and NaNs decide as there.
        unsigned childrenNear(const Octant& octant) const
        {
            const unsigned filled = octant.childMask;
            if (filled == 0)
                return 0;
            const Box& box = octant.box;
            const Float4 low{box.vMin.x, box.vMin.y, box.vMin.z, 0.0f};
            const Float4 high{box.vMax.x, box.vMax.y, box.vMax.z, 0.0f};
            const Float4 magnitudes = larger(absolute(low), absolute(high));
            const float pad = slack + std::max({magnitudes[0], magnitudes[1], magnitudes[2]}) * 1e-6f;
            const Float4 centre = low + (high - low) * 0.5f;
            // Per axis, the segment's parameter range over the lower half and over the upper one.
            const Float4 lowerFrom = (low - pad - origin) * inverse;
            const Float4 lowerTo = (centre + pad - origin) * inverse;
            const Float4 upperFrom = (centre - pad - origin) * inverse;
            const Float4 upperTo = (high + pad - origin) * inverse;
            const Float4 lowerNear = smaller(lowerFrom, lowerTo);
            const Float4 lowerFar = larger(lowerFrom, lowerTo);
            const Float4 upperNear = smaller(upperFrom, upperTo);
            const Float4 upperFar = larger(upperFrom, upperTo);
            // Slot bit 1 names the half in x, bit 2 in y, bit 4 in z; all eight slots at once,
            // filled or not, so that the test has no branches: per slot, the latest entry into
            // its three halves and the segment's start, against the earliest exit and its end.
            const Float4 nearX{lowerNear[0], upperNear[0], lowerNear[0], upperNear[0]};
            const Float4 nearY{lowerNear[1], lowerNear[1], upperNear[1], upperNear[1]};
            const Float4 farX{lowerFar[0], upperFar[0], lowerFar[0], upperFar[0]};
            const Float4 farY{lowerFar[1], lowerFar[1], upperFar[1], upperFar[1]};
            const Float4 nearXY = larger(larger(Float4{} + 0.0f, nearX), nearY);
            const Float4 farXY = smaller(smaller(Float4{} + 1.0f, farX), farY);
            const unsigned lowerZ =
                laneBits(larger(nearXY, Float4{} + lowerNear[2]) <= smaller(farXY, Float4{} + lowerFar[2]));
            const unsigned upperZ =
                laneBits(larger(nearXY, Float4{} + upperNear[2]) <= smaller(farXY, Float4{} + upperFar[2]));
            const unsigned nearby = lowerZ | upperZ << 4;
            return nearby & filled;
        }

        // Bit i set: some point of the segment lies near box i of the four. The boxes come
        // widened by the rounding room of their own magnitude (OctreeWalkCopy::finishReach), so
        // only the segment's slack is added here, folded into the origin. Where childrenNear lays the axes in lanes to
        // halve one octant, here a lane is a box; the comparisons in a lane are childrenNear's.
        unsigned boxesNear(const BoxLanes& boxes) const
        {
            Float4 entry = Float4{} + 0.0f;
            Float4 exit = Float4{} + 1.0f;
            for (int axis = 0; axis < 3; ++axis)
            {
                const Float4 from = (boxes.corners[0][axis] - lowShift[axis]) * inverseByAxis[axis];
                const Float4 to = (boxes.corners[1][axis] - highShift[axis]) * inverseByAxis[axis];
                entry = larger(entry, smaller(from, to));
                exit = smaller(exit, larger(from, to));
            }
            return laneBits(entry <= exit);
        }

    private:
        // std::max(a, b) and std::min(a, b) in each lane: a unless b is larger (smaller), so a
        // NaN in b gives a.
        static Float4 larger(Float4 a, Float4 b) { return a < b ? b : a; }
        static Float4 smaller(Float4 a, Float4 b) { return b < a ? b : a; }
        static Float4 absolute(Float4 v) { return reinterpret_cast<Float4>(reinterpret_cast<Int4>(v) & 0x7fffffff); }

        Float4 origin;
        Float4 inverse;
        // For boxesNear, in every lane: each axis's inverse, and its origin moved by the slack
        // (out of a box's low side, out of its high side).
        Float4 inverseByAxis[3];
        Float4 lowShift[3];
        Float4 highShift[3];
    };

    // An octant test that carries no plane state.
    template <typename Test>
    static auto ignoringPlanes(const Test& test)
    {
        return [test](const Box& box, unsigned&) { return test(box); };
    }

    static bool overlapsClosed(const Box& a, const Box& b)
    {
        return a.vMin.x <= b.vMax.x && a.vMax.x >= b.vMin.x && a.vMin.y <= b.vMax.y && a.vMax.y >= b.vMin.y &&
               a.vMin.z <= b.vMax.z && a.vMax.z >= b.vMin.z;
    }

    static void eraseFirst(std::vector<Element*>& elements, Element* element)
    {
        const auto it = std::find(elements.begin(), elements.end(), element);
        if (it != elements.end())
            elements.erase(it);
    }

    Element* findElement(std::uint32_t id)
    {
        return m_elements.find(id);
    }

    // Makes the root contain the box, doubling the cube alternately downward and upward by x.
    void growRoot(const Box& box)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteGrowRoot));
        if (!m_pRoot)
        {
            Vector3 minimum(0.0f);
            Vector3 maximum(m_fMinOctantEdge);
            while (!Box(minimum, maximum).contains(box))
            {
                const Vector3 edge(maximum.x - minimum.x);
                if (std::fabs(maximum.x) > std::fabs(minimum.x))
                    minimum -= edge;
                else
                    maximum += edge;
            }
            m_pRoot = std::make_unique<Octant>();
            m_pRoot->box = Box(minimum, maximum);
            ++m_nOctantCount;
            return;
        }
        while (!m_pRoot->box.contains(box))
        {
            const Box& old = m_pRoot->box;
            const Vector3 edge(old.vMax.x - old.vMin.x);
            auto grown = std::make_unique<Octant>();
            std::int32_t slot = 0;
            if (std::fabs(old.vMax.x) > std::fabs(old.vMin.x))
            {
                grown->box = Box(old.vMin - edge, old.vMax);
                slot = 7;
            }
            else
                grown->box = Box(old.vMin, old.vMax + edge);
            m_pRoot->parent = grown.get();
            m_pRoot->childIndex = slot;
            grown->children[slot] = std::move(m_pRoot);
            grown->childMask = static_cast<std::uint8_t>(1u << slot);
            grown->childCount = 1;
            m_pRoot = std::move(grown);
            ++m_nOctantCount;
        }
    }

    static Box childBox(const Octant& octant, int slot)
    {
        const Box& box = octant.box;
        const Vector3 centre = box.vMin + (box.vMax - box.vMin) * 0.5f;
        Vector3 minimum = box.vMin;
        Vector3 maximum = centre;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (slot & (1 << axis))
            {
                minimum[axis] = centre[axis];
                maximum[axis] = box.vMax[axis];
            }
        }
        return Box(minimum, maximum);
    }

    // An element descends while a child's edge is at least 2.02 times its largest extent and the
    // octant may still be split; it is stored where its descent ends.
    void AddElementToOctant(Element& element, Octant& octant)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteAddElementToOctant));
        const Vector3 extent = element.box.vMax - element.box.vMin;
        const float reach = 1.01f * std::max(extent.x, std::max(extent.y, extent.z));
        const Vector3 edges = octant.box.vMax - octant.box.vMin;
        if (edges.x * 0.25f >= reach && std::min(edges.x, std::min(edges.y, edges.z)) >= m_fMinOctantEdge)
        {
            Octant* const notedHead = element.head;
            int counted = 0;
            for (int slot = 0; slot < 8; ++slot)
            {
                if (Octant* child = octant.children[slot].get())
                {
                    if (overlapsClosed(child->box, element.box))
                    {
                        AddElementToOctant(element, *child);
                        ++counted;
                    }
                    continue;
                }
                const Box box = childBox(octant, slot);
                if (!overlapsClosed(box, element.box))
                    continue;
                auto child = std::make_unique<Octant>();
                child->box = box;
                child->parent = &octant;
                child->childIndex = slot;
                Octant& made = *child;
                octant.children[slot] = std::move(child);
                octant.childMask |= static_cast<std::uint8_t>(1u << slot);
                ++octant.childCount;
                ++m_nOctantCount;
                AddElementToOctant(element, made);
                ++counted;
            }
            // A point is kept on every octant of its path.
            if (reach == 0.0f)
            {
                element.head = &octant;
                octant.elements.push_back(&element);
                element.octants.push_back(&octant);
            }
            else if (notedHead == nullptr && counted > 1)
                element.head = &octant;
            return;
        }
        octant.elements.push_back(&element);
        element.octants.push_back(&octant);
        if (element.head == nullptr)
        {
            element.head = &octant;
            element.coveredBox = octant.box;
        }
        else
            element.coveredBox.merge(octant.box);
    }

    // Takes the element out of its octants; its head and covered box stay as they were.
    void RemoveElement(Element& element)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteRemoveElement));
        for (Octant* octant : element.octants)
        {
            eraseFirst(octant->elements, &element);
            RemoveElementFromOctant(*octant, nullptr);
        }
        element.octants.clear();
    }

    // Deletes the empty octants from this one upward, up to the stop octant (null: past the
    // root). True when it deleted one.
    bool RemoveElementFromOctant(Octant& start, Octant* stop)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteRemoveElementFromOctant));
        if (!m_bPruneEmptyOctants)
            return false;
        bool deleted = false;
        Octant* octant = &start;
        while (octant != nullptr && octant != stop)
        {
            if (octant->childCount > 0 || !octant->elements.empty())
                break;
            Octant* const parent = octant->parent;
            if (parent == nullptr)
                m_pRoot.reset();
            else
            {
                parent->childMask &= static_cast<std::uint8_t>(~(1u << octant->childIndex));
                parent->children[octant->childIndex].reset();
                --parent->childCount;
            }
            --m_nOctantCount;
            deleted = true;
            octant = parent;
        }
        return deleted;
    }

    // Drops roots that hold no element and at most one child.
    void shrinkRoot()
    {
        ZEPH_PROFILE_NAMED(profileName(SiteShrinkRoot));
        while (m_pRoot)
        {
            if (m_pRoot->childCount >= 2 || !m_pRoot->elements.empty())
                return;
            std::unique_ptr<Octant> child;
            for (std::unique_ptr<Octant>& slot : m_pRoot->children)
            {
                if (slot)
                {
                    child = std::move(slot);
                    child->parent = nullptr;
                    child->childIndex = -1;
                    break;
                }
            }
            m_pRoot = std::move(child);
            --m_nOctantCount;
        }
    }

    // Depth first; the octant count is left to the caller.
    void freeOctant(std::unique_ptr<Octant> octant)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteFreeOctant));
        for (std::unique_ptr<Octant>& child : octant->children)
            if (child)
                freeOctant(std::move(child));
    }

    void onMoved(Element& element)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteOnMoved));
        if (element.movedCallback)
            element.movedCallback(element);
    }

    void onOctantChanged(Element& element, const OctantList* previous)
    {
        ZEPH_PROFILE_NAMED(profileName(SiteOnOctantChanged));
        if (element.octantChangedCallback)
            element.octantChangedCallback(element, previous);
    }

    template <typename ElementTest, typename OctantTest>
    std::size_t runQuery(ProfileSite site, const ElementTest& elementTest, const OctantTest& octantTest, T** out,
                         std::size_t capacity)
    {
        if (!m_pRoot)
            return 0;
        std::size_t count = 0;
        ++m_nQueryStamp;
        visit(profileName(site), *m_pRoot, 0u, elementTest, octantTest, out, capacity, count);
        return count;
    }

    // Writes the octant's elements not yet looked at by this query that pass the test; false once
    // the capacity is reached, which ends the octant's visit.
    template <typename ElementTest>
    bool collect(Octant& octant, const ElementTest& elementTest, T** out, std::size_t capacity, std::size_t& count)
    {
        for (const Element* element : octant.elements)
            __builtin_prefetch(element);
        for (Element* element : octant.elements)
        {
            if (count >= capacity)
                return false;
            if (element->queryMark == m_nQueryStamp)
                continue;
            element->queryMark = m_nQueryStamp;
            if (elementTest(element->box))
                out[count++] = element->data;
        }
        return true;
    }

    // CullSegmentEntered's per-octant step, in the order of visit.
    void visitAlong(const char* name, const SegmentReach& segment, Octant& octant, T** out, std::size_t capacity,
                    std::size_t& count, std::uint64_t& visited)
    {
        ZEPH_PROFILE_NAMED(name);
        ++visited;
        const unsigned nearby = segment.childrenNear(octant);
        for (unsigned mask = nearby; mask != 0; mask &= mask - 1)
            __builtin_prefetch(octant.children[std::countr_zero(mask)].get());
        const auto entered = [&segment](const Box& box) { return segment.entered(box); };
        if (!collect(octant, entered, out, capacity, count))
            return;
        for (unsigned mask = nearby; mask != 0; mask &= mask - 1)
            visitAlong(name, segment, *octant.children[std::countr_zero(mask)], out, capacity, count, visited);
    }

    // The per-octant step of a query. An octant that is full of the caller's capacity stops its
    // own visit; its siblings are still walked, adding nothing. The children are walked by a
    // mask of the filled slots, so the sparse slot array costs no unpredictable branches.
    template <typename ElementTest, typename OctantTest>
    void visit(const char* name, Octant& octant, unsigned insidePlanes, const ElementTest& elementTest,
               const OctantTest& octantTest, T** out, std::size_t capacity, std::size_t& count)
    {
        ZEPH_PROFILE_NAMED(name);
        const unsigned childMask = octant.childMask;
        // The walk is bound by memory: start fetching the children and elements together.
        for (unsigned mask = childMask; mask != 0; mask &= mask - 1)
            __builtin_prefetch(octant.children[std::countr_zero(mask)].get());
        if (!collect(octant, elementTest, out, capacity, count))
            return;
        for (unsigned mask = childMask; mask != 0; mask &= mask - 1)
        {
            Octant& child = *octant.children[std::countr_zero(mask)];
            unsigned childInsidePlanes = insidePlanes;
            if (octantTest(child.box, childInsidePlanes))
                visit(name, child, childInsidePlanes, elementTest, octantTest, out, capacity, count);
        }
    }

    std::unique_ptr<Octant> m_pRoot;
    // Looked up on every move.
    DenseIdTable<Element> m_elements;
    std::uint32_t m_nNextId = 1;
    std::uint64_t m_nQueryStamp = 1;
    float m_fMinOctantEdge = 1.0f;
    std::uint64_t m_nOctantCount = 0;
    bool m_bPruneEmptyOctants = true;
    OctreeWalkCopy<T, Octant, Element> m_walkCopy;
    // Octants the plain frustum walks have tested since the tree last changed.
    std::uint64_t m_nTestedSinceChange = 0;
};
}

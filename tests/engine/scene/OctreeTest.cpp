/*
 * Drives an octree of small items through creation, moves, removal and culling, and checks both
 * its answers and its inner structure. The tree files raw pointers, so an ItemTable is declared
 * ahead of the tree and outlives it. Items are taken from the table at the id the tree hands out
 * next, which lets the helpers go from a culled pointer back to the tree's element. idsOf turns
 * query results into sorted ids to compare with fixed lists or a brute-force scan, while checkTree
 * recurses through the octants after changes. The later tests also hold two ways of culling, the
 * plain walk and a copy of the tree in walk order, against each other.
 */
#include "engine/scene/Octree.h"

#include "engine/math/Ray.h"

#include "tests/engine/math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <set>
#include <vector>

namespace
{
// The id mirrors the element id in the tree; ItemTable fills it in, and idsOf and the segment
// helper read it back from culled pointers.
struct OctreeItem
{
    std::uint32_t id = 0;
};
}

// Supplies the type part of the profiler scope names. It stands ahead of the first use of Octree
// with this item, since a specialisation has to be declared before it would be instantiated
// implicitly.
template <>
struct ZEPH::OctreeTypeName<OctreeItem>
{
    static constexpr const char* value = "struct OctreeItem";
};

namespace ZEPH
{
namespace
{
using ItemOctree = Octree<OctreeItem>;

// Same bounds on all three axes. Equal arguments give a point, as cube(0.8f, 0.8f) does in the
// placement test.
Box cube(float minimum, float maximum)
{
    return Box(Vector3(minimum), Vector3(maximum));
}

// Walks the tree: parents, slots, child counts and masks and boxes agree, the count is the octree's,
// pruning left no empty leaf, and every stored element lists the octant.
std::uint64_t checkOctant(const ItemOctree::Octant& octant)
{
    std::uint64_t count = 1;
    std::uint64_t children = 0;
    // Rebuilt from the slots that are really occupied, one bit per slot, and then compared with
    // the mask the octant keeps. Children in slots 0 and 7 give 0x81.
    unsigned filled = 0;
    for (int slot = 0; slot < 8; ++slot)
    {
        const ItemOctree::Octant* child = octant.children[slot].get();
        if (child == nullptr)
            continue;
        ++children;
        filled |= 1u << slot;
        EXPECT_EQ(child->parent, &octant);
        EXPECT_EQ(child->childIndex, slot);
        // A child's edge is exactly half its parent's. The comparison is exact, with no tolerance,
        // so octant bounds have to stay free of rounding.
        const Vector3 half = octant.box.getHalfSize();
        EXPECT_EQ(child->box.vMax - child->box.vMin, half);
        EXPECT_TRUE(octant.box.contains(child->box));
        count += checkOctant(*child);
    }
    EXPECT_EQ(octant.childCount, children);
    EXPECT_EQ(octant.childMask, filled);
    // An inner octant may hold no elements, but an octant without children must hold at least one.
    EXPECT_TRUE(children > 0 || !octant.elements.empty()) << "an empty leaf survived pruning";
    for (const ItemOctree::Element* element : octant.elements)
    {
        // This covers the link from octant to element and back. An octant that an element lists
        // but that does not list the element would not be noticed here.
        const auto& held = element->octants;
        EXPECT_NE(std::find(held.begin(), held.end(), &octant), held.end());
    }
    return count;
}

// An empty tree has no root and counts zero octants. Otherwise the root is the one octant without
// a parent, marked by child index -1, and the recursive count has to match the tree's own counter.
void checkTree(const ItemOctree& tree)
{
    if (tree.getRoot() == nullptr)
    {
        EXPECT_EQ(tree.getOctantCount(), 0u);
        return;
    }
    EXPECT_EQ(tree.getRoot()->parent, nullptr);
    EXPECT_EQ(tree.getRoot()->childIndex, -1);
    EXPECT_EQ(checkOctant(*tree.getRoot()), tree.getOctantCount());
}

std::vector<std::uint32_t> idsOf(OctreeItem** out, std::size_t count)
{
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(out[i]->id);
    // Sorting makes the result independent of walk order. Duplicates are kept, so an element
    // reported twice through two octants fails the comparison.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// CullSegmentEntered gives CullSegment's elements that the segment's ray enters, and counts only
// those against its capacity.
::testing::AssertionResult entersAsCullSegmentThenTheRay(ItemOctree& tree, const Vector3& start, const Vector3& end,
                                                         std::vector<OctreeItem*>& out)
{
    // The direction is the unnormalised difference, so it is the zero vector when start and end
    // coincide, a case the callers pass on purpose.
    const Ray ray(start, end - start);
    std::vector<std::uint32_t> expected;
    // The buffer has to be large enough for the whole coarse result, otherwise the expected list
    // would be cut short and the comparison would mean nothing.
    const std::size_t coarse = tree.CullSegment(start, end, out.data(), out.size());
    for (std::size_t i = 0; i < coarse; ++i)
    {
        float distance = 0.0f;
        RayHit hit;
        if (ray.intersectBox(tree.getElement(out[i]->id)->box, distance, hit))
            expected.push_back(out[i]->id);
    }
    std::sort(expected.begin(), expected.end());
    // The second query overwrites the buffer, so the expected ids have to be copied out of it
    // beforehand.
    const std::vector<std::uint32_t> entered = idsOf(out.data(), tree.CullSegmentEntered(start, end, out.data(), out.size()));
    if (entered != expected)
        return ::testing::AssertionFailure() << entered.size() << " entered, " << expected.size() << " expected";
    // If the capacity were spent on coarse candidates, a first candidate that the ray misses would
    // use up the single place and the query would return 0. Any one of the entered elements is
    // accepted, as order is not fixed here.
    if (expected.size() > 1 && (tree.CullSegmentEntered(start, end, out.data(), 1) != 1 ||
                                !std::binary_search(expected.begin(), expected.end(), out[0]->id)))
        return ::testing::AssertionFailure() << "a capacity of one did not hold one of the entered";
    return ::testing::AssertionSuccess();
}

// A box about a centre within reach of the origin on each axis: a tenth are points, most have
// edges up to small, a twentieth up to large.
Box scatteredBox(std::mt19937& random, float reach, float small, float large)
{
    std::uniform_real_distribution<float> position(-reach, reach);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Vector3 centre(position(random), position(random), position(random));
    const float roll = unit(random);
    const Vector3 extent = roll < 0.1f ? Vector3(0.0f) : Vector3(unit(random), unit(random), unit(random)) * (roll < 0.95f ? small : large);
    return Box(centre - extent * 0.5f, centre + extent * 0.5f);
}

// Items whose id is their index; the octree files pointers into this table, which never moves them.
struct ItemTable
{
    // Growing a deque at its end leaves references to existing entries valid; a vector would
    // reallocate and leave the tree with dangling pointers.
    std::deque<OctreeItem> items = std::deque<OctreeItem>(32);

    OctreeItem* operator[](std::uint32_t id)
    {
        // Indexes below 32 exist from the start, so the doubling works on at least 32 and makes
        // the index valid: asking for 32 grows the table to 64.
        if (id >= items.size())
            items.resize(id * 2);
        items[id].id = id;
        return &items[id];
    }
};

TEST(Octree, FirstRootDoublesAlternatelyDownAndUp)
{
    struct Case
    {
        const char* name;
        Box box;
        Box root;
    };
    // The root starts as 0..1 and doubles until it holds the box, first downwards, then upwards,
    // and so on. For x = -3 it goes 0..1, -1..1, -1..3, -5..3; for x = 2.5 it stops at -1..3.
    const Case cases[] = {
        {"inside the unit cube", Box({0.2f, 0.0f, 0.5f}, {0.3f, 1.0f, 0.6f}), cube(0, 1)},
        {"down to -0.5", Box({0.2f, -0.5f, 0.5f}, {0.3f, 0.0f, 0.6f}), cube(-1, 1)},
        {"at x 2.5", Box({2.5f, 0.0f, 0.0f}, {2.5f, 0.5f, 0.5f}), cube(-1, 3)},
        {"at x -3", Box({-3.0f, 0.0f, 0.0f}, {-2.0f, 0.5f, 0.5f}), cube(-5, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ItemTable items;
        ItemOctree tree;
        ASSERT_EQ(tree.Create(items[1], c.box), 1u);
        ASSERT_NE(tree.getRoot(), nullptr);
        EXPECT_EQ(tree.getRoot()->box, c.root);
        checkTree(tree);
    }

    // A grown root keeps the old one as its upper or lower corner child.
    ItemTable items;
    ItemOctree tree;
    tree.Create(items[1], cube(0.1f, 0.2f));
    const ItemOctree::Octant* first = tree.getRoot();
    tree.Create(items[2], cube(-0.6f, -0.5f));
    EXPECT_EQ(tree.getRoot()->box, cube(-1, 1));
    // Growing downwards leaves the old root in the corner that is upper on all axes, slot 7. The
    // same octant object is kept, not a copy, hence the pointer comparison.
    EXPECT_EQ(tree.getRoot()->children[7].get(), first);
    tree.Create(items[3], cube(1.5f, 2.5f));
    EXPECT_EQ(tree.getRoot()->box, cube(-1, 3));
    // Growing upwards leaves the old root in the corner that is lower on all axes, slot 0.
    EXPECT_EQ(tree.getRoot()->children[0]->box, cube(-1, 1));
    checkTree(tree);
}

TEST(Octree, RefusedBoxesLeaveTheIdCounter)
{
    ItemTable items;
    ItemOctree tree;
    Box negative;
    negative.setExtents(Vector3(1.0f), Vector3(0.0f));
    Box notANumber = cube(0, 1);
    notANumber.vMax.y = std::nanf("");
    // Boxes too far out, with minimum above maximum, reaching too far, default constructed, or
    // holding a NaN. A float near 2e15 cannot resolve a step of 1, so the first box is in effect a
    // point, refused for its position and not its size.
    const Box refused[] = {
        cube(2e15f, 2e15f + 1.0f), negative, cube(0.0f, 2e15f), Box(), notANumber,
    };
    for (const Box& box : refused)
        EXPECT_EQ(tree.Create(items[1], box), 0u);
    // A refusal returns 0 and uses up no id, so the next box accepted still gets id 1, and no root
    // is made for it.
    EXPECT_EQ(tree.getNextId(), 1u);
    EXPECT_EQ(tree.getRoot(), nullptr);

    // Ids run on and are never handed out again.
    EXPECT_EQ(tree.Create(items[1], cube(0, 1)), 1u);
    EXPECT_EQ(tree.Create(items[2], cube(0, 1)), 2u);
    tree.Remove(2);
    // Removing an id that is already gone has no effect.
    tree.Remove(2);
    EXPECT_EQ(tree.Create(items[3], cube(0, 1)), 3u);
    EXPECT_EQ(tree.getElement(2), nullptr);
    // Moving a removed id is ignored and does not bring it back: the two elements counted are 1
    // and 3.
    tree.Move(2, cube(5, 6));
    EXPECT_EQ(tree.getElementCount(), 2u);
    // A refused move leaves the element where it was, with its old box.
    for (const Box& box : refused)
        tree.Move(1, box);
    EXPECT_EQ(tree.getElement(1)->box, cube(0, 1));
}

TEST(Octree, PlacementFollowsTheQuarterEdgeRule)
{
    ItemTable items;
    ItemOctree tree;
    // 1.01 x 0.24 fits a quarter of the unit root: it descends into a child of edge 0.5.
    const std::uint32_t small = tree.Create(items[1], cube(0.1f, 0.34f));
    // The margin of 1.01 decides between the two sizes: 0.24 becomes 0.2424, under the quarter of
    // 0.25, while 0.25 becomes 0.2525, over it.
    const ItemOctree::Element& descended = *tree.getElement(small);
    ASSERT_EQ(descended.octants.size(), 1u);
    EXPECT_EQ(descended.octants[0]->box, cube(0.0f, 0.5f));
    // With a single octant the head is that octant, and the covered box is its box.
    EXPECT_EQ(descended.head, descended.octants[0]);
    EXPECT_EQ(descended.coveredBox, cube(0.0f, 0.5f));
    // 1.01 x 0.25 does not: it stays in the root.
    const std::uint32_t large = tree.Create(items[2], cube(0.1f, 0.35f));
    ASSERT_EQ(tree.getElement(large)->octants.size(), 1u);
    EXPECT_EQ(tree.getElement(large)->octants[0], tree.getRoot());

    // A straddler is stored in every child it overlaps; its head is their common parent.
    const std::uint32_t straddler = tree.Create(items[3], cube(0.4f, 0.6f));
    // The edge of 0.2 becomes 0.202 and fits the quarter, so the element descends, and as it
    // crosses 0.5 on three axes it lands in all eight children.
    const ItemOctree::Element& spread = *tree.getElement(straddler);
    EXPECT_EQ(spread.octants.size(), 8u);
    EXPECT_EQ(spread.head, tree.getRoot());
    EXPECT_EQ(spread.coveredBox, cube(0, 1));
    OctreeItem* out[8];
    // The straddler is filed eight times but has to be reported once.
    EXPECT_EQ(idsOf(out, tree.CullAABB(cube(0, 1), out, 8)), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(idsOf(out, tree.CullAABB(cube(0.45f, 0.55f), out, 8)), (std::vector<std::uint32_t>{3}));

    // A point sits on every octant of its path, the finest octant's box covering it.
    const std::uint32_t point = tree.Create(items[4], cube(0.8f, 0.8f));
    const ItemOctree::Element& dot = *tree.getElement(point);
    ASSERT_EQ(dot.octants.size(), 2u);
    // The list runs from the finest octant to the root. Head and covered box part ways here: the
    // head is the root, while the covered box is that of the finest octant.
    EXPECT_EQ(dot.octants[0]->box, cube(0.5f, 1.0f));
    EXPECT_EQ(dot.octants[1], tree.getRoot());
    EXPECT_EQ(dot.head, tree.getRoot());
    EXPECT_EQ(dot.coveredBox, cube(0.5f, 1.0f));
    checkTree(tree);
}

TEST(Octree, QueriesRespectTheCallersCapacity)
{
    ItemTable items;
    ItemOctree tree;
    for (std::uint32_t i = 1; i <= 5; ++i)
        tree.Create(items[i], cube(0.1f * i, 0.1f * i + 0.05f));
    OctreeItem* out[6] = {};
    // A marker pointer to an item that is never filed. Any slot that still holds it after a query
    // was not written to.
    OctreeItem* const untouched = items[30];
    std::fill(std::begin(out), std::end(out), untouched);
    EXPECT_EQ(tree.CullAABB(cube(0, 1), out, 0), 0u);
    EXPECT_EQ(out[0], untouched);
    EXPECT_EQ(tree.CullAABB(cube(0, 1), out, 3), 3u);
    EXPECT_EQ(out[3], untouched);
    // A capacity equal to the number of hits returns all of them and leaves the sixth slot alone.
    EXPECT_EQ(idsOf(out, tree.CullAABB(cube(0, 1), out, 5)), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(out[5], untouched);

    ItemOctree empty;
    EXPECT_EQ(empty.CullAABB(cube(0, 1), out, 6), 0u);
    EXPECT_EQ(empty.CullSegment(Vector3(0.0f), Vector3(1.0f), out, 6), 0u);
    EXPECT_EQ(empty.CullSegmentEntered(Vector3(0.0f), Vector3(1.0f), out, 6), 0u);
}

TEST(Octree, SegmentsSelectByStrictOverlap)
{
    ItemTable items;
    ItemOctree tree;
    tree.Create(items[1], Box({0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}));
    // Stored in the eight children of the unit root, around the plane x = 0.5.
    tree.Create(items[2], cube(0.4f, 0.6f));
    struct Case
    {
        const char* name;
        Vector3 start;
        Vector3 end;
        std::vector<std::uint32_t> ids;
        std::vector<std::uint32_t> entered;
    };
    // CullSegment tests the segment's bounding box strictly, so touching a face is a miss. Near
    // the corner, the box of y 0.19..0.3 overlaps the element's 0.1..0.2, but the ray reaches x =
    // 0.1 only after a third of its way, where y is about 0.227, so it is not entered. On the
    // plane x = 0.5 the segment merely touches the octants' faces, yet the element across them has
    // to be found.
    const Case cases[] = {
        {"on the first element's face", {0.1f, 0.0f, 0.15f}, {0.1f, 1.0f, 0.15f}, {}, {}},
        {"through the first element", {0.15f, 0.0f, 0.15f}, {0.15f, 1.0f, 0.15f}, {1}, {1}},
        {"on the root's face", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {}, {}},
        {"diagonal through both", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1, 2}, {1, 2}},
        {"on the plane between the octants", {0.5f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {2}, {2}},
        {"past the first element's corner", {0.0f, 0.19f, 0.0f}, {0.3f, 0.3f, 0.3f}, {1}, {}},
        {"from inside the second, going nowhere", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {2}, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OctreeItem* out[4];
        EXPECT_EQ(idsOf(out, tree.CullSegment(c.start, c.end, out, 4)), c.ids);
        EXPECT_EQ(idsOf(out, tree.CullSegmentEntered(c.start, c.end, out, 4)), c.entered);
    }
}

TEST(Octree, RemovalPrunesAndTheLastOneEmptiesTheTree)
{
    ItemTable items;
    ItemOctree tree;
    const std::uint32_t a = tree.Create(items[1], cube(0.1f, 0.2f));
    const std::uint32_t b = tree.Create(items[2], cube(-3.0f, -2.9f));
    const std::uint64_t both = tree.getOctantCount();
    tree.Remove(b);
    checkTree(tree);
    // Reaching -3 had grown the root to -5..3. With that element gone, the octants that served
    // only to reach it have to go too.
    EXPECT_LT(tree.getOctantCount(), both);
    // Roots of one child and no element went: the remaining element's octant is the root.
    EXPECT_EQ(tree.getRoot(), tree.getElement(a)->octants[0]);
    tree.Remove(a);
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getOctantCount(), 0u);
    // The id count runs on over an emptied tree, but the root starts afresh from the unit cube and
    // not from its former size.
    EXPECT_EQ(tree.Create(items[3], cube(0.5f, 0.6f)), 3u);
    EXPECT_EQ(tree.getRoot()->box, cube(0, 1));
}

TEST(Octree, MovesRefileOnlyWhenTheCoveredBoxIsLeft)
{
    ItemTable items;
    ItemOctree tree;
    const std::uint32_t id = tree.Create(items[1], cube(0.1f, 0.2f));
    tree.Create(items[2], cube(0.7f, 0.8f));
    int moved = 0;
    std::vector<std::size_t> changes;
    tree.setMovedCallback(id, [&](ItemOctree::Element& element) {
        EXPECT_EQ(element.id, id);
        ++moved;
    });
    tree.setOctantChangedCallback(id, [&](ItemOctree::Element&, const ItemOctree::OctantList* previous) {
        // A refiling passes the octants held before. The 99 marks a null list, so the single entry
        // of 1 expected below proves a real list of one octant was given.
        changes.push_back(previous != nullptr ? previous->size() : 99);
    });

    const ItemOctree::Octant* before = tree.getElement(id)->octants[0];
    const std::uint64_t octants = tree.getOctantCount();
    tree.Move(id, cube(0.3f, 0.4f));
    // The list type holds non-const pointers, so the cast is needed to build one for comparison;
    // nothing is written through it.
    EXPECT_EQ(tree.getElement(id)->octants, ItemOctree::OctantList{const_cast<ItemOctree::Octant*>(before)});
    EXPECT_EQ(tree.getElement(id)->box, cube(0.3f, 0.4f));
    EXPECT_EQ(tree.getOctantCount(), octants);
    EXPECT_EQ(moved, 1);
    // A move within the covered box calls the moved callback alone; the octant callback is kept
    // for a change of filing.
    EXPECT_TRUE(changes.empty());

    tree.Move(id, cube(100.0f, 100.1f));
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(changes, std::vector<std::size_t>{1});
    EXPECT_TRUE(tree.getRoot()->box.contains(cube(100.0f, 100.1f)));
    EXPECT_TRUE(tree.getRoot()->box.contains(cube(0.7f, 0.8f)));
    checkTree(tree);
    OctreeItem* out[2];
    // The element must no longer be found at its old place, and the other one, at 0.7..0.8, lies
    // outside this region.
    EXPECT_EQ(tree.CullAABB(cube(0.0f, 0.5f), out, 2), 0u);
    EXPECT_EQ(idsOf(out, tree.CullAABB(cube(99, 101), out, 2)), std::vector<std::uint32_t>{1});

    // Far back again: the tree around the origin is made anew, the far branch pruned.
    tree.Move(id, cube(0.1f, 0.2f));
    checkTree(tree);
    EXPECT_EQ(tree.CullAABB(cube(99, 101), out, 2), 0u);
    EXPECT_EQ(idsOf(out, tree.CullAABB(cube(0, 1), out, 2)), (std::vector<std::uint32_t>{1, 2}));
}

TEST(Octree, AnInvalidFlagUnplacesTheElementButKeepsItsId)
{
    ItemTable items;
    ItemOctree tree;
    const std::uint32_t id = tree.Create(items[1], cube(0.1f, 0.2f));
    int changes = 0;
    tree.setOctantChangedCallback(id, [&](ItemOctree::Element&, const ItemOctree::OctantList* previous) {
        // The previous list is null both when a placed element becomes unplaced and when it is
        // placed again, unlike a refiling from one set of octants to another.
        EXPECT_EQ(previous, nullptr);
        ++changes;
    });
    Box flagged = cube(0.3f, 0.4f);
    // The coordinates are usable and only the flag is false. Such a box is accepted and takes the
    // element out of the octants, whereas a refused box changes nothing.
    flagged.isValid = false;
    tree.Move(id, flagged);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(tree.getElement(id), nullptr);
    EXPECT_TRUE(tree.getElement(id)->octants.empty());
    EXPECT_EQ(tree.getElement(id)->head, nullptr);
    // The coordinates of the flagged box are not kept; the element falls back to the default box.
    // As it was the only one placed, the root goes as well.
    EXPECT_EQ(tree.getElement(id)->box, Box());
    EXPECT_EQ(tree.getRoot(), nullptr);
    tree.Move(id, flagged); // neither valid: nothing
    EXPECT_EQ(changes, 1);

    tree.Move(id, cube(0.5f, 0.6f));
    EXPECT_EQ(changes, 2);
    OctreeItem* out[1];
    EXPECT_EQ(tree.CullAABB(cube(0, 1), out, 1), 1u);
    tree.Move(id, Box()); // the empty box is refused
    EXPECT_EQ(tree.getElement(id)->box, cube(0.5f, 0.6f));

    // Created unplaced: in the table, in no octant.
    const std::uint32_t unplaced = tree.Create(items[2], flagged);
    // A flagged box does use up an id, where a refused one would have returned 0.
    EXPECT_EQ(unplaced, 2u);
    EXPECT_TRUE(tree.getElement(unplaced)->octants.empty());
}

TEST(Octree, ProfilerScopesAreNamedAfterTheInstanceType)
{
    // The name includes the word struct because it is taken verbatim from the specialisation's
    // string.
    EXPECT_STREQ(ItemOctree::profileName(ItemOctree::SiteCullAABB), "ZEPH::Octree<struct OctreeItem>::CullAABB");
    EXPECT_STREQ(ItemOctree::profileName(ItemOctree::SiteOnMoved), "ZEPH::Octree<struct OctreeItem>::onMoved");
}

// A tree that stays still is culled through its copy in walk order; the answers, their order and
// the capacity's cut are the plain walk's, which a tree changed before every cull keeps using.
TEST(Octree, StillTreesCullThroughTheirWalkCopyWithThePlainWalksAnswers)
{
    std::mt19937 random(20261229);
    std::uniform_real_distribution<float> position(-300.0f, 300.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ItemTable items;
    ItemOctree still;
    ItemOctree changing;
    std::vector<Box> boxes;
    for (int i = 0; i < 3000; ++i)
    {
        boxes.push_back(scatteredBox(random, 300.0f, 6.0f, 80.0f));
        // Both trees get the same boxes in the same order and share one table, so ids and item
        // pointers match and results can be compared pointer by pointer.
        ASSERT_EQ(still.Create(items[still.getNextId()], boxes.back()), changing.Create(items[changing.getNextId()], boxes.back()));
    }
    // A placement and removal inside the root: the same octants and lists, and a changed tree.
    const auto touch = [&] { changing.Remove(changing.Create(items[changing.getNextId()], boxes[0])); };
    std::vector<Frustum> frusta;
    for (int i = 0; i < 12; ++i)
    {
        const Vector3 eye(position(random) * 0.5f, position(random) * 0.5f, position(random) * 0.5f);
        // The z part lies between 0.1 and 1.1, so the vector can be normalised whatever the other
        // two parts are.
        const Vector3 direction = Vector3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) + 0.1f).normalisedCopy();
        frusta.push_back(MathTest::cameraFrustum(eye, direction, 0.4f + unit(random) * 1.6f, 1.3f, 0.5f, 50.0f + unit(random) * 500.0f));
    }
    // Larger than the 3000 elements, so the reference result is never cut.
    std::vector<OctreeItem*> expected(4000);
    std::vector<OctreeItem*> got(4000);
    const auto agree = [&](const Frustum& frustum)
    {
        touch();
        const std::size_t count = changing.CullFrustum(frustum, expected.data(), expected.size());
        // Confirms that the reference really came from the plain walk, since the touch just before
        // it changed the tree.
        EXPECT_FALSE(changing.isWalkCopyCurrent());
        for (const std::size_t capacity : {expected.size(), count / 2, std::size_t(1)})
        {
            SCOPED_TRACE(capacity);
            // A smaller capacity must give the front part of the full answer in the same order,
            // not just any selection. With 10 hits, a capacity of 5 must yield the first 5.
            const std::size_t cut = std::min(count, capacity);
            ASSERT_EQ(still.CullFrustum(frustum, got.data(), capacity), cut);
            ASSERT_TRUE(std::equal(got.begin(), got.begin() + cut, expected.begin()));
        }
    };
    // The copy is built a slice a cull; a cull with it current is compared too.
    const auto cullUntilCurrent = [&]
    {
        // The bound makes a copy that never completes fail the assertion below instead of looping
        // forever. Each comparison culls the still tree three times, which moves the copy on.
        for (int round = 0; round < 40 && !still.isWalkCopyCurrent(); ++round)
            for (const Frustum& frustum : frusta)
                agree(frustum);
        ASSERT_TRUE(still.isWalkCopyCurrent());
        for (const Frustum& frustum : frusta)
            agree(frustum);
    };
    cullUntilCurrent();

    // Moves inside the covered boxes keep the copy, which reads the new boxes; a refiling one drops it.
    for (std::uint32_t id = 1; id <= boxes.size(); ++id)
    {
        // A point at the box's own minimum corner lies inside the covered box, so nothing is
        // refiled. Ids start at 1 and the boxes at index 0, hence the offset.
        const Box corner(boxes[id - 1].vMin, boxes[id - 1].vMin);
        still.Move(id, corner);
        changing.Move(id, corner);
    }
    EXPECT_TRUE(still.isWalkCopyCurrent());
    for (const Frustum& frustum : frusta)
        agree(frustum);
    const std::uint32_t id = 1;
    // The elements lie within about 340 of the origin, so this box is outside what was covered and
    // forces a refiling.
    const Box far(Vector3(5000.0f), Vector3(5001.0f));
    still.Move(id, far);
    changing.Move(id, far);
    EXPECT_FALSE(still.isWalkCopyCurrent());
    // Moves between the slices of a copy under way reach the part already built.
    std::uint32_t moved = 2;
    for (std::size_t cull = 0; moved <= boxes.size() && !still.isWalkCopyCurrent(); ++cull)
    {
        agree(frusta[cull % frusta.size()]);
        for (const std::uint32_t last = moved + 50; moved < last && moved <= boxes.size(); ++moved)
        {
            // The maximum corner also belongs to the box the element was filed with, so these
            // moves change boxes without refiling and do not restart the copy.
            const Box corner(boxes[moved - 1].vMax, boxes[moved - 1].vMax);
            still.Move(moved, corner);
            changing.Move(moved, corner);
        }
    }
    // Shows that the moves really fell between slices: one batch brings the counter to 52 and two
    // bring it to 102, so at least two batches ran before the copy was complete.
    EXPECT_GT(moved, 100u);
    cullUntilCurrent();
}

// Segment walks of a still tree go through its walk copy once they have looked at as many octants
// as it holds; the copy finds what the ray enters as the plain walk does, on octant planes and at
// a point too, after moves that keep it, and is dropped by a change.
TEST(Octree, StillTreesWalkSegmentsThroughTheirWalkCopy)
{
    std::mt19937 random(20270102);
    std::uniform_real_distribution<float> position(-200.0f, 200.0f);
    ItemTable items;
    ItemOctree tree;
    for (int i = 0; i < 4000; ++i)
        ASSERT_NE(tree.Create(items[tree.getNextId()], scatteredBox(random, 200.0f, 4.0f, 60.0f)), 0u);
    const auto anywhere = [&] { return Vector3(position(random), position(random), position(random)); };
    std::vector<OctreeItem*> out(8000);
    const auto agreeAlongSegments = [&]
    {
        for (int query = 0; query < 60; ++query)
        {
            SCOPED_TRACE(query);
            const Vector3 start = anywhere();
            // Every third segment runs parallel to the y axis, so its bounding box has no
            // thickness in x and z.
            const Vector3 end = query % 3 == 0 ? Vector3(start.x, start.y + 300.0f, start.z) : anywhere();
            // Rounds y to the nearest multiple of 64: 100 gives 1.5625, then 2, then 128. The
            // segment made from it runs along z and keeps x and y fixed.
            const Vector3 onPlanes(0.0f, std::round(start.y / 64.0f) * 64.0f, start.z);
            // Three kinds of segment per query: a general or axis-parallel one, one along z from
            // the rounded point, and one of zero length.
            for (const auto& [from, to] : {std::pair{start, end}, std::pair{onPlanes, onPlanes + Vector3(0, 0, 300)},
                                           std::pair{start, start}})
                ASSERT_TRUE(entersAsCullSegmentThenTheRay(tree, from, to, out));
        }
    };
    agreeAlongSegments();
    for (int walk = 0; walk < 200000 && !tree.isWalkCopyCurrent(); ++walk)
        tree.CullSegmentEntered(anywhere(), anywhere(), out.data(), out.size());
    // The loop can also end by reaching its bound, so this makes sure the next round of
    // comparisons really starts with a complete copy.
    ASSERT_TRUE(tree.isWalkCopyCurrent());
    agreeAlongSegments();
    // Moves inside the covered boxes keep the copy, out past the boxes its subtrees were cut to.
    for (std::uint32_t id = 1; id < tree.getNextId(); ++id)
    {
        const Box covered = tree.getElement(id)->coveredBox;
        // The covered box is the largest the element can take without being refiled, so this
        // stretches the boxes as far as the copy must cope with.
        tree.Move(id, covered);
    }
    ASSERT_TRUE(tree.isWalkCopyCurrent());
    agreeAlongSegments();
    tree.Remove(1);
    EXPECT_FALSE(tree.isWalkCopyCurrent());
    agreeAlongSegments();
}

TEST(Octree, AgreesWithBruteForceThroughRandomChanges)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> position(-200.0f, 200.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // A tenth are points and 85 in 100 have edges up to 4. The rest are cubes up to 60, from a
    // single draw for all axes, which are the ones likely to spread over high octants.
    auto randomBox = [&](const Vector3& centre)
    {
        const float roll = unit(random);
        const Vector3 extent = roll < 0.1f ? Vector3(0.0f)
                               : roll < 0.95f
                                   ? Vector3(unit(random) * 4.0f, unit(random) * 4.0f, unit(random) * 4.0f)
                                   : Vector3(unit(random) * 60.0f);
        return Box(centre - extent * 0.5f, centre + extent * 0.5f);
    };
    auto anywhere = [&] { return Vector3(position(random), position(random), position(random)); };

    ItemTable items;
    ItemOctree tree;
    // The last box given for each living id, including flagged ones. The map iterates by ascending
    // id, so expected lists come out sorted, as the comparisons below require.
    std::map<std::uint32_t, Box> oracle;
    std::vector<std::uint32_t> live;
    // At most one element is created per step, so 20000 is the limit and no query is cut short.
    std::vector<OctreeItem*> out(30000);
    auto expected = [&](auto&& test)
    {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, box] : oracle)
            if (box.isValid && test(box))
                ids.push_back(id);
        return ids;
    };
    auto unique = [](const std::vector<std::uint32_t>& ids)
    { return std::adjacent_find(ids.begin(), ids.end()) == ids.end(); };

    for (int step = 1; step <= 20000; ++step)
    {
        // One draw picks the operation: below 0.5 creates, up to 0.8 moves, the rest removes.
        // Among the moves, those below 0.7 shift the centre by at most 0.5 per axis, the others
        // jump anywhere, and those above 0.78 also carry the invalid flag.
        const float op = unit(random);
        if (op < 0.5f || live.empty())
        {
            const Box box = randomBox(anywhere());
            const std::uint32_t id = tree.Create(items[tree.getNextId()], box);
            ASSERT_NE(id, 0u);
            oracle[id] = box;
            live.push_back(id);
        }
        else
        {
            // The remainder guards against a product that rounds up to the size itself, which
            // would index past the end.
            const std::size_t pick = static_cast<std::size_t>(unit(random) * live.size()) % live.size();
            const std::uint32_t id = live[pick];
            if (op < 0.8f)
            {
                const Box& old = oracle[id];
                const Vector3 centre = op < 0.7f && old.isValid
                                           ? old.getCenter() + Vector3(unit(random) - 0.5f, unit(random) - 0.5f,
                                                                       unit(random) - 0.5f)
                                           : anywhere();
                Box box = randomBox(centre);
                if (op > 0.78f)
                    box.isValid = false;
                tree.Move(id, box);
                // A flagged box is stored too: the scan then skips the id, but it stays alive and
                // can be placed again or removed later.
                oracle[id] = box;
            }
            else
            {
                tree.Remove(id);
                oracle.erase(id);
                // Overwriting with the last id and shortening the list removes an entry without
                // shifting the rest; the order of this list does not matter.
                live[pick] = live.back();
                live.pop_back();
            }
        }
        if (step % 500 != 0)
            continue;

        SCOPED_TRACE(step);
        checkTree(tree);
        for (int query = 0; query < 4; ++query)
        {
            const Box region = randomBox(anywhere());
            Box wide = region;
            // The merged box spans two random places, so it reaches across many octants, where the
            // plain region is usually small or a point.
            wide.merge(randomBox(anywhere()));
            for (const Box& box : {region, wide})
            {
                const auto overlapping = [&box](const Box& b)
                {
                    // Box queries count touching faces as overlap, unlike the segment test further
                    // down, which uses strict comparisons.
                    return b.vMin.x <= box.vMax.x && b.vMax.x >= box.vMin.x && b.vMin.y <= box.vMax.y &&
                           b.vMax.y >= box.vMin.y && b.vMin.z <= box.vMax.z && b.vMax.z >= box.vMin.z;
                };
                const std::vector<std::uint32_t> got = idsOf(out.data(), tree.CullAABB(box, out.data(), out.size()));
                ASSERT_EQ(got, expected(overlapping));
            }

            const Vector3 start = anywhere();
            const Vector3 end = query == 0 ? Vector3(start.x, start.y + 300.0f, start.z) : anywhere();
            const std::vector<std::uint32_t> got =
                idsOf(out.data(), tree.CullSegment(start, end, out.data(), out.size()));
            const auto crossing = [&](const Box& b)
            {
                return std::max(start.x, end.x) > b.vMin.x && std::min(start.x, end.x) < b.vMax.x &&
                       std::max(start.y, end.y) > b.vMin.y && std::min(start.y, end.y) < b.vMax.y &&
                       std::max(start.z, end.z) > b.vMin.z && std::min(start.z, end.z) < b.vMax.z;
            };
            ASSERT_EQ(got, expected(crossing));
            // The sides of the coarsest octants and the root's corner lie on these planes.
            const Vector3 onPlanes(0.0f, std::round(start.y / 64.0f) * 64.0f, start.z);
            for (const auto& [from, to] : {std::pair{start, end}, std::pair{onPlanes, onPlanes + Vector3(0, 0, 300)},
                                           std::pair{start, start}})
                ASSERT_TRUE(entersAsCullSegmentThenTheRay(tree, from, to, out));

            const Vector3 direction = (anywhere() + Vector3(1.0f)).normalisedCopy();
            const Frustum frustum = MathTest::cameraFrustum(anywhere() * 0.5f, direction, 1.2f, 1.3f, 0.5f, 150.0f);
            const auto wholly = [&](const Box& b) { return frustum.classifyBox(b) == Frustum::BOX_INSIDE; };
            // Frustum culls are held between two bounds: boxes wholly inside must be reported, and
            // whatever is reported must pass the frustum's own intersection test. Boxes across the
            // border may be left out without failing here.
            const std::vector<std::uint32_t> inside = expected(wholly);
            const std::vector<std::uint32_t> planes =
                idsOf(out.data(), tree.CullFrustum(frustum, out.data(), out.size()));
            const std::vector<std::uint32_t> separated =
                idsOf(out.data(), tree.SATCull(frustum, out.data(), out.size()));
            // Checked separately because the inclusion tests below would accept an element
            // reported twice from two octants.
            ASSERT_TRUE(unique(planes));
            ASSERT_TRUE(unique(separated));
            ASSERT_TRUE(std::includes(planes.begin(), planes.end(), inside.begin(), inside.end()));
            ASSERT_TRUE(std::includes(separated.begin(), separated.end(), inside.begin(), inside.end()));
            for (const std::uint32_t id : planes)
                ASSERT_TRUE(frustum.intersectsBox(oracle[id]));
            for (const std::uint32_t id : separated)
                ASSERT_TRUE(frustum.intersectsBoxExact(oracle[id]));
        }
    }
    // Half the steps create and a fifth remove, a net gain of about 6000, so this shows the checks
    // ran on a well-filled tree.
    EXPECT_GT(tree.getElementCount(), 1000u);
}
}
}

/*
 * Checks the world and local transform of movable nodes: how angles and scale go into the basis
 * and come back out, how a parent drives its children, and what a change leaves marked. nodeAt
 * places a node by its world position, and the local values are what remains relative to the
 * parent. Angles and scale may be held as a setter gave them or be read back from the basis, which
 * is why many comparisons allow a tolerance. The last tests check what tells others of a move:
 * stale property values, the write count, and angles that do not depend on how the node got there.
 */
#include "MovableTestSupport.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"

#include <cmath>
#include <functional>
#include <limits>

using MovableTest::Events;
using MovableTest::NearVector;
using MovableTest::TestNode;
using QUADRON::MovableNode;
using ZEPH::Vector3;

namespace
{
class MovableNodeTransform : public MovableTest::MovableFixture
{
};
}

// Points turn about z, then x, then y, and the node's position is added last. The row with two
// angles tells the order: turning about x first would leave (1, 0, 0) alone, and z would then end
// it at (0, 1, 0) instead of (0, 0, 1).
TEST_F(MovableNodeTransform, EulerAnglesTurnAboutZThenXThenY)
{
    struct Case
    {
        Vector3 degrees;
        Vector3 point;
        Vector3 expected;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // z first takes x to y, then x takes y to z.
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(MovableTest::text(c.degrees));
        TestNode* n = nodeAt("node", Vector3(10, 20, 30));
        n->setRotation(c.degrees);
        EXPECT_THAT(n->toWorldPosition(c.point, true), NearVector(c.expected + Vector3(10, 20, 30)));
        EXPECT_THAT(n->toLocalPosition(c.expected + Vector3(10, 20, 30), true), NearVector(c.point));
    }
}

TEST_F(MovableNodeTransform, ScaleAndRotationSurviveTheBasis)
{
    TestNode* n = node();
    n->setScale(Vector3(2, 2, 2));
    n->setRotation(Vector3(0, 45, 0));
    const ZEPH::Matrix3& basis = n->getWorldTransform().basis;
    for (int column = 0; column < 3; ++column)
        EXPECT_NEAR(basis.getColumn(column).length(), 2.0f, 1e-5f);
    // A whole transform makes the angles and scale stale: they come back from the basis.
    n->setWorldTransform(ZEPH::Transform::build(Vector3(1, 2, 3), Vector3(20, 45, -30), Vector3(2, 3, 4)), false,
                         true, false);
    EXPECT_THAT(n->getScale(), NearVector(Vector3(2, 3, 4)));
    EXPECT_THAT(n->getRotation(), NearVector(Vector3(20, 45, -30)));
    EXPECT_EQ(n->getPosition(), Vector3(1, 2, 3));
    // The flag decides whether the scale applies. With x scale 2 the scaled offset of (1, 0, 0) is
    // twice as long, so half of it equals the unscaled one.
    EXPECT_THAT(n->toWorldPosition(Vector3(1, 0, 0), false) - Vector3(1, 2, 3),
                NearVector((n->toWorldPosition(Vector3(1, 0, 0), true) - Vector3(1, 2, 3)) * 0.5f));
}

TEST_F(MovableNodeTransform, WholeTransformReportsEveryPartThenNotifies)
{
    TestNode* n = node();
    n->setWorldTransform(ZEPH::Transform::build(Vector3(1, 0, 0), Vector3(), Vector3(1, 1, 1)), true, true, true);
    // No signal for the position appears although it changed; the two notifications stand for the
    // whole transform. The scale is marked too although it stayed 1.
    EXPECT_EQ(events, (Events{"node:n24", "node:n5"}));
    EXPECT_TRUE(n->isPropertyDirty("position"));
    EXPECT_TRUE(n->isPropertyDirty("scale"));
}

TEST_F(MovableNodeTransform, ParentMoveDrivesItsChild)
{
    TestNode* parent = nodeAt("parent", Vector3(10, 0, 0));
    TestNode* child = nodeAt("child", Vector3(12, 0, 0), parent);
    parent->setPosition(Vector3(20, 0, 0));
    EXPECT_EQ(child->getPosition(), Vector3(22, 0, 0));
    EXPECT_EQ(child->getLocalPosition(), Vector3(2, 0, 0));
    // The child is moved between the parent's n24 and n3, so it is already in place when the
    // parent's position signal goes out. The comparison is exact, so nodeAt has to leave the list
    // empty.
    EXPECT_EQ(events, (Events{"parent:n24", "child:position (12 0 0)->(22 0 0)", "child:n23", "child:n24",
                              "parent:n3", "parent:position (10 0 0)->(20 0 0)"}));
}

TEST_F(MovableNodeTransform, ParentRotationCarriesTheWholeSubtree)
{
    TestNode* parent = node("parent");
    TestNode* child = nodeAt("child", Vector3(2, 0, 0), parent);
    TestNode* grandchild = nodeAt("grandchild", Vector3(3, 0, 0), child);
    parent->setRotation(Vector3(0, 90, 0));
    // A turn of 90 degrees about y takes +x to -z and keeps the distances 2 and 3 from the parent.
    // The grandchild's local offset stays (1, 0, 0), since its own parent turned with it.
    EXPECT_THAT(child->getPosition(), NearVector(Vector3(0, 0, -2)));
    EXPECT_THAT(grandchild->getPosition(), NearVector(Vector3(0, 0, -3)));
    EXPECT_THAT(grandchild->getRotation(), NearVector(Vector3(0, 90, 0)));
    EXPECT_THAT(grandchild->getLocalPosition(), NearVector(Vector3(1, 0, 0)));
}

TEST_F(MovableNodeTransform, RefusedDriveLeavesTheChildWithACorrectOffset)
{
    struct Case
    {
        const char* name;
        // Switches the drive off at a different place in each case: on the child, on the parent or
        // in the world.
        std::function<void(TestNode& parent, TestNode& child, QUADRON::World& world)> refuse;
    } cases[] = {
        {"child refuses", [](TestNode&, TestNode& child, QUADRON::World&) { child.setDrivedByParent(false); }},
        {"parent does not drive", [](TestNode& parent, TestNode&, QUADRON::World&) { parent.setDriveChildren(false); }},
        {"world operation", [](TestNode&, TestNode&, QUADRON::World& world) { world.setOpType(1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestNode* parent = nodeAt("parent", Vector3(10, 0, 0));
        TestNode* child = nodeAt("child", Vector3(12, 0, 0), parent);
        // Reading the offset before the move matters: a remembered 2 would then be wrong, and the
        // check at the end expects 12 - 20 = -8.
        ASSERT_EQ(child->getLocalPosition(), Vector3(2, 0, 0));
        c.refuse(*parent, *child, *world);
        parent->setPosition(Vector3(20, 0, 0));
        // The world is shared by the cases, so its operation type goes back to 0 before the next
        // one.
        world->setOpType(0);
        EXPECT_EQ(child->getPosition(), Vector3(12, 0, 0));
        EXPECT_THAT(events, ::testing::Not(::testing::Contains(::testing::StartsWith("child:"))));
        EXPECT_EQ(child->getLocalPosition(), Vector3(-8, 0, 0));
    }
}

TEST_F(MovableNodeTransform, TransformInstalledWithoutDriveLeavesTheChildren)
{
    TestNode* parent = nodeAt("parent", Vector3(10, 0, 0));
    TestNode* child = nodeAt("child", Vector3(12, 0, 0), parent);
    ASSERT_EQ(child->getLocalPosition(), Vector3(2, 0, 0));
    // The parent jumps from 10 to 20 while the child stays at 12, so the offset has to go from 2
    // to -8 even though the child was not touched.
    parent->setWorldTransform(ZEPH::Transform(ZEPH::Matrix3::IDENTITY, Vector3(20, 0, 0)), true, false, false);
    EXPECT_EQ(child->getPosition(), Vector3(12, 0, 0));
    EXPECT_EQ(child->getLocalPosition(), Vector3(-8, 0, 0));
}

TEST_F(MovableNodeTransform, ReparentingKeepsTheWorldPlaceUnlessTheNodeFollows)
{
    TestNode* oldParent = nodeAt("old", Vector3(7, 0, 0));
    TestNode* newParent = nodeAt("new", Vector3(1, 0, 0));
    TestNode* stays = nodeAt("stays", Vector3(5, 0, 0), oldParent);
    ASSERT_EQ(stays->getLocalPosition(), Vector3(-2, 0, 0));
    // The world place 5 is kept and the offset becomes 5 - 1 = 4.
    stays->setParent(newParent);
    EXPECT_EQ(stays->getPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(stays->getLocalPosition(), Vector3(4, 0, 0));

    TestNode* follows = nodeAt("follows", Vector3(9, 0, 0), oldParent);
    // Following keeps the offset instead: 9 - 7 = 2 under the old parent gives 1 + 2 = 3 under the
    // new one. The flag is set before the parent changes, as the change is what consults it.
    follows->setFollowNewParent(true);
    follows->setParent(newParent);
    EXPECT_EQ(follows->getPosition(), Vector3(3, 0, 0));
    EXPECT_EQ(follows->getLocalPosition(), Vector3(2, 0, 0));

    // Out of the tree, the local transform is the world one.
    follows->setFollowNewParent(false);
    follows->setParent(nullptr);
    EXPECT_EQ(follows->getLocalPosition(), Vector3(3, 0, 0));
}

TEST_F(MovableNodeTransform, LocalSettersPlaceTheNodeInItsParentsFrame)
{
    TestNode* parent = nodeAt("parent", Vector3(10, 0, 0));
    parent->setRotation(Vector3(0, 90, 0));
    parent->setScale(Vector3(2, 2, 2));
    TestNode* child = node("child");
    child->setParent(parent);
    child->setLocalPosition(Vector3(1, 0, 0));
    // The local x of 1 is scaled to 2 and turned to -z, which gives (10, 0, 0) + (0, 0, -2).
    EXPECT_THAT(child->getPosition(), NearVector(Vector3(10, 0, -2)));
    child->setLocalRotation(Vector3(0, -90, 0));
    // The local -90 cancels the parent's 90. The world scale is still 1, so under a parent of
    // scale 2 the local scale is 0.5.
    EXPECT_THAT(child->getRotation(), NearVector(Vector3(0, 0, 0)));
    EXPECT_THAT(child->getLocalScale(), NearVector(Vector3(0.5f, 0.5f, 0.5f)));
    child->setLocalScale(Vector3(1, 1, 1));
    EXPECT_THAT(child->getScale(), NearVector(Vector3(2, 2, 2)));
    // The local quaternion is that of the rotation, whatever the local scale.
    const ZEPH::Quaternion q = child->getLocalQuaternion();
    // Half of 90 degrees has sine and cosine sqrt(0.5). The signs are dropped because q and -q are
    // the same rotation.
    EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(std::fabs(q.y), std::sqrt(0.5f), 1e-4f);
    events.clear();
    child->setLocalTransform(child->getLocalTransform(), false);
    EXPECT_TRUE(events.empty());
}

TEST_F(MovableNodeTransform, DegenerateRotationsDoNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TestNode* n = node();
    // None of these calls may report anything: no angle, an invalid component, NaN, a zero
    // quaternion, and the quaternion the node already has.
    n->rotate(Vector3(0, 0, 0));
    n->rotate(Vector3(10, ZEPH::Vector3::INVALID.y, 0));
    n->rotate(Vector3(nan, 10, 0));
    n->rotateAround(Vector3(0, 1, 0), 0.0f);
    n->rotateAround(Vector3(0, 1, 0), nan);
    n->rotateQuaternion(ZEPH::Quaternion::ZERO);
    n->setWorldQuaternion(n->getWorldQuaternion());
    EXPECT_TRUE(events.empty());
    // A non-unit axis installs the same transform again and still reports a rotation.
    n->rotateAround(Vector3(0, 2, 0), 90.0f);
    ASSERT_EQ(events.size(), 3u);
    // rfind from 0 tests for a prefix. The angles after the arrow are left out and compared with a
    // tolerance below.
    EXPECT_EQ(events.back().rfind("node:rotation (0 0 0)->", 0), 0u);
    EXPECT_THAT(n->getRotation(), NearVector(Vector3(0, 0, 0)));
}

TEST_F(MovableNodeTransform, RotationsTurnAboutTheNodesPositionInWorldAxes)
{
    struct Case
    {
        const char* name;
        void (*turn)(MovableNode&);
    } cases[] = {
        {"rotate", [](MovableNode& n) { n.rotate(Vector3(0, 90, 0)); }},
        {"rotateAround", [](MovableNode& n) { n.rotateAround(Vector3(0, 1, 0), 90.0f); }},
        {"rotateQuaternion",
         [](MovableNode& n) { n.rotateQuaternion(ZEPH::Quaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0)); }},
        {"setWorldQuaternion",
         [](MovableNode& n) { n.setWorldQuaternion(ZEPH::Quaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The quaternions in the table are w, x, y, z for 90 degrees about y. A fresh node has no
        // rotation, so setting one and adding one come to the same result.
        TestNode* n = nodeAt("node", Vector3(5, 0, 0));
        c.turn(*n);
        EXPECT_EQ(n->getPosition(), Vector3(5, 0, 0));
        EXPECT_THAT(n->getRotation(), NearVector(Vector3(0, 90, 0)));
        EXPECT_THAT(n->toWorldPosition(Vector3(1, 0, 0), true), NearVector(Vector3(5, 0, -1)));
    }
}

TEST_F(MovableNodeTransform, LerpBlendsTheWorldTransformsOfTwoNodes)
{
    TestNode* from = nodeAt("from", Vector3(0, 0, 0));
    TestNode* to = nodeAt("to", Vector3(10, 0, 0));
    to->setRotation(Vector3(0, 90, 0));
    TestNode* n = node();
    n->lerp(from, to, 0.5f);
    EXPECT_THAT(n->getPosition(), NearVector(Vector3(5, 0, 0)));
    EXPECT_THAT(n->getRotation(), NearVector(Vector3(0, 45, 0)));
    // The factor is limited to 1: unlimited, 2 would give x 20.
    n->lerp(from, to, 2.0f);
    EXPECT_THAT(n->getPosition(), NearVector(Vector3(10, 0, 0)));
    n->lerp(nullptr, to, 0.5f);
    EXPECT_THAT(n->getPosition(), NearVector(Vector3(10, 0, 0)));
    EXPECT_GE(LogCapture::countContaining("MovableNode::lerp: from is missing"), 1u);
}

TEST_F(MovableNodeTransform, BlockCellOfThePosition)
{
    struct Case
    {
        Vector3 position;
        std::array<std::int32_t, 3> cell;
    } cases[] = {
        {{-0.5f, 63.9995f, 2.7f}, {-1, 64, 2}},
        {{0, 0, 0}, {0, 0, 0}},
        {{3e9f, -3e9f, 1}, {INT32_MIN, INT32_MIN, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(MovableTest::text(c.position));
        TestNode* n = nodeAt("node", c.position);
        // The cell is the floor, so -0.5 gives -1 and 2.7 gives 2, but a value just short of a
        // whole number counts as that number: 63.9995 gives 64. Beyond the int32 range both signs
        // give INT32_MIN.
        EXPECT_EQ(n->curBlockPos(), c.cell);
    }
}

// Moves, turns and driven moves mark the transform's properties for replication; they find them
// by their index, which must be the one the class declared under each name.
TEST_F(MovableNodeTransform, MovesMarkTheTransformPropertiesStale)
{
    const std::function<void(TestNode&, TestNode&)> changes[] = {
        [](TestNode& n, TestNode&) { n.setPosition(Vector3(4, 5, 6)); },
        [](TestNode& n, TestNode&) { n.setRotation(Vector3(0, 90, 0)); },
        [](TestNode&, TestNode& parent) { parent.setPosition(Vector3(7, 0, 0)); },
    };
    for (std::size_t c = 0; c < std::size(changes); ++c)
    {
        SCOPED_TRACE(c);
        TestNode* parent = nodeAt("parent", Vector3(0, 0, 0));
        TestNode* n = nodeAt("node", Vector3(1, 2, 3), parent);
        std::vector<std::uint8_t> indices;
        for (const char* name : {"position", "rotation", "scale"})
            indices.push_back(ClassDB::getClassProperty("MovableNode", name)->getIndex());
        // The planted values replace whatever the setup left, so what is stale afterwards was
        // marked by the change.
        for (const std::uint8_t index : indices)
            n->cacheValue(index, "cached");
        changes[c](*n, *parent);
        // A move of its own marks position and rotation, a turn marks the rotation but not the
        // position, and a driven move marks the position but not the rotation.
        EXPECT_EQ(n->isValueStale(indices[0]), c != 1);
        EXPECT_EQ(n->isValueStale(indices[1]), c != 2);
    }
}

// Whoever checks a node for a move by its count of transform writes misses none: every way the
// world transform changes counts, the lazily rebuilt basis included, and a read does not.
TEST_F(MovableNodeTransform, EveryWriteOfTheWorldTransformIsCounted)
{
    const std::function<void(TestNode&, TestNode&)> changes[] = {
        [](TestNode& n, TestNode&) { n.setPosition(Vector3(4, 5, 6)); },
        [](TestNode& n, TestNode&) { n.setLocalPosition(Vector3(4, 5, 6)); },
        [](TestNode& n, TestNode&) { n.setRotation(Vector3(0, 90, 0)); },
        [](TestNode& n, TestNode&) { n.setScale(Vector3(2, 2, 2)); },
        [](TestNode&, TestNode& parent) { parent.setPosition(Vector3(7, 0, 0)); },
        [](TestNode&, TestNode& parent) { parent.setRotation(Vector3(0, 90, 0)); },
    };
    for (std::size_t c = 0; c < std::size(changes); ++c)
    {
        SCOPED_TRACE(c);
        TestNode* parent = nodeAt("parent", Vector3(0, 0, 0));
        TestNode* n = nodeAt("node", Vector3(1, 2, 3), parent);
        // A copy, so that it keeps the old place when the node changes.
        const ZEPH::Transform before = n->getWorldTransform();
        const std::uint64_t writes = n->getWorldTransformWrites();
        n->getWorldTransform();
        EXPECT_EQ(n->getWorldTransformWrites(), writes);
        changes[c](*n, *parent);
        // Read before the count is compared, so a basis rebuilt by this read is included.
        const ZEPH::Transform& after = n->getWorldTransform();
        EXPECT_FALSE(after == before);
        // Not compared with writes + 1, since one change may write more than once.
        EXPECT_NE(n->getWorldTransformWrites(), writes);
    }
}

// A move that keeps the basis keeps the angle and scale caches only where they were read from
// the basis; angles a setter gave (a new node's zeros, an angle past 180, an added scale) read
// back from the basis after the move, as a node given the same world transform reads them.
TEST_F(MovableNodeTransform, AMoveReadsTheAnglesAsANodeGivenItsTransformWould)
{
    // The rows leave the caches in different states: untouched, set to angles out of range, read
    // between two setters, and read from the basis.
    const std::function<void(TestNode&)> turns[] = {
        [](TestNode&) {},
        [](TestNode& n) { n.setRotation(Vector3(370, 200, -190)); },
        [](TestNode& n) {
            n.setRotation(Vector3(20, 45, -30));
            n.getRotation();
            n.setScale(Vector3(2, 3, 4));
        },
        [](TestNode& n) {
            n.setWorldTransform(ZEPH::Transform::build(Vector3(1, 2, 3), Vector3(20, 45, -30), Vector3(2, 3, 4)),
                                false, true, false);
            n.getRotation();
        },
        [](TestNode& n) {
            n.setRotation(Vector3(0, 190, 0));
            n.setPosition(Vector3(5, 5, 5));
            n.getScale();
            n.setRotation(Vector3(0, 200, 0));
        },
    };
    for (std::size_t c = 0; c < std::size(turns); ++c)
    {
        SCOPED_TRACE(c);
        TestNode* n = node();
        turns[c](*n);
        // The first move starts from the caches the row left, the second from those left after the
        // reads below.
        for (int move = 0; move < 2; ++move)
        {
            n->setPosition(n->getPosition() + Vector3(1, 0, 0));
            TestNode* fresh = node("fresh");
            fresh->setWorldTransform(n->getWorldTransform(), false, true, false);
            // Compared exactly: both nodes should read their angles from the same basis, so a kept
            // setter value such as 370 would differ.
            EXPECT_EQ(n->getRotation(), fresh->getRotation());
            EXPECT_EQ(n->getScale(), fresh->getScale());
        }
    }
}

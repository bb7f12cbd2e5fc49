/*
 * Checks the boxes a movable node reports: its own world box, the union with its children, the
 * union limited to a class and the oriented box, then the script table made from a move test.
 * Where children matter they hang under a root whose box is read before and after a change, so a
 * stored box that was not refreshed shows up. An unrotated node's box is centred on its position,
 * which is where the halves in the expected numbers come from.
 */
#include "MovableTestSupport.h"

using MovableTest::NearVector;
using MovableTest::TestNode;
using ZEPH::Box;
using ZEPH::Vector3;

namespace
{
class MovableNodeBounds : public MovableTest::MovableFixture
{
};
}

TEST_F(MovableNodeBounds, OwnBoxFollowsScaleAndPosition)
{
    TestNode* n = node();
    n->setScale(Vector3(2, 4, 6));
    n->setPosition(Vector3(1, 1, 1));
    // Half of the scale lies on either side of the position: y runs from 1 - 2 to 1 + 2. The
    // quarter turn then swaps the x and z halves, so x runs from 1 - 3 to 1 + 3.
    EXPECT_EQ(n->getWorldAABB(false), Box(Vector3(0, -1, -2), Vector3(2, 3, 4)));
    n->setRotation(Vector3(0, 90, 0));
    const Box turned = n->getWorldAABB(false);
    EXPECT_THAT(turned.vMin, NearVector(Vector3(-2, -1, 0)));
    EXPECT_THAT(turned.vMax, NearVector(Vector3(4, 3, 2)));
}

TEST_F(MovableNodeBounds, UnionTakesInTheChildrenAndFollowsTheirMoves)
{
    TestNode* root = node("root");
    TestNode* near = nodeAt("near", Vector3(0.5f, 0.5f, 0.5f), root);
    nodeAt("far", Vector3(5.5f, 5.5f, 5.5f), root);
    make()->setParent(root); // not a movable node: no box
    EXPECT_EQ(root->getWorldAABB(true), Box(Vector3(-0.5f, -0.5f, -0.5f), Vector3(6, 6, 6)));
    EXPECT_EQ(root->getWorldAABB(false), Box(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f)));
    TestNode* grandchild = nodeAt("grandchild", Vector3(-3, 0, 0), near);
    EXPECT_EQ(root->getWorldAABB(true).vMin, Vector3(-3.5f, -0.5f, -0.5f));
    grandchild->setPosition(Vector3(0, -7, 0));
    // The x minimum returns to -0.5, so the union is built again from the current boxes and does
    // not merely grow.
    EXPECT_EQ(root->getWorldAABB(true).vMin, Vector3(-0.5f, -7.5f, -0.5f));
    root->setPosition(Vector3(10, 0, 0));
    EXPECT_EQ(root->getWorldAABB(true), Box(Vector3(9.5f, -7.5f, -0.5f), Vector3(16, 6, 6)));
}

TEST_F(MovableNodeBounds, UnionOfAClassMergesOnlyThoseChildren)
{
    class Marked : public TestNode
    {
    public:
        using TestNode::TestNode;
        bool isA(const ZEPH::String& className) const override
        {
            return className == "Marked" || TestNode::isA(className);
        }
    };
    TestNode* root = node("root");
    nodeAt("plain", Vector3(9, 0, 0), root);
    Marked* marked = make<Marked>("marked", &events);
    marked->setPosition(Vector3(0, 9, 0));
    marked->setParent(root);
    nodeAt("inside", Vector3(0, 0, 9), marked);
    // The class test picks among root's children, and a match brings its whole subtree: inside is
    // no Marked node, yet its box takes z to 9.5, while plain at x 9 is left out.
    EXPECT_EQ(root->getWorldAABBOfClass(true, "Marked"),
              Box(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 9.5f, 9.5f)));
    EXPECT_EQ(root->getWorldAABBOfClass(false, "Marked"), root->getWorldAABB(false));
}

TEST_F(MovableNodeBounds, NodesWithoutContentGiveTheEmptyBox)
{
    class Hollow : public TestNode
    {
    public:
        using TestNode::TestNode;
        void recalculateAABB() override { m_aabb.setEmpty(); }
    };
    Hollow* hollow = make<Hollow>("hollow", &events);
    Hollow* inner = make<Hollow>("inner", &events);
    inner->setParent(hollow);
    // A kind whose content changed marks its boxes, as a new node starts with the unit box.
    inner->markAncestorsBoundsDirty();
    EXPECT_EQ(hollow->getWorldAABB(true), Box());
    nodeAt("solid", Vector3(3, 0, 0), hollow);
    // An empty box adds nothing to the union. Were it counted as a point at the origin, the
    // minimum x would be 0 instead of 2.5.
    EXPECT_EQ(hollow->getWorldAABB(true), Box(Vector3(2.5f, -0.5f, -0.5f), Vector3(3.5f, 0.5f, 0.5f)));
}

TEST_F(MovableNodeBounds, OrientedBoxHalfExtentsComeFromScaleAndOriginSize)
{
    TestNode* n = nodeAt("node", Vector3(1, 2, 3));
    n->setOriginSize(Vector3(2, 2, 2));
    n->setScale(Vector3(1, 3, 1));
    n->setRotation(Vector3(0, 90, 0));
    const ZEPH::OrientedBox box = n->getWorldOBB();
    // Origin size times scale, halved: y is 2 * 3 / 2 = 3. The turn does not swap the halves as it
    // does for the world box, because the axis rows carry it.
    EXPECT_THAT(box.halfExtents, NearVector(Vector3(1, 3, 1)));
    EXPECT_THAT(box.centre, NearVector(Vector3(1, 2, 3)));
    EXPECT_THAT(box.axes.getRow(0), NearVector(Vector3(0, 0, -1)));
    EXPECT_THAT(box.axes.getRow(1), NearVector(Vector3(0, 1, 0)));
    EXPECT_THAT(box.axes.getRow(2), NearVector(Vector3(1, 0, 0)));
}

TEST_F(MovableNodeBounds, MoveTestResultBecomesAScriptTable)
{
    TestNode* n = node();
    TestNode* target = node("target");
    auto table = n->getTestMoveResult(Vector3(1, 0, 0));
    ASSERT_TRUE(table.has_value());
    table->push(L);
    lua_setglobal(L, "result");
    EXPECT_EQ(eval("result.collisionTarget"), "nil");
    EXPECT_EQ(eval("result.collided"), "false");
    EXPECT_EQ(eval("result.moveRatio"), "1.0");

    // The sweep's outcome is set by hand, so no real collision is needed. The table is fetched and
    // published again after the answer changes.
    n->sweepAnswer.collided = true;
    n->sweepAnswer.moveRatio = 0.5f;
    n->sweepAnswer.targetKind = QUADRON::SweepResult::TargetInstance;
    n->sweepAnswer.targetPayload = target->getInstanceID();
    n->sweepAnswer.normal = Vector3(0, 1, 0);
    table = n->getTestMoveResult(Vector3(1, 0, 0));
    table->push(L);
    lua_setglobal(L, "result");
    EXPECT_EQ(eval("result.collisionTarget ~= nil"), "true");
    EXPECT_EQ(eval("result.collided"), "true");
    EXPECT_EQ(eval("result.moveRatio"), "0.5");
    EXPECT_EQ(eval("result.normal.y"), "1.0");

    // An id that finds nothing gives no target.
    n->sweepAnswer.targetPayload = -5;
    table = n->getTestMoveResult(Vector3(1, 0, 0));
    table->push(L);
    lua_setglobal(L, "result");
    EXPECT_EQ(eval("result.collisionTarget"), "nil");
}

/*
 * Checks how a node's properties change through its setters, through property text and through a
 * signal. Notifications and signals are recorded in the shared events list, as node:n24 for a
 * notification and with the old and new value for a signal, so an exact comparison also pins their
 * order. Tests clear the list where earlier setup would have written to it. The rules for bad
 * values differ between properties, and a refused vector must leave the list empty as well as the
 * value unchanged.
 */
#include "MovableTestSupport.h"

#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"

#include <cmath>
#include <limits>

using MovableTest::Events;
using MovableTest::NearVector;
using MovableTest::TestNode;
using QUADRON::MovableNode;
using ZEPH::Vector3;

namespace
{
class MovableNodeProperties : public MovableTest::MovableFixture
{
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST_F(MovableNodeProperties, NewNodeStartsAtTheUnitCubeOfTheOrigin)
{
    TestNode* n = node();
    EXPECT_EQ(n->getPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(n->getRotation(), Vector3(0, 0, 0));
    EXPECT_EQ(n->getScale(), Vector3(1, 1, 1));
    EXPECT_EQ(n->getSize(), Vector3(1, 1, 1));
    EXPECT_EQ(n->getOriginSize(), Vector3(1, 1, 1));
    EXPECT_TRUE(n->getSelectable());
    EXPECT_TRUE(n->getNeedSync());
    EXPECT_FALSE(n->isUnionLastBox());
    EXPECT_FALSE(n->getIsRenderBox());
    EXPECT_FALSE(n->isFollowNewParent());
    EXPECT_TRUE(n->canDriveChildren());
    EXPECT_TRUE(n->canDrivedByParent());
    EXPECT_EQ(n->getRenderBoxColor(), ZEPH::Color(216.0f / 255.0f, 22.0f / 255.0f, 1.0f, 1.0f));
    EXPECT_EQ(n->getWorldAABB(false), ZEPH::Box(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f)));
}

TEST_F(MovableNodeProperties, ClassIsRegisteredUnderInstanceWithItsProperties)
{
    TestNode* n = node();
    EXPECT_TRUE(n->isA("MovableNode"));
    EXPECT_TRUE(n->isA("Instance"));
    EXPECT_FALSE(n->isA("SceneUI"));
    EXPECT_EQ(MovableNode::fromInstance(n), n);
    EXPECT_EQ(MovableNode::fromInstance(make()), nullptr);
    EXPECT_EQ(MovableNode::fromInstance(nullptr), nullptr);
    EXPECT_EQ(ClassDB::getScriptName("MovableNode"), "MovableNode");
    const char* names[] = {"selectable", "needSync", "unionLastBox", "position", "scale", "rotation", "size",
                           "originSize"};
    for (std::uint8_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(names[i]);
        // Indexes 6 to 13 follow the order of the names above, so a property declared before or
        // among them would shift the numbers. The null check comes first because two failed
        // lookups would compare equal.
        ASSERT_NE(ClassDB::getClassProperty("MovableNode", std::uint8_t(6 + i)), nullptr);
        EXPECT_EQ(ClassDB::getClassProperty("MovableNode", std::uint8_t(6 + i)),
                  ClassDB::getClassProperty("MovableNode", names[i]));
    }
    EXPECT_EQ(n->getPropertyDataTypeString("position"), "ZEPH::Vector3");
}

TEST_F(MovableNodeProperties, SelectableChangesReachThePropertyText)
{
    TestNode* n = node();
    // Declared without a default: its default text is not a new node's value.
    EXPECT_EQ(ClassDB::getClassProperty("MovableNode", "selectable")->getDefaultText(), "false");
    EXPECT_EQ(n->getProperty("selectable"), "true");
    n->setSelectable(true);
    // Setting the value it already has is no change, so the count is still 0 here and the two real
    // switches below bring it to 2.
    EXPECT_EQ(n->selectableChanges, 0);
    n->setSelectable(false);
    EXPECT_EQ(n->getProperty("selectable"), "false");
    n->setSelectable(true);
    EXPECT_EQ(n->getProperty("selectable"), "true");
    EXPECT_EQ(n->selectableChanges, 2);
}

TEST_F(MovableNodeProperties, PositionMovesOnlyBeyondTheThreshold)
{
    // A shift of 0.0001 on all three components is too little, 0.0002 on y alone is enough. A NaN
    // refuses the whole request, the valid y of 5 included.
    struct Case
    {
        Vector3 request;
        bool moves;
    } cases[] = {
        {{0.0001f, 0.0001f, 0.0001f}, false},
        {{-0.0001f, 0.0f, 0.0001f}, false},
        {{0.0f, 0.0002f, 0.0f}, true},
        {{kNaN, 5.0f, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(MovableTest::text(c.request));
        TestNode* n = node();
        events.clear();
        n->setPosition(c.request);
        EXPECT_EQ(n->getPosition() == c.request, c.moves);
        // NaN is not equal to itself, so for that row the empty list is what shows that nothing
        // happened.
        EXPECT_EQ(!events.empty(), c.moves);
        if (c.moves)
        {
            EXPECT_EQ(events.back(), "node:position (0 0 0)->" + MovableTest::text(c.request));
        }
    }
}

TEST_F(MovableNodeProperties, PositionChangeNotifiesBeforeItSignals)
{
    TestNode* n = node();
    n->setPosition(Vector3(1, 2, 3));
    EXPECT_EQ(events, (Events{"node:n24", "node:n3", "node:position (0 0 0)->(1 2 3)"}));
    EXPECT_TRUE(n->isPropertyDirty("position"));
    // A position change marks all three transform properties, though only the position differs.
    EXPECT_TRUE(n->isPropertyDirty("rotation"));
    EXPECT_TRUE(n->isPropertyDirty("scale"));
}

TEST_F(MovableNodeProperties, ScaleChangeSignalsSizeBetweenItsNotifications)
{
    TestNode* n = node();
    n->setOriginSize(Vector3(3, 1, 1));
    events.clear();
    n->setScale(Vector3(2, 2, 2));
    // Size is origin size times scale, 3 * 2 = 6 in x, and its signal comes between n24 and n3. No
    // signal for the scale itself is recorded.
    EXPECT_EQ(events, (Events{"node:n24", "node:size (3 1 1)->(6 2 2)", "node:n3", "node:n4"}));
    EXPECT_EQ(n->getSize(), Vector3(6, 2, 2));
}

TEST_F(MovableNodeProperties, ScaleRefusesComponentsThatAreNotPositive)
{
    for (const Vector3& scale : {Vector3(1, 0, 1), Vector3(2, -1, 2), Vector3(2, kNaN, 2)})
    {
        SCOPED_TRACE(MovableTest::text(scale));
        TestNode* n = node();
        events.clear();
        n->setScale(scale);
        // One bad component refuses the whole vector: (2, -1, 2) does not put 2 into x and z.
        EXPECT_EQ(n->getScale(), Vector3(1, 1, 1));
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(MovableNodeProperties, RotationChangeNotifiesAndSignals)
{
    TestNode* n = node();
    n->setRotation(Vector3(0, 30, 0));
    EXPECT_EQ(events, (Events{"node:n24", "node:n3", "node:rotation (0 0 0)->(0 30 0)"}));
    events.clear();
    // As a float this still differs from 30, so a tolerance and not an equality test keeps it
    // quiet.
    n->setRotation(Vector3(0, 30.00005f, 0));
    EXPECT_TRUE(events.empty());
}

TEST_F(MovableNodeProperties, OriginSizeReplacesComponentsThatAreNotPositive)
{
    TestNode* n = node();
    n->setOriginSize(Vector3(0, -2, 4));
    // Unlike the scale, a bad component is replaced by 1 and the rest is kept, so (0, -2, 4)
    // becomes (1, 1, 4). With scale 1 the size changes by the same amounts and signals afterwards.
    EXPECT_EQ(n->getOriginSize(), Vector3(1, 1, 4));
    EXPECT_EQ(events, (Events{"node:originSize (1 1 1)->(1 1 4)", "node:size (1 1 1)->(1 1 4)"}));
    // Marked, so that clones and table forms carry it.
    EXPECT_TRUE(n->isPropertyDirty("originSize"));
    events.clear();
    n->setOriginSize(Vector3(1, 1, 4));
    EXPECT_TRUE(events.empty());
}

TEST_F(MovableNodeProperties, SizeOutsideASceneWaitsForTheScene)
{
    TestNode* n = node();
    ASSERT_FALSE(n->isInScene());
    n->setSize(Vector3(4, 4, 4));
    EXPECT_EQ(n->getScale(), Vector3(1, 1, 1));
    // A new origin size takes the pending size request up again.
    n->setOriginSize(Vector3(2, 2, 2));
    // Still outside: the request is stored again and the scale stays.
    EXPECT_EQ(n->requestedSize, Vector3(4, 4, 4));
    EXPECT_EQ(n->getScale(), Vector3(1, 1, 1));
}

TEST_F(MovableNodeProperties, SizeComponentSettersRequestTheWholeSize)
{
    struct Case
    {
        void (MovableNode::*setter)(float);
        Vector3 expected;
    } cases[] = {
        {&MovableNode::setSizeX, {5, 3, 4}},
        {&MovableNode::setSizeY, {2, 5, 4}},
        {&MovableNode::setSizeZ, {2, 3, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(MovableTest::text(c.expected));
        TestNode* n = node();
        // Three different components, so a setter that wrote the wrong one or lost the others
        // would show. With scale 1 the size starts as (2, 3, 4), and setSizeX(5) asks for (5, 3,
        // 4).
        n->setOriginSize(Vector3(2, 3, 4));
        (n->*c.setter)(5.0f);
        EXPECT_EQ(n->requestedSize, c.expected);
    }
}

TEST_F(MovableNodeProperties, ChangesReachACachedPropertyText)
{
    TestNode* n = node();
    // Reading first fills the cached texts; without this the checks below would pass even if a
    // setter never dropped them.
    for (const char* name : {"needSync", "unionLastBox", "originSize", "position", "scale", "rotation"})
        n->getProperty(name);
    n->setNeedSync(false);
    n->setUnionLastBoxEnable(true);
    n->setOriginSize(Vector3(2, 2, 2));
    n->setPosition(Vector3(1, 0, 0));
    n->setScale(Vector3(3, 3, 3));
    n->setRotation(Vector3(0, 0, 90));
    EXPECT_EQ(n->getProperty("originSize"), "x:2 y:2 z:2");
    EXPECT_EQ(n->getProperty("position"), "x:1 y:0 z:0");
    EXPECT_EQ(n->getProperty("scale"), "x:3 y:3 z:3");
    EXPECT_EQ(n->getProperty("rotation"), "x:0 y:0 z:90");
    EXPECT_EQ(n->getProperty("needSync"), "false");
    EXPECT_EQ(n->getProperty("unionLastBox"), "true");
}

TEST_F(MovableNodeProperties, PropertyTextMovesTheNodeLikeTheSetter)
{
    TestNode* n = node();
    n->setProperty("position", "x:1 y:2 z:3");
    EXPECT_EQ(n->getPosition(), Vector3(1, 2, 3));
    // The signal shows that the text has the same effect as setPosition. Contains is enough here,
    // as notifications are recorded around it.
    EXPECT_THAT(events, ::testing::Contains("node:position (0 0 0)->(1 2 3)"));
    n->setProperty("scale", "x:2 y:2 z:2");
    EXPECT_EQ(n->getScale(), Vector3(2, 2, 2));
    EXPECT_EQ(n->getProperty("position"), "x:1 y:2 z:3");
}

TEST_F(MovableNodeProperties, MoveSignalMovesByAVectorAndIgnoresOtherValues)
{
    TestNode* n = nodeAt("node", Vector3(1, 1, 1));
    // The offset is taken from the second argument: (1, 1, 1) + (1, 2, 3) = (2, 3, 4). With the
    // vector first and a number second nothing moves.
    n->emitSignal(QUADRON::Signals::movableNode_move, QUADRON::Variant(5), QUADRON::Variant(Vector3(1, 2, 3)));
    EXPECT_EQ(n->getPosition(), Vector3(2, 3, 4));
    n->emitSignal(QUADRON::Signals::movableNode_move, QUADRON::Variant(Vector3(1, 2, 3)), QUADRON::Variant(5));
    EXPECT_EQ(n->getPosition(), Vector3(2, 3, 4));
}

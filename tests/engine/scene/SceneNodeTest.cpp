#include "engine/scene/SceneNode.h"

#include "tests/engine/scene/SceneTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

using ZEPH::Matrix4;
using ZEPH::Quaternion;
using ZEPH::SceneNode;
using ZEPH::Vector3;
using SceneTest::nearMatrix;
using SceneTest::nearVector;

namespace
{
TEST(SceneNode, UpdateWalksDirtyAncestorsTopDownAndLeavesChildren)
{
    SceneNode root;
    SceneNode* grandparent = root.createChild();
    SceneNode* parent = grandparent->createChild();
    SceneNode* node = parent->createChild();
    SceneNode* child = node->createChild();
    root.update(true);
    grandparent->setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    parent->setLocalPosition(Vector3(0.0f, 2.0f, 0.0f));
    node->setLocalPosition(Vector3(0.0f, 0.0f, 3.0f));

    node->update(false);
    // Each level reads the one above, so correct results show the top-down order.
    EXPECT_TRUE(nearVector(grandparent->getWorldPosition(), Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(nearVector(parent->getWorldPosition(), Vector3(1.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(nearVector(node->getWorldPosition(), Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(grandparent->isNeedUpdate());
    EXPECT_FALSE(node->isMatrixDirty());
    EXPECT_TRUE(child->isNeedUpdate());
    EXPECT_FALSE(root.isNeedUpdate());
}

TEST(SceneNode, SettersMarkOnlyOnChange)
{
    SceneNode root;
    SceneNode* node = root.createChild();
    node->setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    struct Case
    {
        const char* name;
        void (*apply)(SceneNode&);
        bool marks;
    };
    const Case cases[] = {
        {"same position", [](SceneNode& n) { n.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f)); }, false},
        {"new position", [](SceneNode& n) { n.setLocalPosition(Vector3(1.0f, 2.0f, 4.0f)); }, true},
        {"zero translate", [](SceneNode& n) { n.translate(Vector3(0.0f, 0.0f, 0.0f)); }, false},
        {"translate", [](SceneNode& n) { n.translate(Vector3(0.0f, 1.0f, 0.0f)); }, true},
        {"same scale", [](SceneNode& n) { n.setScaling(Vector3(1.0f, 1.0f, 1.0f)); }, false},
        {"unnormalised identity", [](SceneNode& n) { n.setLocalOrientation(Quaternion(2.0f, 0.0f, 0.0f, 0.0f)); },
         false},
        {"turn", [](SceneNode& n) { n.setLocalOrientation(Quaternion(0.0f, 0.0f, 3.0f, 0.0f)); }, true},
        {"same turn given again", [](SceneNode& n) { n.setLocalOrientation(Quaternion(0.0f, 0.0f, 3.0f, 0.0f)); },
         false},
        {"same turn otherwise scaled", [](SceneNode& n) { n.setLocalOrientation(Quaternion(0.0f, 0.0f, 5.0f, 0.0f)); },
         false},
        {"identity", [](SceneNode& n) { n.setLocalOrientation(Quaternion(2.0f, 0.0f, 0.0f, 0.0f)); }, true},
        // No unit: never equal to what it stored, so each time marks again.
        {"zero turn", [](SceneNode& n) { n.setLocalOrientation(Quaternion(0.0f, 0.0f, 0.0f, 0.0f)); }, true},
        {"zero turn again", [](SceneNode& n) { n.setLocalOrientation(Quaternion(0.0f, 0.0f, 0.0f, 0.0f)); }, true},
        {"identity after zero", [](SceneNode& n) { n.setLocalOrientation(Quaternion(2.0f, 0.0f, 0.0f, 0.0f)); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A clean root does not visit its children, so the node is updated itself.
        node->update(false);
        c.apply(*node);
        EXPECT_EQ(node->isNeedUpdate(), c.marks);
    }
    EXPECT_EQ(node->getLocalOrientation(), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(SceneNode, IgnoreFlagsKeepLocalValuesButPositionFollowsParent)
{
    SceneNode root;
    root.setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
    root.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), 1.5707964f));
    SceneNode* node = root.createChild();
    node->setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    node->setLocalScaling(Vector3(3.0f, 3.0f, 3.0f));
    node->setIgnoreParentScale(true);
    node->setIgnoreParentOrientation(true);
    node->update(false);
    EXPECT_TRUE(nearVector(node->getWorldScaling(), Vector3(3.0f, 3.0f, 3.0f)));
    EXPECT_EQ(node->getWorldOrientation(), Quaternion::IDENTITY);
    // (1, 0, 0) scaled by 2 and turned a quarter about y.
    EXPECT_TRUE(nearVector(node->getWorldPosition(), Vector3(0.0f, 0.0f, -2.0f)));
}

TEST(SceneNode, WorldSettersRoundTripUnderRotatedScaledParent)
{
    SceneNode root;
    root.setLocalPosition(Vector3(5.0f, -1.0f, 2.0f));
    root.setLocalScaling(Vector3(2.0f, 0.5f, 3.0f));
    root.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(1.0f, 2.0f, 3.0f).normalisedCopy(), 0.7f));
    SceneNode* node = root.createChild();
    root.update(true);
    const Vector3 position(3.0f, 4.0f, -7.0f);
    const Quaternion orientation = Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 1.0f).normalisedCopy(), 1.1f);
    const Vector3 scale(4.0f, 6.0f, 1.5f);
    node->setWorldPosition(position);
    node->setWorldOrientation(orientation);
    node->setWorldScaling(scale);
    node->update(false);
    EXPECT_TRUE(nearVector(node->getWorldPosition(), position));
    EXPECT_TRUE(nearVector(node->getWorldScaling(), scale));
    const Quaternion q = node->getWorldOrientation();
    EXPECT_NEAR(std::fabs(q.dot(orientation)), 1.0f, 1e-5f);
}

TEST(SceneNode, WorldMatrixAndInverseTranspose)
{
    SceneNode node;
    node.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    node.setLocalScaling(Vector3(2.0f, 3.0f, 4.0f));
    node.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), 0.5f));
    const Matrix4& world = node.getWorldMatrix();
    // A point of the node's space goes through scale, turn and move.
    const Vector3 local(1.0f, 1.0f, 1.0f);
    const Vector3 expected =
        Quaternion::fromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), 0.5f).rotate(Vector3(2.0f, 3.0f, 4.0f)) +
        Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(nearVector(world.transformAffine(local), expected));
    Matrix4 inverseTranspose = world.inverted();
    inverseTranspose.transpose();
    EXPECT_TRUE(nearMatrix(node.getInverseTransposeWorldMatrix(), inverseTranspose));
}

// The inverse transpose is worked out when read, yet must answer what one built beside every
// world matrix would: the inverse of the matrix last built or set, also when read late, while
// marked, after two builds with no read between, under a new parent and after a set matrix.
TEST(SceneNode, InverseTransposeReadLateEqualsOneBuiltWithEveryMatrix)
{
    SceneNode root;
    root.setLocalPosition(Vector3(2.0f, -1.0f, 0.5f));
    root.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), 0.4f));
    root.setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
    SceneNode* a = root.createChild();
    a->setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    SceneNode* b = a->createChild();
    b->setLocalPosition(Vector3(0.0f, 3.0f, 0.0f));
    b->setLocalScaling(Vector3(0.5f, 1.0f, 4.0f));
    SceneNode* c = root.createChild();
    c->setLocalOrientation(Quaternion::fromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), 1.0f));
    SceneNode* nodes[] = {&root, a, b, c};

    // What a node built with every matrix holds: the inverse transpose of each matrix written, kept
    // until the next write.
    struct Eager
    {
        Matrix4 inverseTranspose;
        std::uint64_t version = 0;
        // Not yet compared with the node's: the general inverse, equal within rounding only.
        bool fromWorldMatrix = false;
    };
    Eager eager[4];
    // For a node built and marked again before the next check: its matrix is read meanwhile,
    // its inverse not.
    const auto recordBuilt = [&](int i)
    {
        eager[i].inverseTranspose = nodes[i]->getWorldMatrix().inverted();
        eager[i].inverseTranspose.transpose();
        eager[i].version = nodes[i]->getWorldMatrixVersion();
        eager[i].fromWorldMatrix = true;
    };
    const auto check = [&](const char* step)
    {
        SCOPED_TRACE(step);
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            SceneNode& node = *nodes[i];
            const bool marked = node.isMatrixDirty();
            const std::uint64_t version = node.getWorldMatrixVersion();
            if (version != eager[i].version)
            {
                ASSERT_FALSE(marked) << "a node written since the last check is clean or recorded";
                recordBuilt(i);
            }
            if (eager[i].fromWorldMatrix)
            {
                EXPECT_TRUE(nearMatrix(node.getInverseTransposeWorldMatrix(), eager[i].inverseTranspose));
                eager[i].inverseTranspose = node.getInverseTransposeWorldMatrix();
                eager[i].fromWorldMatrix = false;
            }
            else
                EXPECT_EQ(node.getInverseTransposeWorldMatrix(), eager[i].inverseTranspose);
            EXPECT_EQ(node.isMatrixDirty(), marked) << "a read neither builds nor marks";
            EXPECT_EQ(node.getWorldMatrixVersion(), version);
        }
    };
    // A clean root does not visit its children, so each node is brought up to date itself.
    const auto updateAll = [&]
    {
        for (SceneNode* node : nodes)
            node->update(false);
    };

    check("nothing built: the identity");
    root.update(true);
    check("all built");
    a->setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), 0.7f));
    a->setLocalScaling(Vector3(1.0f, 3.0f, 1.0f));
    check("a and b marked answer their last matrices");
    b->update(false);
    check("b built through a, c left alone");
    a->setLocalPosition(Vector3(-2.0f, 0.0f, 1.0f));
    a->getWorldMatrix();
    a->setLocalScaling(Vector3(1.5f, 1.5f, 0.5f));
    updateAll();
    check("two builds with no read between");
    c->setLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    recordBuilt(3);
    c->setLocalScaling(Vector3(1.0f, 2.0f, 1.0f));
    check("c built, unread, and marked again");
    b->setParent(c);
    check("b marked under its new parent");
    updateAll();
    check("b built under c");
    c->setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 1.0f).normalisedCopy(), -0.8f));
    b->setIgnoreParentOrientation(true);
    b->setIgnoreParentScale(true);
    updateAll();
    check("b ignoring c's turn and scale");
    // Sheared, so that only the inverse of the matrix itself is right.
    Matrix4 sheared;
    sheared.makeTranslation(Vector3(4.0f, 5.0f, 6.0f));
    sheared.m[1] = 0.5f;
    sheared.m[4] = 0.25f;
    b->setWorldMatrix(sheared);
    check("b's set matrix");
    updateAll();
    check("an update with nothing moved keeps the set matrix");
    c->setLocalPosition(Vector3(0.0f, 0.0f, -3.0f));
    check("b marked after its set matrix");
    updateAll();
    check("b built from its components again");
}

// The normal matrix is owed from setWorldMatrix on; a move built before it is read must not
// change which components it comes from.
TEST(SceneNode, NormalMatrixIsThatOfTheComponentsWhenTheMatrixWasSet)
{
    SceneNode node;
    EXPECT_EQ(node.getNormalMatrix(), Matrix4::IDENTITY) << "nothing set yet";
    node.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    node.setLocalScaling(Vector3(2.0f, 4.0f, 8.0f));
    Matrix4 expectedNormal = node.getWorldMatrix().inverted();
    expectedNormal.transpose();
    Matrix4 custom;
    custom.makeTranslation(Vector3(9.0f, 9.0f, 9.0f));
    node.setWorldMatrix(custom);
    node.setLocalPosition(Vector3(-5.0f, 0.0f, 0.0f));
    node.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), 1.0f));
    node.update(false);
    EXPECT_TRUE(nearMatrix(node.getNormalMatrix(), expectedNormal));

    expectedNormal = node.getWorldMatrix().inverted();
    expectedNormal.transpose();
    node.setWorldMatrix(custom);
    EXPECT_TRUE(nearMatrix(node.getNormalMatrix(), expectedNormal)) << "the next set takes the components anew";
}

TEST(SceneNode, SetWorldMatrixSurvivesUntilTheNextMark)
{
    SceneNode node;
    node.setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    node.setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
    const Matrix4 built = node.getWorldMatrix();
    Matrix4 custom;
    custom.makeTranslation(Vector3(9.0f, 9.0f, 9.0f));
    node.setWorldMatrix(custom);
    EXPECT_EQ(node.getWorldMatrix(), custom);
    // The normal matrix comes from the stored components, not from the given matrix.
    Matrix4 expectedNormal = built.inverted();
    expectedNormal.transpose();
    EXPECT_TRUE(nearMatrix(node.getNormalMatrix(), expectedNormal));
    node.setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(node.getWorldMatrix(), custom);
    node.setLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(nearVector(node.getWorldMatrix().getTranslation(), Vector3(2.0f, 0.0f, 0.0f)));
}

// A node still marked when its matrix is set: a new one, one moved since its last matrix, one
// under a moved parent. The set matrix must not be replaced by the pending rebuild, and the
// normal matrix must come from the world components as they are now, not as they were.
TEST(SceneNode, SetWorldMatrixOnAMarkedNodeHoldsUntilTheNextMark)
{
    struct Case
    {
        const char* name;
        // Leaves node marked; answers the world matrix the node is to have from its components.
        Matrix4 (*markNode)(SceneNode& root, SceneNode& node);
    };
    const Case cases[] = {
        {"new node",
         [](SceneNode&, SceneNode& node)
         {
             node.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
             Matrix4 expected;
             expected.makeTranslation(Vector3(1.0f, 2.0f, 3.0f));
             return expected;
         }},
        {"moved since its last matrix",
         [](SceneNode&, SceneNode& node)
         {
             node.getWorldMatrix();
             node.setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
             Matrix4 expected;
             expected.makeScale(Vector3(2.0f, 2.0f, 2.0f));
             return expected;
         }},
        {"under a moved parent",
         [](SceneNode& root, SceneNode&)
         {
             root.update(true);
             root.setLocalPosition(Vector3(0.0f, 5.0f, 0.0f));
             Matrix4 expected;
             expected.makeTranslation(Vector3(0.0f, 5.0f, 0.0f));
             return expected;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneNode root;
        SceneNode& node = *root.createChild();
        const Matrix4 fromComponents = c.markNode(root, node);
        ASSERT_TRUE(node.isMatrixDirty());
        Matrix4 custom;
        custom.makeTranslation(Vector3(9.0f, 9.0f, 9.0f));
        node.setWorldMatrix(custom);
        EXPECT_EQ(node.getWorldMatrix(), custom);
        node.update(true);
        EXPECT_EQ(node.getWorldMatrix(), custom) << "an update with nothing moved keeps it";
        Matrix4 expectedNormal = fromComponents.inverted();
        expectedNormal.transpose();
        EXPECT_TRUE(nearMatrix(node.getNormalMatrix(), expectedNormal));

        node.setLocalPosition(node.getLocalPosition() + Vector3(1.0f, 0.0f, 0.0f));
        Matrix4 rebuilt = fromComponents;
        rebuilt.setTranslation(fromComponents.getTranslation() + Vector3(1.0f, 0.0f, 0.0f));
        EXPECT_TRUE(nearMatrix(node.getWorldMatrix(), rebuilt)) << "the next move replaces it";
    }
}

// The matrix built before a move is no longer the node's: setting it again must not be taken
// for setting the stored one.
TEST(SceneNode, SetWorldMatrixComparesWithTheMatrixOfTheCurrentComponents)
{
    SceneNode node;
    const Matrix4 before = node.getWorldMatrix();
    node.setLocalPosition(Vector3(4.0f, 0.0f, 0.0f));
    node.setWorldMatrix(before);
    EXPECT_EQ(node.getWorldMatrix(), before);
}

TEST(SceneNode, WorldMatrixVersionChangesWithEveryWriteAndNeverRepeats)
{
    SceneNode node;
    EXPECT_EQ(node.getWorldMatrixVersion(), 0u) << "nothing written yet";
    const Matrix4 built = node.getWorldMatrix();
    const std::uint64_t first = node.getWorldMatrixVersion();
    EXPECT_NE(first, 0u);
    node.getWorldMatrix();
    EXPECT_EQ(node.getWorldMatrixVersion(), first) << "a clean read writes nothing";
    node.setWorldMatrix(built);
    EXPECT_EQ(node.getWorldMatrixVersion(), first) << "an equal matrix is not written";
    Matrix4 moved;
    moved.makeTranslation(Vector3(3.0f, 0.0f, 0.0f));
    node.setWorldMatrix(moved);
    const std::uint64_t second = node.getWorldMatrixVersion();
    EXPECT_NE(second, first);
    node.setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    node.getWorldMatrix();
    EXPECT_NE(node.getWorldMatrixVersion(), second);
    // Another node never takes a version this one had, even with the same matrix.
    SceneNode other;
    other.getWorldMatrix();
    EXPECT_NE(other.getWorldMatrixVersion(), first);
    EXPECT_NE(other.getWorldMatrixVersion(), second);
    EXPECT_NE(other.getWorldMatrixVersion(), node.getWorldMatrixVersion());
}

TEST(SceneNode, SetParentMarksTheWholeSubtreeAndMovesMembership)
{
    SceneNode a;
    SceneNode b;
    SceneNode* node = a.createChild();
    SceneNode* child = node->createChild();
    SceneNode* grandchild = child->createChild();
    a.update(true);
    b.update(true);
    node->setParent(&b);
    EXPECT_TRUE(a.getChildren().empty());
    EXPECT_EQ(b.getChildren().count(node), 1u);
    EXPECT_TRUE(node->isNeedUpdate());
    EXPECT_TRUE(child->isNeedUpdate());
    EXPECT_TRUE(grandchild->isMatrixDirty());
    SceneNode stranger;
    b.destroyChild(&stranger);
    EXPECT_EQ(b.getChildren().size(), 1u);
    b.destroyChild(node);
    EXPECT_TRUE(b.getChildren().empty());
}
}

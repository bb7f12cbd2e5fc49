/*
 * Checks how a scene node keeps its world position, turn, scale and matrix in step with its own
 * local values and those of its parent. A setter that changes a value marks the node and the nodes
 * below it, and the matrix is rebuilt later, when the node is updated or the matrix is read.
 * Several tests therefore bring a small tree to a clean state, make a change, and then look at the
 * marks, the world values or the matrix version. Nodes made by createChild belong to their parent,
 * so the tests hold plain pointers and free nothing themselves.
 */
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
    // Cleans the whole tree, so the marks read below come from the three moves and the single
    // update after them.
    root.update(true);
    grandparent->setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    parent->setLocalPosition(Vector3(0.0f, 2.0f, 0.0f));
    node->setLocalPosition(Vector3(0.0f, 0.0f, 3.0f));

    // The update starts at the node, yet must first refresh its two moved ancestors: (1, 0, 0),
    // then (1, 2, 0), then (1, 2, 3). Computed against a stale parent, the node would miss the
    // offsets from above.
    node->update(false);
    // Each level reads the one above, so correct results show the top-down order.
    EXPECT_TRUE(nearVector(grandparent->getWorldPosition(), Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(nearVector(parent->getWorldPosition(), Vector3(1.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(nearVector(node->getWorldPosition(), Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(grandparent->isNeedUpdate());
    EXPECT_FALSE(node->isMatrixDirty());
    // The moves above marked the child too. An update with false works upwards and does not
    // descend, so the child keeps its mark until it is updated itself.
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
    // The cases share one node and run in order, so each starts from the values the one before
    // left. After "new position" the node is at (1, 2, 4), and "translate" takes it to (1, 3, 4).
    // The quaternion (2, 0, 0, 0) becomes (1, 0, 0, 0) at unit length, which the node already has,
    // so it must not mark.
    const Case cases[] = {
        {"same position", [](SceneNode& n) { n.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f)); }, false},
        {"new position", [](SceneNode& n) { n.setLocalPosition(Vector3(1.0f, 2.0f, 4.0f)); }, true},
        {"zero translate", [](SceneNode& n) { n.translate(Vector3(0.0f, 0.0f, 0.0f)); }, false},
        {"translate", [](SceneNode& n) { n.translate(Vector3(0.0f, 1.0f, 0.0f)); }, true},
        {"same scale", [](SceneNode& n) { n.setScaling(Vector3(1.0f, 1.0f, 1.0f)); }, false},
        {"unnormalised identity", [](SceneNode& n) { n.setLocalOrientation(Quaternion(2.0f, 0.0f, 0.0f, 0.0f)); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A clean root does not visit its children, so the node is updated itself.
        node->update(false);
        c.apply(*node);
        EXPECT_EQ(node->isNeedUpdate(), c.marks);
    }
    // An exact comparison: the orientation held is the unit quaternion, not the (2, 0, 0, 0) that
    // was passed in.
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
    // The root was never updated, so this call also has to bring it up to date before the node can
    // take its position from it.
    node->update(false);
    // With the parent's scale of 2 applied as well, this would be 6 on each axis.
    EXPECT_TRUE(nearVector(node->getWorldScaling(), Vector3(3.0f, 3.0f, 3.0f)));
    // The node's own turn was left at identity, so with the parent's quarter turn ignored the
    // result is exactly identity, without rounding.
    EXPECT_EQ(node->getWorldOrientation(), Quaternion::IDENTITY);
    // (1, 0, 0) scaled by 2 and turned a quarter about y.
    EXPECT_TRUE(nearVector(node->getWorldPosition(), Vector3(0.0f, 0.0f, -2.0f)));
}

TEST(SceneNode, WorldSettersRoundTripUnderRotatedScaledParent)
{
    SceneNode root;
    root.setLocalPosition(Vector3(5.0f, -1.0f, 2.0f));
    // The scale differs from axis to axis, so a conversion that used one factor for all three
    // axes, or mixed up the order of scale and turn, would not give the world values back.
    root.setLocalScaling(Vector3(2.0f, 0.5f, 3.0f));
    root.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(1.0f, 2.0f, 3.0f).normalisedCopy(), 0.7f));
    SceneNode* node = root.createChild();
    root.update(true);
    const Vector3 position(3.0f, 4.0f, -7.0f);
    const Quaternion orientation = Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 1.0f).normalisedCopy(), 1.1f);
    const Vector3 scale(4.0f, 6.0f, 1.5f);
    // The world setters have to store values relative to the turned and scaled parent. The update
    // then rebuilds the world values from those, so the checks cover both directions of the
    // conversion.
    node->setWorldPosition(position);
    node->setWorldOrientation(orientation);
    node->setWorldScaling(scale);
    node->update(false);
    EXPECT_TRUE(nearVector(node->getWorldPosition(), position));
    EXPECT_TRUE(nearVector(node->getWorldScaling(), scale));
    const Quaternion q = node->getWorldOrientation();
    // A quaternion and its negative are the same turn, so the absolute value of the dot product is
    // compared with 1 instead of comparing components.
    EXPECT_NEAR(std::fabs(q.dot(orientation)), 1.0f, 1e-5f);
}

// The one-call move of drawables gives exactly the numbers of the separate setters, for a top
// node and under a turned, scaled parent; a turn given again after another setter turned the
// node still turns it back.
TEST(SceneNode, MoveAndTurnAtOnceMatchesTheSeparateSetters)
{
    SceneNode root;
    root.setLocalPosition(Vector3(5.0f, -1.0f, 2.0f));
    root.setLocalScaling(Vector3(2.0f, 0.5f, 3.0f));
    root.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(1.0f, 2.0f, 3.0f).normalisedCopy(), 0.7f));
    root.update(true);
    SceneNode topSeparate;
    SceneNode topAtOnce;
    struct Case
    {
        const char* name;
        SceneNode* separate;
        SceneNode* atOnce;
    };
    // Each pair starts from the same state under the same parent, so a difference in the results
    // can come only from the way the move was made.
    const Case cases[] = {
        {"top node", &topSeparate, &topAtOnce},
        {"child", root.createChild(), root.createChild()},
    };
    const Vector3 position(3.0f, 4.0f, -7.0f);
    // Not of unit length, as a turn made from a sine and a cosine often is not.
    const Quaternion turn(0.9f, 0.0f, 0.43f, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.separate->setWorldPosition(position);
        c.separate->setWorldOrientation(turn);
        c.separate->update(false);
        c.atOnce->setWorldPositionAndOrientation(position, turn);
        // The single call leaves the node up to date by itself, whereas the separate setters
        // needed the update above.
        EXPECT_FALSE(c.atOnce->isNeedUpdate());
        // Equality is exact here and below: both ways must go through the same arithmetic, not
        // merely end up close.
        EXPECT_EQ(c.atOnce->getLocalPosition(), c.separate->getLocalPosition());
        EXPECT_EQ(c.atOnce->getLocalOrientation(), c.separate->getLocalOrientation());
        EXPECT_EQ(c.atOnce->getWorldPosition(), c.separate->getWorldPosition());
        EXPECT_EQ(c.atOnce->getWorldOrientation(), c.separate->getWorldOrientation());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(c.atOnce->getWorldMatrix().m[i], c.separate->getWorldMatrix().m[i]) << i;

        // Giving the same move again must write no matrix, so the version stays. The turn has
        // squared length 0.81 + 0.1849 = 0.9949, so this has to hold for a turn that is not of
        // unit length as well.
        const std::uint64_t version = c.atOnce->getWorldMatrixVersion();
        c.atOnce->setWorldPositionAndOrientation(position, turn);
        EXPECT_EQ(c.atOnce->getWorldMatrixVersion(), version);

        // The last turn given and the turn the node now has differ from here on. A shortcut that
        // compared only with the last one given would skip the next call and leave the node at
        // identity.
        c.atOnce->setLocalOrientation(Quaternion::IDENTITY);
        c.atOnce->setWorldPositionAndOrientation(position, turn);
        EXPECT_EQ(c.atOnce->getLocalOrientation(), c.separate->getLocalOrientation());
        EXPECT_EQ(c.atOnce->getWorldOrientation(), c.separate->getWorldOrientation());
    }
}

TEST(SceneNode, WorldMatrixAndInverseTranspose)
{
    SceneNode node;
    node.setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    // The three factors differ, so scaling after the turn would give another point than scaling
    // before it. With one uniform factor the order could not be told apart.
    node.setLocalScaling(Vector3(2.0f, 3.0f, 4.0f));
    node.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), 0.5f));
    // No update is called first: reading the matrix of a marked node builds it.
    const Matrix4& world = node.getWorldMatrix();
    // A point of the node's space goes through scale, turn and move.
    const Vector3 local(1.0f, 1.0f, 1.0f);
    const Vector3 expected =
        Quaternion::fromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), 0.5f).rotate(Vector3(2.0f, 3.0f, 4.0f)) +
        Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(nearVector(world.transformAffine(local), expected));
    // The reference is worked out by a general inversion and a transpose, independently of how the
    // node arrives at its own matrix.
    Matrix4 inverseTranspose = world.inverted();
    inverseTranspose.transpose();
    EXPECT_TRUE(nearMatrix(node.getInverseTransposeWorldMatrix(), inverseTranspose));
}

TEST(SceneNode, SetWorldMatrixSurvivesUntilTheNextMark)
{
    SceneNode node;
    node.setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    node.setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
    // Taken as a copy, because the node's matrix is replaced below while the expected normal
    // matrix still has to come from this one.
    const Matrix4 built = node.getWorldMatrix();
    Matrix4 custom;
    custom.makeTranslation(Vector3(9.0f, 9.0f, 9.0f));
    node.setWorldMatrix(custom);
    EXPECT_EQ(node.getWorldMatrix(), custom);
    // The normal matrix comes from the stored components, not from the given matrix.
    Matrix4 expectedNormal = built.inverted();
    expectedNormal.transpose();
    EXPECT_TRUE(nearMatrix(node.getNormalMatrix(), expectedNormal));
    // The same position as before marks nothing, so the matrix that was set stays. The move to (2,
    // 0, 0) further down does mark, and the rebuild then takes its translation from the components
    // and not from the 9s.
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
             // Builds the unscaled matrix first, so that the scaling after it leaves an outdated
             // matrix stored in the node.
             node.getWorldMatrix();
             node.setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
             Matrix4 expected;
             expected.makeScale(Vector3(2.0f, 2.0f, 2.0f));
             return expected;
         }},
        {"under a moved parent",
         [](SceneNode& root, SceneNode&)
         {
             // The node is clean after this. The mark it needs then reaches it through the
             // parent's move alone, since none of its own values change.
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
        // A case that left the node clean would only repeat the previous test, so it stops here.
        ASSERT_TRUE(node.isMatrixDirty());
        Matrix4 custom;
        custom.makeTranslation(Vector3(9.0f, 9.0f, 9.0f));
        node.setWorldMatrix(custom);
        EXPECT_EQ(node.getWorldMatrix(), custom);
        // A rebuild still pending from before the matrix was set would run here and replace it.
        node.update(true);
        EXPECT_EQ(node.getWorldMatrix(), custom) << "an update with nothing moved keeps it";
        Matrix4 expectedNormal = fromComponents.inverted();
        expectedNormal.transpose();
        EXPECT_TRUE(nearMatrix(node.getNormalMatrix(), expectedNormal));

        // Neither the root nor its scale turns or stretches this step, so the world translation
        // moves by the same (1, 0, 0). Under the moved parent it goes from (0, 5, 0) to (1, 5, 0).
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
    // The node may still store the old matrix at this point, since no read has rebuilt it.
    // Compared with that one, the given matrix would look unchanged and be skipped, and the next
    // read would then build a translation of 4 on x.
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
    // This node's matrix equals the first one built above, yet its version must differ. An equal
    // version therefore means the same write to the same node, not just equal contents.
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
    // A node that is not a child of b, and lives on the stack: destroyChild must leave it alone,
    // as deleting it would be an invalid free.
    SceneNode stranger;
    b.destroyChild(&stranger);
    EXPECT_EQ(b.getChildren().size(), 1u);
    // The node is deleted here, so its pointer must not be used afterwards.
    b.destroyChild(node);
    EXPECT_TRUE(b.getChildren().empty());
}
}

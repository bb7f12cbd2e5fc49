/*
 * Checks the watch that tells whether anything has changed on a scene node since it was last
 * looked at. Watching sets the watch up, and the first relevant change to the node lets it go,
 * after which it has to be set again. The tests cover which changes release it, and what happens
 * when watches replace each other, move to another node or end before the node does.
 */
#include "engine/scene/SceneNodeWatch.h"

#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ZEPH::Matrix4;
using ZEPH::Quaternion;
using ZEPH::SceneNode;
using ZEPH::SceneNodeWatch;
using ZEPH::Vector3;

namespace
{
// A clean child of a clean parent, and a second top node.
struct Tree
{
    // Both top nodes are updated so that the watched node starts with its matrix built. On a
    // marked node the next read would write the matrix and release the watch, without any change
    // by the case.
    Tree()
    {
        node = parent.createChild();
        parent.update(true);
        other.update(true);
    }
    SceneNode parent;
    SceneNode other;
    SceneNode* node = nullptr;
};

TEST(SceneNodeWatch, EveryChangeADrawableReadsOfItsNodeReleasesTheWatch)
{
    struct Case
    {
        const char* what;
        std::function<void(Tree&)> change;
        bool releases;
    };
    Matrix4 elsewhere;
    elsewhere.setTranslation(Vector3(0.0f, 0.0f, 4.0f));
    const Quaternion turn = Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
    // The cases that must not release are writes of a value the node already has, an update with
    // nothing to do, and a change to a sibling.
    const Case cases[] = {
        {"world matrix written", [&](Tree& t) { t.node->setWorldMatrix(elsewhere); }, true},
        {"the same world matrix written", [](Tree& t) { t.node->setWorldMatrix(t.node->getWorldMatrix()); }, false},
        {"moved", [](Tree& t) { t.node->setLocalPosition(Vector3(1.0f, 0.0f, 0.0f)); }, true},
        {"moved to where it is", [](Tree& t) { t.node->setLocalPosition(t.node->getLocalPosition()); }, false},
        {"turned", [&](Tree& t) { t.node->setLocalOrientation(turn); }, true},
        {"scaled", [](Tree& t) { t.node->setLocalScaling(Vector3(2.0f, 2.0f, 2.0f)); }, true},
        {"translated", [](Tree& t) { t.node->translate(Vector3(0.0f, 1.0f, 0.0f)); }, true},
        {"moved and turned", [&](Tree& t) { t.node->setWorldPositionAndOrientation(Vector3(3.0f, 0.0f, 0.0f), turn); },
         true},
        {"its parent moved", [](Tree& t) { t.parent.setLocalPosition(Vector3(0.0f, 5.0f, 0.0f)); }, true},
        {"reparented", [](Tree& t) { t.node->setParent(&t.other); }, true},
        {"ignoring its parent's scale", [](Tree& t) { t.node->setIgnoreParentScale(true); }, true},
        {"ignoring its parent's turn", [](Tree& t) { t.node->setIgnoreParentOrientation(true); }, true},
        {"hidden", [](Tree& t) { t.node->setVisible(false); }, true},
        {"shown while shown", [](Tree& t) { t.node->setVisible(true); }, false},
        {"a CSG shape", [](Tree& t) { t.node->setIsCSGShape(true); }, true},
        {"destroyed", [](Tree& t) { t.parent.destroyChild(t.node); }, true},
        {"brought up to date while clean", [](Tree& t) { t.parent.update(true); }, false},
        {"a sibling moved", [](Tree& t) { t.parent.createChild()->setLocalPosition(Vector3(1.0f, 1.0f, 1.0f)); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case, as the changes move, reparent or destroy the node. The watch
        // is declared after the tree and so ends first, except in the "destroyed" case, where it
        // outlives the node.
        Tree tree;
        SceneNodeWatch watch;
        watch.watch(*tree.node);
        ASSERT_TRUE(watch.watching());
        c.change(tree);
        EXPECT_EQ(!watch.watching(), c.releases);
    }
}

// A node has one watch at a time; a watch that goes first, or is released, leaves the node
// untouched by its later changes (the sanitizer build sees any write into a watch gone).
TEST(SceneNodeWatch, ANodeTellsOnlyItsCurrentWatch)
{
    Tree tree;
    SceneNodeWatch first;
    SceneNodeWatch second;
    first.watch(*tree.node);
    second.watch(*tree.node);
    EXPECT_FALSE(first.watching());
    EXPECT_TRUE(second.watching());
    // Watching another node lets the first go.
    second.watch(tree.other);
    // The second watch has moved on to the other node, so this change must not reach it.
    tree.node->setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(second.watching());
    {
        auto gone = std::make_unique<SceneNodeWatch>();
        // This watch ends while it is still set on the node. The later move of the node would
        // write into freed memory if the node kept a pointer to it.
        gone->watch(*tree.node);
    }
    second.release();
    EXPECT_FALSE(second.watching());
    tree.node->setLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
    tree.other.setLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
    // Watched again after a change, the watch holds until the next.
    first.watch(*tree.node);
    tree.node->getWorldMatrix();
    EXPECT_FALSE(first.watching()) << "the rebuild of a marked node writes its matrix";
    first.watch(*tree.node);
    tree.node->getWorldMatrix();
    EXPECT_TRUE(first.watching());
}
}

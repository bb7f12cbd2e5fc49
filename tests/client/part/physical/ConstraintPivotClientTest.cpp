/*
 * Checks where a constraint pivot draws itself and when its pickable collider exists. A pivot
 * needs a part id and a shown debug graph to have a collider; without a part it falls back to a
 * stored world position. The tests drive pivots by script, then compare positions, boxes and the
 * sphere primitive, and cast rays through the physics world to see whether the collider is really
 * in it. The last test moves between two scenes, where the order of destroying and releasing
 * matters.
 */
#include "tests/client/part/physical/PhysicalTwinTestSupport.h"

#include "logic/physics/InstanceCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace PhysicalTwinTest
{
namespace
{
using QUADRON::ConstraintPivotClient;

class ConstraintPivotClientTest : public PhysicalTwinFixture
{
protected:
    // Made under the current scene's root with no part id, so a test decides itself when the pivot
    // gets a part.
    ConstraintPivotClient* pivot(const char* name)
    {
        auto* made = add<ConstraintPivotClient>("ConstraintPivot");
        expose(name, made);
        return made;
    }
    // Reads current on every call, so after a map switch it means the new scene's world; a test
    // that needs the old one must keep its own pointer.
    QUADRON::PhysicsWorld& physics() { return *current->getPhysicsWorld(); }
};

TEST_F(ConstraintPivotClientTest, WithoutAPartItDrawsAtItsStoredPositionAndHasNoCollider)
{
    if (!hasRenderer())
        GTEST_FAIL();
    ConstraintPivotClient* end = pivot("pivot");
    EXPECT_EQ(run("pivot:setDebugGraphShow(true)"), "");
    EXPECT_EQ(end->getRenderScene(), current);
    EXPECT_EQ(end->getCollider(), nullptr);
    EXPECT_EQ(end->getRenderWorldPosition(1.0f), V3(0.0f, 0.0f, 0.0f)) << "the origin until told";
    EXPECT_EQ(run("pivot:setWorldPos({x = 1, y = 2, z = -1})"), "");
    EXPECT_EQ(end->getRenderWorldPosition(1.0f), V3(1.0f, 2.0f, -1.0f));
    const ZEPH::Box box = end->getWorldBox();
    ASSERT_TRUE(box.isValid);
    // The box reaches 0.15 from the stored position on each axis: 1 - 0.15 = 0.85, 2 - 0.15 =
    // 1.85, -1 - 0.15 = -1.15.
    expectNear(box.vMin, V3(0.85f, 1.85f, -1.15f));
    expectNear(box.vMax, V3(1.15f, 2.15f, -0.85f));

    drawFrame();
    ASSERT_NE(end->getSphere(), nullptr) << "made on the first draw";
    EXPECT_EQ(end->getSphere()->getKind(), ZEPH::PrimitiveRenderable::Sphere);
    EXPECT_FLOAT_EQ(end->getSphere()->scale, 0.08f);
    EXPECT_TRUE(queued(queue("Scene"), end->getSphere()));
    // Drawing made the sphere but must not make a collider, since there is still no part.
    EXPECT_EQ(end->getCollider(), nullptr);
}

TEST_F(ConstraintPivotClientTest, ItsColliderComesWithThePartIdAndOnlyOneWhileShown)
{
    if (!hasRenderer())
        GTEST_FAIL();
    QUADRON::PartClient* part = addPart(V3(0.0f, 1.0f, 0.0f), V3(2.0f, 2.0f, 2.0f));
    part->setRotation(V3(0.0f, 90.0f, 0.0f));
    ConstraintPivotClient* end = pivot("pivot");
    EXPECT_EQ(run("pivot:setPos({x = 3, y = 0, z = 0})"), "");
    EXPECT_EQ(run("pivot:setDebugGraphShow(true)"), "");
    EXPECT_EQ(end->getCollider(), nullptr) << "no part yet";

    // The graph is already shown, so giving the id is what creates the collider; no second show
    // call is needed.
    end->setPartID(part->getInstanceID());
    QUADRON::InstanceCollider* collider = end->getCollider();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(end->getColliderWorld(), &physics());
    EXPECT_EQ(collider->getInstance(), end);
    EXPECT_EQ(collider->getInternalType() & QUADRON::InstanceColliderKind, QUADRON::InstanceColliderKind);
    // Masked, so the test requires these two bits and leaves the other flags free.
    EXPECT_EQ(collider->getCollisionFlags() & (4 | 256), 4 | 256);
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterGroup, 1);
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterMask, -1) << "the collision matrix's first row";
    auto* box = dynamic_cast<const btBoxShape*>(collider->getCollisionShape());
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->getHalfExtentsWithMargin().x(), 0.2f, 1e-5f);

    // The part turned 90 degrees about y takes local +x to world -z; its scale of 2 does not
    // stretch the offset, so the pivot sits at (0, 1, -3), clear of the part's own body.
    expectNear(end->getRenderWorldPosition(1.0f), V3(0.0f, 1.0f, -3.0f));
    // The ray starts at y 5 above the pivot and runs 10 down to y -5, passing the pivot at y 1.
    // The part covers z -1 to 1, so it cannot be hit in the pivot's place.
    const V3 above(0.0f, 5.0f, -3.0f);
    const V3 down(0.0f, -1.0f, 0.0f);
    EXPECT_EQ(rayHit(physics(), above, down, 10.0f), end) << "the pivot as the hit instance";

    EXPECT_EQ(run("pivot:setDebugGraphShow(true)"), "");
    EXPECT_EQ(end->getCollider(), collider) << "shown twice, one collider";
    EXPECT_EQ(run("pivot:setDebugGraphShow(false)"), "");
    EXPECT_EQ(end->getCollider(), nullptr);
    EXPECT_EQ(end->getRenderScene(), nullptr);
    // Compared with the pivot rather than with null, because the ray is only required not to find
    // the pivot.
    EXPECT_NE(rayHit(physics(), above, down, 10.0f), end);
    EXPECT_EQ(run("pivot:setDebugGraphShow(1)"), "");
    EXPECT_NE(end->getCollider(), nullptr) << "a new one";
    EXPECT_EQ(rayHit(physics(), above, down, 10.0f), end);
}

TEST_F(ConstraintPivotClientTest, ItsColourReachesTheSphereBeforeAndAfterTheFirstDraw)
{
    if (!hasRenderer())
        GTEST_FAIL();
    ConstraintPivotClient* end = pivot("pivot");
    // The colour below is set before any frame, while the sphere does not exist yet, so the pivot
    // has to keep it and hand it over when the first draw makes the sphere.
    EXPECT_EQ(run("pivot:setDebugGraphShow(true) pivot:setWorldPos({x = 0, y = 1, z = 0})"), "");
    EXPECT_EQ(run("pivot:setColor({0.5, 0.25, 1})"), "");
    EXPECT_FLOAT_EQ(end->getColor().a, 1.0f) << "a missing alpha reads 1";
    drawFrame();
    ASSERT_NE(end->getSphere(), nullptr);
    EXPECT_EQ(end->getSphere()->objectColor, V3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(run("pivot:setColor({1, 0, 0, 0.5})"), "");
    // No draw since the change: an existing sphere takes the colour at once. It holds three
    // components, so the alpha of 0.5 does not show here.
    EXPECT_EQ(end->getSphere()->objectColor, V3(1.0f, 0.0f, 0.0f));
}

TEST_F(ConstraintPivotClientTest, APositionThatIsNoTableLeavesThePivotAndItsColliderWhereTheyWere)
{
    if (!hasRenderer())
        GTEST_FAIL();
    QUADRON::PartClient* part = addPart(V3(4.0f, 1.0f, 0.0f));
    ConstraintPivotClient* end = pivot("pivot");
    end->setPartID(part->getInstanceID());
    // The missing y and z read as 0. The part stands at (4, 1, 0), so an offset of -4 along x puts
    // the pivot at (0, 1, 0).
    EXPECT_EQ(run("pivot:setPos({x = -4}) pivot:setDebugGraphShow(true)"), "");
    ASSERT_NE(end->getCollider(), nullptr);
    // One value is no table at all; the other is a table whose x is 0/0, which is NaN in Lua. Both
    // are dropped without a script error.
    for (const char* bad : {"pivot:setPos(5)", "pivot:setPos({x = 0/0, y = 0, z = 0})"})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(bad), "");
        EXPECT_EQ(end->getPosition(), V3(-4.0f, 0.0f, 0.0f));
        EXPECT_EQ(end->getCollider()->getWorldTransform().getOrigin(), btVector3(0.0f, 1.0f, 0.0f));
    }
}

TEST_F(ConstraintPivotClientTest, APartIdNamingNoPartGivesTheEmptyBoxAndTheStoredPosition)
{
    if (!hasRenderer())
        GTEST_FAIL();
    ConstraintPivotClient* end = pivot("pivot");
    // Unlike a pivot with no id, whose box surrounds its stored position, an id that finds no part
    // gives an invalid box.
    end->setPartID(987654321);
    EXPECT_EQ(run("pivot:setWorldPos({x = 3, y = 0, z = 0})"), "");
    EXPECT_FALSE(end->getWorldBox().isValid);
    EXPECT_EQ(end->getRenderWorldPosition(1.0f), V3(3.0f, 0.0f, 0.0f));
    // The world position is kept apart from the local one, which setPos changes.
    EXPECT_EQ(end->getPosition(), V3(0.0f, 0.0f, 0.0f)) << "only stored";
}

// A map switch with the graph shown: the collider leaves the world it entered, and nothing is
// asked of that world once its scene is released (the address sanitizer watches).
TEST_F(ConstraintPivotClientTest, AfterAMapSwitchTheColliderLeavesTheWorldItEntered)
{
    if (!hasRenderer())
        GTEST_FAIL();
    QUADRON::SceneClient* first = current;
    QUADRON::PartClient* part = addPart(V3(4.0f, 1.0f, 0.0f));
    ConstraintPivotClient* end = pivot("pivot");
    end->setPartID(part->getInstanceID());
    end->setPosition(V3(-4.0f, 0.0f, 0.0f));
    EXPECT_EQ(run("pivot:setDebugGraphShow(true)"), "");
    ASSERT_NE(end->getCollider(), nullptr);
    // Taken before the switch because physics() will then name another world. The first scene is
    // not released in this test, so the pointer stays good.
    QUADRON::PhysicsWorld* firstWorld = first->getPhysicsWorld();

    current = static_cast<QUADRON::SceneClient*>(manager->createScene(newMap()));
    manager->setCurScene(current);
    // The pivot is moved and then hidden while another scene is current, yet its collider is still
    // in the first world and has to be removed from there.
    EXPECT_EQ(run("pivot:setPos({x = -4, y = 0.5, z = 0})"), "");
    EXPECT_EQ(run("pivot:setDebugGraphShow(false)"), "");
    EXPECT_EQ(end->getCollider(), nullptr);
    EXPECT_NE(rayHit(*firstWorld, V3(0.0f, 5.0f, 0.0f), V3(0.0f, -1.0f, 0.0f), 10.0f), end)
        << "not left behind in the old world";

    // Shown in the new scene, then that scene goes first: the pivot's end asks nothing of it.
    QUADRON::PartClient* there = addPart(V3(0.0f, 1.0f, 0.0f), V3(1.0f, 1.0f, 1.0f), current);
    // The pivot itself still hangs under the first scene's root; only its part is in the second
    // scene, and the collider goes to the part's world.
    end->setPartID(there->getInstanceID());
    EXPECT_EQ(run("pivot:setDebugGraphShow(true)"), "");
    ASSERT_EQ(end->getColliderWorld(), current->getPhysicsWorld());
    // destroy only queues the part, so the remove list is run before the scene it stands in is
    // released.
    there->destroy();
    manager->processRemoveList();
    manager->releaseScene(current->getId());
    // Set back at once, since current would otherwise point to the released scene.
    current = first;
    manager->setCurScene(first);
    EXPECT_EQ(end->getRenderScene(), nullptr) << "forgotten by the scene that went";
    EXPECT_EQ(end->getCollider(), nullptr) << "out of that scene's world while it stood";
    // Ended here rather than in TearDown, so its destruction runs after the second world is gone.
    // TearDown looks instances up by runtime id and passes over those that no longer exist.
    end->destroy();
    manager->processRemoveList();
}
}
}

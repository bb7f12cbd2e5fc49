/*
 * Checks the collider behind a scripted collision object: the filters it gives the physics world,
 * when it is made and dropped, how it follows its node, and the special root object. Scripts
 * change the node through Lua, and the tests compare the getters with the Bullet object and its
 * broadphase proxy, since the node and the collider can differ on purpose. A collider exists while
 * the node has a usable shape, and a scene tick carries node movement over to it. The root object
 * is shared through static functions, so tests that create one release it at the end.
 */
#include "tests/logic/collisionbody/CollisionBodyTestSupport.h"

#include "logic/physics/InstanceRigidBody.h"

#include <cstdint>

namespace CollisionBodyTest
{
namespace
{
using QUADRON::CollisionObject;
using QUADRON::Instance;
using ZEPH::Vector3;

// The bare table, unlike the fixture's WithUnitBox, so that setShape below can swap it for a table
// that gives no shape.
constexpr const char* UnitBox = "{type = 'Box', extent = {x = 1, y = 1, z = 1}}";

class CollisionObjectTest : public CollisionBodyFixture
{
protected:
    // Returns the script text without running it, so callers can append further statements before
    // passing it to run.
    std::string setShape(const char* global, const char* table = UnitBox)
    {
        return std::string(global) + ":setShape(" + table + ")";
    }

    // Reads the collider's own transform, not the node's position, so a test can see when the
    // collider has stayed behind.
    Vector3 colliderOrigin(CollisionObject* object)
    {
        return QUADRON::fromBullet(object->getCollider()->getWorldTransform().getOrigin());
    }
};

TEST_F(CollisionObjectTest, FiltersOfBothKindsUnderBothFilterings)
{
    constexpr const char* OldFiltering = "{}";
    // Each group bit meets only itself: the mask of a group is the group.
    std::string diagonal;
    // Builds the 32 entries "1, 2, 4, ...". The cast to a signed type makes bit 31 come out as
    // -2147483648, which fits a 32-bit signed entry.
    for (int bit = 0; bit < 32; ++bit)
        diagonal += (bit == 0 ? "" : ", ") + std::to_string(std::int32_t(1u << bit));
    const std::string newFiltering = R"({"useNewCollisionFiltering": true, "collisionMatrix": [)" + diagonal + "]}";
    // Points into newFiltering, which must therefore outlive the cases that hold this pointer.
    const char* NewFiltering = newFiltering.c_str();
    struct Case
    {
        const char* label;
        const char* settings;
        bool rigid;
        // Runs once the collider exists, so a setter must also reach the proxy already in the
        // world.
        const char* script;
        std::int32_t group, mask;           // what the getters answer
        std::int32_t worldGroup, worldMask; // what the physics world was given
    };
    // Under the old filtering, values stay raw until a setter is called; then both are shifted by
    // 12 bits. Group 2 becomes 2 << 12 = 8192, and mask 3 on a body becomes 12288 | 321 = 12609,
    // where an object would take 65 instead of 321. Under the new filtering nothing is shifted and
    // the mask comes from the matrix: group 3 takes rows 1 and 2, giving 1 | 2 = 3. A mask set
    // first survives a later group change on an object but not on a rigid body.
    const Case cases[] = {
        {"a new object is raw", OldFiltering, false, "", 1, -1, 1, -1},
        {"a new body is raw", OldFiltering, true, "", 1, -1, 1, -1},
        {"a group shifts past the built-in bits", OldFiltering, false, "body:setCollisionGroup(2)", 2, -1, 8192,
         std::int32_t(0xFFFFF000u | 65u)},
        {"a body's shifted mask takes 321", OldFiltering, true, "body:setCollisionGroup(1)", 1, -1, 4096,
         std::int32_t(0xFFFFF000u | 321u)},
        {"a body's mask alone shifts too", OldFiltering, true, "body:setCollisionMask(3)", 1, 3, 4096,
         (3 << 12) | 321},
        {"the reset is raw again", OldFiltering, false,
         "body:setCollisionGroupAndMask(2, 3); body:resetCollisionGroupAndMask()", 1, -1, 1, -1},
        {"new: the mask of group 1", NewFiltering, false, "", 1, 1, 1, 1},
        {"new: a group ORs the rows of its bits", NewFiltering, false, "body:setCollisionGroup(3)", 3, 3, 3, 3},
        {"new: an object keeps a mask set first", NewFiltering, false,
         "body:setCollisionMask(12); body:setCollisionGroup(2)", 2, 12, 2, 12},
        {"new: a body's group replaces it", NewFiltering, true, "body:setCollisionMask(12); body:setCollisionGroup(2)",
         2, 2, 2, 2},
        {"new: after the reset groups recompute", NewFiltering, false,
         "body:setCollisionGroupAndMask(4, 9); body:resetCollisionGroupAndMask(); body:setCollisionGroup(2)", 2, 2, 2,
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The settings must be in place before the body is made, because its default mask already
        // depends on them: -1 under the old filtering, 1 under the new.
        reconfigure(c.settings);
        Instance* body = nullptr;
        const btCollisionObject* collider = nullptr;
        if (c.rigid)
        {
            QUADRON::Rigidbody* made = rigidbody("body", Vector3(0, 0, 0));
            run(setShape("body"));
            body = made;
            collider = made->getBody();
        }
        else
        {
            CollisionObject* made = collisionObject("body", Vector3(0, 0, 0));
            run(setShape("body"));
            body = made;
            collider = made->getCollider();
        }
        run(c.script);
        EXPECT_EQ(eval("body:getCollisionGroup()"), std::to_string(c.group));
        EXPECT_EQ(eval("body:getCollisionMask()"), std::to_string(c.mask));
        // Without a proxy there would be no filters to read, so the case stops here if a setter
        // left the collider out of the world.
        ASSERT_TRUE(inWorld(collider));
        EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterGroup, c.worldGroup);
        EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterMask, c.worldMask);
        // Each case makes its body at the origin under the same global name, so the previous one
        // is removed at once instead of staying to overlap the next.
        body->destroy();
        sceneManager.processRemoveList();
    }
}

TEST_F(CollisionObjectTest, ColliderMadeWhereTheNodeIsEntersWithTheSceneAndGoesWithItsShape)
{
    // Made outside the scene, so the collider can be checked before it joins the world.
    CollisionObject* object = collisionObject("co", Vector3(3, 4, 5), false);
    object->setRotation(Vector3(0, 90, 0));
    run(setShape("co"));
    QUADRON::InstanceCollider* collider = object->getCollider();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->getInternalType(), 0x100);
    EXPECT_EQ(collider->getCollisionFlags(), btCollisionObject::CF_KINEMATIC_OBJECT);
    // A user pointer carries no type, so it has to be read back as the same type it was stored as.
    // The cast pins that type to Instance.
    EXPECT_EQ(collider->getUserPointer(), static_cast<Instance*>(object));
    EXPECT_EQ(colliderOrigin(object), Vector3(3, 4, 5));
    // A quarter turn about y sends the x axis to (0, 0, -1), so the first column's z shows the
    // turn: 0 when unturned, -1 here.
    EXPECT_NEAR(collider->getWorldTransform().getBasis().getColumn(0).z(), -1.0f, 1e-5f);
    EXPECT_FALSE(inWorld(collider));

    object->setParent(scene->getRoot());
    EXPECT_TRUE(inWorld(collider));

    for (const char* noShape : {"{type = 'Nothing'}", "{}"})
    {
        SCOPED_TRACE(noShape);
        // The previous round took the shape away, so each round starts by giving it again.
        run(setShape("co"));
        ASSERT_NE(object->getCollider(), nullptr);
        const auto* previous = object->getCollider();
        run(setShape("co", noShape));
        EXPECT_EQ(object->getCollider(), nullptr);
        // findLinearSearch returns the array's size when nothing matches. Only the old address is
        // compared, never what it points at, so the check holds even if that collider has been
        // deleted.
        EXPECT_EQ(dynamics().getCollisionObjectArray().findLinearSearch(const_cast<QUADRON::InstanceCollider*>(previous)),
                  dynamics().getCollisionObjectArray().size());
    }
    // Losing the shape must not be final: a later shape makes a new collider, which enters the
    // world directly because the node is still in the scene.
    run(setShape("co"));
    ASSERT_NE(object->getCollider(), nullptr);
    EXPECT_TRUE(inWorld(object->getCollider()));
}

TEST_F(CollisionObjectTest, AStaticObjectStaysAndAnInactiveOneWaitsForItsCollider)
{
    CollisionObject* object = collisionObject("co", Vector3(0, 0, 0));
    run(setShape("co") + "; co:setIsStatic(true)");
    object->setPosition(Vector3(0, 10, 0));
    tick();
    EXPECT_EQ(colliderOrigin(object), Vector3(0, 0, 0));
    // The node does not move again after the flag is cleared, so the next tick must catch up with
    // the move made while it was static.
    run("co:setIsStatic(false)");
    tick();
    EXPECT_EQ(colliderOrigin(object), Vector3(0, 10, 0));

    CollisionObject* inactive = collisionObject("idle", Vector3(5, 0, 0));
    // With no collider yet, the switch has to be remembered and applied when the shape creates
    // one.
    run("idle:setPhysicsActive(false)");
    EXPECT_EQ(inactive->getCollider(), nullptr);
    run(setShape("idle"));
    EXPECT_EQ(inactive->getCollider()->getActivationState(), DISABLE_SIMULATION);
    // Passes a number instead of a boolean; 1 counts as true.
    run("idle:setPhysicsActive(1)");
    EXPECT_EQ(inactive->getCollider()->getActivationState(), ACTIVE_TAG);
}

TEST_F(CollisionObjectTest, AMoveWithinTheMatrixToleranceLeavesTheCollider)
{
    // At 10000 the relative tolerance is 1: the node moves, the collider does not.
    CollisionObject* object = collisionObject("co", Vector3(10000, 0, 0));
    run(setShape("co"));
    tick();
    // Bullet raises this counter whenever the world transform is set, so an unchanged value shows
    // that the collider was not written at all, not merely given an equal pose.
    const int revision = object->getCollider()->getUpdateRevisionInternal();
    object->setPosition(Vector3(10000.5f, 0, 0));
    tick();
    EXPECT_EQ(object->getPosition().x, 10000.5f);
    EXPECT_EQ(colliderOrigin(object).x, 10000.0f);
    EXPECT_EQ(object->getCollider()->getUpdateRevisionInternal(), revision);
    // This is 2 away from the collider's 10000, past the tolerance of 1, so the collider takes the
    // node's exact position.
    object->setPosition(Vector3(10002, 0, 0));
    tick();
    EXPECT_EQ(colliderOrigin(object).x, 10002.0f);
}

TEST_F(CollisionObjectTest, TheToleranceCountsFromTheLastFollowAndCoversTurns)
{
    CollisionObject* object = collisionObject("co", Vector3(10000, 0, 0));
    run(setShape("co"));
    tick();
    // Steps each within the tolerance add up: the collider follows once they leave the last
    // position it took, not the last tick's.
    for (const float x : {10000.5f, 10000.9f})
    {
        object->setPosition(Vector3(x, 0, 0));
        tick();
        EXPECT_EQ(colliderOrigin(object).x, 10000.0f) << x;
    }
    // Only 0.35 from the previous tick's position, but 1.25 from 10000, the last position the
    // collider took. Comparing with the previous tick instead would let slow movement drift away
    // unnoticed.
    object->setPosition(Vector3(10001.25f, 0, 0));
    tick();
    EXPECT_EQ(colliderOrigin(object).x, 10001.25f);

    // A turn changes only the basis: a hair of a degree stays within the tolerance, a quarter
    // turn does not, and then the collider takes the position too.
    const auto firstColumnZ = [object] { return object->getCollider()->getWorldTransform().getBasis().getColumn(0).z(); };
    const int revision = object->getCollider()->getUpdateRevisionInternal();
    // Had the collider taken this turn, its first column's z would be about -0.000017, so the
    // exact zero below shows that it was skipped.
    object->setRotation(Vector3(0, 0.001f, 0));
    tick();
    EXPECT_EQ(object->getCollider()->getUpdateRevisionInternal(), revision);
    EXPECT_EQ(firstColumnZ(), 0.0f);
    object->setRotation(Vector3(0, 90, 0));
    tick();
    EXPECT_NEAR(firstColumnZ(), -1.0f, 1e-5f);
    EXPECT_EQ(colliderOrigin(object).x, 10001.25f);
    // Standing still while turned, the node matches the last follow exactly.
    const int turned = object->getCollider()->getUpdateRevisionInternal();
    tick();
    EXPECT_EQ(object->getCollider()->getUpdateRevisionInternal(), turned);
    // Back to the first basis, exactly as it was.
    object->setRotation(Vector3(0, 0, 0));
    tick();
    EXPECT_EQ(firstColumnZ(), 0.0f);

    // A collider made for a turned node matches it from the start.
    CollisionObject* made = collisionObject("made", Vector3(3, 4, 5));
    made->setRotation(Vector3(30, 60, 0));
    run(setShape("made"));
    // Taken before the first tick: if creation did not record the pose it used, that tick would
    // write the same pose again and raise the counter.
    const int fresh = made->getCollider()->getUpdateRevisionInternal();
    tick();
    EXPECT_EQ(made->getCollider()->getUpdateRevisionInternal(), fresh);
}

TEST_F(CollisionObjectTest, AColliderMadeAgainForATurnedNodeIsTurnedAndStaysTurnedAsItMoves)
{
    CollisionObject* object = collisionObject("co", Vector3(0, 0, 0));
    object->setRotation(Vector3(0, 90, 0));
    run(setShape("co"));
    tick();
    // The node's basis is the one the last collider took: the new collider still needs it.
    run(setShape("co", "{}"));
    // The node has not turned since the last tick, so a check for changes alone would find nothing
    // to copy. The new collider must take the full pose when it is made.
    run(setShape("co"));
    const auto firstColumnZ = [object] { return object->getCollider()->getWorldTransform().getBasis().getColumn(0).z(); };
    EXPECT_NEAR(firstColumnZ(), -1.0f, 1e-5f);
    // A move without a turn must keep the basis as well as bring the new position.
    object->setPosition(Vector3(2, 0, 0));
    tick();
    EXPECT_EQ(colliderOrigin(object), Vector3(2, 0, 0));
    EXPECT_NEAR(firstColumnZ(), -1.0f, 1e-5f);
}

TEST_F(CollisionObjectTest, ASecondRootCollideObjectReplacesTheFirst)
{
    EXPECT_EQ(eval("CollisionObject.getRootCollideObject() == nil"), "true");
    run("first = CollisionObject.createRootCollideObject()");
    CollisionObject::CollideObjNode* first = CollisionObject::getRootCollideObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTypeNameText(), "MovableNode");
    // The id is saved while the first root exists, because the pointer must not be used once the
    // second has replaced it.
    const std::int64_t firstId = first->getRuntimeID();
    run("second = CollisionObject.createRootCollideObject()");
    // No removal list is processed in between: the replacement deletes the old root immediately.
    EXPECT_EQ(Instance::getByRuntimeId(firstId), nullptr);
    ASSERT_NE(CollisionObject::getRootCollideObject(), nullptr);
    EXPECT_EQ(eval("CollisionObject.getRootCollideObject() == second"), "true");
    CollisionObject::releaseRootCollideObject();
}

// The root belongs to the collision objects' dispatch, which deletes it itself: a script that
// destroyed it, hung it in a scene or hung a node under it left that dispatch, the scene or the
// node pointing at freed memory once it went.
TEST_F(CollisionObjectTest, TheRootCollideObjectTakesNoDestroyNorParentAndLetsItsChildrenGo)
{
    run("root = CollisionObject.createRootCollideObject()");
    CollisionObject::CollideObjNode* root = CollisionObject::getRootCollideObject();
    run("root:destroy()");
    // Destruction normally takes effect here, so processing the list shows that the request was
    // refused and not just postponed.
    sceneManager.processRemoveList();
    EXPECT_EQ(CollisionObject::getRootCollideObject(), root);
    EXPECT_FALSE(root->getRemoved());

    LUA_REGISTER::pushInstance(L, scene->getRoot());
    lua_setglobal(L, "workspace");
    run("root:setParent(workspace)");
    EXPECT_EQ(root->getParent(), nullptr);
    // Both ends of the link are checked, since a refusal on the root's side alone could leave the
    // scene listing it as a child.
    EXPECT_EQ(scene->getRoot()->getChildrenCount(), 0u);

    // Made outside the scene, so the root is the first parent it gets.
    CollisionObject* child = collisionObject("child", Vector3(0, 0, 0), false);
    run("child:setParent(root)");
    ASSERT_EQ(child->getParent(), root);
    // Replacing the root deletes the one the child hangs under, so the child must be detached
    // first, both for C++ and for Lua.
    run("CollisionObject.createRootCollideObject()");
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(eval("child:getParent() == nil"), "true");
    CollisionObject::releaseRootCollideObject();
}
}
}

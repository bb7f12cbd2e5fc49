/*
 * Moves unit boxes on and off blocks and other bodies, then reads from Lua what the collision
 * callbacks delivered. A contact travels in two stages: the physics step records it, and the scene
 * manager's late tick turns the records into scene_event calls, which the fixture's script appends
 * to the events table. Some tests use tick() for both stages, while others run them apart to
 * change the world in between. Scripts clear events between phases so that each count covers one
 * phase.
 */
#include "tests/logic/collisionbody/CollisionBodyTestSupport.h"

#include "logic/physics/InstanceRigidBody.h"

namespace CollisionBodyTest
{
namespace
{
using QUADRON::CollisionObject;
using QUADRON::Instance;
using ZEPH::Vector3;

// Block 1 fills the cell at the origin; an object sunk 0.1 into its top touches it.
class CollisionEventsTest : public CollisionBodyFixture
{
protected:
    // The order matters: useBlocksWith releases the scene the base set up and obtains a new one,
    // so blocks and bodies must be placed after it.
    void SetUp() override
    {
        CollisionBodyFixture::SetUp();
        useBlocksWith("{}");
        setBlock({0, 0, 0}, 1);
    }

    // The object is positioned and put into the scene before its shape is set, so its collider
    // starts at the given position.
    CollisionObject* boxObject(const char* global, const Vector3& position)
    {
        CollisionObject* object = collisionObject(global, position);
        run(std::string(global) + WithUnitBox);
        return object;
    }

    // The block spans y 0 to 1. A unit box centred at 1.4 has its bottom at 0.9, which is 0.1
    // deep, while one centred at 6 has its bottom at 5.5 and touches nothing.
    static inline const Vector3 OnTheBlock{0.5f, 1.4f, 0.5f};
    static inline const Vector3 FarAbove{0.5f, 6.0f, 0.5f};
};

TEST_F(CollisionEventsTest, AnObjectEntersAndLeavesABlock)
{
    CollisionObject* object = boxObject("co", FarAbove);
    // This tick passes without contact, so the one event counted below must come from the move
    // onto the block.
    tick();
    object->setPosition(OnTheBlock);
    tick();
    ASSERT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("events[1].object == co"), "true");
    EXPECT_EQ(eval("events[1].name"), "entered_collision");
    run("info = events[1].args[1]");
    EXPECT_EQ(eval("info.targetType"), "1");
    EXPECT_EQ(eval("info.blockPos.x .. ',' .. info.blockPos.y .. ',' .. info.blockPos.z"), "0,0,0");
    EXPECT_EQ(eval("getmetatable(info.blockPos) == Vector3"), "true");
    EXPECT_EQ(eval("info.target"), "nil");
    // The normal points up, out of the block's top face, and the contact lies near that face at y
    // = 1. An exit, checked further down, carries neither value.
    EXPECT_EQ(eval("math.abs(info.normalOnTarget.y - 1) < 1e-3"), "true");
    EXPECT_EQ(eval("math.abs(info.collidePos.y - 1) < 0.02"), "true");

    run("events = {}");
    object->setPosition(FarAbove);
    tick();
    ASSERT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("events[1].name"), "exited_collision");
    run("info = events[1].args[1]");
    EXPECT_EQ(eval("info.targetType"), "1");
    EXPECT_EQ(eval("info.blockPos.y"), "0");
    EXPECT_EQ(eval("info.normalOnTarget == nil and info.collidePos == nil"), "true");
}

TEST_F(CollisionEventsTest, ATouchEndedBeforeTheDispatchSendsNothing)
{
    CollisionObject* object = boxObject("co", FarAbove);
    tick();
    // The scene tick and the physics step run twice with no late tick between them, so the start
    // and the end of the touch are both pending when the single dispatch comes.
    for (const Vector3& position : {OnTheBlock, FarAbove})
    {
        object->setPosition(position);
        scene->tick();
        physics().tick();
    }
    sceneManager.lateTick();
    EXPECT_EQ(eval("#events"), "0");
}

TEST_F(CollisionEventsTest, AnObjectAndABodyEachHearOfTheOtherObjectFirst)
{
    boxObject("co", Vector3(5, 5, 5));
    // The body's bottom is at 5.9 - 0.5 = 5.4 and the object's top at 5.5, so they overlap by 0.1,
    // well away from the block at the origin.
    QUADRON::Rigidbody* body = rigidbody("rb", Vector3(5, 5.9f, 5));
    run(std::string("rb:setMass(1); rb:setGravityEnable(false); rb") + WithUnitBox);
    tick();
    ASSERT_EQ(eval("#events"), "2");
    EXPECT_EQ(eval("events[1].object == co and events[1].args[1].target == rb"), "true");
    EXPECT_EQ(eval("events[2].object == rb and events[2].args[1].target == co"), "true");
    // This joins two target types of 2 as text; it is not the number 22. A block target has type
    // 1.
    EXPECT_EQ(eval("events[1].args[1].targetType .. events[2].args[1].targetType"), "22");
    // Both sides describe the same contact, so their normals must be opposite and sum to zero.
    run("a = events[1].args[1].normalOnTarget; b = events[2].args[1].normalOnTarget");
    EXPECT_EQ(eval("math.abs(a.x + b.x) + math.abs(a.y + b.y) + math.abs(a.z + b.z) < 1e-5"), "true");
    EXPECT_EQ(eval("a.y < -0.99"), "true"); // on the body, towards the object below it
    EXPECT_NE(body->getBody(), nullptr);
}

TEST_F(CollisionEventsTest, TheRootHearsTwiceATickWhileBodiesKeepTheirOwnCalls)
{
    run("root = CollisionObject.createRootCollideObject()");
    boxObject("co", OnTheBlock);
    QUADRON::Rigidbody* body = rigidbody("rb", Vector3(3.5f, 1.4f, 3.5f));
    setBlock({3, 0, 3}, 1);
    run(std::string("rb:setMass(1); rb:setGravityEnable(false); rb") + WithUnitBox);
    tick();
    // The object's contact goes into the root's list instead of a call of its own, while the rigid
    // body still gets its own call. The root's exit call comes even with an empty list.
    ASSERT_EQ(eval("#events"), "3");
    EXPECT_EQ(eval("events[1].object == root and events[1].name"), "entered_collision");
    EXPECT_EQ(eval("#events[1].args[1]"), "1");
    EXPECT_EQ(eval("events[1].args[1][1].CollisionObject == co"), "true");
    EXPECT_EQ(eval("events[1].args[1][1].targetType"), "1");
    EXPECT_EQ(eval("events[2].object == root and events[2].name"), "exited_collision");
    EXPECT_EQ(eval("#events[2].args[1]"), "0");
    EXPECT_EQ(eval("events[3].object == rb and events[3].args[1].CollisionObject == nil"), "true");

    // The touches go on, so nothing new is recorded: the root still gets its two calls with empty
    // lists, and the body gets none.
    run("events = {}");
    tick();
    ASSERT_EQ(eval("#events"), "2");
    EXPECT_EQ(eval("#events[1].args[1] + #events[2].args[1]"), "0");
    EXPECT_NE(body->getBody(), nullptr);
    // The root is held by the class, not by the scene, so it is released here to keep it out of
    // the next test.
    CollisionObject::releaseRootCollideObject();
}

TEST_F(CollisionEventsTest, AnObserverDestroyedInItsHandlerHearsNoMore)
{
    // Over two blocks: two records, one call before the handler destroys it.
    setBlock({1, 0, 0}, 1);
    CollisionObject* object = boxObject("co", Vector3(1.0f, 1.4f, 0.5f));
    const std::int64_t id = object->getRuntimeID();
    run("handlers.entered_collision = function(object) destroy(object) end");
    tick();
    EXPECT_EQ(eval("#events"), "1");
    // The instance can be looked up until the removal list is processed, so this must come before
    // the lookup by id.
    sceneManager.processRemoveList();
    EXPECT_EQ(Instance::getByRuntimeId(id), nullptr);
}

TEST_F(CollisionEventsTest, AnObserverDeletedBeforeTheDispatchIsForgotten)
{
    CollisionObject* object = boxObject("co", OnTheBlock);
    // Its box spans z 0.8 to 1.8, so it overlaps both the block and the first object, which end at
    // z = 1.
    CollisionObject* other = boxObject("other", Vector3(0.5f, 1.4f, 1.3f));
    scene->tick();
    physics().tick();
    // The object goes after the step has recorded its contacts and before the late tick would
    // deliver them.
    object->destroy();
    sceneManager.processRemoveList();
    sceneManager.lateTick();
    // The other object heard of the block and of the deleted object, which it sees as nil.
    EXPECT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("events[1].object == other and events[1].args[1].targetType"), "1");
    EXPECT_NE(other->getCollider(), nullptr);
}
}
}

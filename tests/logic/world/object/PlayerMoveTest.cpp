/*
 * Exercises the move controllers from C++ and from Lua: how they are created by class name, how a
 * wanted move reaches the bound entity, when a jump is granted and what motion it leaves, and who
 * may hold a controller until it is freed. Controllers made directly have their runtime ID put in
 * the fixture's list, while the jump and lifetime tests use the ones their entities already carry.
 * Lua results are compared as text, so a missing value reads "nil".
 */
#include "tests/logic/world/object/MoveControllerSupport.h"

#include <gtest/gtest.h>

#include <functional>

using MoveControllerTest::ControllerWorld;
using ObjectTestKinds::TestEntity;
using QUADRON::Entity;
using QUADRON::MoveBase;
using ZEPH::Vector3;

namespace
{
// An entity that writes down every wanted move it is given instead of moving.
class RecordingEntity : public TestEntity
{
public:
    RecordingEntity(QUADRON::World* world, std::int32_t id, std::shared_ptr<QUADRON::EntityConfig> config)
        : TestEntity(world, id, std::move(config))
    {
    }
    // Does not call the base, so the entity stays put and each call leaves exactly one record.
    void tryMove(const Vector3& moveDir, const Vector3& moveInput) override
    {
        moves.push_back({moveDir, moveInput});
    }
    // In call order; first is the move direction, second the move input.
    std::vector<std::pair<Vector3, Vector3>> moves;
};

class MoveControllers : public ControllerWorld
{
};
}

TEST_F(MoveControllers, ClassesRegisterUnderTheirParentsAndOnlyTheKindsAreMade)
{
    // Creating the abstract base by name yields null rather than an object.
    EXPECT_EQ(QUADRON::Instance::createInstance("MoveBase"), nullptr);
    // The abstract base is bound as not creatable: no warning at every start.
    EXPECT_EQ(LogCapture::countContaining("is bound with creatable(true) but it's not constructible"), 0u);
    struct Case
    {
        const char* name;
        const char* parent;
    };
    const Case cases[] = {{"PlayerMove", "MoveBase"},
                          {"DynamicPlayerMove", "MoveBase"},
                          {"DynamicCustomPlayerMove", "DynamicPlayerMove"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::Instance* made = QUADRON::Instance::createInstance(c.name);
        // A dynamic_cast of null is null, so the assertion below covers both a failed creation and
        // an object of the wrong type.
        auto* controller = dynamic_cast<MoveBase*>(made);
        ASSERT_NE(controller, nullptr);
        owned.push_back(made->getRuntimeID());
        EXPECT_EQ(made->getTypeNameText(), c.name);
        EXPECT_TRUE(made->isA(c.parent));
        // isA reaches past the direct parent: DynamicCustomPlayerMove gets here through
        // DynamicPlayerMove.
        EXPECT_TRUE(made->isA("MoveBase"));
        EXPECT_TRUE(made->isA("Instance"));
        EXPECT_EQ(controller->getMoveDir(), Vector3::ZERO);
        EXPECT_EQ(controller->getMoveInput(), Vector3::ZERO);
        // The Lua class table must name the direct parent, not just some ancestor.
        EXPECT_EQ(eval((std::string(c.name) + ".__parent0").c_str()), c.parent);
        // The classes offer scripts no constructor, though they can be created by name from C++.
        EXPECT_EQ(eval((std::string(c.name) + ".new").c_str()), "nil");
    }
    EXPECT_EQ(eval("MoveBase.__parent0"), "Instance");
    for (const char* name : {"MoveBase.tick", "MoveBase.jump", "MoveBase.tryMove", "DynamicPlayerMove.setMovePosition",
                             "DynamicPlayerMove.isOnGround", "DynamicCustomPlayerMove.getCallBackFuncKey"})
        EXPECT_NE(eval(name), "nil") << name;
}

TEST_F(MoveControllers, PlayerMoveHandsTheWantedMoveToItsFirstEntityUnchanged)
{
    auto config = loadConfig(1, "return {collision = true, moveNodeMode = 5}");
    auto* first = place<RecordingEntity>(config, Vector3(2.5f, 1.02f, 7.5f));
    auto* second = place<RecordingEntity>(config, Vector3(4.5f, 1.02f, 7.5f));
    auto* controller = dynamic_cast<QUADRON::PlayerMove*>(QUADRON::Instance::createInstance("PlayerMove"));
    ASSERT_NE(controller, nullptr);
    owned.push_back(controller->getRuntimeID());

    // Null is accepted while nothing is bound and does not use up the one binding that the next
    // call makes.
    controller->setEntity(nullptr);
    EXPECT_EQ(controller->getEntity(), nullptr);
    controller->setEntity(first);
    // Ignored, since the controller already has an entity; the first binding stays.
    controller->setEntity(second);
    EXPECT_EQ(controller->getEntity(), first);

    // A tick passes the move on even when nothing was asked for, which gives the first record with
    // two zero vectors.
    controller->tick();
    expose("controller", controller);
    // Fields left out of a Lua table count as 0, so {z = 1} arrives as (0, 0, 1).
    ASSERT_TRUE(run("controller:tryMove({x = 1, y = -2, z = 0.5}, {z = 1})"));
    ASSERT_EQ(first->moves.size(), 2u);
    EXPECT_EQ(first->moves[0].first, Vector3::ZERO);
    EXPECT_EQ(first->moves[0].second, Vector3::ZERO);
    EXPECT_EQ(first->moves[1].first, Vector3(1.0f, -2.0f, 0.5f));
    EXPECT_EQ(first->moves[1].second, Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(second->moves.empty());
}

TEST_F(MoveControllers, PlayerMoveJumpsByTheConfigurationNotByTheGround)
{
    struct Case
    {
        const char* name;
        const char* keys;
        std::function<void(Entity&)> prepare;
        bool jumps;
        Vector3 motion; // after jump(0.3, -0.1) from the motion (0.1, 0, 0.2)
    };
    const Vector3 before(0.1f, 0.0f, 0.2f);
    const auto none = [](Entity&) {};
    // A granted jump puts its two arguments into x and z and the jump speed of 5 into y, then the
    // configuration alters that: a cap of 3 gives y = 3, and a swim factor of 0.4 gives 5 * 0.4 =
    // 2 with the old x and z kept. A refused jump leaves the motion as it was.
    const Case cases[] = {
        {"no jump speed, even on the ground", "", [](Entity& e) { e.prop.jumpSpeed = 0.0f; }, false, before},
        {"a car", "carMove = true", none, false, before},
        {"canJump off", "canJump = false", none, false, before},
        {"dead", "", [](Entity& e) { e.curHp = 0.0f; }, false, before},
        {"capped by maxJumpSpeed", "maxJumpSpeed = 3", none, true, Vector3(0.3f, 3.0f, -0.1f)},
        {"maxJumpSpeed 0 leaves it uncapped", "maxJumpSpeed = 0", none, true, Vector3(0.3f, 5.0f, -0.1f)},
        {"a swimmer keeps its horizontal motion", "swimJumpSpeedFactor = 0.4",
         [](Entity& e) { e.forceSwimMode = true; }, true, Vector3(0.1f, 2.0f, 0.2f)},
        {"a boat rises straight up", "canBoat = true", [](Entity& e) { e.forceSwimMode = true; }, true,
         Vector3(0.0f, 5.0f, 0.0f)},
        {"in the air", "", [](Entity& e) { e.onGround = false; }, true, Vector3(0.3f, 5.0f, -0.1f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestEntity* entity = walker(0, c.keys, Vector3(2.5f, 1.02f, 7.5f));
        auto* controller = dynamic_cast<QUADRON::PlayerMove*>(entity->getMoveNode());
        ASSERT_NE(controller, nullptr);
        entity->prop.jumpSpeed = 5.0f;
        entity->onGround = true;
        entity->motion = before;
        // Runs after the common values are set, so that a case can override any of them, such as
        // the jump speed or onGround.
        c.prepare(*entity);
        expose("controller", controller);
        EXPECT_EQ(eval("controller:jump(0.3, -0.1)"), c.jumps ? "true" : "false");
        EXPECT_NEAR(entity->motion.x, c.motion.x, 1e-6f);
        EXPECT_NEAR(entity->motion.y, c.motion.y, 1e-6f);
        EXPECT_NEAR(entity->motion.z, c.motion.z, 1e-6f);
        // A granted jump takes the entity off the ground and a refused one leaves it there; the
        // case that starts in the air simply stays off it.
        EXPECT_EQ(entity->onGround, !c.jumps);
        retire(entity);
    }
}

TEST_F(MoveControllers, ControllerIsNeverReachedAfterItIsFreed)
{
    TestEntity* first = walker(1, "", Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* second = walker(1, "", Vector3(6.5f, 1.02f, 7.5f));
    MoveBase* own = second->getMoveNode();
    ASSERT_NE(own, nullptr);

    // Handed over from the entity it is bound to: refused, both keep their own.
    MoveBase* taken = first->getMoveNode();
    second->changeMoveNode(taken);
    EXPECT_EQ(second->getMoveNode(), own);
    EXPECT_EQ(first->getMoveNode(), taken);
    // The refused handover must leave both links of the controller, its entity and its parent, on
    // the first one.
    EXPECT_EQ(taken->getEntity(), first);
    EXPECT_EQ(taken->getParent(), first);
    // Giving an entity its own controller again keeps it alive.
    second->changeMoveNode(own);
    EXPECT_EQ(second->getMoveNode(), own);
    EXPECT_FALSE(own->getRemoved());

    // The first entity leaves and its controller is freed; the second never held it.
    retire(first);
    // Removal is deferred: the controller is freed when this list is processed, not when its
    // entity leaves.
    sceneManager.processRemoveList();
    EXPECT_EQ(second->getMoveNode(), own);

    // A script destroys the second one's controller: the entity no longer names it, before and
    // after it is freed, and the physics step's copy-back passes it by.
    expose("controller", own);
    ASSERT_TRUE(run("controller:destroy()"));
    // The entity lets go at destroy, before the list is processed. From the next line on, own may
    // dangle, so only the entity is asked.
    EXPECT_EQ(second->getMoveNode(), nullptr);
    sceneManager.processRemoveList();
    EXPECT_EQ(second->getMoveNode(), nullptr);
    // Steps the physics with an entity that has no controller left.
    physics().tick();
    // Clearing a controller that is already gone must be harmless.
    second->changeMoveNode(nullptr);
    EXPECT_EQ(second->getMoveNode(), nullptr);
}

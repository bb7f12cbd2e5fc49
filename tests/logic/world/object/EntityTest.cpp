/*
 * Builds entities in the fixture's world, or with no world at all, changes a field, a property or
 * the scene, and reads back what the entity made of it. The fixtures derive from
 * EntityWorldFixture and add what their subject needs, such as recording move controllers or a
 * voxel server. Entering a scene is the central step: the move controller and the voxel viewer
 * appear there and go again on setScene(nullptr), so the configuration and flags that steer them
 * are set before it. Other tests cover access by index, names, transforms, resetting and memory
 * statistics.
 */
#include "engine/debug/MemoryProfiler.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/nodes/Folder.h"
#include "logic/instance/Scene.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/world/MoveBase.h"
#include "tests/logic/world/object/EntityWorldSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace EntityTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using QUADRON::Entity;
using ZEPH::Vector3;

class Entities : public EntityWorldFixture
{
};

TEST_F(Entities, NewEntityTakesItsConfigurationAndAReloadLeavesItsPropertiesAlone)
{
    auto config = loadConfig(3, "return {name = 'Knight', maxHp = 50, isStatic = 1}");
    auto* entity = new TestEntity(world.get(), 7, config);

    EXPECT_TRUE(entity->onGround);
    EXPECT_TRUE(entity->enableSyncMovement);
    EXPECT_TRUE(entity->isCanMouseHit);
    EXPECT_EQ(entity->baseActionScale, 1.0f);
    EXPECT_EQ(entity->moveStatus, 2);
    EXPECT_EQ(entity->getMoveStatus(), 2);
    EXPECT_EQ(entity->fallStartY, -1);
    EXPECT_FLOAT_EQ(entity->forceClimbSpeed, 0.05f);
    EXPECT_EQ(entity->curHp, 0.0f);
    EXPECT_EQ(entity->getEntityName(), "Knight");
    EXPECT_EQ(entity->prop.maxHp, 50.0f);
    EXPECT_FALSE(entity->isStaticEntity); // only under "disableStaticEntityTick"
    EXPECT_TRUE(entity->isA("Entity"));
    EXPECT_TRUE(entity->isA("Object"));
    EXPECT_EQ(entity->getTypeName().str(), "Entity");

    // Loading id 3 again refreshes the same configuration object, so the entity's pointer stays
    // equal and now shows 80. The entity took its own maxHp and name when it was made and keeps 50
    // and "Knight".
    loadConfig(3, "return {name = 'Squire', maxHp = 80}");
    EXPECT_EQ(entity->config, config);
    EXPECT_EQ(entity->config->name, "Squire");
    EXPECT_EQ(entity->config->prop.maxHp, 80.0f);
    EXPECT_EQ(entity->prop.maxHp, 50.0f);
    EXPECT_EQ(entity->getEntityName(), "Knight");
    world->removeObject(entity);

    // Set before the next two entities are made, because the flag takes effect while an entity is
    // constructed: the checks follow with no step in between.
    world->disableStaticEntityTick = true;
    auto* still = new TestEntity(world.get(), 8, loadConfig(4, "return {isStatic = 1}"));
    auto* moving = new TestEntity(world.get(), 9, loadConfig(5, "return {isStatic = 0}"));
    EXPECT_TRUE(still->isStaticEntity);
    EXPECT_FALSE(moving->isStaticEntity);
    world->removeObject(still);
    world->removeObject(moving);
}

// Floats and integers are numbered separately: index 45 still works for floats and 46 does not,
// while integers end at 30. An index outside its range reads as 0 and writes nothing.
TEST_F(Entities, TypedPropertiesByIndexWithinTheirType)
{
    // Properties need no world, so the entity gets none and can live on the stack.
    TestEntity entity(nullptr, 1);
    struct Case
    {
        bool isFloat;
        std::int32_t index;
        float value;
        const void* field; // null: out of range
    };
    const Case cases[] = {
        {true, 45, 7.5f, &entity.prop.mass},
        {true, 0, 3.0f, &entity.prop.touchdownPosY},
        {false, 30, 0.0f, &entity.prop.lockRotateBodyRoll},
        {false, 1, 4.0f, &entity.prop.hurtTime},
        {false, 31, 9.0f, nullptr},
        {true, -1, 9.0f, nullptr},
        {true, 46, 9.0f, nullptr},
        {false, -1, 9.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.isFloat ? "float " : "int ") << c.index);
        // Taken before the write, so that the out-of-range cases can prove that nothing changed.
        const QUADRON::EntityProp before = entity.prop;
        if (c.isFloat)
            entity.setPropertyFloat(c.index, c.value);
        else
            entity.setPropertyInt(c.index, static_cast<std::int32_t>(c.value));
        // Both kinds are compared as floats; the small whole numbers used for the integers convert
        // exactly.
        const float read = c.isFloat ? entity.getPropertyFloat(c.index)
                                     : static_cast<float>(entity.getPropertyInt(c.index));
        if (c.field == nullptr)
        {
            EXPECT_EQ(read, 0.0f);
            // Compares the whole struct, so a write that strayed into a neighbouring property
            // would show too, not just one to an expected field.
            EXPECT_EQ(std::memcmp(&before, &entity.prop, sizeof before), 0);
            continue;
        }
        EXPECT_EQ(read, c.value);
        if (c.isFloat)
        {
            // Reads the member itself. A setter and getter that agreed on the wrong slot would
            // pass the comparison above and fail here.
            EXPECT_EQ(*static_cast<const float*>(c.field), c.value);
        }
        else
        {
            EXPECT_EQ(*static_cast<const std::int32_t*>(c.field), static_cast<std::int32_t>(c.value));
        }
    }
}

// A marked-up stretch shrinks to the text in its braces and the words around it stay: "Sir
// &$[title]{Knight}& of Ni" gives "Sir Knight of Ni". An ampersand that opens no markup is kept as
// it is.
TEST_F(Entities, OriginNameDropsTheMarkup)
{
    TestEntity entity(nullptr, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"&$[name_key]{Knight}&", "Knight"},
        {"Sir &$[title]{Knight}& of Ni", "Sir Knight of Ni"},
        {"Knight", "Knight"},
        {"Bread & Butter", "Bread & Butter"},
    };
    for (const auto& [name, origin] : cases)
    {
        SCOPED_TRACE(name);
        entity.setEntityName(name);
        EXPECT_EQ(entity.getOriginName(), origin);
        // The markup is dropped from the answer only; the stored name still carries it.
        EXPECT_EQ(entity.getEntityName(), name);
    }
}

TEST_F(Entities, ModesEnteredEntitiesAndWhatIsUnderfoot)
{
    TestEntity* entity = placeEntity(boxConfig());
    // Indexed by the mode's number: modes 1 and 2 count as watching, 0 and 3 do not.
    const bool watching[] = {false, true, true, false};
    for (std::int32_t mode = 0; mode < 4; ++mode)
    {
        entity->setMode(static_cast<QUADRON::Entity::Mode>(mode));
        EXPECT_EQ(entity->isWatch(), watching[mode]) << mode;
    }
    entity->enteredEntities = {9, 3, 5};
    // The ids are kept in a set, so they come back ascending whatever the order of insertion.
    EXPECT_EQ(entity->getEnteredEntities(), (std::vector<std::int32_t>{3, 5, 9}));

    setBlock({2, 4, 2}, ObjectWorldTest::HalfBlock);
    // One target is a block and the other an instance, so each getter is asked once for the kind
    // it wants and once for the other, which must answer 0.
    entity->collidableUnderfoot.target = QUADRON::TestTarget::ofBlock({2, 4, 2});
    entity->lastCollidableUnderfoot.target = QUADRON::TestTarget::fromInstance(entity);
    EXPECT_EQ(entity->getCollidableUnderfootBlockId(), 3);
    EXPECT_EQ(entity->getCollidableUnderfootInstanceId(), 0);
    EXPECT_EQ(entity->getLastCollidableUnderfootBlockId(), 0);
    EXPECT_EQ(entity->getLastCollidableUnderfootObjId(), entity->getObjID());
}

// Three conditions are broken one at a time. Health and the configuration flag are put back before
// the next step, so each refusal has a single cause.
TEST_F(Entities, CanMoveInAMapAliveAndWhenTheConfigurationLetsIt)
{
    TestEntity* entity = placeEntity(boxConfig());
    EXPECT_TRUE(entity->canMove());
    entity->curHp = 0.0f;
    EXPECT_FALSE(entity->canMove());
    entity->curHp = 1.0f;
    entity->config->canMove = false;
    EXPECT_FALSE(entity->canMove());
    entity->config->canMove = true;
    entity->setScene(nullptr);
    entity->setMapID(0);
    EXPECT_FALSE(entity->canMove());
}

// A move controller that says which class it was made as.
class RecordingMove : public QUADRON::MoveBase
{
public:
    explicit RecordingMove(const char* kind) : madeAs(kind) {}
    // Both overrides do nothing, so the controller cannot move its entity and the tests see only
    // how it is made, attached and dropped.
    bool jump(float, float) override { return false; }
    void tryMove(const Vector3&, const Vector3&) override {}
    std::string madeAs;
};

// A name's position is the moveNodeMode that selects it, and the name is also the key its creator
// is registered under. Reordering the list breaks the test of the modes.
const char* const MoveKinds[] = {"PlayerMove", "DynamicPlayerMove", "DynamicCustomPlayerMove"};

class MoveControllers : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        // The lambda keeps the pointer by value. It points to a string literal, which lasts as
        // long as the program, so a creator may run long after this loop.
        for (const char* kind : MoveKinds)
            INSTANCE_BINDER::addCreator(kind, [kind] { return static_cast<QUADRON::Instance*>(new RecordingMove(kind)); });
    }
    // The mode goes into the configuration before the entity is placed, because placing it is what
    // creates the controller.
    TestEntity* entityOfMode(std::int32_t mode)
    {
        auto config = boxConfig();
        config->moveNodeMode = mode;
        return placeEntity(std::move(config));
    }
};

TEST_F(MoveControllers, EnteringTheWorldMakesTheControllerOfTheMode)
{
    for (std::int32_t mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        TestEntity* entity = entityOfMode(mode);
        auto* node = dynamic_cast<RecordingMove*>(entity->getMoveNode());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->madeAs, MoveKinds[mode]);
        EXPECT_EQ(node->getEntity(), entity);
        // The controller is both a child of the entity in the tree and linked to it through
        // getEntity.
        EXPECT_EQ(node->getParent(), entity);
    }
    // Modes 0 to 2 have a class; numbers just outside on either side leave the entity without a
    // controller instead of failing.
    EXPECT_EQ(entityOfMode(3)->getMoveNode(), nullptr);
    EXPECT_EQ(entityOfMode(-1)->getMoveNode(), nullptr);

    QUADRON::Folder::registerClass();
    // Takes the place of the recording creator with one whose product is not a MoveBase. The
    // entity must refuse it and also not keep it as a child, hence the count of 0.
    INSTANCE_BINDER::addCreator("PlayerMove", [] { return static_cast<QUADRON::Instance*>(new QUADRON::Folder()); });
    TestEntity* entity = entityOfMode(0);
    EXPECT_EQ(entity->getMoveNode(), nullptr);
    EXPECT_EQ(entity->getChildrenCount(), 0u);
}

TEST_F(MoveControllers, LeavingTheWorldDestroysTheControllerAndEmptiesThePartSets)
{
    TestEntity* entity = entityOfMode(1);
    // Kept to look at the controller after the entity lets go of it. It is marked as removed but
    // still readable at that point.
    QUADRON::MoveBase* node = entity->getMoveNode();
    ASSERT_NE(node, nullptr);
    entity->touchedParts.insert(7);
    entity->lastTouchedParts.insert(7);

    entity->setScene(nullptr);
    EXPECT_EQ(entity->getMoveNode(), nullptr);
    EXPECT_TRUE(node->getRemoved());
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(entity->touchedParts.empty());
    EXPECT_TRUE(entity->lastTouchedParts.empty());

    entity->setScene(map->obtainScene());
    EXPECT_NE(entity->getMoveNode(), nullptr);
    // Coming back makes a fresh controller; the destroyed one is not taken up again.
    EXPECT_NE(entity->getMoveNode(), node);
}

class VoxelViewers : public EntityWorldFixture
{
protected:
    // The world is built by the base, so the server can be handed over only afterwards.
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        world->setVoxelServer(&server);
    }
    // Does the placing by hand because isPlayer and isStaticEntity must be set before setScene,
    // where the viewer is registered. placeEntity would enter the scene with the flags still at
    // their defaults.
    TestEntity* player(bool isStatic)
    {
        auto* entity = new TestEntity(world.get(), nextId++, boxConfig());
        entity->isPlayer = true;
        entity->isStaticEntity = isStatic;
        map->joinObject(entity);
        entity->setScene(map->obtainScene());
        placed.push_back(entity);
        return entity;
    }
    // Viewers are keyed by the entity's instance id, cast to the unsigned type the server uses.
    static std::uint64_t viewerId(const TestEntity* entity) { return static_cast<std::uint64_t>(entity->getInstanceID()); }

    QUADRON::VoxelServer server{true}; // outlives the world
};

TEST_F(VoxelViewers, APlayerViewsAtEightyFromItsSceneAndFeedsItsMoves)
{
    TestEntity* entity = player(false);
    entity->setPosition(Vector3(4.0f, 6.0f, 8.0f));
    ASSERT_TRUE(server.hasViewer(viewerId(entity)));
    // The position was changed after entering the scene, so the viewer can hold it only if moves
    // are passed on.
    const QUADRON::VoxelServer::Viewer& viewer = server.getViewers().at(viewerId(entity));
    EXPECT_EQ(viewer.context, static_cast<std::uint64_t>(entity->getScene()->getId()));
    EXPECT_EQ(viewer.viewDistance, 80);
    EXPECT_TRUE(viewer.requiresVisuals);
    EXPECT_EQ(viewer.position, Vector3(4.0f, 6.0f, 8.0f));

    TestEntity* still = player(true);
    ASSERT_TRUE(server.hasViewer(viewerId(still)));
    EXPECT_EQ(server.getViewers().at(viewerId(still)).viewDistance, 80);
    // A static player is registered at the same distance but asks for no visuals.
    EXPECT_FALSE(server.getViewerRequiresVisuals(viewerId(still)));
}

TEST_F(VoxelViewers, EachStayInTheWorldFeedsTheViewerOnlyWhileItLasts)
{
    TestEntity* entity = player(false);
    QUADRON::Scene* scene = entity->getScene();
    // With the first entry this makes three stays. Positions set while outside must do no harm,
    // and each new entry must register the viewer afresh.
    for (int stay = 0; stay < 2; ++stay)
    {
        entity->setScene(nullptr);
        entity->setPosition(Vector3(1.0f, 1.0f, float(stay)));
        entity->setScene(scene);
    }
    entity->setPosition(Vector3(3.0f, 3.0f, 3.0f));
    EXPECT_EQ(server.getViewers().at(viewerId(entity)).position, Vector3(3.0f, 3.0f, 3.0f));

    entity->setScene(nullptr);
    EXPECT_FALSE(server.hasViewer(viewerId(entity)));
    // Registered by someone else: a feed left over from an earlier stay would move it.
    server.addViewer(viewerId(entity), 0);
    entity->setPosition(Vector3(5.0f, 5.0f, 5.0f));
    // The viewer added by hand starts at the origin and stays there although the entity with the
    // same id moves to (5, 5, 5).
    EXPECT_EQ(server.getViewers().at(viewerId(entity)).position, Vector3(0.0f, 0.0f, 0.0f));
}

// isPlayer is left unset, so neither entering the scene nor moving registers a viewer.
TEST_F(VoxelViewers, OthersViewNothing)
{
    TestEntity* creature = placeEntity(boxConfig());
    creature->setPosition(Vector3(9.0f, 9.0f, 9.0f));
    EXPECT_TRUE(server.getViewers().empty());
}

class PlayerTransforms : public EntityWorldFixture
{
};

// The yaw is brought into the half turn on either side of zero: 350 becomes 350 - 360 = -10, and
// -190 becomes -190 + 360 = 170. Codes 3 and 23 must give the same result.
TEST_F(PlayerTransforms, YawTurnsTheShortWayAndTheColliderStandsOnItsBox)
{
    TestEntity* entity = placeEntity(boxConfig());
    entity->isPlayer = true;
    struct Case
    {
        std::int32_t code;
        float nodeYaw;
        float turnedTo;
    };
    const Case cases[] = {{3, 350.0f, -10.0f}, {3, -190.0f, 170.0f}, {23, 350.0f, -10.0f}, {23, -190.0f, 170.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.nodeYaw);
        // The qualified call goes straight to the node's version and skips any override in the
        // entity, so the node holds the raw angle when the notification arrives.
        entity->MovableNode::setRotation(Vector3(0.0f, c.nodeYaw, 0.0f));
        entity->setYaw(0.0f);
        entity->notification(c.code, false);
        EXPECT_NEAR(entity->getRotationYaw(), c.turnedTo, 1e-3f);

        const ZEPH::Box box = entity->getWorldAABB(false);
        const btVector3 origin = entity->getCollisionObject()->getWorldTransform().getOrigin();
        const Vector3& position = entity->getPosition();
        // The entity's position is at the bottom of its box and the collider's origin in the
        // middle, so they differ by half the height on y and not at all on x and z.
        EXPECT_FLOAT_EQ(origin.y(), position.y + (box.vMax.y - box.vMin.y) / 2.0f);
        EXPECT_FLOAT_EQ(origin.x(), position.x);
        EXPECT_FLOAT_EQ(origin.z(), position.z);
    }

    TestEntity* creature = placeEntity(boxConfig());
    creature->MovableNode::setRotation(Vector3(0.0f, 90.0f, 0.0f));
    // Without isPlayer, turning the node leaves the entity's own yaw alone.
    EXPECT_EQ(creature->getRotationYaw(), 0.0f);
}

class ResetData : public EntityWorldFixture
{
};

TEST_F(ResetData, RestoresPointsPlaceBodyAndGround)
{
    // The default collider: a box standing on the position.
    auto config = loadConfig(6, "return {maxHp = 40, maxVp = 30, mass = 2.5}");
    TestEntity* entity = placeEntity(config, Vector3(3.0f, 4.0f, 5.0f));
    entity->isPlayer = true;
    // These values differ from what the reset leaves behind, so the checks below cannot pass by
    // default.
    entity->onGround = false;
    entity->isMoving = true;
    entity->hurtUntilTick = 99;
    ASSERT_TRUE(run("events = {} function entity_event(e, name, kind, value) "
                    "events[#events + 1] = name .. ':' .. kind .. ':' .. value end"));

    entity->resetData();
    EXPECT_EQ(entity->curHp, 40.0f);
    EXPECT_EQ(entity->curVp, 30.0f);
    EXPECT_EQ(entity->getPosition(), Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(run("result = table.concat(events, ' ')"));
    lua_getglobal(L, "result");
    // Health is announced before the second value. Lua writes a whole float with ".0", so the text
    // also shows that floats were passed.
    EXPECT_STREQ(lua_tostring(L, -1), "entityPropNotifyEvent:ENTITY_HP_NOTIFY:40.0 entityPropNotifyEvent:ENTITY_VP_NOTIFY:30.0");
    lua_pop(L, 1);
    QUADRON::InstanceRigidBody* body = entity->getRigidBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematicObject());
    EXPECT_FLOAT_EQ(body->getMass(), 2.5f);
    // The position is back at zero, so 0.9 is half the height of a box 1.8 tall standing on it.
    EXPECT_FLOAT_EQ(body->getWorldTransform().getOrigin().y(), 0.9f);
    EXPECT_TRUE(entity->onGround);
    EXPECT_FALSE(entity->isMoving);
    EXPECT_EQ(entity->hurtUntilTick, 0);

    // Shares the configuration but is no player: its body must stay non-kinematic.
    TestEntity* creature = placeEntity(config);
    creature->resetData();
    EXPECT_FALSE(creature->getRigidBody()->isKinematicObject());
}

TEST_F(Entities, StatisticsCountTheContainersAndRefreshOnRemovalAndLeaving)
{
    // The entity outlives the profiler: once it is gone, the entity's statistics go nowhere.
    ZEPH::MemoryProfiler::create();
    TestEntity* entity = placeEntity(boxConfig());
    EXPECT_EQ(entity->getStatKind(), ZEPH::MemoryProfiler::Entity);
    // The containers are still as placing left them, so later sizes can be checked as a difference
    // of four bytes per counted number.
    const std::uint64_t bare = entity->getMemorySize();
    EXPECT_EQ(entity->getReportedSize(), bare);
    entity->addCanMoveToBlock(1);
    entity->addCanMoveToBlock(2);
    entity->addCannotMoveToBlock(3);
    entity->touchedBlocks[{1, 1, 1}] = false;
    entity->touchedEntities[4] = true;
    entity->regions = {5, 6};
    // 1 cannot + 2 x (1 entity + 2 x 1 block) + 2 can + 2 regions
    EXPECT_EQ(entity->getMemorySize(), bare + 4 * 11);
    entity->removeCanMoveToBlock(2);
    // One block fewer: 1 + 6 + 1 + 2 = 10. Removing through the entity's method refreshes the
    // reported size as well.
    EXPECT_EQ(entity->getReportedSize(), bare + 4 * 10);
    entity->regions.clear();
    entity->setScene(nullptr);
    // The set was emptied directly, without a method of the entity. After leaving the scene the
    // report has caught up: 1 + 6 + 1 + 0 = 8.
    EXPECT_EQ(entity->getReportedSize(), bare + 4 * 8);
    ZEPH::MemoryProfiler::destroy();
}
}
}

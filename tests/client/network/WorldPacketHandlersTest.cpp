/*
 * Builds server packets by hand, delivers them to the client's handlers, and checks the resulting
 * entities, blocks, instances, script events and log lines. The fixture in the middle supplies the
 * world, map and player. Its small helpers make records, movements, folders and shapes, so a test
 * spells out just the fields it is about. Log counts are cumulative, so tests usually take a count
 * before delivery and compare the difference afterwards. Several tests deliver more than once to
 * the same objects, so their steps depend on the state the earlier ones left. Instances left
 * outside the map's tree are entered in the orphans list by id.
 */
#include "tests/client/network/WorldPacketHandlersSupport.h"

#include "client/network/ConstraintDataManager.h"
#include "client/network/MeshLastPropertyOrder.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/ObjectConfigs.h"

#include <cmath>
#include <limits>
#include <string>

namespace ClientNetworkTest
{
namespace
{
using QUADRON::Instance;
using QUADRON::S2CPacketCreateInstances;

// A client shape that records what the server's transform came with.
class RecordingShape : public EmptyClientShape
{
public:
    // Counts the call and keeps its timing arguments, then forwards to the base shape. The
    // forwarding matters: the physical data test also reads the position, rotation and scale that
    // the transform leaves behind.
    void setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks, float partialTick) override
    {
        ++networkTransforms;
        lastTicks = ticks;
        lastPartialTick = partialTick;
        EmptyClientShape::setNetworkTransform(transform, ticks, partialTick);
    }
    int networkTransforms = 0;
    std::int32_t lastTicks = 0;
    // Starts at a value no test sends as the partial tick, so a call that never came can't pass
    // for a recorded one.
    float lastPartialTick = -1.0f;
};

// For positions that went through a rotation or scale, where float rounding makes exact equality
// too strict. Values that a handler merely copies are compared with EXPECT_EQ instead.
void expectNear(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class WorldPacketHandlers : public WorldPacketFixture
{
protected:
    // The local owner id is static on BasePart, so an id set by one test would decide who
    // simulates the parts in the next. It is forgotten here even when the test body returned early
    // on a failed ASSERT.
    void TearDown() override
    {
        QUADRON::BasePart::forgetLocalOwnerId();
        WorldPacketFixture::TearDown();
    }

    // A shape of the given instance id under the map's root, removed at the end.
    template <typename Shape = EmptyClientShape>
    Shape* addShape(std::int64_t id)
    {
        // The caller gets a plain pointer for looking at the shape and must not delete it; its id
        // goes into the orphans list instead.
        auto* shape = new Shape();
        shape->setInstanceID(id);
        shape->setParent(root);
        orphans.push_back(id);
        return shape;
    }

    // Only a folder without a parent is entered in the orphans list. One placed in a tree goes
    // when its parent goes, as the delete test shows for 61 under 60.
    Instance* addFolder(std::int64_t id, Instance* parent)
    {
        Instance* folder = Instance::createInstance("Folder");
        folder->setInstanceID(id);
        folder->setParent(parent);
        if (parent == nullptr)
            orphans.push_back(id);
        return folder;
    }

    // Leaves the property and child lists unfilled; a test adds to them before passing the record
    // to create().
    static S2CPacketCreateInstances::InstanceInfo record(std::int64_t id, std::int64_t parentId, const char* className)
    {
        S2CPacketCreateInstances::InstanceInfo info;
        info.instanceId = id;
        info.parentId = parentId;
        info.className = className;
        return info;
    }

    // Appends without looking for an earlier entry of the same index, so a record can carry two
    // values for one property in a chosen order. The mesh test depends on that.
    static void addProperty(S2CPacketCreateInstances::InstanceInfo& info, std::uint8_t index, const char* value)
    {
        S2CPacketCreateInstances::IndexedProperty property;
        property.index = index;
        property.value = value;
        info.properties.push_back(property);
    }

    // Puts all the records in one packet in the order given. That order is part of several tests,
    // since a child may stand before or after its parent. The records are copied, so a test's own
    // record stays unchanged.
    void create(std::initializer_list<S2CPacketCreateInstances::InstanceInfo> records)
    {
        auto packet = make<S2CPacketCreateInstances>();
        for (const auto& info : records)
            packet->instances.push_back(info);
        deliver(packet);
    }

    // The index every instance class gives its "name".
    static std::uint8_t nameIndex() { return ::ClassDB::getClassProperty("Folder", "name")->getIndex(); }

    // The fixed yaw of 30 and pitch of 10 are what the entity test looks for after delivery. The
    // packet is returned undelivered, so a test can set further fields, deliver it, change it and
    // deliver it again.
    std::shared_ptr<QUADRON::S2CPacketEntityMovement> movement(std::int32_t entityId, const ZEPH::Vector3& position)
    {
        auto packet = make<QUADRON::S2CPacketEntityMovement>();
        packet->entityId = entityId;
        packet->posX = position.x;
        packet->posY = position.y;
        packet->posZ = position.z;
        packet->yaw = 30.0f;
        packet->pitch = 10.0f;
        return packet;
    }
};

// Runs both sides of the size limit: 500 blocks pass without a log line and 501 add one, yet in
// both cases every block is set. Negative x and z values check that coordinates keep their sign.
TEST_F(WorldPacketHandlers, BlocksAreSetWithTheirSignAndALargeUpdateIsMarked)
{
    world->enableMapEvent = true;
    QUADRON::MapInstance* map = quadron->curMap;
    const std::string bigLine = "S2CPlayerActionPacketHandles::handlePacket S2CPacketUpdateBlocks too big size = ";
    for (const int count : {500, 501})
    {
        SCOPED_TRACE(count);
        auto packet = make<QUADRON::S2CPacketUpdateBlocks>();
        for (int i = 0; i < count; ++i)
        {
            QUADRON::S2CPacketUpdateBlocks::BlockInfo block;
            // Runs from -300 to 199 for 500 blocks and to 200 for 501, so both signs occur. The
            // last x is count - 301, which is the second position checked below.
            block.x = static_cast<std::int16_t>(i - 300);
            // Each round needs a layer of its own. On the same layer the second round would find
            // most blocks already holding id 3, and an unchanged block raises no event, so the
            // event count would fall short.
            block.y = static_cast<std::int16_t>(count == 500 ? 5 : 6);
            block.z = -7;
            block.blockId = 3;
            packet->blocks.push_back(block);
        }
        // The first round's count is the base for the second, so the check below sees just the
        // line this delivery adds.
        const std::size_t marked = LogCapture::countContaining(bigLine);
        deliver(packet);
        EXPECT_EQ(LogCapture::countContaining(bigLine + std::to_string(count)), count == 501 ? 1u : 0u);
        EXPECT_EQ(LogCapture::countContaining(bigLine), marked + (count == 501 ? 1u : 0u));
        EXPECT_EQ(map->getBlockId({-300, count == 500 ? 5 : 6, -7}), 3u);
        EXPECT_EQ(map->getBlockId({count - 301, count == 500 ? 5 : 6, -7}), 3u);
        EXPECT_EQ(playerEvents().size(), static_cast<std::size_t>(count)) << "one mapBlockChange a block";
    }

    // The same id again changes nothing and tells nobody.
    auto again = make<QUADRON::S2CPacketUpdateBlocks>();
    // This is the first block of the 501 round, at x -300 on layer 6, which already has id 3.
    QUADRON::S2CPacketUpdateBlocks::BlockInfo block;
    block.x = -300;
    block.y = 6;
    block.z = -7;
    block.blockId = 3;
    again->blocks.push_back(block);
    deliver(again);
    EXPECT_TRUE(playerEvents().empty());
}

// In the common mode the client keeps its own position and ignores the server's movement for the
// local player. In the observer and freedom modes the same packet moves it.
TEST_F(WorldPacketHandlers, MovementOfTheLocalPlayerIsAppliedOnlyOutsideTheCommonMode)
{
    for (const auto mode : {QUADRON::Entity::CommonMode, QUADRON::Entity::ObserverMode, QUADRON::Entity::FreedomMode})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        player->setMode(mode);
        // Reset for each mode. Otherwise the position applied in the observer mode would still be
        // there in the freedom mode, and that check would pass without any movement.
        player->setPosition(ZEPH::Vector3(1.0f, 64.0f, 1.0f));
        deliver(movement(player->getObjID(), ZEPH::Vector3(4.0f, 65.0f, 4.0f)));
        const bool applied = mode != QUADRON::Entity::CommonMode;
        EXPECT_EQ(player->getPosition(), applied ? ZEPH::Vector3(4.0f, 65.0f, 4.0f) : ZEPH::Vector3(1.0f, 64.0f, 1.0f));
    }
}

TEST_F(WorldPacketHandlers, MovementOfAnotherEntity)
{
    QUADRON::EntityClient* entity = addEntity(7);
    // The smoothing length is this delay plus one, so 2 gives the 3 ticks expected below.
    entity->config->posSyncDelay = 2;
    entity->setPosition(ZEPH::Vector3(1.0f, 64.0f, 1.0f));
    quadron->partialTick = 0.25f;

    // With synchronisation off the packet leaves the position alone. It is switched back on for
    // the rest of the test, which expects the same target to be applied.
    entity->enableSyncMovement = false;
    deliver(movement(7, ZEPH::Vector3(3.0f, 64.0f, 3.0f)));
    EXPECT_EQ(entity->getPosition(), ZEPH::Vector3(1.0f, 64.0f, 1.0f)) << "not synchronised";
    entity->enableSyncMovement = true;

    // Set beforehand so that the packet's ground flag has something to clear.
    entity->isFalling = true;
    auto packet = movement(7, ZEPH::Vector3(3.0f, 64.0f, 3.0f));
    packet->roll = 15.0f;
    // Flags other than 0 and 1 count as set.
    packet->isMoving = 2;
    packet->onGround = 7;
    packet->forceSwimMode = 255;
    packet->forceClimbMode = 3;
    packet->forceClimbSpeed = 0.5f;
    packet->forceClimbYaw = 45.0f;
    deliver(packet);
    EXPECT_EQ(entity->getPosition(), ZEPH::Vector3(3.0f, 64.0f, 3.0f));
    EXPECT_FLOAT_EQ(entity->getRotationYaw(), 30.0f);
    EXPECT_FLOAT_EQ(entity->getRotationPitch(), 10.0f);
    EXPECT_FLOAT_EQ(entity->m_moveSmoothTicks, 3.0f) << "posSyncDelay + 1";
    // The start is the entity's tick count plus the frame's partial tick of 0.25. No tick runs
    // between delivery and this check, so the count read here is still the one the handler saw.
    EXPECT_FLOAT_EQ(entity->m_moveStartTick, static_cast<float>(entity->getTickCount()) + 0.25f);
    EXPECT_FLOAT_EQ(entity->getRenderRoll(0.0f), 15.0f) << "the roll is drawn at once";
    EXPECT_TRUE(entity->isMoving);
    EXPECT_TRUE(entity->onGround);
    EXPECT_FALSE(entity->isFalling) << "landing ends the jump";
    EXPECT_TRUE(entity->forceSwimMode);
    EXPECT_TRUE(entity->forceClimbMode);
    EXPECT_FLOAT_EQ(entity->forceClimbSpeed, 0.5f);
    EXPECT_FLOAT_EQ(entity->forceClimbParam, 45.0f);
    EXPECT_EQ(entity->standingPartId, 0);

    // Leaving the ground clears onGround but doesn't touch isFalling: it was set to true just
    // before delivery and must still be true afterwards.
    packet->onGround = 0;
    packet->isMoving = 1;
    entity->isFalling = true;
    deliver(packet);
    EXPECT_FALSE(entity->onGround);
    EXPECT_TRUE(entity->isFalling);
}

// When a packet names a part to stand on, its position is relative to that part. The entity keeps
// that value in hitchingPos and the point to start drawing from in prevHitchingPos, both in the
// part's frame. Three deliveries cover a new part, the same part again, and an instance that isn't
// a client shape.
TEST_F(WorldPacketHandlers, MovementOnAPartStartsTheDrawingInThePartsFrame)
{
    QUADRON::EntityClient* entity = addEntity(7);
    entity->setPosition(ZEPH::Vector3(2.0f, 64.0f, 1.0f));
    EmptyClientShape* shape = addShape(500);
    shape->setPosition(ZEPH::Vector3(10.0f, 64.0f, 0.0f));
    // A turned part tells a real change of frame apart from a mere subtraction of positions; with
    // no rotation the two would agree.
    shape->setRotation(ZEPH::Vector3(0.0f, 90.0f, 0.0f));

    // A new part: where the entity was drawn, seen from the part.
    auto packet = movement(7, ZEPH::Vector3(1.0f, 0.5f, 0.0f));
    packet->standOnPartId = 500;
    deliver(packet);
    EXPECT_EQ(entity->standingPartId, 500);
    EXPECT_EQ(entity->hitchingPos, ZEPH::Vector3(1.0f, 0.5f, 0.0f));
    expectNear(entity->getPosition(), shape->toWorldPosition(ZEPH::Vector3(1.0f, 0.5f, 0.0f), false));
    const ZEPH::Vector3 drawnBefore = entity->m_prevPosition;
    expectNear(entity->prevHitchingPos, shape->toLocalPosition(drawnBefore, false));
    const ZEPH::Vector3 unrotated = drawnBefore - shape->getPosition();
    // Guards against converting by subtraction alone. For example, the offset from the part at
    // (10, 64, 0) to (2, 64, 1) is (-8, 0, 1), and a quarter turn about y shifts such an offset by
    // about 11.4, well over the bound of 1.
    EXPECT_GT((entity->prevHitchingPos - unrotated).length(), 1.0f) << "the part's turn counts";

    // The same part again: the last relative position is the start.
    packet->posX = 2.0f;
    deliver(packet);
    EXPECT_EQ(entity->prevHitchingPos, ZEPH::Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(entity->hitchingPos, ZEPH::Vector3(2.0f, 0.5f, 0.0f));

    // A part that is no client shape leaves the start as it was.
    addFolder(501, root);
    // The folder has no client shape to convert with, but the new part id and relative position
    // are still taken. Had the last position become the start, as for the same part,
    // prevHitchingPos would be (2, 0.5, 0) instead of (1, 0.5, 0).
    packet->standOnPartId = 501;
    packet->posX = 3.0f;
    deliver(packet);
    EXPECT_EQ(entity->standingPartId, 501);
    EXPECT_EQ(entity->prevHitchingPos, ZEPH::Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(entity->hitchingPos, ZEPH::Vector3(3.0f, 0.5f, 0.0f));
}

// An event carries the difference from the old value and is raised only when the value changes.
// Not-a-number values and unknown entities change nothing and raise nothing.
TEST_F(WorldPacketHandlers, HitAndVitalityPoints)
{
    // The expected value is read from entity 7 even when the packet names another id, which shows
    // that a packet for 99 doesn't land on the wrong entity.
    struct Case
    {
        bool vitality;
        std::int32_t entityId;
        float value;
        float expected;
        Trace events;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows run in order on one entity and build on each other. HP starts at 100, so 100 is no
    // change, 80 gives -20, and the next two rows must leave 80. VP starts at 50, so 50 is no
    // change and 65.5 gives 15.5.
    const Case cases[] = {
        {false, 7, 100.0f, 100.0f, {}},
        {false, 7, 80.0f, 80.0f, {"entityPropNotifyEvent:ENTITY_HP_NOTIFY:-20"}},
        {false, 7, nan, 80.0f, {}},
        {false, 99, 10.0f, 80.0f, {}},
        {true, 7, 50.0f, 50.0f, {}},
        {true, 7, 65.5f, 65.5f, {"entityPropNotifyEvent:ENTITY_VP_NOTIFY:15.5"}},
    };
    // The %g format drops trailing zeros, so the changes arrive as -20 and 15.5, matching the text
    // in the table.
    runScript("function entity_event(e, name, notify, change) "
              "events[#events + 1] = name .. ':' .. notify .. ':' .. string.format('%g', change) end");
    QUADRON::EntityClient* entity = addEntity(7);
    entity->curHp = 100.0f;
    entity->curVp = 50.0f;
    const std::size_t lines = LogCapture::texts().size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.vitality ? "VP " : "HP ") << c.value << " for " << c.entityId);
        if (c.vitality)
        {
            auto packet = make<QUADRON::S2CPacketEntityVP>();
            packet->entityId = c.entityId;
            packet->vp = c.value;
            deliver(packet);
        }
        else
        {
            auto packet = make<QUADRON::S2CPacketEntityHP>();
            packet->entityId = c.entityId;
            packet->hp = c.value;
            deliver(packet);
        }
        EXPECT_FLOAT_EQ(c.vitality ? entity->curVp : entity->curHp, c.expected);
        EXPECT_EQ(playerEvents(), c.events);
    }
    // The total spans all rows, so the not-a-number value is dropped without a line as well.
    EXPECT_EQ(LogCapture::texts().size(), lines) << "an unknown entity is skipped silently";
}

// The end time is the world's tick plus the packet's ticks plus one: 500 + 10 + 1 = 511. The
// packet only schedules the move; the position doesn't change on delivery.
TEST_F(WorldPacketHandlers, ForcedMoveIsScheduledFromTheWorldsTickAndStaysInRange)
{
    QUADRON::EntityClient* entity = addEntity(7);
    entity->setPosition(ZEPH::Vector3(1.0f, 64.0f, 1.0f));
    for (int i = 0; i < 500; ++i)
        world->QUADRON::World::tick();
    ASSERT_EQ(world->getTickCount(), 500);

    auto packet = make<QUADRON::S2CPacketEntityForceMove>();
    packet->entityId = 7;
    packet->targetX = 5.0f;
    packet->targetY = 66.0f;
    packet->targetZ = -2.0f;
    packet->forceTicks = 10;
    packet->isSimpleMove = 2;
    deliver(packet);
    EXPECT_EQ(entity->forceTime, 511);
    EXPECT_EQ(entity->forceTargetPos, ZEPH::Vector3(5.0f, 66.0f, -2.0f));
    EXPECT_TRUE(entity->isSimpleMove);
    EXPECT_EQ(entity->getPosition(), ZEPH::Vector3(1.0f, 64.0f, 1.0f)) << "the entity's own tick moves it";

    // Adding 501 to the largest 32-bit value would overflow, so the end time must stop at that
    // maximum. A wrapped, negative time would count as already over.
    packet->forceTicks = std::numeric_limits<std::int32_t>::max();
    packet->isSimpleMove = 0;
    deliver(packet);
    EXPECT_EQ(entity->forceTime, std::numeric_limits<std::int32_t>::max()) << "no wrap into the past";
    EXPECT_FALSE(entity->isSimpleMove);
}

TEST_F(WorldPacketHandlers, EntityPacketsBeforeTheWorldAreDroppedWithOneLine)
{
    const std::int32_t id = player->getObjID();
    player->curHp = 10.0f;
    withoutWorld(true);
    const char* lines[] = {"S2CPacketEntityMovement before world create !!!", "S2CPacketEntityHP before world create !!!",
                           "S2CPacketEntityVP before world create !!!",
                           "S2CPacketEntityForceMove before world create !!!",
                           "update physical data before map create !!!"};
    std::size_t before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = LogCapture::countContaining(lines[i]);
    // In the common mode the movement would be ignored anyway, and the unchanged position would
    // say nothing about the missing world.
    player->setMode(QUADRON::Entity::ObserverMode);
    deliver(movement(id, ZEPH::Vector3(9.0f, 9.0f, 9.0f)));
    auto hp = make<QUADRON::S2CPacketEntityHP>();
    hp->entityId = id;
    hp->hp = 1.0f;
    deliver(hp);
    auto vp = make<QUADRON::S2CPacketEntityVP>();
    vp->entityId = id;
    deliver(vp);
    auto force = make<QUADRON::S2CPacketEntityForceMove>();
    force->entityId = id;
    deliver(force);
    deliver(make<QUADRON::S2CPacketUpdatePhysicalData>());
    withoutWorld(false);
    // Each handler must have logged its own line exactly once, so one handler's line can't stand
    // in for another's.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LogCapture::countContaining(lines[i]), before[i] + 1) << lines[i];
    EXPECT_FLOAT_EQ(player->curHp, 10.0f);
    EXPECT_NE(player->getPosition(), ZEPH::Vector3(9.0f, 9.0f, 9.0f));
}

TEST_F(WorldPacketHandlers, PacketsThatNeedAMapAreDroppedWithoutOne)
{
    // The map is put back at the end of the test. Use only EXPECT checks in between: a failed
    // ASSERT would return at once and leave the fixture without its map.
    QUADRON::MapInstanceClient* map = quadron->curMap;
    quadron->curMap = nullptr;
    const std::string early = "create instance packet fast than gameInfo packet!!!";
    const std::string noMap = "create instances before map create !!!";
    for (const bool withPlayer : {true, false})
    {
        SCOPED_TRACE(withPlayer ? "with a main player" : "without a main player");
        quadron->setMainPlayer(withPlayer ? player.get() : nullptr);
        const std::size_t earlyBefore = LogCapture::countContaining(early);
        const std::size_t noMapBefore = LogCapture::countContaining(noMap);
        create({record(40, 0, "Folder")});
        // The early-packet line depends on the missing main player and the other line on the
        // missing map, so the round without a player logs both. Neither round creates the
        // instance.
        EXPECT_EQ(LogCapture::countContaining(early), earlyBefore + (withPlayer ? 0u : 1u));
        EXPECT_EQ(LogCapture::countContaining(noMap), noMapBefore + 1);
        EXPECT_EQ(Instance::getByInstanceId(40), nullptr);
    }
    quadron->setMainPlayer(player.get());

    const std::size_t blocks = LogCapture::countContaining("update blocks before map create !!!");
    const std::size_t parts = LogCapture::countContaining("update physical data before map create !!!");
    deliver(make<QUADRON::S2CPacketUpdateBlocks>());
    deliver(make<QUADRON::S2CPacketUpdatePhysicalData>());
    EXPECT_EQ(LogCapture::countContaining("update blocks before map create !!!"), blocks + 1);
    EXPECT_EQ(LogCapture::countContaining("update physical data before map create !!!"), parts + 1);
    quadron->curMap = map;
}

// Walks through the ways a created instance gets its parent: by its own parentId, by a later
// record that lists it as a child, or by a later record that moves it. The steps share their
// instances, so ids 20, 21, 32, 33 and 34 carry state from one step to the next.
TEST_F(WorldPacketHandlers, CreatedInstancesFindTheirParentsInEitherOrder)
{
    const std::uint8_t name = nameIndex();
    // parentId 0: under the map's Workspace, with the record's properties.
    auto top = record(20, 0, "Model");
    addProperty(top, name, "car");
    auto wheel = record(21, 20, "Folder");
    // The child stands before its parent, and the parent's record doesn't list it. That is why 21
    // is still without a parent after this packet, until 34 adopts it below.
    create({wheel, top});
    Instance* model = Instance::getByInstanceId(20);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getParent(), root);
    EXPECT_EQ(model->getName(), "car");
    ASSERT_NE(Instance::getByInstanceId(21), nullptr);
    EXPECT_EQ(Instance::getByInstanceId(21)->getParent(), nullptr) << "its parent comes later";

    // The parent's record lists it: a child first, its parent second.
    auto late = record(30, 0, "Model");
    late.childIds.push_back(31);
    create({record(31, 30, "Folder"), late});
    EXPECT_EQ(Instance::getByInstanceId(31)->getParent(), Instance::getByInstanceId(30));
    // The parent first, the child second.
    create({record(32, 0, "Model"), record(33, 32, "Folder")});
    EXPECT_EQ(Instance::getByInstanceId(33)->getParent(), Instance::getByInstanceId(32));

    // A child that has a parent stays; one without joins.
    auto adopting = record(34, 0, "Folder");
    // The three ids cover the three outcomes: 33 already belongs to 32 and stays there, 21 has no
    // parent and joins 34, and 999 names nothing and is skipped.
    adopting.childIds.push_back(33);
    adopting.childIds.push_back(21);
    adopting.childIds.push_back(999);
    create({adopting});
    EXPECT_EQ(Instance::getByInstanceId(33)->getParent(), Instance::getByInstanceId(32));
    EXPECT_EQ(Instance::getByInstanceId(21)->getParent(), Instance::getByInstanceId(34));

    // An id that exists is only moved; its class and properties stay.
    auto existing = record(34, 20, "Part");
    addProperty(existing, name, "renamed");
    create({existing});
    Instance* moved = Instance::getByInstanceId(34);
    EXPECT_EQ(moved->getParent(), model);
    EXPECT_EQ(moved->getName(), "");
    EXPECT_EQ(moved->getTypeNameText(), "Folder");
    // ... and left where it is when parentId names nothing.
    create({record(34, 777, "Folder")});
    EXPECT_EQ(moved->getParent(), model);

    // A class that cannot be created skips its record only.
    create({record(35, 0, "NoSuchClass"), record(36, 0, "Folder")});
    EXPECT_EQ(Instance::getByInstanceId(35), nullptr);
    EXPECT_NE(Instance::getByInstanceId(36), nullptr);
    // A parentId that names nothing yet leaves the new instance without a parent.
    create({record(37, 888, "Folder")});
    EXPECT_EQ(Instance::getByInstanceId(37)->getParent(), nullptr);
    // Instance 37 hangs under no parent, so it isn't part of the map's tree and has to be listed
    // by hand.
    orphans.push_back(37);
}

TEST_F(WorldPacketHandlers, InstancesWaitingForAParentThatNeverComesAreBounded)
{
    // Twice the handlers' bound of waiting instances, whose parent never arrives.
    const std::int64_t count = 2 << 16;
    auto packet = make<S2CPacketCreateInstances>();
    for (std::int64_t id = 1000; id < 1000 + count; ++id)
        packet->instances.push_back(record(id, 999, "Folder"));
    deliver(packet);
    // Carries out the removals that were queued while the packet was handled, before the lookups
    // below.
    quadron->world->getSceneManager()->processRemoveList();
    EXPECT_EQ(Instance::getByInstanceId(1000), nullptr) << "the oldest waiting is dropped";
    EXPECT_NE(Instance::getByInstanceId(1000 + count - 1), nullptr);
    // The range also covers ids that were already dropped, such as 1000, so the list may hold ids
    // that name nothing.
    for (std::int64_t id = 1000; id < 1000 + count; ++id)
        orphans.push_back(id);
}

// First checks the ordering function on its own, then its effect through the handler. For a mesh
// part, values that name a mesh file are applied after all the others, whatever their place in the
// record.
TEST_F(WorldPacketHandlers, AMeshPartTakesItsMeshLast)
{
    QUADRON::PacketVector<S2CPacketCreateInstances::IndexedProperty> properties;
    const std::pair<std::uint8_t, const char*> given[] = {
        {5, "cube.mesh"}, {7, "1,1,1"}, {2, "Plastic"}, {1, "models/a.mesh"}};
    for (const auto& [index, value] : given)
    {
        S2CPacketCreateInstances::IndexedProperty property;
        property.index = index;
        property.value = value;
        properties.push_back(property);
    }
    std::vector<int> order;
    for (const auto* property : QUADRON::meshLastPropertyOrder(properties))
        order.push_back(property->index);
    // The record gives 5, 7, 2, 1. The plain values 2 and 7 come first, and the two mesh files, 5
    // and 1, follow them.
    EXPECT_EQ(order, (std::vector<int>{2, 7, 5, 1}));

    // Through the handler: of two values for one property the mesh file is set last on a mesh
    // part, while another class keeps the record's order.
    const std::uint8_t name = nameIndex();
    for (const char* className : {"MeshPart", "Folder"})
    {
        SCOPED_TRACE(className);
        const std::int64_t id = className[0] == 'M' ? 50 : 51;
        auto info = record(id, 0, className);
        // Both values go to one property, so the last one applied is the one that stays and
        // reveals the order. On the mesh part "door.mesh" is moved behind "door"; the folder
        // applies them as listed and ends with "door".
        addProperty(info, name, "door.mesh");
        addProperty(info, name, "door");
        create({info});
        Instance* created = Instance::getByInstanceId(id);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->getName(), className[0] == 'M' ? "door.mesh" : "door");
    }
}

// Every packet here mixes an unknown id 999 with known ones. In the property and delete packets it
// comes first, so the known id after it shows that the handler carries on.
TEST_F(WorldPacketHandlers, DeletePropertiesAndParentsSkipUnknownIds)
{
    Instance* a = addFolder(60, root);
    Instance* b = addFolder(61, root);
    Instance* c = addFolder(62, root);

    auto properties = make<QUADRON::S2CPacketChangePropertys>();
    QUADRON::S2CPacketChangePropertys::ChangePropertysInfo change;
    QUADRON::S2CPacketChangePropertys::Property property;
    property.name = "name";
    property.value = "renamed";
    change.properties.push_back(property);
    // The same change is used for both ids. push_back stores a copy, so setting the id to 60
    // afterwards doesn't alter the entry for 999.
    change.instanceId = 999;
    properties->changes.push_back(change);
    change.instanceId = 60;
    properties->changes.push_back(change);
    deliver(properties);
    EXPECT_EQ(a->getName(), "renamed");

    auto parents = make<QUADRON::S2CPacketChangeParent>();
    parents->changes.resize(3);
    parents->changes[0].instanceId = 61;
    parents->changes[0].parentId = 60;
    parents->changes[1].instanceId = 62;
    // Here a parentId of 0 takes the instance out of the tree. In a create record the same 0 means
    // under the map's Workspace.
    parents->changes[1].parentId = 0;
    parents->changes[2].instanceId = 999;
    parents->changes[2].parentId = 60;
    deliver(parents);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(c->getParent(), nullptr) << "out of the tree";
    orphans.push_back(62);

    auto removal = make<QUADRON::S2CPacketDeleteInstances>();
    removal->instanceIds.push_back(999);
    // By now 61 has been moved under 60, so deleting 60 must take it along although the packet
    // doesn't name it.
    removal->instanceIds.push_back(60);
    deliver(removal);
    quadron->world->getSceneManager()->processRemoveList();
    EXPECT_EQ(Instance::getByInstanceId(60), nullptr);
    EXPECT_EQ(Instance::getByInstanceId(61), nullptr) << "with its children";
}

// An id must lead to one instance only, so a property that would take over a held id is refused
// with a log line, while the other properties of the same record still apply. Ids in use and ids
// that are free again are both covered.
TEST_F(WorldPacketHandlers, AnIdAnotherInstanceHoldsIsRefusedAndTheRestOfTheRecordKept)
{
    const std::uint8_t name = nameIndex();
    const std::uint8_t id = ::ClassDB::getClassProperty("Folder", "id")->getIndex();
    Instance* held = addFolder(64, root);
    const std::string refused = "an id another instance holds";
    const std::size_t before = LogCapture::countContaining(refused);

    // A created instance whose "id" names the held one keeps its own id and its other properties.
    auto taking = record(65, 0, "Folder");
    // Placed before the name on purpose: the name is applied only if the handler goes on after
    // refusing the id.
    addProperty(taking, id, "64");
    addProperty(taking, name, "second");
    create({taking});
    Instance* created = Instance::getByInstanceId(65);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getName(), "second");
    EXPECT_EQ(Instance::getByInstanceId(64), held);

    // So does a property change, of the created instance or of the held one's neighbour.
    auto changes = make<QUADRON::S2CPacketChangePropertys>();
    QUADRON::S2CPacketChangePropertys::ChangePropertysInfo change;
    change.instanceId = 65;
    for (const auto& [property, value] : {std::pair{"id", "64"}, std::pair{"name", "third"}})
    {
        QUADRON::S2CPacketChangePropertys::Property entry;
        entry.name = property;
        entry.value = value;
        change.properties.push_back(entry);
    }
    changes->changes.push_back(change);
    deliver(changes);
    EXPECT_EQ(Instance::getByInstanceId(64), held);
    EXPECT_EQ(Instance::getByInstanceId(65), created);
    EXPECT_EQ(created->getName(), "third");
    // One refusal came from the create record and one from the property change. The lawful changes
    // that follow must not raise this count.
    EXPECT_EQ(LogCapture::countContaining(refused), before + 2);

    // What a server does lawfully: its own id again, and an id freed by a delete.
    changes->changes[0].properties[0].value = "65";
    deliver(changes);
    EXPECT_EQ(Instance::getByInstanceId(65), created);
    auto removal = make<QUADRON::S2CPacketDeleteInstances>();
    removal->instanceIds.push_back(64);
    deliver(removal);
    // The remove list hasn't been processed yet, so this shows that a deleted instance gives up
    // its id on delivery and not when the list is worked off. From here on, 64 leads to the
    // created folder and 65 to nothing.
    changes->changes[0].properties[0].value = "64";
    deliver(changes);
    EXPECT_EQ(Instance::getByInstanceId(64), created);
    EXPECT_EQ(Instance::getByInstanceId(65), nullptr);
    EXPECT_EQ(LogCapture::countContaining(refused), before + 2);
    quadron->world->getSceneManager()->processRemoveList();
}

TEST_F(WorldPacketHandlers, TheMainPlayerIsNotDeletedByTheServer)
{
    addFolder(63, root);
    const std::string refused = "S2CPacketDeleteInstances names the main player";
    const std::size_t before = LogCapture::countContaining(refused);
    auto removal = make<QUADRON::S2CPacketDeleteInstances>();
    // The player's id stands first, so the deletion of 63 shows that the refusal skips one entry
    // and not the whole packet.
    removal->instanceIds.push_back(player->getInstanceID());
    removal->instanceIds.push_back(63);
    deliver(removal);
    // The world would delete a queued object here, leaving the client world's player dangling.
    world->QUADRON::World::tick();
    quadron->world->getSceneManager()->processRemoveList();
    EXPECT_FALSE(player->getRemoved());
    EXPECT_EQ(Instance::getByInstanceId(player->getInstanceID()), player.get());
    EXPECT_EQ(Instance::getByInstanceId(63), nullptr) << "the rest of the packet is applied";
    EXPECT_EQ(LogCapture::countContaining(refused), before + 1);
}

// A part owned by this client keeps the transform of its own simulation and takes only the
// velocities. A part owned by someone else takes the transform as well. The folder 72 and the
// unknown id 999 are passed over.
TEST_F(WorldPacketHandlers, PhysicalDataMovesOnlyPartsSimulatedElsewhere)
{
    // The local owner is 5, so the part owned by 5 is simulated here and the one owned by 9
    // elsewhere.
    QUADRON::BasePart::setLocalOwnerId(5);
    auto* here = addShape<RecordingShape>(70);
    here->setNetworkOwner(5);
    here->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    auto* elsewhere = addShape<RecordingShape>(71);
    elsewhere->setNetworkOwner(9);
    elsewhere->setScale(ZEPH::Vector3(2.0f, 1.0f, 3.0f));
    addFolder(72, root);
    quadron->partialTick = 0.5f;

    auto packet = make<QUADRON::S2CPacketUpdatePhysicalData>();
    // The square root of one half is both the cosine and the sine of 45 degrees. With w first, the
    // quaternion (half, 0, half, 0) is therefore a turn of 90 degrees about y.
    const float half = std::sqrt(0.5f);
    for (const std::int64_t id : {70, 71, 72, 999})
    {
        QUADRON::S2CPacketUpdatePhysicalData::PhysicalDataInfo info;
        info.partId = id;
        // A negative tick count is unusual enough to show that the handler passes the packet's
        // value on unchanged.
        info.interpolationTicks = -3;
        info.position = ZEPH::Vector3(7.0f, 8.0f, 9.0f);
        info.rotation = ZEPH::Quaternion(half, 0.0f, half, 0.0f);
        info.linearVelocity = ZEPH::Vector3(1.0f, 0.0f, 0.0f);
        info.angularVelocity = ZEPH::Vector3(0.0f, 2.0f, 0.0f);
        packet->parts.push_back(info);
    }
    deliver(packet);

    EXPECT_EQ(here->networkTransforms, 0);
    EXPECT_EQ(here->getPosition(), ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(here->getSavedLinearVelocity(), ZEPH::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(here->getSavedAngularVelocity(), ZEPH::Vector3(0.0f, 2.0f, 0.0f));

    EXPECT_EQ(elsewhere->networkTransforms, 1);
    EXPECT_EQ(elsewhere->lastTicks, -3);
    EXPECT_FLOAT_EQ(elsewhere->lastPartialTick, 0.5f);
    EXPECT_EQ(elsewhere->getPosition(), ZEPH::Vector3(7.0f, 8.0f, 9.0f));
    // The turn carries the local x axis to negative z, so (1, 0, 0) ends at (7, 8, 9 - 1) = (7, 8,
    // 8). The part's x scale of 2 doesn't stretch the offset; otherwise z would be 7.
    expectNear(elsewhere->toWorldPosition(ZEPH::Vector3(1.0f, 0.0f, 0.0f), false), ZEPH::Vector3(7.0f, 8.0f, 8.0f));
    // The server sends no scale: the part keeps its own.
    expectNear(elsewhere->getScale(), ZEPH::Vector3(2.0f, 1.0f, 3.0f));
    EXPECT_EQ(elsewhere->getSavedLinearVelocity(), ZEPH::Vector3(1.0f, 0.0f, 0.0f));
}

// One infinite or not-a-number component discards the whole record, including its valid fields.
// Twelve rounds put each of three bad values into each of four fields, and movements and forced
// moves are tried alongside.
TEST_F(WorldPacketHandlers, NonFiniteMovesAndTransformsAreDropped)
{
    QUADRON::BasePart::setLocalOwnerId(5);
    auto* part = addShape<RecordingShape>(73);
    // The owner differs from the local id 5, so a valid record would move this part. That leaves
    // the bad value as the reason why nothing changes.
    part->setNetworkOwner(9);
    part->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    QUADRON::EntityClient* entity = addEntity(7);
    entity->setPosition(ZEPH::Vector3(1.0f, 64.0f, 1.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Which field of the part's record is spoilt: 0 position, 1 rotation, 2 and 3 the velocities.
    for (const float bad : {nan, inf, -inf})
        for (int field = 0; field < 4; ++field)
        {
            SCOPED_TRACE(::testing::Message() << bad << " in field " << field);
            auto physical = make<QUADRON::S2CPacketUpdatePhysicalData>();
            QUADRON::S2CPacketUpdatePhysicalData::PhysicalDataInfo info;
            info.partId = 73;
            info.position = ZEPH::Vector3(field == 0 ? bad : 7.0f, 8.0f, 9.0f);
            info.rotation = ZEPH::Quaternion(1.0f, field == 1 ? bad : 0.0f, 0.0f, 0.0f);
            info.linearVelocity = ZEPH::Vector3(0.0f, field == 2 ? bad : 0.0f, 0.0f);
            info.angularVelocity = ZEPH::Vector3(0.0f, 0.0f, field == 3 ? bad : 0.0f);
            physical->parts.push_back(info);
            // Taken afresh each round and compared before the movement and forced move are sent,
            // so the one expected line belongs to the part's record.
            const std::size_t logged = LogCapture::countContaining("non-finite value dropped");
            deliver(physical);
            EXPECT_EQ(part->networkTransforms, 0);
            EXPECT_EQ(part->getPosition(), ZEPH::Vector3(1.0f, 2.0f, 3.0f));
            EXPECT_EQ(part->getSavedLinearVelocity(), ZEPH::Vector3::ZERO);
            EXPECT_EQ(part->getSavedAngularVelocity(), ZEPH::Vector3::ZERO);
            EXPECT_EQ(LogCapture::countContaining("non-finite value dropped"), logged + 1);

            ZEPH::Vector3 spoilt(3.0f, 64.0f, 3.0f);
            // Fields 0 to 2 spoil x, y and z in turn, and field 3 spoils x again.
            spoilt[field % 3] = bad;
            deliver(movement(7, spoilt));
            auto force = make<QUADRON::S2CPacketEntityForceMove>();
            force->entityId = 7;
            force->targetX = bad;
            force->forceTicks = 10;
            deliver(force);
            EXPECT_EQ(entity->getPosition(), ZEPH::Vector3(1.0f, 64.0f, 1.0f));
            // A scheduled move would leave the world's tick plus 11 here, that is the 10 ticks of
            // the packet plus one.
            EXPECT_EQ(entity->forceTime, 0) << "the forced move is not scheduled";
        }
    // The target is checked as well as the time, since a bad coordinate stored without being
    // scheduled would still remain in the entity.
    EXPECT_TRUE(QUADRON::isFinitePosition(entity->forceTargetPos));
}

// The handler uses a manager that is already there and doesn't create one. The same packet is
// delivered twice: first with no manager, then with one, which must keep the transform under the
// item's id.
TEST_F(WorldPacketHandlers, ConstraintDataIsIgnoredWithoutAManager)
{
    auto packet = make<QUADRON::S2CPacketUpdateConstraintData>();
    packet->items.resize(1);
    packet->items[0].id = 80;
    packet->items[0].position = ZEPH::Vector3(1.0f, 2.0f, 3.0f);
    packet->items[0].rotation = ZEPH::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    // A manager left over from elsewhere would make the first half meaningless, so the test stops
    // here if one exists.
    ASSERT_EQ(QUADRON::ConstraintDataManager::Instance(), nullptr);
    deliver(packet);
    EXPECT_EQ(QUADRON::ConstraintDataManager::Instance(), nullptr) << "the client makes none";

    ZEPH::Singleton<QUADRON::ConstraintDataManager>::create();
    deliver(packet);
    const ZEPH::Transform* kept = QUADRON::ConstraintDataManager::Instance()->getTransform(80);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->origin, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    // The singleton would otherwise live on after this test, and a repeated run would fail at the
    // check that no manager exists.
    ZEPH::Singleton<QUADRON::ConstraintDataManager>::destroy();
}
}
}

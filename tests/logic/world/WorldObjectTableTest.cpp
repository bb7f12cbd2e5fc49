/*
 * Spawns, replaces and removes objects in one world and checks that the slot vector, the lookup by
 * id and the tick set agree afterwards. Slot 0 is null in the expected tables, so a world with one
 * object has two slots. Objects register themselves through their constructor and leave through
 * removeObject(), which takes them out of the table at once, while a later tick deletes them. The
 * remaining tests cover the typed lookups, the local id counter and the editor mask.
 */
#include "tests/logic/world/WorldTestSupport.h"

namespace WorldTest
{
namespace
{
using WorldObjectTable = WorldFixture;

TEST_F(WorldObjectTable, DoubleSpawnIsReportedAndKeepsOneEntry)
{
    RecordingObject* object = spawn(5);
    // The constructor has already spawned the object, so this is the second spawn of the same
    // pointer. It must be logged once and leave the table as it was.
    world->spawnObject(object);
    EXPECT_EQ(LogCapture::countContaining("doubleSpawnObject()\n\tobject double spawn, game:g1 obj:5"), 1u);
    EXPECT_EQ(world->getObjectSlots().size(), 2u);
    EXPECT_EQ(world->getTickObjects().count(object), 1u);
    EXPECT_EQ(world->getObject(5), object);
}

TEST_F(WorldObjectTable, SpawnOverALiveObjectReplacesItsSlot)
{
    RecordingObject* old = spawn(5);
    // Constructing an object with a live id is itself the spawn. Slot and id entry of 5 now lead
    // to the newer object, so the table stays at two slots.
    auto* newer = new RecordingObject(world.get(), 5, &trace);
    EXPECT_EQ(LogCapture::countContaining("spawnObject()\n\told object not removed, game:g1 obj:5"), 1u);
    EXPECT_EQ(world->getObject(5), newer);
    EXPECT_EQ(world->getObjectSlots().size(), 2u);
    // The old object is still ticked: its owner has to remove it.
    EXPECT_EQ(world->getTickObjects().count(old), 1u);
    // The old object leaves the tick set before it is deleted, so that the set holds no pointer to
    // freed memory.
    world->eraseFromFirstObjectSet(old);
    delete old;
}

TEST_F(WorldObjectTable, RemovingTheLastAndAMiddleSlotKeepsTheTableDense)
{
    // Counted up front, so the comparison at the end sees just the reports that these removals
    // add.
    const std::size_t reportsBefore = LogCapture::countContaining("ENGINE_EXCEPTION");
    RecordingObject* a = spawn(1);
    RecordingObject* b = spawn(2);
    RecordingObject* c = spawn(3);
    RecordingObject* d = spawn(4);

    EXPECT_TRUE(world->removeObject(d)); // the last slot: no swap
    EXPECT_EQ(world->getObjectSlots(), (std::vector<QUADRON::Object*>{nullptr, a, b, c}));

    EXPECT_TRUE(world->removeObject(a)); // the middle: the last moves into the hole
    // c was last at index 3 and fills index 1, which a held. Removal therefore does not keep the
    // order of the slots.
    EXPECT_EQ(world->getObjectSlots(), (std::vector<QUADRON::Object*>{nullptr, c, b}));
    EXPECT_EQ(world->getObject(3), c);
    EXPECT_EQ(world->getObject(1), nullptr);
    EXPECT_FALSE(world->removeObject(a)); // already removed
    EXPECT_EQ(world->getAllObject(), (std::vector<QUADRON::Object*>{c, b}));
    EXPECT_EQ(world->getTickObjects().size(), 2u);

    // The swapped object's id entry points at its new slot, so it can still be removed.
    EXPECT_TRUE(world->removeObject(c));
    EXPECT_EQ(world->getObjectSlots(), (std::vector<QUADRON::Object*>{nullptr, b}));
    EXPECT_EQ(LogCapture::countContaining("ENGINE_EXCEPTION"), reportsBefore);
    world->tick(); // deletes the removed objects
}

TEST_F(WorldObjectTable, RemovingAnObjectStillInAMapReportsAndTakesItOut)
{
    QUADRON::MapInstance* map = world->createMap(7, "#MEMORY#seven", true);
    ASSERT_NE(map, nullptr);
    RecordingObject* object = spawn(9, map);
    EXPECT_TRUE(world->removeObject(object));
    EXPECT_EQ(LogCapture::countContaining("removeObj()\n\tremoving object's map is not null, game:g1 obj:9"), 1u);
    EXPECT_EQ(object->getMap(), nullptr);
    EXPECT_TRUE(object->isRemoved());
    EXPECT_EQ(world->getObject(9), nullptr);
}

TEST_F(WorldObjectTable, ObjectsOfAnotherWorldAreRefused)
{
    // Lives on the stack and belongs to no world. The refusal matters because a world that
    // accepted it would later delete it.
    RecordingObject stranger(nullptr, 3, nullptr);
    EXPECT_FALSE(world->removeObject(&stranger));
}

TEST_F(WorldObjectTable, LookupsAskTheObjectForItsView)
{
    RecordingObject* entity = spawn(2);
    EXPECT_EQ(world->getEntity(2), entity);
    EXPECT_EQ(world->getDropItem(2), nullptr);
    EXPECT_EQ(world->getAllEntity(), (std::vector<QUADRON::Entity*>{entity}));
    EXPECT_TRUE(world->getAllDropItem().empty());
}

TEST_F(WorldObjectTable, NextLocalIdSkipsLiveIdsAndWraps)
{
    const std::int32_t base = world->getLocalIdBase();
    // Occupies base + 2, so the counter has to step from base + 1 to base + 3.
    spawn(base + 2);
    EXPECT_EQ(world->nextLocalID(), base + 1);
    EXPECT_EQ(world->nextLocalID(), base + 3);

    // One below the largest 32-bit value: the next id is the maximum itself, then counting
    // restarts at base + 1 and again skips the live base + 2.
    world->setLocalIdCounter(2147483646);
    EXPECT_EQ(world->nextLocalID(), 2147483647);
    EXPECT_EQ(world->nextLocalID(), base + 1);
    EXPECT_EQ(world->nextLocalID(), base + 3);
}

TEST_F(WorldObjectTable, CheckEditor)
{
    struct Case
    {
        bool editor;
        std::int32_t type;
        std::int32_t mask;
        bool expected;
    };
    // With mask -1 either the editor flag or a nonzero type is enough. Other masks are compared
    // with the bits of the type: 6 & 4 is 4 and passes, 6 & 1 is 0 and fails. Mask 0 fails even
    // with the flag set.
    const Case cases[] = {
        {false, 0, -1, false}, {true, 0, -1, true}, {false, 2, -1, true}, {true, 6, 0, false},
        {false, 6, 4, true},   {false, 6, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.editor << " " << c.type << " " << c.mask);
        world->setEditor(c.editor);
        world->setEditorType(c.type);
        EXPECT_EQ(world->checkEditor(c.mask), c.expected);
    }
}
}
}

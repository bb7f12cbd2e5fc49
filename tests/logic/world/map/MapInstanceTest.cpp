#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include "logic/instance/Instance.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/MoveBase.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace MapTest
{
namespace
{
using QUADRON::ChunkPos;

class CountingObject : public QUADRON::Object
{
public:
    CountingObject(QUADRON::World* world, std::int32_t id) : Object(nullptr, world, id) {}
    void checkInsideObjectSphere(QUADRON::Object*) override { ++checks; }
    int checks = 0;
};

using MapInstanceTest = MapFixture;

TEST_F(MapInstanceTest, GetChunkHitRefreshesTheStampAndMissCreatesOnce)
{
    TestMap map(1, world.get());
    QUADRON::Chunk* first = map.getChunk({2, 3});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(map.created, 1);
    EXPECT_EQ(first->getMap(), &map);
    EXPECT_EQ(first->getWorld(), world.get());
    advanceTo(7);
    EXPECT_EQ(map.getChunk({2, 3}), first);
    EXPECT_EQ(first->getLastUseStamp(), 7);
    EXPECT_EQ(map.created, 1);
}

// A chunk the storage lacks stays missing, and each later ask tries the storage once more (it
// may have arrived since), by either way in and from any thread.
TEST_F(MapInstanceTest, AChunkTheStorageLacksIsAskedForOnceEachTime)
{
    TestMap map(1, world.get());
    map.unstored.insert(4);
    EXPECT_EQ(map.getChunk({4, 1}), nullptr);
    EXPECT_EQ(map.created, 1);
    EXPECT_TRUE(map.getChunkHolder({4, 1}).empty());
    EXPECT_EQ(map.created, 2);
    std::thread other([&] { EXPECT_EQ(map.getChunk({4, 1}), nullptr); });
    other.join();
    EXPECT_EQ(map.created, 3);

    map.unstored.clear();
    QUADRON::Chunk* arrived = map.getChunk({4, 1});
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(map.getChunkHolder({4, 1}).get(), arrived);
    EXPECT_EQ(map.created, 4);
}

TEST_F(MapInstanceTest, CorruptStoredChunkReadsAsEmpty)
{
    TestMap map(1, world.get());
    map.corrupt.insert(5);
    QUADRON::Chunk* chunk = map.getChunk({5, 0});
    ASSERT_NE(chunk, nullptr);
    EXPECT_FALSE(chunk->hasAnyData());
    EXPECT_EQ(LogCapture::countContaining("Chunk at 5,0 could not be read"), 1u);
    // The lock was let go: another thread can take it.
    std::thread other([&] { EXPECT_NE(map.getChunk({6, 0}), nullptr); });
    other.join();
}

TEST_F(MapInstanceTest, ChangedBlockSurvivesUnloadThroughTheRegistry)
{
    TestMap map(1, world.get(), nullptr, false, 1); // no window: expiry unloads
    const QUADRON::PackedBlockPos pos = QUADRON::packBlockPos(3, 70, 4);
    {
        QUADRON::ChunkHolder held = map.getChunkHolder({0, 0});
        EXPECT_TRUE(held->setBlockId(pos, 12));
        EXPECT_FALSE(held->setBlockId(pos, 12));
    }
    map.getChunkCache().expire(world->getTickCount());
    EXPECT_EQ(map.getChunkCache().get({0, 0}), nullptr);
    EXPECT_EQ(map.getChunk({0, 0})->getBlockId(pos), 12u);
    EXPECT_EQ(map.created, 2);

    // Committed but not released: a later edit reuses the kept overlay, so both survive.
    map.getChunk({0, 0})->applySections();
    map.getChunk({0, 0})->setBlockId(QUADRON::packBlockPos(5, 70, 4), 13);
    map.getChunkCache().expire(world->getTickCount());
    EXPECT_EQ(map.getChunk({0, 0})->getBlockId(pos), 12u);
    EXPECT_EQ(map.getChunk({0, 0})->getBlockId(QUADRON::packBlockPos(5, 70, 4)), 13u);

    map.getBlockIdChanges().clear();
    map.getChunkCache().expire(world->getTickCount());
    EXPECT_EQ(map.getChunk({0, 0})->getBlockId(pos), 0u); // as stored: empty
}

// A block read where no chunk is loaded answers from what the storage and the kept edits give,
// and keeps a chunk only where they give something: a script reading across a large area grows
// the map by nothing. Writes still make their chunk.
TEST_F(MapInstanceTest, ABlockReadMakesNoChunkWhereThereIsNothing)
{
    for (const std::int32_t windowSide : {1, 4})
    {
        SCOPED_TRACE(windowSide);
        TestMap map(1, world.get(), nullptr, false, windowSide);
        for (std::int32_t x = -50; x < 50; ++x)
        {
            EXPECT_EQ(map.getBlockId({x * 16, 70, 3}), 0u);
            EXPECT_EQ(map.getBlockMask({x * 16, 70, 3}), 0);
        }
        EXPECT_EQ(map.getChunkCache().orderedCount(), 0u);
        EXPECT_EQ(map.getChunkCache().indexedCount(), 0u);
        EXPECT_EQ(map.getChunkCache().occupiedSlotCount(), 0u);

        // A flood reading one empty chunk over and over in a tick asks the storage once; a write
        // there makes the chunk, and the reads see it.
        const QUADRON::BlockPos far{900, 70, 3};
        const int asked = map.created;
        for (int read = 0; read < 10; ++read)
            EXPECT_EQ(map.getBlockId(far), 0u);
        EXPECT_EQ(map.created, asked + 1);
        ASSERT_TRUE(map.setBlockId(far, 5));
        EXPECT_EQ(map.getBlockId(far), 5u);

        // An edit outlives its chunk in the registry: the read finds it, and keeps that chunk.
        const QUADRON::BlockPos edited{5, 70, 6};
        ASSERT_TRUE(map.setBlockId(edited, 12));
        map.getChunkCache().clear();
        ASSERT_EQ(map.getChunkCache().indexedCount(), 0u);
        const int createdBefore = map.created;
        EXPECT_EQ(map.getBlockId(edited), 12u);
        EXPECT_EQ(map.getChunkCache().indexedCount(), 1u);
        EXPECT_EQ(map.getBlockId(edited), 12u);
        EXPECT_EQ(map.created, createdBefore + 1) << "the kept chunk answers the next read";
    }
}

TEST_F(MapInstanceTest, ChunkBoundsAndNotifications)
{
    TestMap map(1, world.get());
    auto* chunk = static_cast<TestChunk*>(map.getChunk({0, 0}));
    struct Case
    {
        std::int32_t y;
        bool writable;
    };
    for (const Case& c : {Case{-1, false}, Case{256, false}, Case{0, true}, Case{255, true}})
    {
        const QUADRON::PackedBlockPos pos = QUADRON::packBlockPos(1, c.y, 2);
        EXPECT_EQ(chunk->setBlockId(pos, 4), c.writable) << c.y;
        EXPECT_EQ(chunk->getBlockId(pos), c.writable ? 4u : 0u) << c.y;
    }
    EXPECT_EQ(chunk->changes.size(), 2u);
    EXPECT_TRUE(chunk->setBlockIdSimple(QUADRON::packBlockPos(1, 9, 1), 3));
    EXPECT_EQ(chunk->quiet.size(), 1u);
    // Masks need committed ids: before the commit a mask is refused, stores nothing and reports
    // no change; 0 where none is stored changes nothing.
    const QUADRON::PackedBlockPos masked = QUADRON::packBlockPos(1, 0, 2);
    chunk->changes.clear();
    EXPECT_FALSE(chunk->setBlockMask(masked, 9));
    EXPECT_EQ(chunk->getBlockMask(masked), 0);
    EXPECT_TRUE(chunk->changes.empty());
    chunk->applySections();
    EXPECT_FALSE(chunk->setBlockMask(masked, 0));
    EXPECT_TRUE(chunk->setBlockMask(masked, 9));
    EXPECT_EQ(chunk->getBlockMask(masked), 9);
    chunk->changes.clear();
    EXPECT_TRUE(chunk->setBlockMask(masked, 0));
    ASSERT_EQ(chunk->changes.size(), 1u);
    EXPECT_EQ(chunk->changes[0].oldValue, 9);
    EXPECT_EQ(chunk->changes[0].newValue, 4); // the block's id
}

TEST_F(MapInstanceTest, ExpiryIsStaggeredByMapId)
{
    for (std::int32_t mapId : {0, 1})
    {
        TestMap map(mapId, world.get(), nullptr, false, 1);
        map.setCacheTimeout(0);
        std::vector<std::int32_t> expiredOn;
        for (std::int32_t t = world->getTickCount() + 1; expiredOn.size() < 2; ++t)
        {
            advanceTo(t);
            map.getChunk({0, 0});
            map.tick();
            if (map.getChunkCache().orderedCount() == 0)
                expiredOn.push_back(t);
        }
        for (std::int32_t t : expiredOn)
            EXPECT_EQ((t + mapId) % 20, 0) << mapId << " " << t;
    }
}

TEST_F(MapInstanceTest, SphereCheckBudgetDependsOnObjectCount)
{
    struct Case
    {
        int objects;
        std::size_t takenPerTick;
    };
    for (const Case& c : {Case{10000, 1}, Case{2000, 2}, Case{100, 50}})
    {
        TestMap map(1, world.get());
        std::vector<std::unique_ptr<CountingObject>> objects;
        for (int i = 0; i < c.objects; ++i)
        {
            objects.push_back(std::make_unique<CountingObject>(world.get(), i + 1));
            map.joinObject(objects.back().get());
        }
        const std::size_t before = map.getPendingObjectCount();
        map.tick();
        EXPECT_EQ(before - map.getPendingObjectCount(), c.takenPerTick) << c.objects;
        // Leaving takes each object still queued out of the queue, wherever it stands in it.
        for (auto& object : objects)
            map.leaveObject(object.get());
        EXPECT_EQ(map.getObjectCount(), 0u);
        EXPECT_EQ(map.getPendingObjectCount(), 0u);
    }
}

TEST_F(MapInstanceTest, JoinTwiceKeepsOneEntryAndDuplicateIdEvictsTheOlder)
{
    TestMap map(1, world.get());
    CountingObject a(world.get(), 5);
    map.joinObject(&a);
    map.joinObject(&a);
    EXPECT_EQ(map.getObjectCount(), 1u);
    EXPECT_EQ(map.getPendingObjectCount(), 1u);

    CountingObject b(world.get(), 5);
    map.joinObject(&b);
    EXPECT_EQ(map.getObjectCount(), 1u);
    EXPECT_EQ(map.findObject(5), &b);
    EXPECT_EQ(a.getMap(), nullptr);
    EXPECT_EQ(b.getMap(), &map);
    EXPECT_GE(LogCapture::countContaining("duplicated objID: 5"), 1u);
    map.leaveObject(&b);
    map.leaveObject(&b); // not in the map: nothing changes
    EXPECT_EQ(map.getObjectCount(), 0u);
    EXPECT_EQ(map.getPendingObjectCount(), 0u);
}

// However the map lets an object go, its collider leaves the map's physics world: the object
// can no longer take it out, and deleting the object would leave the world a dangling collider.
TEST_F(MapInstanceTest, AnObjectLetGoTakesItsColliderOutOfThePhysicsWorld)
{
    struct Case
    {
        const char* name;
        void (*letGo)(TestMap& map, QUADRON::Object& object);
    };
    const Case cases[] = {
        {"left", [](TestMap& map, QUADRON::Object& object) { map.leaveObject(&object); }},
        {"evicted by its id", [](TestMap& map, QUADRON::Object& object) {
             CountingObject other(map.getWorld(), object.getObjID());
             map.joinObject(&other);
             map.leaveObject(&other);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestMap map(1, world.get());
        CountingObject object(world.get(), 5);
        map.joinObject(&object);
        object.setScene(map.obtainScene());
        btCollisionObject* collider = object.getCollisionObject();
        ASSERT_NE(collider, nullptr);
        const btCollisionObjectArray& inWorld = map.getPhysicsWorld().getDynamicsWorld()->getCollisionObjectArray();
        ASSERT_LT(inWorld.findLinearSearch(collider), inWorld.size());
        c.letGo(map, object);
        EXPECT_EQ(inWorld.findLinearSearch(collider), inWorld.size());
        EXPECT_FALSE(object.isInPhysicsWorld());
        object.setScene(nullptr);
    }
}

TEST_F(MapInstanceTest, LeavingFromTheMiddleMovesTheLastObject)
{
    CountingObject a(world.get(), 1), b(world.get(), 2), c(world.get(), 3); // outlive the map
    TestMap map(1, world.get());
    for (CountingObject* o : {&a, &b, &c})
        map.joinObject(o);
    map.leaveObject(&a);
    EXPECT_EQ(map.findObject(3), &c);
    EXPECT_EQ(map.findObject(2), &b);
    EXPECT_EQ(map.findObject(1), nullptr);
}

TEST_F(MapInstanceTest, DestroyedMapMakesRemainingObjectsLeave)
{
    CountingObject a(world.get(), 1);
    {
        TestMap map(4, world.get());
        map.joinObject(&a);
    }
    EXPECT_EQ(a.getMap(), nullptr);
    EXPECT_EQ(LogCapture::countContaining("~MapInstance() map[4] has 1 objects left!"), 1u);
}
}
}

namespace MapTest
{
namespace
{
TEST_F(MapInstanceTest, SceneIsMadeOnceAndReleasedWithTheMap)
{
    QUADRON::SceneManager* scenes = world->getSceneManager();
    std::int64_t id = 0;
    {
        TestMap map(6, world.get());
        QUADRON::Scene* scene = map.obtainScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(map.getScene(), scene);
        EXPECT_EQ(map.obtainScene(), scene);
        EXPECT_EQ(scene->getMap(), &map);
        EXPECT_EQ(scenes->findSceneOfMap(&map), scene);
        id = scene->getId();
    }
    EXPECT_EQ(scenes->getScene(id), nullptr);
}
// Joining a map puts an object into the map's scene, which gives an entity the move controller its
// walk goes through; leaving takes it out again, and joining another map moves it to that one's.
TEST_F(MapInstanceTest, JoiningAMapEntersItsSceneAndLeavingExitsIt)
{
    TestMap first(11, world.get());
    TestMap second(12, world.get());
    ObjectTestKinds::TestEntity walker(world.get(), 21);
    ASSERT_EQ(walker.getMoveNode(), nullptr);

    first.joinObject(&walker);
    ASSERT_NE(first.getScene(), nullptr);
    EXPECT_EQ(walker.getScene(), first.getScene());
    EXPECT_TRUE(walker.isInScene());
    QUADRON::MoveBase* controller = walker.getMoveNode();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getTypeNameText(), "PlayerMove");
    EXPECT_EQ(controller->getEntity(), &walker);

    first.leaveObject(&walker);
    EXPECT_EQ(walker.getScene(), nullptr);
    EXPECT_FALSE(walker.isInScene());
    EXPECT_EQ(walker.getMoveNode(), nullptr) << "the controller goes with the scene";

    second.joinObject(&walker);
    ASSERT_NE(second.getScene(), first.getScene());
    EXPECT_EQ(walker.getScene(), second.getScene());
    EXPECT_NE(walker.getMoveNode(), nullptr);
    second.leaveObject(&walker);
    EXPECT_EQ(walker.getScene(), nullptr);
}
TEST_F(MapInstanceTest, SceneReachesThePhysicsGravityAndTerrainOfItsMap)
{
    TestMap map(8, world.get());
    QUADRON::Scene* scene = map.obtainScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPhysicsWorld(), &map.getPhysicsWorld());
    scene->setGravity({0.5f, -3.5f, 1.0f});
    const btVector3 gravity = map.getPhysicsWorld().getDynamicsWorld()->getGravity();
    EXPECT_EQ(gravity, btVector3(0.5f, -3.5f, 1.0f));

    std::string askedName = "unset";
    QUADRON::Scene::setTerrainCreator([&](const ZEPH::String& mapName) -> QUADRON::Instance* {
        askedName = mapName.c_str();
        return new QUADRON::Instance();
    });
    QUADRON::Instance* terrain = scene->getTerrain(true);
    QUADRON::Scene::setTerrainCreator(nullptr);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(askedName, ""); // a map without storage has no folder name
    EXPECT_EQ(map.getSceneTerrain(), terrain);
    EXPECT_EQ(terrain->getParent(), scene->getRoot());

    const std::string root = std::to_string(scene->getRoot()->getRuntimeID());
    lua_State* L = world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, ("local s = Instance.getByRuntimeId(" + root +
                                "):getScene() return s:getMap():getBlockConfigId({x = 1, y = 2, z = 3})")
                                   .c_str()),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), 0);
    lua_pop(L, 1);
}
// Each collider group leaves and re-enters the map's physics world whole; the map owns them.
TEST_F(MapInstanceTest, ColliderGroupsLeaveAndReenterThePhysicsWorld)
{
    lua_State* L = world->getLuaState();
    std::vector<std::unique_ptr<btSphereShape>> shapes; // outlive the map's objects
    TestMap map(9, world.get());
    btCollisionWorld* physics = map.getPhysicsWorld().getDynamicsWorld();
    const int before = physics->getNumCollisionObjects();

    ASSERT_EQ(luaL_dostring(L, "return {type = 'Box', extent = {x = 1, y = 1, z = 1}}"), LUA_OK);
    EXPECT_TRUE(map.addStaticCollisionBox({10.0f, 20.0f, 30.0f}, L, -1, true));
    ASSERT_EQ(luaL_dostring(L, "return {{type = 'Box'}, {type = 'Box', extent = {x = 2, y = 2, z = 2}}}"), LUA_OK);
    EXPECT_TRUE(map.addStaticCollisionBox({0.0f, 0.0f, 0.0f}, L, -1, false));
    ASSERT_EQ(luaL_dostring(L, "return {type = 'Nothing'}"), LUA_OK);
    EXPECT_FALSE(map.addStaticCollisionBox({0.0f, 0.0f, 0.0f}, L, -1, true));
    lua_settop(L, 0);
    EXPECT_EQ(map.getStaticColliderCount(), 2u);

    for (std::uint32_t expected = 0; expected < 3; ++expected)
    {
        auto object = std::make_shared<btCollisionObject>();
        shapes.push_back(std::make_unique<btSphereShape>(1.0f));
        object->setCollisionShape(shapes.back().get());
        EXPECT_EQ(map.addCollisionObject(object), expected);
        EXPECT_EQ(object->getUserIndex(), static_cast<int>(expected));
    }
    EXPECT_EQ(physics->getNumCollisionObjects(), before + 5);
    // Old filtering: static boxes are group 256 with mask 128, added objects 256 with 129.
    const btBroadphaseProxy* staticProxy = physics->getCollisionObjectArray()[before]->getBroadphaseHandle();
    EXPECT_EQ(staticProxy->m_collisionFilterGroup, 256);
    EXPECT_EQ(staticProxy->m_collisionFilterMask, 128);
    const btBroadphaseProxy* addedProxy = map.getAddedCollisionObjects()[0]->getBroadphaseHandle();
    EXPECT_EQ(addedProxy->m_collisionFilterMask, 129);

    map.resetMap();
    EXPECT_EQ(physics->getNumCollisionObjects(), before);
    map.addAllToPhysics();
    map.addAllToPhysics(); // already in: not added twice
    EXPECT_EQ(physics->getNumCollisionObjects(), before + 5);
    EXPECT_EQ(map.getAddedCollisionObjects()[2]->getUserIndex(), 2);
}
// Window hits skip the lock: after the window moves, a slot must not answer for its old chunk.
TEST_F(MapInstanceTest, AMovedWindowNeverAnswersWithTheSlotsOldChunk)
{
    TestMap map(10, world.get(), nullptr, false, 8);
    QUADRON::Chunk* old = map.getChunk({3, 3});
    EXPECT_EQ(map.getChunk({3, 3}), old);
    // Centre 8 puts x 4..11 in the window: x 3 is out, and x 11 takes its slot.
    map.setChunkCentre({8, 0});
    QUADRON::Chunk* taker = map.getChunk({11, 3});
    EXPECT_NE(taker, old);
    EXPECT_EQ(taker->getPosition(), (QUADRON::ChunkPos{11, 3}));
    EXPECT_EQ(map.getChunk({3, 3}), old); // still held by the ordered map
    map.clearChunkCache();
    QUADRON::Chunk* fresh = map.getChunk({11, 3});
    EXPECT_EQ(fresh->getPosition(), (QUADRON::ChunkPos{11, 3}));
    EXPECT_EQ(map.created, 3);
}
}
}

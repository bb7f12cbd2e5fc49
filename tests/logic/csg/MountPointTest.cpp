/*
 * Puts a part and an entity in overlapping positions and checks what a mount point does to their
 * collisions. A non-zero mount id makes Bullet skip the pair and puts the mount point on scene
 * tick list 0; setting the id to 0, losing the entity or destroying the mount point lifts the
 * exclusion. The tests drive it through setMountId, setParent, scene ticks or Lua, then read the
 * hook records, Bullet's ignore lists and the contacts. Scene ticks and physics steps are started
 * separately, so a test chooses their order.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/csg/MountPoint.h"
#include "logic/instance/InstanceReference.h"
#include "tests/logic/instance/PropertyChangeScene.h"
#include "tests/logic/world/object/ObjectWorldSupport.h"
#include "tests/logic/world/object/TestEntity.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>

using QUADRON::MountPoint;
using V3 = ZEPH::Vector3;

namespace
{
// A mount point that counts its hooks.
class CountingMountPoint : public MountPoint
{
public:
    // None of the three overrides calls the base version, so the exclusions and tick changes the
    // tests see come from MountPoint code outside these hooks.
    void detachMounted() override { ++detached; }
    // Receives the id being replaced: a first mounting records 0, and a later unmounting records
    // the entity's id.
    void unmountEntity(std::int64_t previous) override { unmounted.push_back(previous); }
    void updateMountedEntity() override { ++updates; }

    int detached = 0;
    std::vector<std::int64_t> unmounted;
    int updates = 0;
};

// An entity overlapping a free part, both in the map's scene and physics world.
class MountPointTest : public ObjectWorldTest::ObjectWorldFixture
{
protected:
    void SetUp() override
    {
        MountPoint::registerClass();
        ObjectWorldFixture::SetUp();
        scene = map->obtainScene();
        part = addPart(V3(2.5f, 5.0f, 2.5f));
        entity = place<ObjectTestKinds::TestEntity>(boxConfig(), V3(2.5f, 5.5f, 2.5f));
        // A fatal failure here keeps the test body from running, so the tests can use the
        // collision object without a null check.
        ASSERT_NE(entity->getCollisionObject(), nullptr);
    }

    // Works in the order scene, collider, physics world, so that touchAfterStep finds the part's
    // body in the simulation.
    PartTest::BoxPart* addPart(const V3& position)
    {
        auto* made = make<PartTest::BoxPart>();
        made->setPosition(position);
        made->setParent(scene->getRoot());
        made->setNetworkOwner(QUADRON::BasePart::NoOwner);
        made->buildCollider(true);
        made->addToPhysicsWorld();
        return made;
    }

    // The mount id is still 0 on return. Tests set it afterwards, so mounting starts with the
    // parent already in place.
    CountingMountPoint* mountPointOn(QUADRON::Instance* parent)
    {
        auto* made = make<CountingMountPoint>();
        made->setParent(parent);
        return made;
    }

    // Whether a physics step finds the part's body touching the entity's object.
    bool touchAfterStep()
    {
        // Manifolds are refreshed by the step, so reading them without it would show the state
        // before the latest mount change.
        physics().tick();
        // Looked up on each call because welding the part gives it a different collider.
        const btCollisionObject* body = part->getCollider();
        const btCollisionObject* object = entity->getCollisionObject();
        btDispatcher* dispatcher = dynamics().getDispatcher();
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
        {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
            // Bullet may store the two bodies in either order, so both are accepted.
            const bool pair = (manifold->getBody0() == body && manifold->getBody1() == object) ||
                              (manifold->getBody0() == object && manifold->getBody1() == body);
            // A manifold can exist for a pair that is merely close, so at least one contact point
            // is required.
            if (pair && manifold->getNumContacts() > 0)
                return true;
        }
        return false;
    }

    // Takes the entity out of its scene, map and world, then lets the world delete it. The entity
    // must still be listed in placed, since erasing the end iterator is undefined; call this once
    // per test and do not use entity afterwards.
    void destroyEntity()
    {
        entity->setScene(nullptr);
        entity->setMapID(0);
        world->removeObject(entity);
        placed.erase(std::find(placed.begin(), placed.end(), entity));
        // The world deletes it at the end of its next tick.
        world->tick();
        entity = nullptr;
    }

    // Runs tick list 0 alone, with no physics step and no world tick. A mount point takes part
    // while getTickIndex(0) is not -1.
    void runTick() { QUADRON::CanTick::runTickGroup(scene->getTickList(0), 0); }

    // Bullet keeps a separate ignore list on each object, which is why tests count on both the
    // part's collider and the entity's object.
    static std::size_t ignoredCount(const btCollisionObject* object)
    {
        return static_cast<std::size_t>(object->getNumObjectsWithoutCollision());
    }

    QUADRON::Scene* scene = nullptr;
    PartTest::BoxPart* part = nullptr;
    ObjectTestKinds::TestEntity* entity = nullptr;
};

TEST_F(MountPointTest, IsCreatedByNameUnmountedWithThreePropertiesAndNoTick)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("MountPoint");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    MountPoint* mountPoint = MountPoint::castToMountPoint(made);
    ASSERT_NE(mountPoint, nullptr);
    EXPECT_EQ(mountPoint->getMountId(), 0);
    EXPECT_EQ(mountPoint->getPos(), V3(0, 0, 0));
    EXPECT_EQ(mountPoint->getRotation(), V3(0, 0, 0));
    // The mount point's properties are numbered straight after those of Instance: with N of those,
    // pos is N, rotation N + 1 and mountId N + 2.
    const std::size_t first = ClassDB::getPropertyCount("Instance");
    const char* names[] = {"pos", "rotation", "mountId"};
    const char* types[] = {"ZEPH::Vector3", "ZEPH::Vector3", "int64_t"};
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("MountPoint", names[i]);
        ASSERT_NE(property, nullptr) << names[i];
        EXPECT_EQ(property->getIndex(), first + i) << names[i];
        EXPECT_EQ(property->getTypeName(), types[i]) << names[i];
    }
    // Entering a scene with mount id 0 must not start the tick.
    made->setParent(part);
    EXPECT_EQ(made->getTickIndex(0), -1);
}

TEST_F(MountPointTest, MountingStopsTheContactsAndUnmountingRestoresThem)
{
    // Proves that the pair touches to begin with; otherwise the missing contact after mounting
    // would show nothing.
    ASSERT_TRUE(touchAfterStep());
    CountingMountPoint* mountPoint = mountPointOn(part);
    mountPoint->setMountId(entity->getInstanceID());
    EXPECT_GE(mountPoint->getTickIndex(0), 0);
    EXPECT_EQ(mountPoint->unmounted, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(mountPoint->getExcludedBody(), part->getCollider());
    EXPECT_FALSE(touchAfterStep());

    mountPoint->setMountId(0);
    EXPECT_EQ(mountPoint->getTickIndex(0), -1);
    // Both lists must be empty again, since an entry left on either object could keep the pair
    // apart.
    EXPECT_EQ(ignoredCount(part->getCollider()), 0u);
    EXPECT_EQ(ignoredCount(entity->getCollisionObject()), 0u);
    EXPECT_TRUE(touchAfterStep());
}

TEST_F(MountPointTest, TheSameIdAgainRunsTheHooksWithoutAReport)
{
    InstanceTest::PropertyChangeScene changes;
    auto* mountPoint = make<CountingMountPoint>();
    mountPoint->setParent(changes.getRoot());
    // Entering the scene ran the hooks once.
    ASSERT_EQ(mountPoint->updates, 1);
    // Cleared so that the counts below cover the setters alone and not the entry into the scene.
    mountPoint->updates = 0;
    mountPoint->setMountId(42);
    mountPoint->setMountId(42);
    EXPECT_EQ(changes.changed, (std::vector<std::string>{"mountId"}));
    EXPECT_EQ(mountPoint->updates, 2);
    // The first call replaces 0 by 42 and runs the unmount hook; the second replaces nothing, yet
    // still updates.
    EXPECT_EQ(mountPoint->unmounted.size(), 1u);

    // Angles it already reports change nothing; a position moves only the translation.
    changes.changed.clear();
    mountPoint->setRotation(V3(0, 0, 0));
    EXPECT_EQ(mountPoint->updates, 2);
    mountPoint->setRotation(V3(0, 90, 0));
    mountPoint->setRotation(mountPoint->getRotation());
    mountPoint->setPos(V3(1, 2, 3));
    EXPECT_EQ(changes.changed, (std::vector<std::string>{"rotation", "pos"}));
    EXPECT_EQ(mountPoint->getPos(), V3(1, 2, 3));
    EXPECT_NEAR(mountPoint->getRotation().y, 90.0f, 1e-3f);
    // Two updates came from the mount ids, one from the turn to 90 degrees and one from the new
    // position; writing back the reported angles added none.
    EXPECT_EQ(mountPoint->updates, 4);
}

TEST_F(MountPointTest, AGoneEntityIsUnmountedByTheNextTickAndLeavesNoExclusion)
{
    InstanceTest::PropertyChangeScene changes;
    CountingMountPoint* mountPoint = mountPointOn(part);
    mountPoint->setMountId(entity->getInstanceID());
    ASSERT_EQ(ignoredCount(part->getCollider()), 1u);
    destroyEntity();
    runTick();
    EXPECT_EQ(mountPoint->getMountId(), 0);
    // The first record is the 0 replaced on mounting, the second the id of the entity that went.
    EXPECT_EQ(mountPoint->unmounted.size(), 2u);
    EXPECT_EQ(mountPoint->getTickIndex(0), -1);
    EXPECT_EQ(ignoredCount(part->getCollider()), 0u);
}

TEST_F(MountPointTest, UnderANonPartEachTickWarnsAndNothingIsExcluded)
{
    auto* holder = make<QUADRON::Instance>();
    holder->setParent(scene->getRoot());
    CountingMountPoint* mountPoint = mountPointOn(holder);
    // The two texts differ in the spaces inside the last but one "parent", so a search for one
    // does not count the other. They must match the logged text exactly.
    const char* exclusionWarning = "mountPoint instance s parent must be part!";
    const char* tickWarning = "mountPoint instance s pa  rent must be part!";
    const std::size_t exclusionBefore = LogCapture::countContaining(exclusionWarning);
    const std::size_t tickBefore = LogCapture::countContaining(tickWarning);
    mountPoint->setMountId(entity->getInstanceID());
    // Checked before any tick, so this warning belongs to setMountId.
    EXPECT_EQ(LogCapture::countContaining(exclusionWarning), exclusionBefore + 1);
    runTick();
    runTick();
    EXPECT_EQ(LogCapture::countContaining(tickWarning), tickBefore + 2);
    // A wrong parent does not clear the id, which is why the second tick warns again.
    EXPECT_EQ(mountPoint->getMountId(), entity->getInstanceID());
    EXPECT_EQ(ignoredCount(entity->getCollisionObject()), 0u);
}

TEST_F(MountPointTest, TheExclusionFollowsThePartIntoItsWeldRootsBody)
{
    CountingMountPoint* mountPoint = mountPointOn(part);
    mountPoint->setMountId(entity->getInstanceID());
    // Kept for comparison and not dereferenced, as the old collider may be gone after the weld.
    const btCollisionObject* before = part->getCollider();
    PartTest::BoxPart* root = addPart(V3(2.5f, 4.0f, 2.5f));
    // Built as it enters the scene.
    auto* constraint = make<QUADRON::FixedConstraint>();
    // The slave id has to be set before the parent, because entering the scene is what builds the
    // constraint.
    constraint->setSlavePartID(part->getInstanceID());
    constraint->setParent(root);
    ASSERT_NE(part->getCollider(), before);
    // The tick is what moves the exclusion to the new collider; the checks below rely on it having
    // run.
    runTick();
    EXPECT_EQ(mountPoint->getExcludedBody(), part->getCollider());
    EXPECT_EQ(ignoredCount(part->getCollider()), 1u);
    EXPECT_EQ(ignoredCount(entity->getCollisionObject()), 1u);
    EXPECT_FALSE(touchAfterStep());
}

TEST_F(MountPointTest, LeavingTheSceneStopsTheTickAndEnteringAgainRestoresIt)
{
    CountingMountPoint* mountPoint = mountPointOn(part);
    mountPoint->setMountId(entity->getInstanceID());
    mountPoint->setParent(nullptr);
    EXPECT_EQ(mountPoint->detached, 1);
    EXPECT_EQ(mountPoint->getTickIndex(0), -1);
    EXPECT_EQ(mountPoint->getMountId(), entity->getInstanceID());
    mountPoint->setParent(part);
    EXPECT_GE(mountPoint->getTickIndex(0), 0);
    // One entry and not two: entering again must not add a second exclusion for the same pair.
    EXPECT_EQ(ignoredCount(part->getCollider()), 1u);
    EXPECT_EQ(ignoredCount(entity->getCollisionObject()), 1u);

    // A mount point that goes takes its exclusion with it.
    mountPoint->destroy();
    // Destruction is completed by the remove list, so mountPoint is not touched after this.
    sceneManager.processRemoveList();
    EXPECT_EQ(ignoredCount(part->getCollider()), 0u);
    EXPECT_EQ(ignoredCount(entity->getCollisionObject()), 0u);
}

TEST_F(MountPointTest, AttachTakesAMovableNodesIdAndRefusesAnythingElse)
{
    auto* mountPoint = mountPointOn(part);
    LUA_REGISTER::pushInstance(L, mountPoint);
    lua_setglobal(L, "seat");
    LUA_REGISTER::pushInstance(L, entity);
    lua_setglobal(L, "rider");
    ASSERT_EQ(luaL_dostring(L, "seat:attach(rider)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(mountPoint->getMountId(), entity->getInstanceID());
    EXPECT_NE(luaL_dostring(L, "seat:attach(nil)"), LUA_OK);
    // The dot call passes the entity as self, so the method has to reject its receiver and not
    // just its argument.
    EXPECT_NE(luaL_dostring(L, "seat.attach(rider, rider)"), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("without a MountPoint"), std::string::npos)
        << lua_tostring(L, -1);
    // Drops the error messages that the refused calls left on the stack.
    lua_settop(L, 0);
}
}

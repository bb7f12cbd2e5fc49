/*
 * Seats client entities on a mount point that hangs under a turned and scaled part, and checks
 * what the entities, the seat and a vehicle controller then hold. Scripts start the seating
 * through seat:attach, and the tests call the seat's tick by hand to apply it again. The vehicle
 * controller sits beside the seat under the same part and reads its move input from whoever is
 * seated. The fixture owns the map and scene manager, and shares its nodes with Lua as globals
 * that must be cleared before the world goes.
 */
#include "client/part/MountPointClient.h"
#include "logic/world/MapInstance.h"
#include "tests/client/entity/EntityClientTestSupport.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/logic/world/part/PartTestSupport.h"
#include "tests/support/LuaEval.h"

#include <algorithm>

namespace EntityClientTest
{
namespace
{
using QUADRON::EntityClient;
using QUADRON::MountPointClient;
using QUADRON::VehicleControlClient;
using V3 = ZEPH::Vector3;

// A part in a map's scene with a seat on it, and client entities to sit there, driven by scripts.
class MountPointClientTest : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        // Before the world opens its script state, which takes the script classes made by then.
        MountPointClient::registerClass();
        VehicleControlClient::registerClass();
        BindingsTest::addScriptClasses();
        EntityWorldFixture::SetUp();
        L = world->getLuaState();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world.get()), "");
        scenes = std::make_unique<InstanceTest::PlainSceneManager>(world.get());
        world->setSceneManager(scenes.get());
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        scene = map->obtainScene();
        part = new PartTest::BoxPart();
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setPosition(V3(10.0f, 2.0f, 0.0f));
        // Turned 90 degrees about y and scaled by 2: the seat offset turns, but is not stretched.
        part->setRotation(V3(0.0f, 90.0f, 0.0f));
        part->setScale(V3(2.0f, 2.0f, 2.0f));
        part->setParent(scene->getRoot());
        seat = static_cast<MountPointClient*>(QUADRON::Instance::createInstance("MountPoint"));
        ASSERT_NE(dynamic_cast<MountPointClient*>(seat), nullptr);
        seat->setParent(part);
        first = make();
        second = make();
        // The scripts reach the nodes by these global names, so each name here also has to be in
        // the list that TearDown clears.
        for (auto [name, instance] : {std::pair<const char*, QUADRON::Instance*>{"seat", seat}, {"first", first},
                                      {"second", second}})
        {
            LUA_REGISTER::pushInstance(L, instance);
            lua_setglobal(L, name);
        }
        // The offset is local to the part. Its x and y differ, so a mixed-up axis shows in the
        // checks.
        ASSERT_EQ(TestSupport::runLua(L, "seat:setPropertyByLuaTable({'pos', 'x:1 y:0.5 z:0'}, false)"), "");
    }

    // The order matters: the script globals go first, then the part is destroyed and the remove
    // list run while the scene manager is still there. The scene is released before its map is
    // reset, and the world drops its pointer to the manager before the manager is freed.
    void TearDown() override
    {
        lua_settop(L, 0);
        // Only one test sets "vehicle". Writing nil to a global that was never set does nothing,
        // so the list can serve every test.
        for (const char* name : {"seat", "first", "second", "vehicle"})
        {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
        if (part != nullptr)
            part->destroy();
        scenes->processRemoveList();
        if (scene != nullptr)
            scenes->releaseScene(scene);
        map.reset();
        world->setSceneManager(nullptr);
        scenes.reset();
        EntityWorldFixture::TearDown();
    }

    static bool seatedOn(const EntityClient* entity, const QUADRON::BasePart* on)
    {
        return entity->getMountObject() == on;
    }
    // The identity seat with no offset, as a released entity holds it.
    static bool heldAtNoSeat(const EntityClient* entity)
    {
        // Nine rotation values come first, then the three of the offset. The comparison is exact,
        // so a release has to write these very values and not a computed near-identity.
        const float none[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        return entity->getMountObject() == nullptr && std::equal(none, none + 12, entity->getMountTransform());
    }

    lua_State* L = nullptr;
    std::unique_ptr<InstanceTest::PlainSceneManager> scenes;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
    PartTest::BoxPart* part = nullptr;
    MountPointClient* seat = nullptr;
    EntityClient* first = nullptr;
    EntityClient* second = nullptr;
};

TEST_F(MountPointClientTest, MovingTheMountIdReleasesTheFirstEntityAndSeatsTheSecond)
{
    // Nonzero values, so that the zeros expected after the attach prove a reset.
    first->hitchingToId = 7;
    first->standingPartId = 8;
    ASSERT_EQ(TestSupport::runLua(L, "seat:attach(first)"), "");
    EXPECT_TRUE(seatedOn(first, part));
    // The part is turned by 90 degrees and scaled by 2, yet this value is 1: the record holds the
    // seat relative to the part, not its place in the world.
    EXPECT_EQ(first->getMountTransform()[0], 1.0f);
    EXPECT_EQ(first->getMountTransform()[9], 1.0f) << "the seat offset after the nine rotation values";
    EXPECT_EQ(first->getMountTransform()[10], 0.5f);
    EXPECT_EQ(first->hitchingToId, 0) << "its hitch cleared";
    EXPECT_EQ(first->standingPartId, 0);

    ASSERT_EQ(TestSupport::runLua(L, "seat:attach(second)"), "");
    EXPECT_TRUE(heldAtNoSeat(first));
    EXPECT_TRUE(seatedOn(second, part));
}

TEST_F(MountPointClientTest, EachTickPlacesTheEntityAtTheTurnedUnstretchedSeatAndRestoresItsRecord)
{
    ASSERT_EQ(TestSupport::runLua(L, "seat:attach(first)"), "");
    first->setPosition(V3(0.0f, 0.0f, 0.0f));
    // Set again after the attach, so the zero below must come from the tick itself.
    first->hitchingToId = 3;
    // The tick adds the turned offset to the part's position: (10, 2, 0) + (0, 0.5, -1) = (10,
    // 2.5, -1). If the scale of 2 were applied, the result would be (10, 3, -2).
    seat->tick();
    // Local (1, 0.5, 0) turned 90 degrees about y is (0, 0.5, -1), the part's scale left out.
    expectVectorNear(first->getPosition(), V3(10.0f, 2.5f, -1.0f));
    EXPECT_EQ(first->hitchingToId, 0);

    // Other code empties the seat record: the next tick seats the entity again.
    const float none[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Only the entity's record is emptied here. The seat still has its mount id, and from that the
    // tick can seat the entity again.
    first->setMountTransform(nullptr, nullptr, none);
    seat->tick();
    EXPECT_TRUE(seatedOn(first, part));
}

TEST_F(MountPointClientTest, RemovingTheSeatReleasesItsEntity)
{
    ASSERT_EQ(TestSupport::runLua(L, "seat:attach(first)"), "");
    ASSERT_TRUE(seatedOn(first, part));
    seat->destroy();
    scenes->processRemoveList();
    // The seat is gone once the remove list has run, so the pointer is dropped. The entity
    // outlives it and can still be asked for its record.
    seat = nullptr;
    EXPECT_TRUE(heldAtNoSeat(first));
}

TEST_F(MountPointClientTest, ANodeThatIsNoClientEntitySeatsNothing)
{
    auto* other = new PartTest::BoxPart();
    other->setParent(scene->getRoot());
    LUA_REGISTER::pushInstance(L, other);
    lua_setglobal(L, "other");
    // The script call succeeds and the id is stored even though the node cannot be seated. The
    // tick must therefore cope with an id that leads to something other than a client entity.
    EXPECT_EQ(TestSupport::runLua(L, "seat:attach(other)"), "");
    seat->tick();
    EXPECT_EQ(seat->getMountId(), other->getInstanceID());
    // TearDown does not know this name, so the test clears it before it destroys the node.
    lua_pushnil(L);
    lua_setglobal(L, "other");
    other->destroy();
}

TEST_F(MountPointClientTest, TheVehicleDrivesWithTheSeatedEntitysTryMoveDirection)
{
    auto* vehicle = dynamic_cast<VehicleControlClient*>(QUADRON::Instance::createInstance("VehicleControl"));
    ASSERT_NE(vehicle, nullptr);
    vehicle->setParent(part);
    LUA_REGISTER::pushInstance(L, vehicle);
    lua_setglobal(L, "vehicle");
    ASSERT_EQ(TestSupport::runLua(L, "vehicle:setPropertyByLuaTable({'enableMove', 'true'}, false)"), "");
    ASSERT_TRUE(vehicle->getEnableMove());
    expectVectorNear(vehicle->getMoveInput(), V3(0.0f, 0.0f, 0.0f)); // nobody seated

    ASSERT_EQ(TestSupport::runLua(L, "seat:attach(first)"), "");
    // The two arguments differ in length, 0.2 against 1, which shows that the vehicle takes the
    // second one, the direction, and not the step.
    first->tryMove(V3(0.0f, 0.0f, 0.2f), V3(0.0f, 0.0f, 1.0f));
    expectVectorNear(vehicle->getMoveInput(), V3(0.0f, 0.0f, 1.0f));
    // The entity leaves: the vehicle no longer drives with its last input.
    ASSERT_EQ(TestSupport::runLua(L, "seat:attach(second)"), "");
    // The second entity is seated now and has had no tryMove, so the input is zero.
    expectVectorNear(vehicle->getMoveInput(), V3(0.0f, 0.0f, 0.0f));

    // A controller under what is no part has no input.
    vehicle->setParent(scene->getRoot());
    expectVectorNear(vehicle->getMoveInput(), V3(0.0f, 0.0f, 0.0f));
}
}
}

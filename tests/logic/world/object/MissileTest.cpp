/*
 * Launches missiles from Lua tables into a small block world, ticks the world and checks how they
 * move, what they hit and which events they raise. The script handler appends event names to a
 * global list, and events() joins and empties it, so a check sees just what happened since the
 * previous one. Missiles move and collide in world->tick(), so expectations are stated tick by
 * tick. The shooter, the world and the event list are shared within a test, which is why tests
 * with several cases retire one case's objects before the next.
 */
#include "logic/world/Missile.h"

#include "engine/script/LuaValue.h"
#include "engine/script/TableVisitor.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/world/LegacyCollisionBits.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/ObjectWorldSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace MissileTest
{
namespace
{
using QUADRON::Entity;
using QUADRON::Missile;
using QUADRON::MissileConfig;
using ZEPH::Vector3;
using namespace ObjectWorldTest;

// Missiles of a box 0.1 on a side centred on their position, shot by an entity far off in a
// block map; "missile_event" records "name" for each event in the list "got".
class Missiles : public ObjectWorldFixture
{
protected:
    // The handler is defined before any missile is launched, so no event is lost. The shooter
    // comes last and stands far from the flight paths, which lie near x and z of 0 to 12, so it
    // does not get in the way.
    void SetUp() override
    {
        LogCapture::install();
        Missile::registerLuaClass();
        ObjectWorldFixture::SetUp();
        ASSERT_TRUE(run("got = {} function missile_event(m, name) got[#got + 1] = name end"));
        shooter = place<ObjectTestKinds::TestEntity>(boxConfig(), Vector3(-40.5f, 20.0f, -40.5f));
    }

    // Each call makes a new config, so a test can change its fields without affecting missiles
    // launched earlier. A config passed to several launches is shared by them.
    static std::shared_ptr<MissileConfig> missileConfig()
    {
        auto config = std::make_shared<MissileConfig>();
        config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.05f, 0.05f, 0.05f)),
                                                   btTransform::getIdentity());
        return config;
    }

    // A missile in the map, launched by the table text (fromID is the shooter's unless given).
    Missile* launch(const std::string& table, std::shared_ptr<MissileConfig> config = missileConfig())
    {
        auto* made = new Missile(std::move(config), world.get(), nextId++);
        // The missile joins the map and its scene before the launch table is applied; tests then
        // read the position and start tick straight after launch, without a tick in between.
        map->joinObject(made);
        made->setScene(map->obtainScene());
        placed.push_back(made);
        // The table text is wrapped in a chunk that fills in the shooter. With a shooter id of 7,
        // "{moveSpeed = 1}" becomes "local t = {moveSpeed = 1} if t.fromID == nil then t.fromID =
        // 7 end return t". A table with its own fromID, such as 9999, keeps it.
        const std::string chunk = "local t = " + table + " if t.fromID == nil then t.fromID = " +
                                  std::to_string(shooter->getObjID()) + " end return t";
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK);
        made->initFromTable(LUA_REGISTER::TableVisitor(L, -1, true));
        // This empties the whole Lua stack, not just the launch table, so a caller must not keep
        // values on the stack across a launch.
        lua_settop(L, 0);
        return made;
    }

    // The events since the last call, space separated.
    std::string events()
    {
        // The same chunk joins the names and starts a new list, so a second call without a tick in
        // between gives an empty string.
        EXPECT_TRUE(run("result = table.concat(got, ' ') got = {}"));
        lua_getglobal(L, "result");
        // The text is copied into a std::string before the pop, because the pointer from
        // lua_tostring is only good while the value stays on the stack.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    // An entity that missiles may hit. Those owned by the shooter are passed over by default, as
    // TheCandidateFilter shows, and owner id 0 keeps the target out of that case.
    Entity* entityAt(const Vector3& position)
    {
        Entity* made = place<ObjectTestKinds::TestEntity>(boxConfig(), position);
        made->setOwnerId(0);
        return made;
    }

    // Out of the world before the test ends, so that its events stop.
    void retire(QUADRON::Object* object)
    {
        // The object leaves its scene, then its map, then the world, and its pointer is dropped
        // from the list of placed objects. No test uses the pointer after this.
        object->setScene(nullptr);
        object->setMapID(0);
        world->removeObject(object);
        std::erase(placed, object);
    }

    Entity* shooter = nullptr;
};

// The tolerance holds for each component on its own, not for the length of the difference.
void expectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(Missiles, MotionOfEachTickBySpeedAccelerationAndGravity)
{
    struct Case
    {
        const char* name;
        const char* launchTable;
        float moveAcc;
        bool limitY;
        std::vector<Vector3> motions;
    };
    // Without moveAcc the full speed is there on the first tick. With 0.05 it grows from rest,
    // 0.05, 0.1, 0.15, and holds at the moveSpeed of 0.2. Gravity adds 0.1 of fall per tick; with
    // the limit on, the fall stops growing at the moveSpeed of 0.5, so the sixth tick still has
    // -0.5, and without it the sixth has -0.6.
    const Case cases[] = {
        {"speed", "{moveSpeed = 0.2, targetDir = {x = 1, y = 0, z = 0}}", 0.0f, true,
         {{0.2f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}}},
        {"acceleration", "{moveSpeed = 0.2, targetDir = {x = 1, y = 0, z = 0}}", 0.05f, true,
         {{0.05f, 0, 0}, {0.1f, 0, 0}, {0.15f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}}},
        {"gravity", "{moveSpeed = 0.5, gravity = 0.1, targetDir = {x = 1, y = 0, z = 0}}", 0.0f, true,
         {{0.5f, -0.1f, 0}, {0.5f, -0.2f, 0}, {0.5f, -0.3f, 0}, {0.5f, -0.4f, 0}, {0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}}},
        {"falling on", "{moveSpeed = 0.5, gravity = 0.1, targetDir = {x = 1, y = 0, z = 0}}", 0.0f, false,
         {{0.5f, -0.1f, 0}, {0.5f, -0.2f, 0}, {0.5f, -0.3f, 0}, {0.5f, -0.4f, 0}, {0.5f, -0.5f, 0}, {0.5f, -0.6f, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto config = missileConfig();
        config->moveAcc = c.moveAcc;
        config->enableMoveSpeedLimitMotionY = c.limitY;
        Missile* missile = launch(c.launchTable, config);
        // These launch tables have no startPos, so the place is set here. The longest fall is 0.1
        // + 0.2 + ... + 0.6 = 2.1, so the missile stays high in the air throughout.
        missile->setPosition(Vector3(0.5f, 100.0f, 0.5f));
        for (std::size_t i = 0; i < c.motions.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Vector3 before = missile->getPosition();
            world->tick();
            expectNear(missile->motion, c.motions[i]);
            // Floats near 100 lie about 0.0000076 apart, so the difference of two positions is
            // coarser than the motion itself and needs the wider tolerance.
            expectNear(missile->getPosition() - before, c.motions[i], 1e-4f);
        }
        retire(missile);
    }
}

TEST_F(Missiles, FliesItsLifetimeThenVanishesAndAsksForDestroyOnEveryTick)
{
    // With startWait = 1 the missile starts on the very next tick, so the start tick is the
    // current count plus one.
    const std::int32_t launchTick = world->getTickCount() + 1;
    Missile* missile = launch("{startWait = 1, moveSpeed = 0.01, targetDir = {x = 1, y = 0, z = 0},"
                              " startPos = {x = 0.5, y = 50, z = 0.5}}");
    EXPECT_EQ(missile->getStartTick(), launchTick);
    std::vector<std::string> byTick;
    for (int i = 0; i < 104; ++i)
    {
        world->tick();
        byTick.push_back(events());
    }
    // byTick[k] is tick launchTick + k.
    EXPECT_EQ(byTick[0], "onStart");
    // The hundred ticks after the start are silent: flying on raises no event by itself. The speed
    // of 0.01 keeps the whole flight to about one block.
    for (int k = 1; k <= 100; ++k)
        EXPECT_EQ(byTick[static_cast<std::size_t>(k)], "") << k;
    EXPECT_EQ(byTick[101], "onVanish");
    EXPECT_EQ(missile->getVanishTick(), launchTick + 101);
    // The request for destruction is repeated because the handler only records it and leaves the
    // missile in the world.
    EXPECT_EQ(byTick[102], "destroy");
    EXPECT_EQ(byTick[103], "destroy");
}

// A wait, a life or a vanishing time that runs past the last tick ends on it: the missile then
// waits, flies or vanishes for as long as a world runs. Only the script's wait is told.
TEST_F(Missiles, WaitsAndTimesPastTheLastTickEndOnIt)
{
    constexpr std::int32_t last = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* name;
        const char* launchTable;
        std::int32_t lifeTime;
        std::int32_t vanishTime;
        bool vanishAtOnce;
        std::int32_t startTick; // -1: the next tick
        std::int32_t vanishTick;
        const char* events;
        std::size_t warnings;
    };
    // A start tick is the current count plus the wait. After one tick, 1 + 2147483647 already
    // leaves the range, so the start is held at the last tick and a warning is logged. By the
    // second case at least six ticks have run, so 2147483646 overflows as well. A vanishTick of 0
    // means that the missile is not vanishing, which is why the longest life expects 0.
    const Case cases[] = {
        {"longest wait", "{startWait = 2147483647}", 100, 0, false, last, 0, "", 1},
        {"wait past the last tick", "{startWait = 2147483646}", 100, 0, false, last, 0, "", 1},
        {"longest life", "{startWait = 1}", last, 0, false, -1, 0, "onStart", 0},
        {"longest vanishing", "{startWait = 1}", 100, last, true, -1, last, "", 0},
    };
    const char* warning = "runs past the last tick: the missile waits until then";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Past the first tick, so that the sums leave the range.
        world->tick();
        events();
        // The captured log keeps the lines of earlier cases, so the check compares the count with
        // the one taken here.
        const std::size_t before = LogCapture::countContaining(warning);
        auto config = missileConfig();
        config->lifeTime = c.lifeTime;
        config->vanishTime = c.vanishTime;
        const std::int32_t next = std::int32_t(world->getTickCount()) + 1;
        // The position is inserted just behind the opening brace: "{startWait = 1}" becomes
        // "{startPos = {...}, startWait = 1}".
        Missile* missile = launch(std::string(c.launchTable).insert(1, "startPos = {x = 0.5, y = 50, z = 0.5}, "),
                                  config);
        EXPECT_EQ(missile->getStartTick(), c.startTick < 0 ? next : c.startTick);
        // Vanishing before the first tick means the missile never starts, so neither onStart nor
        // onVanish comes; with the longest vanishing time, destroy does not come within the four
        // ticks either.
        if (c.vanishAtOnce)
            missile->vanish();
        std::string got;
        for (int i = 0; i < 4; ++i)
        {
            world->tick();
            got += events();
        }
        EXPECT_EQ(got, c.events);
        EXPECT_EQ(missile->getVanishTick(), c.vanishTick);
        EXPECT_EQ(LogCapture::countContaining(warning), before + c.warnings);
        retire(missile);
    }
}

// onVanish belongs to missiles that have started. One that vanishes earlier does not sit out the
// rest of its wait: destroy comes on the next tick, though the start is five ticks away.
TEST_F(Missiles, VanishBeforeTheStartGivesNoOnVanishButDestroyAllTheSame)
{
    Missile* missile = launch("{startWait = 5, startPos = {x = 0.5, y = 50, z = 0.5}}");
    missile->vanish();
    EXPECT_EQ(events(), "");
    world->tick();
    EXPECT_EQ(events(), "destroy");
    EXPECT_FALSE(missile->isStarted());
}

TEST_F(Missiles, WithoutAShooterEveryTickAsksForDestroyAlsoWhileWaiting)
{
    // No object here has the id 9999, so the missile asks for destruction at once and does not
    // even raise onStart.
    Missile* unknown = launch("{fromID = 9999, startPos = {x = 0.5, y = 60, z = 0.5}}");
    world->tick();
    EXPECT_EQ(events(), "destroy");
    retire(unknown);
    launch("{startWait = 50, startPos = {x = 0.5, y = 50, z = 0.5}}");
    world->tick();
    EXPECT_EQ(events(), "");
    // Taking the shooter off the map is enough for it to count as gone. The waiting missile,
    // silent the tick before, now asks for destruction on each tick, although its wait of 50 is
    // far from over.
    shooter->setMapID(0);
    world->tick();
    EXPECT_EQ(events(), "destroy");
    world->tick();
    EXPECT_EQ(events(), "destroy");
}

TEST_F(Missiles, HitsAnEntityOncePerIntervalAndPassesThroughIt)
{
    for (const int interval : {10, 0})
    {
        SCOPED_TRACE(interval);
        auto config = missileConfig();
        config->hitInterval = interval;
        config->lifeTime = 1000;
        // Each interval has its own height, so the two runs cannot meet each other's objects.
        const float y = interval == 10 ? 30.0f : 40.0f;
        Entity* target = entityAt(Vector3(0.5f, y, 0.5f));
        // Its motion keeps it inside the entity's box: it meets the entity on every tick.
        Missile* missile = launch("{moveSpeed = 0.001, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.3, y = " +
                                      std::to_string(y) + ", z = 0.5}}",
                                  config);
        std::string hits;
        for (int i = 0; i < 12; ++i)
        {
            world->tick();
            hits += events().find("onHitEntity") != std::string::npos ? 'x' : '.';
        }
        // One letter stands for each tick. With an interval of 10, a hit on the first tick is
        // followed by nine ticks without one and the next hit on the eleventh; with 0 there is a
        // hit on every tick. The string is searched for the name because the first tick also
        // carries onStart.
        EXPECT_EQ(hits, interval == 10 ? "x.........x." : "xxxxxxxxxxxx");
        EXPECT_EQ(missile->lastHitEntity(), target);
        EXPECT_EQ(missile->getVanishTick(), 0);
        retire(missile);
        retire(target);
    }
}

TEST_F(Missiles, AnEntityHitStopsTheMissileOnlyWhenTheHandlerVanishesIt)
{
    entityAt(Vector3(2.5f, 30.0f, 0.5f));
    Missile* passing = launch("{moveSpeed = 1, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.5, y = 30, z = 0.5}}");
    world->tick();
    EXPECT_EQ(events(), "onStart");
    world->tick();
    EXPECT_EQ(events(), "onHitEntity");
    // The missile goes from 0.5 to 1.5 and then the full step to 2.5: the hit on the second tick
    // does not shorten the way.
    EXPECT_NEAR(passing->getPosition().x, 2.5f, 1e-4f);
    retire(passing);

    ASSERT_TRUE(run("function missile_event(m, name) got[#got + 1] = name "
                    "if name == 'onHitEntity' then m:vanish() end end"));
    Missile* stopped = launch("{moveSpeed = 1, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.5, y = 30, z = 0.6}}");
    world->tick();
    world->tick();
    EXPECT_EQ(events(), "onStart onHitEntity onVanish");
    // Vanishing inside the handler cancels the step in which the hit was found, so the missile
    // stays at 1.5, where that tick began.
    EXPECT_NEAR(stopped->getPosition().x, 1.5f, 1e-4f);
}

TEST_F(Missiles, TheCandidateFilter)
{
    shooter->setOwnerId(77);
    shooter->config->collisionCamp = 3;
    struct Case
    {
        const char* name;
        std::function<void(Entity&)> prepare;
        bool canHitOwner;
        bool hit;
    };
    // Each case changes one property of an otherwise hittable entity. The camp rule spares members
    // of the shooter's camp 3 unless they are players, and canHitOwner lifts only the owner rule
    // tested here.
    const Case cases[] = {
        {"an entity", [](Entity&) {}, false, true},
        {"the same owner", [&](Entity& e) { e.setOwnerId(shooter->getObjID()); }, false, false},
        {"the same owner, allowed", [&](Entity& e) { e.setOwnerId(shooter->getObjID()); }, true, true},
        {"a camp member", [](Entity& e) { e.config->collisionCamp = 3; }, false, false},
        {"a camp player",
         [](Entity& e) {
             e.config->collisionCamp = 3;
             e.isPlayer = true;
         },
         false, true},
        {"dead", [](Entity& e) { e.curHp = 0.0f; }, false, false},
        {"removed", [](Entity& e) { e.setRemoved(true); }, false, false},
        {"hitched", [&](Entity& e) { e.hitchingToId = shooter->getObjID(); }, false, false},
        {"static collider", [](Entity& e) { e.config->useStaticCollider = true; }, false, false},
    };
    float y = 30.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 5.0f;
        Entity* target = place<ObjectTestKinds::TestEntity>(boxConfig(), Vector3(2.5f, y, 0.5f));
        c.prepare(*target);
        auto config = missileConfig();
        config->canHitOwner = c.canHitOwner;
        Missile* missile = launch("{moveSpeed = 1, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.5, y = " +
                                      std::to_string(y) + ", z = 0.5}}",
                                  config);
        // The first tick takes the missile from 0.5 to 1.5, short of the target at 2.5; the second
        // step is the one that can meet it.
        world->tick();
        world->tick();
        EXPECT_EQ(events().find("onHitEntity") != std::string::npos, c.hit);
        retire(missile);
        // The removed mark of that case is taken back first, so that every target leaves the world
        // the same way.
        target->setRemoved(false);
        retire(target);
    }
}

TEST_F(Missiles, EntityModes)
{
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::function<void(Entity&)> prepare;
        bool aimed;
        bool listed;
        bool hit;
    };
    // collideEntity chooses who can be hit: 2 the missile's target, 3 entities in general, 4
    // players, 5 entities whose config has canHitByMissile, 6 the ids in canHitEntityVector. Each
    // selective mode has one case that passes and one that fails.
    const Case cases[] = {
        {"2, the target", 2, [](Entity&) {}, true, false, true},
        {"2, another", 2, [](Entity&) {}, false, false, false},
        {"3, no rebound", 3, [](Entity&) {}, false, false, true},
        {"4, a player", 4, [](Entity& e) { e.isPlayer = true; }, false, false, true},
        {"4, no player", 4, [](Entity&) {}, false, false, false},
        {"5, can be hit", 5, [](Entity& e) { e.config->canHitByMissile = true; }, false, false, true},
        {"5, cannot", 5, [](Entity&) {}, false, false, false},
        {"6, listed", 6, [](Entity&) {}, false, true, true},
        {"6, not listed", 6, [](Entity&) {}, false, false, false},
    };
    float y = 30.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        y += 5.0f;
        Entity* target = entityAt(Vector3(2.5f, y, 0.5f));
        c.prepare(*target);
        auto config = missileConfig();
        config->collideEntity = c.mode;
        const std::string id = std::to_string(target->getObjID());
        Missile* missile = launch("{moveSpeed = 1, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.5, y = " +
                                      std::to_string(y) + ", z = 0.5}, targetID = " + (c.aimed ? id : "0") +
                                      ", canHitEntityVector = {" + (c.listed ? id : "") + "}}",
                                  config);
        world->tick();
        world->tick();
        EXPECT_EQ(events(), c.hit ? "onStart onHitEntity" : "onStart");
        retire(missile);
        retire(target);
    }

    // In mode 3 an entity with reboundMissile turns the missile back instead of being hit: motion
    // and direction go from (1, 0, 0) to (-1, 0, 0) and no onHitEntity is raised.
    Entity* rebounding = entityAt(Vector3(2.5f, 20.0f, 0.5f));
    rebounding->config->reboundMissile = true;
    auto config = missileConfig();
    config->collideEntity = 3;
    Missile* missile = launch("{moveSpeed = 1, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.5, y = 20, z = 0.5}}",
                              config);
    world->tick();
    world->tick();
    EXPECT_EQ(events(), "onStart");
    expectNear(missile->motion, Vector3(-1, 0, 0), 1e-4f);
    expectNear(missile->getTargetDir(), Vector3(-1, 0, 0), 1e-4f);
    EXPECT_LT(missile->getPosition().x, 2.1f);
}

TEST_F(Missiles, APartMetVanishesTheMissileAndIsForgottenOnceDeleted)
{
    PhysicsTest::TestPart* part = partWithBody(0, btVector3(2.5f, 30.0f, 0.5f));
    // The filter group is set directly on the Bullet proxy of the body just made, so that the
    // sweep sees it as a part.
    objects.back()->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(QUADRON::LegacyCollisionBits::Parts);
    Missile* missile = launch("{moveSpeed = 1, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.5, y = 30, z = 0.5}}");
    world->tick();
    world->tick();
    // Unlike an entity, a part ends the flight without the handler calling vanish().
    EXPECT_EQ(events(), "onStart onHitPart onVanish");
    EXPECT_EQ(missile->lastHitPart(), part);
    // The pointer is compared before this point only. Once the remove list has been processed the
    // part is gone, and the missile must give null instead of a dangling pointer.
    part->destroy();
    sceneManager.processRemoveList();
    EXPECT_EQ(missile->lastHitPart(), nullptr);
}

TEST_F(Missiles, SweepResultsAreOrderedByTheDistanceToTheirPoints)
{
    // Two entities in one step: the nearer is hit first whatever order the sweep gave.
    Entity* nearer = entityAt(Vector3(1.5f, 25.0f, 0.5f));
    Entity* farther = entityAt(Vector3(3.0f, 25.0f, 0.5f));
    // One step of 3 from x = 0 reaches both entities in the same tick. Both are reported, and
    // since the last hit is the one remembered, finding the farther there proves the order.
    Missile* missile = launch("{moveSpeed = 3, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0, y = 25, z = 0.5}}");
    world->tick();
    EXPECT_EQ(events(), "onStart onHitEntity onHitEntity");
    EXPECT_NE(missile->lastHitEntity(), nearer);
    EXPECT_EQ(missile->lastHitEntity(), farther);
}

// The distance from (2, 30.5, 0.5) to the point where a plain Bullet sweep of the missile's box
// by (1, 0, 0) meets the unit cube of the block (3, 30, 0).
float bulletHitDistance()
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld plain(&dispatcher, &broadphase, &configuration);
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionObject wall;
    wall.setCollisionShape(&cube);
    // The cube has half extents of 0.5 and its centre at (3.5, 30.5, 0.5), so it fills x from 3 to
    // 4 as the block does.
    wall.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(3.5f, 30.5f, 0.5f)));
    plain.addCollisionObject(&wall);
    btBoxShape box(btVector3(0.05f, 0.05f, 0.05f));
    const btVector3 from(2.0f, 30.5f, 0.5f);
    const btVector3 to(3.0f, 30.5f, 0.5f);
    btCollisionWorld::ClosestConvexResultCallback sweep(from, to);
    plain.convexSweepTest(&box, btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                          sweep);
    EXPECT_TRUE(sweep.hasHit());
    const float distance = sweep.m_hitPointWorld.distance(from);
    // The wall and its shape are declared after the collision world and so are destroyed before
    // it. The world's destructor still visits the objects it holds, so the wall has to be taken
    // out first.
    plain.removeCollisionObject(&wall);
    return distance;
}

TEST_F(Missiles, AnErrorInTheHandlerIsReportedAndTheTickGoesOn)
{
    ASSERT_TRUE(run("function missile_event(m, name) error('no ' .. name) end"));
    const std::size_t before = LogCapture::countContaining("no onStart");
    Missile* missile = launch("{moveSpeed = 0.5, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 0.5, y = 50, z = 0.5}}");
    world->tick();
    EXPECT_EQ(LogCapture::countContaining("no onStart"), before + 1);
    // The failed onStart does not cost the missile its step: 0.5 + 0.5 = 1.
    EXPECT_NEAR(missile->getPosition().x, 1.0f, 1e-5f);
}

TEST_F(Missiles, BlockActionsStopAndRebound)
{
    setBlock({3, 30, 0}, SolidBlock);
    auto stopping = missileConfig();
    stopping->collideBlock = 3;
    Missile* stopped = launch("{moveSpeed = 1, targetDir = {x = 1, y = 0, z = 0}, startPos = {x = 2, y = 30.5, z = 0.5}}",
                              stopping);
    world->tick();
    EXPECT_EQ(events(), "onStart onTouchBlock");
    // The advance factor is the distance to the hit point on the wall at 3 (about 1, not the
    // sweep's fraction 0.95), the point as Bullet's own sweep of the same box finds it; the skin
    // is kept back.
    EXPECT_NEAR(stopped->getPosition().x, 2.0f + bulletHitDistance() - 0.02f, 1e-4f);
    expectNear(stopped->motion, Vector3::ZERO);
    expectNear(stopped->getTargetDir(), Vector3(1, 0, 0));
    // The stopped missile rests at about 2.98, so the front of its box, 0.05 further on, already
    // reaches past the wall's face at 3. It therefore touches the block again although its motion
    // is zero.
    world->tick();
    EXPECT_EQ(events(), "onTouchBlock");
    retire(stopped);

    floorOfBlocks(6, 20);
    auto rebounding = missileConfig();
    rebounding->collideBlock = 2;
    // The launch motion is 1.4142136 times the direction, about (1, -1, 0). The floor's top is at
    // 21 and its normal points up, so only y changes sign and the speed is kept. With half a box
    // of 0.05, the centre may not end below 21.05.
    Missile* rebound = launch("{moveSpeed = 1.4142136, targetDir = {x = 0.70710678, y = -0.70710678, z = 0},"
                              " startPos = {x = 1.5, y = 21.5, z = 2.5}}",
                              rebounding);
    world->tick();
    EXPECT_EQ(events(), "onStart onTouchBlock onReboundBlock");
    expectNear(rebound->motion, Vector3(1, 1, 0), 1e-4f);
    expectNear(rebound->getTargetDir(), Vector3(0.70710678f, 0.70710678f, 0), 1e-4f);
    EXPECT_GT(rebound->getPosition().y, 21.05f - 1e-3f);
    EXPECT_EQ(rebound->lastHitBlock()[1], 20);
}

TEST_F(Missiles, AReboundInAContactTestReflectsWithoutMoving)
{
    floorOfBlocks(3, 20);
    auto config = missileConfig();
    config->collideBlock = 2;
    // The box reaches down to 21.04 - 0.05 = 20.99, so it already overlaps the floor at launch.
    // The step of 0.00005 is larger than the default tolerance of 0.00001, so the position check
    // below would notice even that small move.
    Missile* missile = launch("{moveSpeed = 0.00005, targetDir = {x = 0, y = -1, z = 0},"
                              " startPos = {x = 1.5, y = 21.04, z = 1.5}}",
                              config);
    const Vector3 before = missile->getPosition();
    world->tick();
    EXPECT_EQ(events(), "onStart onTouchBlock onReboundBlock");
    expectNear(missile->getPosition(), before);
    EXPECT_GT(missile->motion.y, 0.0f);
}

TEST_F(Missiles, FollowsItsTargetByPositionRotationAndHoming)
{
    Entity* target = entityAt(Vector3(10.5f, 40.0f, 10.5f));
    target->setYaw(90.0f);
    auto config = missileConfig();
    config->followTarget = true;
    // Mode 0 keeps the missiles from hitting the target they are led into.
    config->collideEntity = 0;
    const std::string id = std::to_string(target->getObjID());
    Missile* byPosition = launch("{targetID = " + id + ", followTargetPositionOffset = {x = 1, y = 0, z = 0}, "
                                 "startPos = {x = 0.5, y = 40, z = 0.5}}", config);
    Missile* byRotation = launch("{targetID = " + id + ", followTargetRotationOffset = {x = 1, y = 0, z = 0}, "
                                 "startPos = {x = 0.5, y = 40, z = 0.5}}", config);
    Missile* homing = launch("{targetID = " + id + ", moveSpeed = 1, startPos = {x = 10.5, y = 37, z = 10.5}}", config);
    world->tick();
    const float half = target->prop.eyeHeight * 0.5f;
    // The aim point lies half the eye height above the target's position. Were that zero, the
    // offsets and the final snap below could not be told from the bare position.
    ASSERT_GT(half, 0.0f);
    expectNear(byPosition->getPosition(), Vector3(11.5f, 40.0f + half, 10.5f));
    // The offset (1, 0, 0) is turned by the target's yaw of 90 degrees into (0, 0, 1), and the yaw
    // is taken over. Unlike the offset by position, this one starts from the target's position
    // without the half eye height.
    expectNear(byRotation->getPosition(), Vector3(10.5f, 40.0f, 11.5f), 1e-4f);
    EXPECT_FLOAT_EQ(byRotation->getYaw(), 90.0f);
    // No targetDir was given; homing finds it anew from the target, here straight up. Three steps
    // of 1 lead from 37 to 40, leaving only the half eye height.
    expectNear(homing->getTargetDir(), Vector3(0, 1, 0));
    expectNear(homing->getPosition(), Vector3(10.5f, 38.0f, 10.5f), 1e-4f);
    world->tick();
    world->tick();
    expectNear(homing->getPosition(), Vector3(10.5f, 40.0f, 10.5f), 1e-4f);
    // Within one step of the aim point: it snaps there and stops.
    world->tick();
    expectNear(homing->getPosition(), Vector3(10.5f, 40.0f + half, 10.5f), 1e-4f);
    expectNear(homing->getTargetDir(), Vector3::ZERO);
}

TEST_F(Missiles, ParseOfId3GrowsAnEmptyManagerToEight)
{
    QUADRON::MissileConfigManager manager;
    ASSERT_EQ(luaL_dostring(L, "return {lifeTime = 5, collideBlock = 2}"), LUA_OK);
    // Id 3 would need four places, but the empty list grows to eight. The negative id is refused
    // and leaves the size as it was.
    EXPECT_TRUE(manager.parse(L, 3, -1));
    EXPECT_FALSE(manager.parse(L, -1, -1));
    lua_settop(L, 0);
    EXPECT_EQ(manager.configs.size(), 8u);
    EXPECT_EQ(manager.getConfig(3)->lifeTime, 5);
    EXPECT_EQ(manager.getConfig(3)->collideBlock, 2);
}

TEST_F(Missiles, PhysicalReboundAttenuatesAndComesToRest)
{
    auto config = std::make_shared<MissileConfig>();
    auto* made = new Missile(config, world.get(), nextId++);
    placed.push_back(made);
    Missile& missile = *made;
    missile.motion = Vector3(0.005f, -1.0f, 0.5f);
    missile.setTargetDir(Vector3(0.0f, -1.0f, 0.0f));
    // The rebound is called directly, without a map or a collider. Reflected at the upward normal
    // and scaled by 0.9, (0.005, -1, 0.5) gives (0.0045, 0.9, 0.45), and the tiny x comes out as
    // zero. The direction is scaled too and is no longer of length one.
    missile.applyPhysicalRebound(Vector3(0, 1, 0));
    expectNear(missile.motion, Vector3(0.0f, 0.9f, 0.45f));
    expectNear(missile.getTargetDir(), Vector3(0.0f, 0.9f, 0.0f));
    missile.motion = Vector3(0.005f, -0.05f, 0.0f);
    // Here 0.05 * 0.9 = 0.045 is small enough to be dropped as well, so nothing is left of the
    // motion, and direction and speed become zero with it.
    missile.applyPhysicalRebound(Vector3(0, 1, 0));
    expectNear(missile.motion, Vector3::ZERO);
    expectNear(missile.getTargetDir(), Vector3::ZERO);
    EXPECT_EQ(missile.getMoveSpeed(), 0.0f);
}

TEST_F(Missiles, WithThePhysicalSimulationAContactIsOneReboundAndTheNewMotionIsMoved)
{
    floorOfBlocks(3, 20);
    auto config = missileConfig();
    config->enablePhysicalSimulation = true;
    Missile* missile = launch("{moveSpeed = 1, targetDir = {x = 0, y = -1, z = 0}, startPos = {x = 1.5, y = 21.5, z = 1.5}}",
                              config);
    world->tick();
    EXPECT_EQ(events(), "onStart");
    expectNear(missile->motion, Vector3(0, 0.9f, 0));
    // The step down from 21.5 would end at 20.5, below the floor's top at 21. The motion becomes
    // 0.9 upwards and is moved in full from the start of the tick: 21.5 + 0.9 = 22.4.
    expectNear(missile->getPosition(), Vector3(1.5f, 22.4f, 1.5f), 1e-4f);
    // This rebound goes past the block events and the record of the last block, which still holds
    // its initial 0 rather than the floor's 20.
    EXPECT_EQ(missile->lastHitBlock()[1], 0);
}

TEST_F(Missiles, ScriptClassAndLaunchVectorsThatAreNoTables)
{
    // A field of the wrong type counts as zero or empty and does not stop the others from being
    // read, as the moveSpeed behind them shows.
    Missile* missile = launch("{startPos = 5, targetDir = 'up', canHitEntityVector = 3, moveSpeed = 0.7}");
    expectNear(missile->getPosition(), Vector3::ZERO);
    expectNear(missile->getTargetDir(), Vector3::ZERO);
    EXPECT_FLOAT_EQ(missile->getMoveSpeed(), 0.7f);
    EXPECT_GE(LogCapture::countContaining("canHitEntityVector"), 1u);

    LUA_REGISTER::LuaValue<QUADRON::Object*>::push(L, missile);
    lua_setglobal(L, "m");
    // Assigning a number to motion must not raise a script error; the vector then reads as nil or
    // zero. A table assigned afterwards reaches the C++ field, which is checked below.
    ASSERT_TRUE(run("local b = m:lastHitBlock() block = b.x .. ',' .. b.y .. ',' .. b.z "
                    "m.motion = 5 kept = m.motion == nil or (m.motion.x == 0 and m.motion.y == 0) "
                    "m.motion = {x = 1, y = 2, z = 3} part = m:lastHitPart() entity = m:lastHitEntity()"));
    lua_getglobal(L, "block");
    EXPECT_STREQ(lua_tostring(L, -1), "0,0,0");
    lua_pop(L, 1);
    expectNear(missile->motion, Vector3(1, 2, 3));
    for (const char* name : {"kept"})
    {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    ASSERT_TRUE(run("assert(part == nil and entity == nil) m:vanish()"));
    // The vanish tick is 0 until something makes the missile vanish, so a value here shows that
    // the script's call reached this same object.
    EXPECT_NE(missile->getVanishTick(), 0);
}
}
}

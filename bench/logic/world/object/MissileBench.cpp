/*
 * Times missile flight through the engine against the same flight on bare Bullet and prints the
 * two as a ratio. The two benchmark functions share the constants and the two placement functions
 * but no world: each builds its own before the timed loop and takes it apart after, so only the
 * ticks are measured. Both advance every missile by the same step each iteration, which makes the
 * iteration count part of the scene, as it decides how far the missiles get. Each reports the last
 * missile's final x, so a difference in flight shows beside the times.
 */
#include "bench/logic/world/object/BlockFloorMap.h"
#include "bench/logic/bindings/CachingInstanceWriter.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "engine/script/TableVisitor.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/Scene.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Missile.h"
#include "logic/world/PlayerMove.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// 1,000 missiles flying along the rows of a 48 x 48 floor of blocks, 0.5 above it, through 100
// entities standing in their rows: every tick of each missile (a sweep of all hits along its
// motion, the hits handled, the move), against the same on plain Bullet: an all-hits
// convexSweepTest of the same box by the same motion over 2,304 static unit boxes and the 100
// entity boxes in a plain collision world, the hits kept in a list and sorted by distance, and
// the move.
namespace
{
constexpr int kMissiles = 1000;
constexpr int kEntities = 100;
constexpr int kFloorSide = 48;
// At 0.2 a tick, 100 ticks carry a missile 20 units. The foremost start at x 5.75 and end near
// 25.75, still over the 48-wide floor; more ticks or a higher speed must keep that below 48.
constexpr int kTicks = 100;
constexpr float kSpeed = 0.2f;
const btVector3 kMissileHalfExtents(0.05f, 0.05f, 0.05f);
const btVector3 kEntityHalfExtents(0.4f, 0.4f, 0.4f);

// Twenty missiles share a row, 0.25 apart in x, and the 45 rows lie at z 1.5 to 45.5. After 900
// the rows repeat 0.2 higher: missile 950 starts at x 3.5, y 1.7, z 3.5.
ZEPH::Vector3 missileStart(int i)
{
    return ZEPH::Vector3(1.0f + float(i % 20) * 0.25f, 1.5f + float(i / 900) * 0.2f, float((i / 20) % 45) + 1.5f);
}

// Entities use the missiles' rows, at x 8.5, 12.5 or 16.5, so none overlaps a missile at the
// start. As 45 is a multiple of 3, entities 0, 45 and 90 share one place, and a sweep there meets
// several boxes at once.
ZEPH::Vector3 entityPlace(int i) { return ZEPH::Vector3(8.5f + float(i % 3) * 4.0f, 1.5f, float(i % 45) + 1.5f); }

class BenchEntity : public QUADRON::Entity
{
public:
    BenchEntity(QUADRON::World* world, std::int32_t id, std::shared_ptr<QUADRON::EntityConfig> config)
        : Entity(std::move(config), world, id)
    {
    }
    bool isControl() const override { return false; }
};

void ours(benchmark::State& state)
{
    QUADRON::Missile::registerLuaClass();
    QUADRON::registerEntityScriptClass();
    // The entities' move controllers, as a game registers them.
    QUADRON::PlayerMove::registerClass();
    ZEPH::WorldConfig::ReLoad();
    QUADRON::World world("bench");
    // The entities' move controllers are destroyed through the scene manager when they leave.
    InstanceTest::PlainSceneManager sceneManager;
    world.setSceneManager(&sceneManager);
    std::unique_ptr<PhysicsTest::BlockMap> map = ObjectBench::makeBlockFloorMap(world, kFloorSide);
    QUADRON::Scene scene(1, map.get(), &world);
    lua_State* L = world.getLuaState();
    // The scripts' side: instances as cached tables, an event handler that does nothing.
    luaL_dostring(L, LogicBench::cachingInstanceWriter().c_str());
    // Takes the value the chunk above left on top of the stack, so nothing may be pushed between
    // the two calls.
    LUA_REGISTER::registerInstanceWriter(L, -1, &world);
    lua_settop(L, 0);
    luaL_dostring(L, "function missile_event(m, name) end function mark_remove_instance() end "
                     "function release_game() end");
    std::vector<QUADRON::Object*> objects;
    // Whatever enters the map must also go into the objects list, since that list is what
    // leaveWorld gets at the end. The missiles are added to it by hand below.
    const auto join = [&](QUADRON::Object* object, const ZEPH::Vector3& position) {
        object->setPosition(position);
        map->joinObject(object);
        object->setScene(&scene);
        objects.push_back(object);
    };
    auto entityConfig = std::make_shared<QUADRON::EntityConfig>();
    entityConfig->collision = true;
    entityConfig->collider =
        QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(kEntityHalfExtents), btTransform::getIdentity());
    auto* shooter = new BenchEntity(&world, 1, entityConfig);
    shooter->curHp = 10.0f;
    // Well outside the missiles' rows, so no flight meets the shooter.
    join(shooter, ZEPH::Vector3(-20.0f, 1.5f, -20.0f));
    for (int i = 0; i < kEntities; ++i)
    {
        auto* entity = new BenchEntity(&world, 2 + i, entityConfig);
        entity->curHp = 10.0f;
        join(entity, entityPlace(i));
    }
    auto config = std::make_shared<QUADRON::MissileConfig>();
    // The loop ticks raw pointers and the last one is read afterwards, so no missile may expire
    // within the run; the value is far above the 100 ticks.
    config->lifeTime = 1000000;
    config->collider =
        QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(kMissileHalfExtents), btTransform::getIdentity());
    std::vector<QUADRON::Missile*> missiles;
    for (int i = 0; i < kMissiles; ++i)
    {
        // Ids must not collide: the shooter has 1, the entities 2 to 101, the missiles 1000 to
        // 1999.
        auto* missile = new QUADRON::Missile(config, &world, 1000 + i);
        map->joinObject(missile);
        missile->setScene(&scene);
        objects.push_back(missile);
        const ZEPH::Vector3 start = missileStart(i);
        // The missile is launched from a script table; fromID 1 is the shooter's id.
        const std::string launch = "return {fromID = 1, moveSpeed = " + std::to_string(kSpeed) +
                                   ", targetDir = {x = 1, y = 0, z = 0}, startPos = {x = " + std::to_string(start.x) +
                                   ", y = " + std::to_string(start.y) + ", z = " + std::to_string(start.z) + "}}";
        luaL_dostring(L, launch.c_str());
        // Reads the table the chunk returned, which has to stay on the stack until this call is
        // done; clearing the stack afterwards keeps it from growing over 1,000 launches.
        missile->initFromTable(LUA_REGISTER::TableVisitor(L, -1, true));
        lua_settop(L, 0);
        missiles.push_back(missile);
    }
    for (auto _ : state)
    {
        for (QUADRON::Missile* missile : missiles)
            missile->tick();
        benchmark::ClobberMemory();
    }
    state.counters["x"] = missiles.back()->getPosition().x;
    ObjectBench::leaveWorld(world, objects);
    sceneManager.processRemoveList();
}

struct PlainHit
{
    const btCollisionObject* object;
    btVector3 point;
    // Holds the hit fraction at first, then the distance the hits are sorted by.
    btScalar key;
};

// Every hit up to the end of the sweep.
struct AllHits : btCollisionWorld::ConvexResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool) override
    {
        hits.push_back({hit.m_hitCollisionObject, hit.m_hitPointLocal, hit.m_hitFraction});
        // The closest fraction is never lowered, so a near hit does not cut the sweep short and
        // farther ones are still reported.
        return m_closestHitFraction;
    }
    std::vector<PlainHit> hits;
};

void plain(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    btBoxShape entityShape(kEntityHalfExtents);
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    const auto add = [&](btCollisionShape* shape, const btVector3& position, int group) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        world.addCollisionObject(object.get(), group, -1);
        statics.push_back(std::move(object));
    };
    // The cubes' tops are at y 1.0 and the lowest missiles' undersides at 1.45, so the floor adds
    // no hits, only objects the broadphase has to sort out.
    for (int x = 0; x < kFloorSide; ++x)
        for (int z = 0; z < kFloorSide; ++z)
            add(&cube, btVector3(x + 0.5f, 0.5f, z + 0.5f), 2);
    for (int i = 0; i < kEntities; ++i)
    {
        const ZEPH::Vector3 p = entityPlace(i);
        add(&entityShape, btVector3(p.x, p.y, p.z), 4);
    }
    btBoxShape missileShape(kMissileHalfExtents);
    std::vector<std::unique_ptr<btCollisionObject>> missiles;
    for (int i = 0; i < kMissiles; ++i)
    {
        auto body = std::make_unique<btCollisionObject>();
        body->setCollisionShape(&missileShape);
        const ZEPH::Vector3 start = missileStart(i);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
        // Mask 6 is the floor's group 2 plus the entities' group 4. Missiles are in group 1, so
        // they never meet each other.
        world.addCollisionObject(body.get(), 1, 6);
        missiles.push_back(std::move(body));
    }
    const btVector3 motion(kSpeed, 0.0f, 0.0f);
    std::size_t hitCount = 0;
    for (auto _ : state)
    {
        for (const auto& body : missiles)
        {
            btTransform from = body->getWorldTransform();
            btTransform to = from;
            to.getOrigin() += motion;
            AllHits sweep;
            // The sweep filters by the callback's own group and mask, not by the body's; with 6 it
            // also skips the missile being swept.
            sweep.m_collisionFilterGroup = 1;
            sweep.m_collisionFilterMask = 6;
            world.convexSweepTest(&missileShape, from, to, sweep);
            // Bullet gives this point in world space despite the member's name, so it can be
            // measured from the world origin of the sweep.
            for (PlainHit& hit : sweep.hits)
                hit.key = hit.point.distance(from.getOrigin());
            std::sort(sweep.hits.begin(), sweep.hits.end(), [](const PlainHit& a, const PlainHit& b) { return a.key < b.key; });
            hitCount += sweep.hits.size();
            // The full motion is applied whatever was hit: missiles pass through the entities.
            from.getOrigin() += motion;
            body->setWorldTransform(from);
            // No sweep here looks for missiles, so this refresh changes no hits; it is part of the
            // cost of a move.
            world.updateSingleAabb(body.get());
        }
        benchmark::ClobberMemory();
    }
    state.counters["x"] = missiles.back()->getWorldTransform().getOrigin().x();
    state.counters["hits"] = double(hitCount);
    // The collision world's destructor still goes through its objects, and the vectors owning them
    // are destroyed before it, so all must be removed first.
    for (const auto& body : missiles)
        world.removeCollisionObject(body.get());
    for (const auto& object : statics)
        world.removeCollisionObject(object.get());
}
}

// A fixed count gives both sides the same flight; left to choose, the library would run the faster
// side for more ticks and carry its missiles farther.
BENCHMARK(plain)->Name("MissilesFlying1000/plain")->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ours)->Name("MissilesFlying1000/ours")->Iterations(kTicks)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The two names match the suffixes after the slash in the benchmark names.
    Bench::RatioReporter reporter("Missile ticks / plain Bullet all-hits sweeps (target: at most 1.5x)", "ours", "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}

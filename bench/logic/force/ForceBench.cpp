/*
 * Times the scene tick with forces or vehicle controls in it, each against a loop of plain Bullet
 * calls that does the matching work. PartScene sets up and takes down the world; PushedParts and
 * Cars fill it in their constructors, so the timed loops hold only the work compared. The stock
 * force loop pushes the bodies of its own PushedParts scene, which it does not tick. PlainRays
 * instead reads the settled poses of a Cars scene and works out all its rays beforehand, to be
 * cast in a separate Bullet world.
 */
#include "bench/logic/world/part/BenchBoxPart.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/force/Force.h"
#include "logic/force/VehicleControl.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// The per-tick work of forces and vehicle controls, the scene's tick group 0 alone:
// - 1,000 forces on 1,000 free parts against a loop of activate and applyCentralForce on the same
//   bodies;
// - 100 vehicles driving on a part floor (four wheel rays and the centre ray each) against the
//   same 500 closest-hit rayTest calls in a plain Bullet world holding copies of the bodies,
//   each ray refusing its own car as the vehicles' filter does.
namespace
{
constexpr int kForces = 1000;
constexpr int kVehicles = 100;

using BoxPart = Bench::BenchUnitBoxPart;

// A vehicle that always drives ahead.
class Throttled : public QUADRON::VehicleControl
{
public:
    ZEPH::Vector3 getMoveInput() override { return ZEPH::Vector3(0.3f, 0, 1); }
};

struct PartScene
{
    // Declared ahead of the world, which keeps a pointer to it, so that it is destroyed after the
    // world.
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
    std::vector<QUADRON::Instance*> made;

    PartScene()
    {
        ZEPH::WorldConfig::Load("{}");
        // The classes have to be registered before the world is made, because the world opens its
        // script classes as it is built.
        QUADRON::BasePart::registerClass();
        QUADRON::Force::registerLuaClass();
        QUADRON::VehicleControl::registerLuaClass();
        world = std::make_unique<QUADRON::World>("bench");
        world->setSceneManager(&sceneManager);
        // The world tells scripts the game is released when it goes.
        luaL_dostring(world->getLuaState(), "function release_game() end");
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        scene = map->obtainScene();
    }

    ~PartScene()
    {
        // Takes things down from the inside out: the instances, their scene, the map, and last the
        // world that the map was given.
        for (QUADRON::Instance* instance : made)
            instance->destroy();
        sceneManager.processRemoveList();
        sceneManager.releaseScene(scene);
        map.reset();
        world.reset();
    }

    BoxPart* addPart(const ZEPH::Vector3& position, const ZEPH::Vector3& size, bool anchored)
    {
        auto* part = new BoxPart();
        made.push_back(part);
        part->setPosition(position);
        // Set before buildCollider(), so that the collider is built at the final size.
        part->setScale(size);
        part->setParent(scene->getRoot());
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setUseAnchor(anchored);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        return part;
    }

    template <typename Kind>
    Kind* attach(QUADRON::Instance* parent)
    {
        auto* child = new Kind();
        made.push_back(child);
        child->setParent(parent);
        return child;
    }

    QUADRON::PhysicsWorld& physics() { return map->getPhysicsWorld(); }
};

struct PushedParts : PartScene
{
    // Borrowed from the parts' colliders; they are valid as long as the parts are.
    std::vector<btRigidBody*> bodies;

    PushedParts()
    {
        for (int i = 0; i < kForces; ++i)
        {
            // Rows of 32 at a spacing of 2 leave a gap of 1 between unit parts: part 33 stands at
            // x = 2, z = 2.
            BoxPart* part = addPart(ZEPH::Vector3(float(i % 32) * 2, 20, float(i / 32) * 2), ZEPH::Vector3(1, 1, 1), false);
            attach<QUADRON::Force>(part)->setForce(ZEPH::Vector3(1, 2, 3));
            // upcast() gives null for a collision object that is not a rigid body; forcesStock
            // relies on each entry being one.
            bodies.push_back(btRigidBody::upcast(part->getCollider()));
        }
    }
};

void forcesOurs(benchmark::State& state)
{
    PushedParts parts;
    // Only the scene ticks. The physics world is not stepped, so the parts stay where they are and
    // each iteration meets the same layout.
    for (auto _ : state)
        parts.scene->tick();
    benchmark::DoNotOptimize(parts.bodies.front()->getTotalForce());
}

void forcesStock(benchmark::State& state)
{
    PushedParts parts;
    // Must stay equal to the force set in PushedParts, or the two sides push differently.
    const btVector3 force(1, 2, 3);
    for (auto _ : state)
    {
        // A user's loop wakes the body it pushes, as a force does: a sleeping body would not move.
        for (btRigidBody* body : parts.bodies)
        {
            body->activate();
            // With no step to clear it, the body's total force grows by (1, 2, 3) on each pass.
            body->applyCentralForce(force);
        }
        // Makes the compiler treat the bodies' memory as read here, so the writes of a pass cannot
        // be dropped or merged with the next.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(parts.bodies.front()->getTotalForce());
}

// Cars 2 x 1 x 4 resting on their springs over an anchored floor, settled by a few ticks.
struct Cars : PartScene
{
    // The two lists run in parallel: vehicles[i] drives cars[i], and PlainRays pairs them by that
    // index.
    std::vector<BoxPart*> cars;
    std::vector<Throttled*> vehicles;

    Cars()
    {
        // One unit thick and centred at y = -0.5, so its top face lies at y = 0.
        addPart(ZEPH::Vector3(0, -0.5f, 0), ZEPH::Vector3(400, 1, 400), true);
        for (int i = 0; i < kVehicles; ++i)
        {
            // Ten cars to a row, 8 apart, from (-40, -40) to (32, 32). A car is 1 high, so a
            // centre at 0.65 starts its underside 0.15 above the floor.
            cars.push_back(addPart(ZEPH::Vector3(float(i % 10) * 8 - 40, 0.65f, float(i / 10) * 8 - 40),
                                   ZEPH::Vector3(2, 1, 4), false));
            vehicles.push_back(attach<Throttled>(cars.back()));
            vehicles.back()->setEnableMove(true);
        }
        // The scene ticks first, so that what the vehicles apply is there for the physics tick
        // after it. Later code ticks only the scene, so the poses reached here are the ones both
        // benchmarks measure.
        for (int i = 0; i < 5; ++i)
        {
            scene->tick();
            physics().tick();
        }
    }
};

// A closest-hit ray that refuses the car casting it, as the vehicles' own filter does.
struct OwnCarRefused : btCollisionWorld::ClosestRayResultCallback
{
    OwnCarRefused(const btVector3& from, const btVector3& to, const btCollisionObject* car)
        : ClosestRayResultCallback(from, to), car(car)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // In a Bullet world the proxy's m_clientObject is its collision object, so comparing
        // pointers drops the casting car before its shape is tested. Other objects go through the
        // usual group and mask rule.
        return proxy->m_clientObject != car && ClosestRayResultCallback::needsCollision(proxy);
    }

    const btCollisionObject* car;
};

// The same bodies and the rays the vehicles cast, in stock Bullet.
struct PlainRays
{
    struct Ray
    {
        btVector3 from;
        btVector3 to;
        // The car's copy in this world, not the body in Cars, since the filter compares it with
        // this world's proxies.
        const btCollisionObject* car;
    };

    // The world refers to the four objects above it, so they are declared first and destroyed
    // after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Half extents: these match the 400 x 1 x 400 floor and the 2 x 1 x 4 cars.
    btBoxShape floorShape{btVector3(200, 0.5f, 200)};
    btBoxShape carShape{btVector3(1, 0.5f, 2)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<Ray> rays;

    explicit PlainRays(Cars& cars)
    {
        add(0, &floorShape, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        for (std::size_t i = 0; i < cars.cars.size(); ++i)
        {
            BoxPart* car = cars.cars[i];
            const btTransform& transform = car->getCollider()->getWorldTransform();
            add(1, &carShape, transform);
            // Column 1 of the basis is the car's own up axis in world space, so the rays lean with
            // a tilted car.
            const btVector3 down = -transform.getBasis().getColumn(1);
            const QUADRON::VehicleControl& vehicle = *cars.vehicles[i];
            const float length = vehicle.getGroundDis() + vehicle.getSuspensionTravel();
            for (const QUADRON::VehicleControl::Wheel& wheel : vehicle.getWheels())
            {
                const btVector3 from = transform * btVector3(wheel.relPos.x, wheel.relPos.y, wheel.relPos.z);
                rays.push_back({from, from + down * length, bodies.back().get()});
            }
            // The fifth ray of a car starts on its middle line at the wheels' height; with four
            // wheels each, 100 cars give 500 rays.
            const btVector3 centre = transform * btVector3(0, vehicle.getWheelRelPos().y, 0);
            rays.push_back({centre, centre + down * length, bodies.back().get()});
        }
    }

    // The bodies are declared after the world and so are destroyed before it; they are taken out
    // first so that the world is not left pointing at them.
    ~PlainRays()
    {
        for (const auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    void add(btScalar mass, btCollisionShape* shape, const btTransform& transform)
    {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body in Bullet, and its inertia stays zero.
        if (mass != 0)
            shape->calculateLocalInertia(mass, inertia);
        // Held by pointer, so the addresses kept by the world and in the rays stay good when the
        // vector grows.
        bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, shape, inertia));
        // There is no motion state to supply the pose, so it is set by hand, before adding the
        // body puts its bounds into the broadphase.
        bodies.back()->setWorldTransform(transform);
        world.addRigidBody(bodies.back().get());
    }
};

void vehiclesOurs(benchmark::State& state)
{
    Cars cars;
    for (auto _ : state)
        cars.scene->tick();
    // Read from the last tick, to show that the cars really stood on the floor while timed: 400
    // means that all four wheels of each car were down.
    int wheelsDown = 0;
    for (const Throttled* vehicle : cars.vehicles)
        for (const QUADRON::VehicleControl::Wheel& wheel : vehicle->getWheels())
            wheelsDown += wheel.onGround ? 1 : 0;
    state.counters["wheelsDown"] = double(wheelsDown);
    state.counters["onGround"] = double(cars.vehicles.front()->getOnGround());
}

void vehiclesStock(benchmark::State& state)
{
    Cars cars;
    PlainRays plain(cars);
    // This world is never stepped, so the bounds that rayTest searches are brought up to date
    // once, before the timing.
    plain.world.updateAabbs();
    int hits = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so the counter shows the hits of one pass, at most one per ray, and
        // not a sum over the iterations.
        hits = 0;
        for (const PlainRays::Ray& ray : plain.rays)
        {
            OwnCarRefused callback(ray.from, ray.to, ray.car);
            plain.world.rayTest(ray.from, ray.to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
    }
    state.counters["hits"] = double(hits);
}
}

// No fixed iteration count here: the bodies do not move between iterations, so the library may
// choose how many to run.
BENCHMARK(forcesStock)->Name("Forces1000/stock")->Unit(benchmark::kMicrosecond);
BENCHMARK(forcesOurs)->Name("Forces1000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(vehiclesStock)->Name("Vehicles100/stock")->Unit(benchmark::kMicrosecond);
BENCHMARK(vehiclesOurs)->Name("Vehicles100/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter(
        "Tick of forces and vehicle controls / stock Bullet (targets: forces at most 1.2x, vehicles at most 1.5x)",
        "ours", "stock");
    return Bench::runBenchmarks(argc, argv, reporter);
}

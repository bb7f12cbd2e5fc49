#include "bench/logic/world/object/BlockFloorMap.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/GlobalProperty.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/DynamicPlayerMove.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/logic/world/object/BodyDrivenEntity.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// 500 players moved by their rigid bodies walk out and back over a 64 x 64 floor of blocks: each
// tick every controller ticks (the wanted velocity, the ground sweep, the underfoot test and the
// body's velocity), then the map's physics world steps and writes the bodies back to their
// entities. The bodies stand on the blocks, paired with their colliders in the physics step. The
// reference is plain Bullet stepping the same 500 bodies over the same floor as 4,096 static unit
// boxes, with the same velocity written into each body every tick.
namespace
{
constexpr int kPlayers = 500;
constexpr int kFloorSide = 64;
constexpr float kFloorTop = 1.0f;
constexpr float kSpeed = 0.2f;
const btVector3 kGravity(0.0f, -20.0f, 0.0f);
constexpr int kSettleTicks = 10;

// Players are moved by their bodies on the client, whose world forwards no property changes.
class ClientWorld : public QUADRON::World
{
public:
    ClientWorld()
        : World("bench")
    {
        m_bClient = true;
    }
};

class BenchEntity : public QUADRON::Entity
{
public:
    BenchEntity(std::shared_ptr<QUADRON::EntityConfig> config, QUADRON::World* world, std::int32_t id)
        : Entity(std::move(config), world, id)
    {
    }
    bool isControl() const override { return true; }
};

ZEPH::Vector3 playerStart(int i)
{
    return ZEPH::Vector3(float(i % 32) * 2.0f + 0.5f, kFloorTop + 0.02f, float(i / 32) * 2.0f + 0.5f);
}

ZEPH::Vector3 wishOf(std::int64_t tick)
{
    const float sign = (tick / 4) % 2 == 0 ? 1.0f : -1.0f;
    return ZEPH::Vector3(0.3f * sign, 0.0f, 0.2f * sign);
}

// The velocity a controller gives its body for the wish on the ground.
btVector3 bodyVelocityOf(const ZEPH::Vector3& wish)
{
    const float scale = 20.0f * kSpeed / wish.length();
    return btVector3(wish.x * scale, 0.0f, wish.z * scale);
}

const QUADRON::PhysicsWorld::StepParameters& stepParameters()
{
    static const QUADRON::PhysicsWorld::StepParameters s_step = QUADRON::PhysicsWorld::stepParameters();
    return s_step;
}

class PlayerMap
{
public:
    PlayerMap()
    {
        m_world.setSceneManager(&m_sceneManager);
        QUADRON::Object::registerLuaClass();
        QUADRON::registerEntityScriptClass();
        QUADRON::DynamicPlayerMove::registerClass();
        ZEPH::WorldConfig::ReLoad();
        ZEPH::GlobalProperty::create();
        // The removal of the controllers at the end reports to scripts, which a game's main script
        // hands their instances through the instance writer it registers first.
        BindingsTest::registerInstanceWriter(m_world.getLuaState(), &m_world);
        luaL_dostring(m_world.getLuaState(), "function mark_remove_instance() end function release_game() end");
        m_pMap = ObjectBench::makeBlockFloorMap(m_world, kFloorSide);
        m_pScene = std::make_unique<QUADRON::Scene>(1, m_pMap.get(), &m_world);
    }

    ~PlayerMap()
    {
        ObjectBench::leaveWorld(m_world, entities);
        m_sceneManager.processRemoveList();
        m_pScene.reset();
        m_pMap.reset();
        ZEPH::GlobalProperty::destroy();
    }

    QUADRON::DynamicPlayerMove* spawn(const std::shared_ptr<QUADRON::EntityConfig>& config, const ZEPH::Vector3& at)
    {
        auto* entity = new BenchEntity(config, &m_world, static_cast<std::int32_t>(entities.size()) + 1);
        entity->curHp = 10.0f;
        entity->prop.moveSpeed = kSpeed;
        entity->setPosition(at);
        m_pMap->joinObject(entity);
        entity->setScene(m_pScene.get());
        ObjectTestKinds::makeBodyDriven(*entity, kGravity);
        entities.push_back(entity);
        return dynamic_cast<QUADRON::DynamicPlayerMove*>(entity->getMoveNode());
    }

    QUADRON::PhysicsWorld& physics() { return m_pMap->getPhysicsWorld(); }

    std::vector<BenchEntity*> entities;

private:
    ClientWorld m_world;
    InstanceTest::PlainSceneManager m_sceneManager;
    std::unique_ptr<PhysicsTest::BlockMap> m_pMap;
    std::unique_ptr<QUADRON::Scene> m_pScene;
};

void walkOurs(benchmark::State& state)
{
    PlayerMap world;
    auto config = std::make_shared<QUADRON::EntityConfig>();
    config->collision = true;
    config->moveNodeMode = 1;
    std::vector<QUADRON::DynamicPlayerMove*> controllers;
    for (int i = 0; i < kPlayers; ++i)
        controllers.push_back(world.spawn(config, playerStart(i)));
    for (int tick = 0; tick < kSettleTicks; ++tick)
        world.physics().tick();
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 wish = wishOf(tick++);
        for (QUADRON::DynamicPlayerMove* controller : controllers)
        {
            controller->setMoveInput(wish, ZEPH::Vector3(0.0f, 0.0f, 1.0f));
            controller->tick();
        }
        world.physics().tick();
    }
    state.counters["y"] = world.entities.front()->getPosition().y;
    state.counters["onGround"] = world.entities.front()->onGround ? 1.0 : 0.0;
}

void walkPlain(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btRigidBody>> floor;
    for (int x = 0; x < kFloorSide; ++x)
        for (int z = 0; z < kFloorSide; ++z)
        {
            floor.push_back(std::make_unique<btRigidBody>(0.0f, nullptr, &cube));
            floor.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x + 0.5f, 0.5f, z + 0.5f)));
            world.addRigidBody(floor.back().get());
        }
    // The players' default collider: 0.99 wide, 1.8 high, standing on its position.
    btBoxShape playerShape(btVector3(0.495f, 0.9f, 0.495f));
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    playerShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kPlayers; ++i)
    {
        const ZEPH::Vector3 start = playerStart(i);
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &playerShape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y + 0.9f, start.z)));
        body->setAngularFactor(0.0f);
        body->setFriction(0.5f);
        world.addRigidBody(body.get());
        body->setGravity(kGravity);
        bodies.push_back(std::move(body));
    }
    const QUADRON::PhysicsWorld::StepParameters& step = stepParameters();
    for (int tick = 0; tick < kSettleTicks; ++tick)
        world.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const btVector3 velocity = bodyVelocityOf(wishOf(tick++));
        for (const auto& body : bodies)
        {
            body->setLinearVelocity(velocity);
            body->activate(false);
        }
        world.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
    }
    state.counters["y"] = bodies.front()->getWorldTransform().getOrigin().y();
    for (const auto& body : bodies)
        world.removeRigidBody(body.get());
    for (const auto& block : floor)
        world.removeRigidBody(block.get());
}
}

BENCHMARK(walkPlain)->Name("DynamicPlayers500/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(walkOurs)->Name("DynamicPlayers500/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Dynamic player move / plain Bullet (target: controller tick plus physics step at "
                                  "most 1.2x the plain step)",
                                  "ours", "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}

// The client world object's screen pick against the physics world's own closest ray test.
//
// BM_RayTestOnScreen: 64 rays through a grid of screen points of a camera looking down across a
// 64 x 64 x 64 block map (a hilly floor of solid blocks, air above) with 1,000 unit parts
// scattered over it, each cast with rayTestOnScreen at the default reach (13 units), against
// PhysicsWorld::rayTest of the same ray and length into a closest-hit collector. The paired
// runs time both in every iteration; "ratio" is ours over the bare ray test's (target at most 2).

#include "client/entity/EntityClient.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "logic/instance/SceneManager.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfigManager.h"

#include "bench/client/world/QuadronBenchWorld.h"
#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int MapSide = 64;
constexpr int PartCount = 1000;
constexpr int RayGrid = 8; // RayGrid x RayGrid screen points a run

struct PickBenchWorld : QuadronBench::QuadronWorld
{
    PickBenchWorld() : QuadronWorld(PELORIN_MEDIA_ROOT)
    {
        lua_State* L = quadron->world->getLuaState();
        luaL_dostring(L, "return {}");
        quadron->world->getBlockConfigManager()->loadBlockConfig(L, 1, -1, false);
        lua_settop(L, 0);
        map = quadron->world->createMap(1, "pick#MEMORY#", false);
        quadron->setCurMap(1, ZEPH::Vector3(32.0f, 40.0f, 32.0f));
        // A floor 30 to 37 blocks high, the rest of the 64 cells of each column air.
        for (int x = 0; x < MapSide; ++x)
            for (int z = 0; z < MapSide; ++z)
                for (int y = 0; y < 30 + (x * 3 + z * 5) % 8; ++y)
                    map->setBlockIdSimple({x, y, z}, 1);
        std::uint32_t seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>((seed >> 8) % static_cast<std::uint32_t>(range * 100)) * 0.01f;
        };
        for (int i = 0; i < PartCount; ++i)
            addPart(ZEPH::Vector3(next(MapSide), 38.0f + next(8), next(MapSide)));
        addPlayerAndCamera(ZEPH::Vector3(32.0f, 44.0f, 20.0f), ZEPH::Vector3(0.0f, -0.6f, 0.8f));
    }

    void addPart(const ZEPH::Vector3& centre)
    {
        auto* part = new QuadronBench::BoxPart();
        parts.push_back(part->getRuntimeID());
        auto shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        shape->setUserPointer(static_cast<QUADRON::Instance*>(part));
        shape->setUserIndex(QUADRON::PartShape);
        auto body = QUADRON::InstanceRigidBody::create(part, 0, shape, btVector3(0, 0, 0));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
        map->getPhysicsWorld().addRigidBody(body.get(), 1, -1);
        part->setBody(body);
        part->setPosition(centre);
        bodies.push_back(std::move(body));
    }

    QUADRON::MapInstance* map = nullptr;
};

void BM_RayTestOnScreen(benchmark::State& state)
{
    PickBenchWorld bench;
    QUADRON::Quadron& quadron = *bench.quadron;
    const float length = 2.0f * quadron.getReachDistance();
    std::vector<ZEPH::Vector2> points;
    for (int i = 0; i < RayGrid; ++i)
        for (int j = 0; j < RayGrid; ++j)
            points.emplace_back(10.0f + 80.0f * i / (RayGrid - 1), 10.0f + 80.0f * j / (RayGrid - 1));
    int hits = 0;
    ScriptBench::timePairedRuns(state, RayGrid * RayGrid, "rayTest", [&](bool ours) {
        for (const ZEPH::Vector2& point : points)
        {
            if (ours)
            {
                const QUADRON::ScreenRayTestResult result = quadron.rayTestOnScreen(point, length, {}, {}, {}, {});
                hits += result.hitBlock || result.hitPart;
            }
            else
            {
                ZEPH::Ray ray;
                QUADRON::mainCameraRay(point, ray);
                QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> closest;
                closest.m_collisionFilterMask = -1;
                bench.map->getPhysicsWorld().rayTest(ray, length, closest);
                hits += closest.hit;
            }
        }
        benchmark::DoNotOptimize(hits);
    });
}
BENCHMARK(BM_RayTestOnScreen);
}

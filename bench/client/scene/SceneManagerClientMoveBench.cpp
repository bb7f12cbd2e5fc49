// The editor's move step against the two calls at its heart.
//
// BM_MoveStep: a scene of 5,000 unit parts on a 71 x 71 grid, filed by the client scene and
// simulated by the map's physics world, seen from above; one part is moved back and forth
// between two screen points with rayMoveParts (the screen pick, the physics ray onto the
// surface, the move and the touch-face refresh), against PhysicsWorld::rayTest of the same ray
// into a closest-hit collector followed by Scene::move of the same offset. "ratio" is ours over
// the reference's; this row is kept for information, its reference doing less than the step.
//
// BM_MoveStepWithPickAndContacts: the same steps against what a user writes by hand for the
// step's whole work: one camera ray; the pick's physics ray (no blocks; the moved part, parts
// that cannot be selected, region parts and the player refused), the surface ray past the moved
// part and the player, Scene::move onto the hit, and a contact test of the moved part against
// each part the scene finds in its box grown as the touch faces grow it (the same pairs).
// "ratio" is ours over the reference's (target at most 1.5).

#include "client/entity/EntityClient.h"
#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "client/world/MainCamera.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/MapInstance.h"

#include "bench/client/world/QuadronBenchWorld.h"
#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int PartCount = 5000;
constexpr int GridSide = 71;
constexpr float PickLength = 100.0f;
constexpr float SurfaceRayLength = 1000.0f;
constexpr float TouchBoxGrowth = 0.02f;
constexpr float TouchContactThreshold = 0.05f;

class FiledPart : public QuadronBench::BoxPart, public QUADRON::RenderableBase
{
};

struct MoveBenchWorld : QuadronBench::QuadronWorld
{
    MoveBenchWorld()
    {
        map = quadron->world->createMap(1, "move#MEMORY#", false);
        quadron->setCurMap(1, ZEPH::Vector3(35.0f, 40.0f, 35.0f));
        manager = dynamic_cast<QUADRON::SceneManagerClient*>(quadron->world->getSceneManager());
        scene = dynamic_cast<QUADRON::SceneClient*>(map->obtainScene());
        manager->setCurScene(scene);
        for (int i = 0; i < PartCount; ++i)
            addPart(ZEPH::Vector3(0.5f + i % GridSide, 0.5f, 0.5f + i / GridSide));
        moved = addPart(ZEPH::Vector3(35.5f, 10.5f, 35.5f));
        selection = {moved};
        addPlayerAndCamera(ZEPH::Vector3(35.0f, 30.0f, 25.0f), ZEPH::Vector3(0.0f, -0.9f, 0.45f).normalisedCopy())
            ->setActive();
    }

    // No longer current before the world and its scenes go.
    ~MoveBenchWorld() { manager->setCurScene(nullptr); }

    FiledPart* addPart(const ZEPH::Vector3& centre)
    {
        auto* part = new FiledPart();
        parts.push_back(part->getRuntimeID());
        part->setPosition(centre);
        part->setParent(scene->getRoot());
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        scene->addRenderable(part, part->getWorldAABB(false));
        return part;
    }

    QUADRON::MapInstance* map = nullptr;
    QUADRON::SceneManagerClient* manager = nullptr;
    QUADRON::SceneClient* scene = nullptr;
    FiledPart* moved = nullptr;
    QUADRON::SceneManagerClient::NodeList selection;
};

// Our step moves the part back and forth between two screen points, against
// referenceStep(bench, ray) at each point, ray the main camera's through it.
template <typename ReferenceStep>
void timeMoveSteps(benchmark::State& state, const char* referenceName, ReferenceStep referenceStep)
{
    MoveBenchWorld bench;
    const ZEPH::Vector2 points[2] = {{30.0f, 40.0f}, {70.0f, 60.0f}};
    ScriptBench::timePairedRuns(state, 2, referenceName, [&](bool ours) {
        for (const ZEPH::Vector2& point : points)
        {
            if (ours)
            {
                bench.manager->rayMoveParts(bench.selection, point, PickLength);
                continue;
            }
            ZEPH::Ray ray;
            QUADRON::mainCameraRay(point, ray);
            referenceStep(bench, ray);
        }
        benchmark::DoNotOptimize(bench.moved->getPosition());
    });
}

void BM_MoveStep(benchmark::State& state)
{
    timeMoveSteps(state, "rayTestAndMove", [](MoveBenchWorld& bench, const ZEPH::Ray& ray) {
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> closest;
        bench.map->getPhysicsWorld().rayTest(ray, SurfaceRayLength, closest);
        const ZEPH::Vector3 target = closest.result.position + ZEPH::Vector3(0.0f, 0.5f, 0.0f);
        QUADRON::Scene::move(bench.selection, target - bench.moved->getPosition(), true);
    });
}
BENCHMARK(BM_MoveStep);

// A pick of a part to rest the moved one on: blocks, the moved part, parts that cannot be
// selected, region parts and the player never answer.
class PartPick : public QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback>
{
public:
    PartPick(const QUADRON::Instance& moved, const QUADRON::Instance* player)
        : m_moved(moved)
        , m_pPlayer(player)
    {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
        needsBlocks = false;
    }

    bool needsCollisionWithBlock(const QUADRON::BlockPos&, btBroadphaseProxy*) const override { return false; }
    bool needsCollisionWithInstance(QUADRON::Instance* instance, btBroadphaseProxy*) const override
    {
        if (instance == nullptr || instance == &m_moved || instance == m_pPlayer)
            return false;
        if (const QUADRON::BasePart* part = QUADRON::BasePart::fromInstance(instance))
            return part->getSelectable();
        return instance->getScriptName() != "RegionPart";
    }

private:
    const QUADRON::Instance& m_moved;
    const QUADRON::Instance* m_pPlayer;
};

// The closest hit past the moved part and the player.
class SurfaceRay : public QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback>
{
public:
    SurfaceRay(const QUADRON::Instance& moved, const QUADRON::Instance* player)
        : m_moved(moved)
        , m_pPlayer(player)
    {
    }

    bool needsCollisionWithInstance(QUADRON::Instance* instance, btBroadphaseProxy*) const override
    {
        return instance != &m_moved && instance != m_pPlayer;
    }

private:
    const QUADRON::Instance& m_moved;
    const QUADRON::Instance* m_pPlayer;
};

// The parts the moved one touches after the move, each tested as the touch faces test it.
int touchingParts(MoveBenchWorld& bench)
{
    ZEPH::Box grown = bench.moved->getWorldAABB(false);
    const ZEPH::Vector3 growth(TouchBoxGrowth, TouchBoxGrowth, TouchBoxGrowth);
    grown.setExtents(grown.vMin - growth, grown.vMax + growth);
    int touching = 0;
    for (QUADRON::Instance* candidate : bench.scene->getPartByRange(grown))
    {
        QUADRON::BasePart* other = QUADRON::BasePart::fromInstance(candidate);
        if (other == nullptr || other == bench.moved)
            continue;
        QUADRON::ClosestCollisionTest<QUADRON::ContactTestCallback> contact;
        contact.m_closestDistanceThreshold = TouchContactThreshold;
        bench.map->getPhysicsWorld().contactPairTest(bench.moved->getCollider(), other->getCollider(), contact);
        touching += contact.hit ? 1 : 0;
    }
    return touching;
}

void BM_MoveStepWithPickAndContacts(benchmark::State& state)
{
    timeMoveSteps(state, "pickMoveAndContacts", [](MoveBenchWorld& bench, const ZEPH::Ray& ray) {
        QUADRON::PhysicsWorld& physics = bench.map->getPhysicsWorld();
        PartPick pick(*bench.moved, bench.player.get());
        physics.rayTest(ray, PickLength, pick);
        if (!pick.hit)
            return;
        SurfaceRay surface(*bench.moved, bench.player.get());
        physics.rayTest(ray, SurfaceRayLength, surface);
        if (!surface.hit)
            return;
        const ZEPH::Vector3 target = surface.result.position + surface.result.normal * 0.5f;
        QUADRON::Scene::move(bench.selection, target - bench.moved->getPosition(), true);
        benchmark::DoNotOptimize(touchingParts(bench));
    });
}
BENCHMARK(BM_MoveStepWithPickAndContacts);
}

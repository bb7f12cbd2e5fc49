#pragma once

#include "bench/logic/world/part/BenchBoxPart.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <btBulletDynamicsCommon.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// Our side of a constraint benchmark: parts in a map's scene. The reference side copies their
// bodies into a plain Bullet world (tests/logic/constraint/PlainBulletWorld.h).
namespace ConstraintBench
{
using BoxPart = Bench::BenchUnitBoxPart;

struct OurParts
{
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
    std::vector<QUADRON::Instance*> made;

    // The kind's class registers before the world opens its script classes.
    explicit OurParts(void (*registerKind)())
    {
        ZEPH::WorldConfig::Load(R"({"phyHz": 120, "phyMaxSubTick": 6})");
        QUADRON::BasePart::registerClass();
        registerKind();
        world = std::make_unique<QUADRON::World>("bench");
        world->setSceneManager(&sceneManager);
        // The world tells scripts the game is released when it goes.
        luaL_dostring(world->getLuaState(), "function release_game() end");
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        scene = map->obtainScene();
    }

    ~OurParts()
    {
        for (QUADRON::Instance* instance : made)
            instance->destroy();
        sceneManager.processRemoveList();
        sceneManager.releaseScene(scene);
        map.reset();
        world.reset();
    }

    BoxPart* addPart(const ZEPH::Vector3& position, bool collides)
    {
        auto* part = new BoxPart();
        made.push_back(part);
        part->setPosition(position);
        part->setParent(scene->getRoot());
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setUseCollide(collides);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        return part;
    }

    // A constraint of the kind on master, joining slave, built as it enters the scene.
    template <typename Kind>
    Kind* join(BoxPart* master, BoxPart* slave)
    {
        auto* constraint = new Kind();
        made.push_back(constraint);
        constraint->setSlavePartID(slave->getInstanceID());
        constraint->setParent(master);
        return constraint;
    }

    QUADRON::PhysicsWorld& physics() { return map->getPhysicsWorld(); }
};
}

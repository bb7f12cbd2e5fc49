/*
 * Sets up a world, a map and its scene for a benchmark, fills the scene with box parts and takes
 * it all down again. The constructor loads the config and registers the part class before the
 * world exists. Whatever passes through keep() is recorded, and the destructor destroys those
 * instances before it lets go of the scene, the map and the world.
 */
#pragma once

#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace ConstraintBench
{
class BoxPart : public QUADRON::BasePart
{
public:
    // Agrees with the shape below, whose half extents of 0.5 give a 1 x 1 x 1 box.
    float getVolume() override { return 1.0f; }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

// A map's scene stepped at 120 Hz, with unit box parts in its physics world; what is made in
// it is destroyed with it.
struct PartScene
{
    // The world is handed a pointer to this, so it is declared first and outlives the world and
    // the map.
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
    std::vector<QUADRON::Instance*> made;

    PartScene()
    {
        ZEPH::WorldConfig::Load(R"({"phyHz": 120, "phyMaxSubTick": 6})");
        QUADRON::BasePart::registerClass();
        world = std::make_unique<QUADRON::World>("bench");
        world->setSceneManager(&sceneManager);
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        scene = map->obtainScene();
    }

    ~PartScene()
    {
        for (QUADRON::Instance* instance : made)
            instance->destroy();
        sceneManager.processRemoveList();
        sceneManager.releaseScene(scene);
        map.reset();
        world.reset();
    }

    // The destructor gives up the raw pointers in made and scene, so a second copy would give them
    // up twice.
    PartScene(const PartScene&) = delete;
    PartScene& operator=(const PartScene&) = delete;

    BoxPart* addPart(const ZEPH::Vector3& position, bool collides, bool anchored)
    {
        auto* part = keep(new BoxPart());
        part->setPosition(position);
        part->setParent(scene->getRoot());
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setUseCollide(collides);
        part->setUseAnchor(anchored);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        return part;
    }

    // Call it once per instance: the destructor calls destroy() for each entry in made.
    template <typename Kind>
    Kind* keep(Kind* instance)
    {
        made.push_back(instance);
        return instance;
    }

    QUADRON::PhysicsWorld& physics() { return map->getPhysicsWorld(); }
};
}

#pragma once

#include "logic/constraint/FixedConstraint.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/world/BasePart.h"
#include "logic/physics/JointCompoundShape.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <type_traits>

namespace PartTest
{
// A part kind whose shape is a unit box (scaled by the node) and whose volume is settable. It
// enters the physics world with the scene and leaves it with the scene, as the part kinds do,
// and takes the base part's movement test.
class BoxPart : public QUADRON::BasePart
{
public:
    float getVolume() override { return volume; }

    void notification(std::int32_t code, bool reversed) override
    {
        if (code == 2)
            removeFromPhysicsWorld();
        BasePart::notification(code, reversed);
    }

    float volume = 1.0f;

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

// A world with one map, its scene and its physics; parts are made in the scene.
class PartFixture : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        scene = map->obtainScene();
    }

    void TearDown() override
    {
        // The parts leave the physics world before it goes.
        for (std::int64_t runtimeId : owned)
        {
            if (QUADRON::Instance* instance = QUADRON::Instance::getByRuntimeId(runtimeId))
                instance->destroy();
        }
        sceneManager.processRemoveList();
        owned.clear();
        if (scene != nullptr)
            sceneManager.releaseScene(scene);
        PhysicsFixture::TearDown();
    }

    // The settings, then a fresh map with its scene.
    void reconfigure(const char* settings)
    {
        if (scene != nullptr)
            sceneManager.releaseScene(scene);
        configure(settings);
        scene = map->obtainScene();
    }

    // A part of the given size at the position, in the scene, with its collider in the world. It
    // has no owner, as new parts of the client's world.
    template <typename Kind = BoxPart>
    Kind* addPart(const ZEPH::Vector3& position, const ZEPH::Vector3& size = ZEPH::Vector3(1, 1, 1),
                  const std::type_identity_t<std::function<void(Kind&)>>& before = nullptr)
    {
        Kind* part = make<Kind>();
        part->setPosition(position);
        part->setScale(size);
        part->setParent(scene->getRoot());
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        if (before)
            before(*part);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        return part;
    }

    static btRigidBody* bodyOf(QUADRON::BasePart* part) { return btRigidBody::upcast(part->getCollider()); }

    QUADRON::JointCompoundShape* rootCompound(int index)
    {
        QUADRON::BasePart* root = physics().getStaticRoot(index);
        return root != nullptr ? static_cast<QUADRON::JointCompoundShape*>(root->getBody()->getCollisionShape())
                               : nullptr;
    }

    int rootChildren(int index)
    {
        QUADRON::JointCompoundShape* compound = rootCompound(index);
        return compound != nullptr ? compound->getNumChildShapes() : 0;
    }

    // A fixed constraint of master, joining slave, built as it enters the scene.
    template <typename Weld = QUADRON::FixedConstraint>
    QUADRON::FixedConstraint* weld(QUADRON::BasePart* master, QUADRON::BasePart* slave, float threshold = 0.0f)
    {
        QUADRON::FixedConstraint::registerLuaClass();
        auto* constraint = make<Weld>();
        constraint->setSlavePartID(slave->getInstanceID());
        constraint->setBreakThreshold(threshold);
        constraint->setParent(master);
        return constraint;
    }

    QUADRON::Scene* scene = nullptr;
};
}

#pragma once

#include "engine/config/WorldConfig.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/physics/BroadphaseCollisionDetector.h"
#include "logic/physics/CollisionDispatcher.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/MapInstance.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/physics/ShapeManagingCompoundShape.h"
#include "tests/logic/instance/InstanceTestSupport.h"
#include "tests/logic/physics/BlockMap.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace PhysicsTest
{
// A part that records what the physics world asks of it.
class TestPart : public QUADRON::BasePart
{
public:
    struct Touch
    {
        btPersistentManifold* manifold;
        QUADRON::BasePart* other;
    };

    // No owner, as a new part of the client's world.
    TestPart() { setNetworkOwner(NoOwner); }

    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }

    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }

    void processContactManifold(btPersistentManifold& manifold, QUADRON::BasePart* other) override
    {
        touches.push_back({&manifold, other});
        if (onTouch)
            onTouch();
    }

    bool breakWeldsByImpulse(btPersistentManifold&, QUADRON::BasePart* other) override
    {
        breakCalls.push_back(other);
        return breakAnswer;
    }

    std::vector<Touch> touches;
    std::vector<QUADRON::BasePart*> breakCalls;
    bool breakAnswer = false;
    std::function<void()> onTouch;
};

// A collision object of the block kind.
ATTRIBUTE_ALIGNED16(class) BlockLikeObject : public btCollisionObject
{
public:
    BlockLikeObject() { m_internalType = int(CO_COLLISION_OBJECT) | QUADRON::BlockColliderKind; }
};

// A world with one map and its physics; the test's bodies outlive the physics world.
class PhysicsFixture : public InstanceTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        QUADRON::BasePart::registerClass();
        InstanceFixture::SetUp();
        configure("{}");
    }

    void TearDown() override
    {
        map.reset();
        objects.clear();
        shapes.clear();
        // configure changed the process's switches: the next test, of any fixture, finds the
        // defaults again.
        ZEPH::WorldConfig::ReLoad();
        InstanceFixture::TearDown();
    }

    // The engine switches from defaults plus the given "setting.json" text; then a fresh map.
    void configure(const char* settings)
    {
        map.reset();
        ZEPH::WorldConfig::ReLoad();
        ASSERT_TRUE(ZEPH::WorldConfig::Load(settings));
        if (withBlocks)
            map = std::make_unique<BlockMap>(1, world.get());
        else
            map = std::make_unique<QUADRON::MapInstance>(1, world.get());
    }

    // Block id 1 is a unit cube; the map keeps blocks from then on.
    void useBlocks()
    {
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        defineBlock(1);
        withBlocks = true;
        configure("{}");
    }

    // A block configuration of the default collider, a unit cube filling the cell.
    QUADRON::BlockConfig& defineBlock(std::int64_t id)
    {
        EXPECT_EQ(luaL_dostring(L, "return {}"), LUA_OK);
        EXPECT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false));
        lua_settop(L, 0);
        return *world->getBlockConfigManager()->getConfig(static_cast<std::int32_t>(id), false);
    }

    void setBlock(const QUADRON::BlockPos& pos, std::uint32_t id) { map->setBlockIdSimple(pos, id); }

    // Blocks of id 1 over x and z from 0 to side - 1 at height y.
    void floorOfBlocks(int side, int y = 0)
    {
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z)
                setBlock({x, y, z}, 1);
    }

    QUADRON::PhysicsWorld& physics() { return map->getPhysicsWorld(); }
    QUADRON::QDDiscreteDynamicsWorld& dynamics() { return *physics().getDynamicsWorld(); }

    std::shared_ptr<btCollisionShape> box(const btVector3& halfExtents)
    {
        auto shape = std::make_shared<btBoxShape>(halfExtents);
        shapes.push_back(shape);
        return shape;
    }

    // A body of mass (0: static) at the position, added with group 1 and mask -1.
    btRigidBody* body(btScalar mass, const btVector3& position, std::shared_ptr<btCollisionShape> shape,
                      QUADRON::Instance* owner = nullptr)
    {
        btVector3 inertia(0, 0, 0);
        if (mass != 0)
            shape->calculateLocalInertia(mass, inertia);
        auto made = QUADRON::InstanceRigidBody::create(owner, mass, std::move(shape), inertia);
        made->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        objects.push_back(made);
        physics().addRigidBody(made.get(), 1, -1);
        return made.get();
    }

    // A part whose own body carries its shape as the shape of one part.
    TestPart* partWithBody(btScalar mass, const btVector3& position)
    {
        TestPart* part = make<TestPart>();
        auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
        tagAsPartShape(*shape, part);
        body(mass, position, shape, part);
        part->setBody(std::static_pointer_cast<QUADRON::InstanceRigidBody>(objects.back()));
        part->setPosition(ZEPH::Vector3(position.x(), position.y(), position.z()));
        return part;
    }

    // The shape of joined parts: a unit box per part at its offset in the compound.
    std::shared_ptr<QUADRON::ShapeManagingCompoundShape> joinedParts(
        std::initializer_list<std::pair<QUADRON::BasePart*, btVector3>> members)
    {
        auto compound = std::make_shared<QUADRON::ShapeManagingCompoundShape>();
        shapes.push_back(compound);
        compound->setUserIndex(QUADRON::JoinedPartsShape);
        for (const auto& [part, offset] : members)
        {
            auto child = box(btVector3(0.5f, 0.5f, 0.5f));
            tagAsPartShape(*child, part);
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), offset), child);
        }
        return compound;
    }

    static void tagAsPartShape(btCollisionShape& shape, QUADRON::BasePart* part)
    {
        shape.setUserPointer(static_cast<QUADRON::Instance*>(part));
        shape.setUserIndex(QUADRON::PartShape);
        shape.setUserIndex2(int(part->getRuntimeID()));
    }

    bool withBlocks = false;
    std::unique_ptr<QUADRON::MapInstance> map;
    std::vector<std::shared_ptr<btCollisionObject>> objects;
    std::vector<std::shared_ptr<btCollisionShape>> shapes;
};
}

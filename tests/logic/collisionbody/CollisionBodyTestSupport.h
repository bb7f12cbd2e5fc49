#pragma once

#include "logic/collisionbody/CollisionObject.h"
#include "logic/collisionbody/Rigidbody.h"
#include "logic/instance/InstanceReference.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceCollider.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <lua.hpp>

#include <cmath>
#include <string>

namespace CollisionBodyTest
{
// Appended to a global's name: gives it a unit box.
inline constexpr const char* WithUnitBox = ":setShape({type = 'Box', extent = {x = 1, y = 1, z = 1}})";

inline void expectNear(const btVector3& actual, const btVector3& expected, btScalar tolerance = 1e-5f)
{
    EXPECT_LT((actual - expected).length(), tolerance)
        << "actual (" << actual.x() << ", " << actual.y() << ", " << actual.z() << "), expected ("
        << expected.x() << ", " << expected.y() << ", " << expected.z() << ")";
}

// The same turn: q and -q are one rotation.
inline void expectSameRotation(const btQuaternion& actual, const btQuaternion& expected)
{
    EXPECT_GT(std::fabs(actual.dot(expected)), 1 - 1e-6f);
}

// The node's world position and rotation as Bullet writes a pose; its scale is the shape's.
inline btTransform worldPoseOf(QUADRON::MovableNode& node)
{
    return btTransform(QUADRON::toBullet(node.getWorldQuaternion()), QUADRON::toBullet(node.getPosition()));
}

// The object, and the box the world's queries see, at the node's pose.
inline void expectPlacedAtNode(const btCollisionObject* object, QUADRON::MovableNode& node)
{
    ASSERT_NE(object, nullptr);
    const btTransform pose = worldPoseOf(node);
    expectNear(object->getWorldTransform().getOrigin(), pose.getOrigin());
    expectSameRotation(object->getWorldTransform().getRotation(), pose.getRotation());
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    ASSERT_NE(proxy, nullptr);
    btVector3 minimum;
    btVector3 maximum;
    object->getCollisionShape()->getAabb(pose, minimum, maximum);
    // A box the world refreshed is wider by the contact threshold each way.
    expectNear(proxy->m_aabbMin, minimum, 2 * gContactBreakingThreshold);
    expectNear(proxy->m_aabbMax, maximum, 2 * gContactBreakingThreshold);
}

// A map with its scene and physics in which scripts make collision bodies. Each body made is
// published to the scripts under a global name; "scene_event" keeps every call in "events" as
// {object, name, args}, and a handler may ask to destroy an instance with destroy(object).
class CollisionBodyFixture : public PartTest::PartFixture
{
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        lua_register(L, "destroy", &destroyFromScript);
        run(R"(
            Vector3 = {}
            events = {}
            handlers = {}
            function scene_event(object, name, args)
                events[#events + 1] = {object = object, name = name, args = args}
                local handler = handlers[name]
                if handler then handler(object, args) end
            end)");
    }

    // The settings, then a map whose blocks are kept, block 1 being a unit cube.
    void useBlocksWith(const char* settings)
    {
        if (scene != nullptr)
            sceneManager.releaseScene(scene);
        scene = nullptr;
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        defineBlock(1);
        withBlocks = true;
        configure(settings);
        scene = map->obtainScene();
    }

    template <typename Body>
    Body* made(const char* global, const ZEPH::Vector3& position, bool inScene)
    {
        auto* body = dynamic_cast<Body*>(QUADRON::Instance::createInstance(Body::ScriptClassName));
        EXPECT_NE(body, nullptr);
        owned.push_back(body->getRuntimeID());
        body->setPosition(position);
        if (inScene)
            body->setParent(scene->getRoot());
        LUA_REGISTER::pushInstance(L, body);
        lua_setglobal(L, global);
        return body;
    }

    QUADRON::CollisionObject* collisionObject(const char* global, const ZEPH::Vector3& position, bool inScene = true)
    {
        return made<QUADRON::CollisionObject>(global, position, inScene);
    }

    QUADRON::Rigidbody* rigidbody(const char* global, const ZEPH::Vector3& position, bool inScene = true)
    {
        return made<QUADRON::Rigidbody>(global, position, inScene);
    }

    void run(const std::string& chunk)
    {
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // One logic tick as the world runs it: the scene's tick, the physics step, the late tick.
    void tick()
    {
        scene->tick();
        physics().tick();
        sceneManager.lateTick();
    }

    bool inWorld(const btCollisionObject* object)
    {
        return object != nullptr && object->getBroadphaseHandle() != nullptr;
    }

    static int destroyFromScript(lua_State* L)
    {
        if (QUADRON::Instance* instance = LUA_REGISTER::checkInstance(L, 1))
            instance->destroy();
        return 0;
    }
};
}

#pragma once

#include <LinearMath/btAlignedObjectArray.h>

#include <memory>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btIDebugDraw;
class btSequentialImpulseConstraintSolver;

namespace ZEPH::actor_edit
{
// The actor editor's own small Bullet world, apart from the game's physics: made on the first
// template load, cleared on every reload, stepped, ray-tested and drawn once a frame while the
// editor ticks. It keeps the client debug drawing switched on. Main thread only.
class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The configuration, dispatcher, broadphase, solver and world, each replacing an earlier
    // one (whose contents are cleared first); gravity (0, -10, 0).
    void CreateWorld();
    // CreateWorld without gravity, the client debug drawing switched on for good and the one
    // process-wide drawer installed.
    void InitPhysics();
    // Steps by deltaMs milliseconds (one substep of 1/60 s at most), casts the closest-hit ray
    // of length 100 through the pointer and draws the world. Nothing before CreateWorld.
    void Update(unsigned deltaMs);
    // Constraints, bodies with their motion states, then the listed shapes, each last to first.
    // The Bullet objects stay.
    void ClearPhysics();

    btDiscreteDynamicsWorld* getDynamicsWorld() const { return m_pDynamicsWorld.get(); }
    // Owned from here on; deleted by ClearPhysics.
    void addCollisionShape(btCollisionShape* shape) { m_collisionShapes.push_back(shape); }
    int getCollisionShapeCount() const { return m_collisionShapes.size(); }

    // The drawer every editor world uses.
    static btIDebugDraw& debugDrawer();

private:
    btAlignedObjectArray<btCollisionShape*> m_collisionShapes;
    std::unique_ptr<btDefaultCollisionConfiguration> m_pCollisionConfiguration;
    std::unique_ptr<btBroadphaseInterface> m_pBroadphase;
    std::unique_ptr<btCollisionDispatcher> m_pDispatcher;
    std::unique_ptr<btDiscreteDynamicsWorld> m_pDynamicsWorld;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_pSolver;
};
}

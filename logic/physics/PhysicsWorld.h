#pragma once

#include <LinearMath/btPoolAllocator.h>
#include <LinearMath/btScalar.h>

#include <array>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btIDebugDraw;
class btPoint2PointConstraint;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btTypedConstraint;
struct lua_State;

namespace QUADRON
{
class BasePart;
class BroadphaseCollisionDetector;
class CollisionDispatcher;
class MapInstance;
class QDDiscreteDynamicsWorld;
class World;

// The physics world of one loaded map over Bullet. It owns the Bullet objects that simulate
// the map and steps them once per logic tick in fixed substeps, then copies simulated
// transforms back into parts and hands part contacts to their touch handling. Collision
// objects, bodies and constraints added to it belong to their callers, except the point joints
// it makes and the parts of its static-root slots. Main thread only.
class PhysicsWorld
{
public:
    static constexpr int ManifoldPoolSize = 4096;
    static constexpr int StaticRootSlotCount = 4;
    // A logic tick in seconds of simulated time.
    static constexpr btScalar TickSeconds = 0.05f;

    struct StepParameters
    {
        int rate;           // substeps per second
        int substepLimit;   // at most this many substeps per tick
        btScalar fixedStep; // 1 / rate
    };
    // From "physicsTickRate" when it is 1 or more, else the fallback copied at construction.
    static StepParameters stepParameters();

    // map: the owner, not owned; world: whose switch decides whether ticks simulate (may be null).
    PhysicsWorld(MapInstance* map, World* world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void tick();

    // A static object is added asleep; an object without a shape is refused.
    void addObject(btCollisionObject* object, int group, int mask);
    void addRigidBody(btRigidBody* body, int group, int mask);
    // Removals asked for while the world is being walked run when the walk ends; keepAlive, when
    // given, holds the object until then.
    void removeObject(btCollisionObject* object, std::shared_ptr<void> keepAlive = nullptr);
    // Wakes the sleeping dynamic bodies that touched it and drops the point joints made on it.
    void removeRigidBody(btRigidBody* body, std::shared_ptr<void> keepAlive = nullptr);
    // The caller owns the body and its motion state.
    btRigidBody* createRigidBody(btScalar mass, const btTransform& transform, btCollisionShape* shape,
                                 bool withMotionState);
    void addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies);
    void delConstraint(btTypedConstraint* constraint, std::shared_ptr<void> keepAlive = nullptr);
    // Joins the bodies of two parts at a point below the first and above the second. The world
    // owns the joint and removes it with either body; null when a part has no rigid body.
    btPoint2PointConstraint* createPointJoint(BasePart* a, BasePart* b);

    // Drops the collision algorithms of the object's pairs, keeping the pairs.
    void cleanProxyFromPairs(btCollisionObject* object);
    // Moves the object's broadphase proxy only when its widened box changed.
    void updateSingleAabb(btCollisionObject* object);
    void updateObjectsTransform();

    void setDebugDrawer(btIDebugDraw* drawer);
    void drawDebug();
    // Draws the collider table at index, placed by the position at index + 1 and the rotation
    // at index + 2. No script results.
    int debugDrawCollider(btIDebugDraw* drawer, lua_State* L, int index);

    // The four slots of static roots own their parts; a part put in a filled slot replaces
    // (and deletes) the previous one.
    BasePart* getStaticRoot(int index) const;
    void setStaticRoot(int index, BasePart* part);

    QDDiscreteDynamicsWorld* getDynamicsWorld() const { return m_pDynamicsWorld.get(); }
    CollisionDispatcher* getDispatcher() const { return m_pDispatcher.get(); }
    BroadphaseCollisionDetector* getBroadphase() const { return m_pBroadphase.get(); }
    MapInstance* getMap() const { return m_pMap; }

private:
    void disposeTouchEvent();
    void removeRigidBodyNow(btRigidBody* body);
    void removeJointsOf(const btRigidBody* body);
    void dropStaticRoot(int index);

    // Declared first: every manifold lives in it, so it goes last.
    btPoolAllocator m_manifoldPool;
    std::unique_ptr<btDefaultCollisionConfiguration> m_pConfiguration;
    std::unique_ptr<BroadphaseCollisionDetector> m_pBroadphase;
    std::unique_ptr<CollisionDispatcher> m_pDispatcher;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_pSolver;
    std::unique_ptr<QDDiscreteDynamicsWorld> m_pDynamicsWorld;
    std::array<BasePart*, StaticRootSlotCount> m_staticRoots{};
    std::vector<btPoint2PointConstraint*> m_pointJoints;
    MapInstance* m_pMap;
    World* m_pWorld;
};
}

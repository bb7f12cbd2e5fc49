#pragma once

#include "engine/math/Box.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/script/ScriptHandled.h"
#include "logic/mapstorage/BlockPos.h"

#include <LinearMath/btPoolAllocator.h>
#include <LinearMath/btScalar.h>
#include <LinearMath/btTransform.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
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
class BlockColliderSource;
class BroadphaseCollisionDetector;
class ContactTestCallback;
class RayTestCallback;
class SweepTestCallback;
struct ColliderConfig;
struct ContactTestResult;
struct RayTestResult;
struct SweepTestResult;
class CollisionDispatcher;
class MapInstance;
class QDDiscreteDynamicsWorld;
class World;

// The physics world of one loaded map over Bullet. It owns the Bullet objects that simulate
// the map and steps them once per logic tick in fixed substeps, then copies simulated
// transforms back into parts and hands part contacts to their touch handling. Collision
// objects, bodies and constraints added to it belong to their callers, except the point joints
// it makes and the parts of its static-root slots. Main thread only. Scripts hold it by handle:
// one kept past its map's close reaches nothing.
class PhysicsWorld : public LUA_REGISTER::ScriptHandled<PhysicsWorld>
{
public:
    static constexpr int ManifoldPoolSize = 4096;
    static constexpr int StaticRootSlotCount = 4;
    // A logic tick in seconds of simulated time.
    static constexpr btScalar TickSeconds = 0.05f;
    // Most substeps a second that "physicsTickRate" or "phyHz" may ask: a tick runs rate / 20
    // whole steps of the world, so a game setting of millions held the client for minutes a tick.
    static constexpr int MaxTickRate = 1200;

    struct StepParameters
    {
        int rate;           // substeps per second
        int substepLimit;   // at most this many substeps per tick
        btScalar fixedStep; // 1 / rate
    };
    // From "physicsTickRate" when it is 1 or more, else the fallback copied at construction.
    static StepParameters stepParameters();
    // Whether any live world holds a collision object: their groups and masks were made under
    // the present collision filtering, which may then not switch.
    static bool anyHoldsObjects();

    // map: the owner, not owned; world: whose switch decides whether ticks simulate (may be null);
    // blockColliders: the colliders of the map's blocks, owned.
    PhysicsWorld(MapInstance* map, World* world, std::unique_ptr<BlockColliderSource> blockColliders);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void tick();
    // A join root (by instance id) whose welds settle before the next step.
    void deferWeldSettling(std::int64_t rootInstanceId);

    // A static object is added asleep; an object without a shape is refused. An object whose
    // removal is still put off enters again after that removal.
    void addObject(btCollisionObject* object, int group, int mask);
    // A body whose removal is still put off enters again after that removal.
    void addRigidBody(btRigidBody* body, int group, int mask);
    // Removals asked for while the world is being walked run when the walk ends; keepAlive, when
    // given, holds the object until then. A rigid body takes out the constraints that use it.
    void removeObject(btCollisionObject* object, std::shared_ptr<void> keepAlive = nullptr);
    // Wakes the sleeping dynamic bodies that touched it and takes out the constraints that use it:
    // the point joints made on it are deleted, the others come back when it enters again. A
    // body whose removal is put off leaves the simulation at once: its pairs and manifolds go,
    // it meets nothing new and no longer places its part.
    void removeRigidBody(btRigidBody* body, std::shared_ptr<void> keepAlive = nullptr);
    bool isRemovalPending(const btCollisionObject* object) const { return m_pendingRemovals.count(object) != 0; }
    // The caller owns the body and its motion state.
    btRigidBody* createRigidBody(btScalar mass, const btTransform& transform, btCollisionShape* shape,
                                 bool withMotionState);
    void addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies);
    // A constraint whose removal is put off stops acting at once.
    void delConstraint(btTypedConstraint* constraint, std::shared_ptr<void> keepAlive = nullptr);
    // Joins the bodies of two parts at a point below the first and above the second. The world
    // owns the joint and removes it with either body; null when a part has no rigid body.
    btPoint2PointConstraint* createPointJoint(BasePart* a, BasePart* b);

    // Drops the collision algorithms of the object's pairs, keeping the pairs.
    void cleanProxyFromPairs(btCollisionObject* object);
    // Moves the object's broadphase proxy only when its widened box changed.
    void updateSingleAabb(btCollisionObject* object);
    // The same with the shape's world box already found by the caller. By reference: the box is
    // read a float at a time as the shape stored it, where whole register halves made of two
    // stores would wait for both.
    void updateSingleAabb(btCollisionObject* object, const btVector3& shapeMinimum, const btVector3& shapeMaximum);
    void updateObjectsTransform();

    // A block's id changed: its collider takes the new block's shape, or goes without one.
    void updateBlockShapeOnBlockIdChanged(const BlockPos& pos, const ColliderConfig& collider);
    // A block configuration was replaced: every collider of that id follows.
    void updateBlockShapeOnConfigChanged(int blockId, const ColliderConfig& collider);

    // Queries. Each runs inside an iteration scope, so its callbacks cannot change the world;
    // results go to the callback. Contact queries set the callback's tested object.
    // An axis-aligned box, as a temporary object.
    void contactTestBox(const ZEPH::Box& box, ContactTestCallback& callback);
    void contactTest(btCollisionObject* object, ContactTestCallback& callback);
    void contactPairTest(btCollisionObject* a, btCollisionObject* b, ContactTestCallback& callback);
    // The object against the collider of one block; nothing where the block has none.
    void contactTestBlock(btCollisionObject* object, const BlockPos& pos, ContactTestCallback& callback);
    void contactTestShape(btCollisionShape* shape, const btTransform& transform, ContactTestCallback& callback);
    // From the origin along the direction (normalised unless shorter than 1e-8) for length.
    void rayTest(const ZEPH::Ray& ray, float length, RayTestCallback& callback);
    // The segment against shape at transform, standing for the collider of the block at pos.
    void rayTestBlock(const ZEPH::Ray& ray, float length, const BlockPos& pos, const btCollisionShape* shape,
                      const btTransform& transform, RayTestCallback& callback);
    // A convex shape, or a compound child by child; anything else is logged and reports nothing.
    void sweepTest(const btCollisionShape* shape, const btTransform& from, const btTransform& to,
                   SweepTestCallback& callback, float allowedPenetration);
    void sweepTestObject(btCollisionObject* object, const ZEPH::Vector3& displacement, SweepTestCallback& callback,
                         float allowedPenetration);
    // Against one target only; a displacement shorter than 0.01 moves nothing.
    void sweepTestAgainst(btCollisionObject* object, const ZEPH::Vector3& displacement, btCollisionObject* target,
                          SweepTestCallback& callback, float allowedPenetration);

    // The script class "PhysicsWorld": its queries, each answering with plain result tables.
    // Rays and casts go no farther than MaxScriptQueryDistance (logged when asked for more).
    static constexpr float MaxScriptQueryDistance = 4096.0f;
    static int raycast(lua_State* L);
    static int raycastAll(lua_State* L);
    static int shapeCast(lua_State* L);
    static int shapeCastAll(lua_State* L);
    static int overlapShape(lua_State* L);
    // The result tables; each leaves one table on the stack.
    static void createResultTable(lua_State* L, const RayTestResult& result);
    static void createResultTable(lua_State* L, const SweepTestResult& result);
    static void createResultTable(lua_State* L, const ContactTestResult& result);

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
    BlockColliderSource* getBlockColliderManager() const { return m_pBlockColliders.get(); }
    // With the "setAabb" trace switch on, logs the proxies moved since the last call per class.
    void printMovedProxyCounts();
    MapInstance* getMap() const { return m_pMap; }

private:
    void disposeTouchEvent();
    void removeRigidBodyNow(btRigidBody* body);
    void retireBody(btRigidBody* body);
    void removeJointsOf(const btRigidBody* body);
    // Deletes the point joints it made on the body and sets aside every other constraint in the
    // world that uses it.
    void removeConstraintsOf(btRigidBody* body);
    // Adds again the constraints set aside with the object once both their bodies are back.
    void restoreConstraintsOf(const btCollisionObject* object);
    bool hasConstraint(const btTypedConstraint* constraint) const;
    void dropStaticRoot(int index);
    void sweepTestNarrowphase(const btCollisionShape* shape, const btTransform& from, const btTransform& to,
                              btCollisionObject* target, SweepTestCallback& callback, float allowedPenetration);
    // Drops every pair of the block's collider, and with them the locks they held.
    void dropBlockCollider(const BlockPos& pos);

    // Declared first: every manifold lives in it, so it goes last.
    btPoolAllocator m_manifoldPool;
    std::unique_ptr<btDefaultCollisionConfiguration> m_pConfiguration;
    std::unique_ptr<BlockColliderSource> m_pBlockColliders;
    std::unique_ptr<BroadphaseCollisionDetector> m_pBroadphase;
    std::unique_ptr<CollisionDispatcher> m_pDispatcher;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_pSolver;
    std::unique_ptr<QDDiscreteDynamicsWorld> m_pDynamicsWorld;
    std::array<BasePart*, StaticRootSlotCount> m_staticRoots{};
    std::vector<btPoint2PointConstraint*> m_pointJoints;
    // Constraints taken out with one of their bodies; their owners still hold them.
    struct SetAsideConstraint
    {
        btTypedConstraint* constraint;
        const btRigidBody* bodyA;
        const btRigidBody* bodyB;
        bool disablesCollisions;
    };
    std::vector<SetAsideConstraint> m_setAsideConstraints;
    std::vector<std::int64_t> m_unsettledWeldRoots;
    std::set<const btCollisionObject*> m_pendingRemovals;
    MapInstance* m_pMap;
    World* m_pWorld;
};
}

#pragma once

#include "engine/math/Matrix3.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "logic/collisionbody/CollisionEventMaps.h"
#include "logic/collisionbody/ScriptCollisionFilter.h"
#include "logic/instance/InstanceType.h"
#include "logic/movable/MovableNode.h"

#include <LinearMath/btMatrix3x3.h>

#include <memory>

class btCollisionObject;
class btCollisionShape;
class btPersistentManifold;

namespace QUADRON
{
class InstanceCollider;
class PhysicsWorld;

// A collision volume that scripts place: a node owning one non-simulated collider that stands
// where the node stands. It meets blocks and the other bodies of its map's physics world and tells
// scripts when its contacts start and end. A static one stays where its collider was put.
class CollisionObject : public MovableNode
{
public:
    // The root collide object: a plain node that, once a script made it, receives the contact
    // changes of all CollisionObjects in two calls per tick.
    class CollideObjNode : public MovableNode
    {
    public:
        SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;
    };
    using CollisionEventQueue = QUADRON::CollisionEventQueue;

    static constexpr const char* ScriptClassName = "CollisionObject";
    // The engine bits of a shifted mask under the old filtering.
    static constexpr std::uint32_t LegacyEngineMaskBits = 0x41;

    CollisionObject();
    ~CollisionObject() override;

    // Declares the class, its creator, its script class and its methods once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;
    // The CollisionObject whose collider this is (internal type with an instance mark), or null.
    static CollisionObject* fromCollider(const btCollisionObject* collider);

    void notification(std::int32_t code, bool reversed) override;
    // It never moves by itself: a movement test runs the whole way.
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;

    // Null removes the collider from the world and deletes it; the same shape object again
    // changes nothing.
    void setCollisionShape(std::shared_ptr<btCollisionShape> shape);
    void addToPhysicsWorld();
    void removeFromPhysicsWorld();
    // Re-adds the collider, so the world sees the new filter at once.
    void updateCollisionFilter();
    void syncColliderTransform();
    // The same, given the world matrix already worked out from the node's transform.
    void syncColliderTransform(const ZEPH::Matrix4& worldMatrix);

    ScriptCollisionFilter& getFilter() { return m_filter; }
    const ScriptCollisionFilter& getFilter() const { return m_filter; }
    bool getCanBlockCamera() const { return m_bCanBlockCamera; }
    void setCanBlockCamera(bool flag) { m_bCanBlockCamera = flag; }
    bool getIsStatic() const { return m_bIsStatic; }
    void setIsStatic(bool flag);
    bool getPhysicsActive() const { return m_bPhysicsActive; }
    void setPhysicsActive(bool flag);
    InstanceCollider* getCollider() const { return m_pCollider.get(); }

    // Contact recording (from the physics world's contact callbacks) and the late tick's dispatch.
    static void onContactStarted(btPersistentManifold* manifold);
    static void onContactEnded(btPersistentManifold* manifold);
    static void recordEnter(const btCollisionObject* observer, const btCollisionObject* other,
                            const ZEPH::Vector3& normal, const ZEPH::Vector3& point);
    static void recordExit(const btCollisionObject* observer, const btCollisionObject* other);
    static void dispatchCollisionEvents();
    CollisionEventMaps& getCollisionEvents() { return m_events; }

    // Replaces (and deletes) the root collide object; null until a script makes one.
    static CollideObjNode* createRootCollideObject();
    static CollideObjNode* getRootCollideObject() { return s_pRootCollideObject; }
    // The world that the root's scripts belong to goes.
    static void releaseRootCollideObject();

private:
    PhysicsWorld* physicsWorld() const;
    // Out of tick group 0 and the world.
    void leaveWorld();
    static void sendCollisionEventsToRoot();

    std::shared_ptr<InstanceCollider> m_pCollider;
    ScriptCollisionFilter m_filter{LegacyEngineMaskBits, true};
    bool m_bCanBlockCamera = true;
    bool m_bIsStatic = false;
    bool m_bPhysicsActive;
    ZEPH::Matrix4 m_lastWorldMatrix;
    // The rotation and scale read from the basis of the last sync: a node that only moves keeps
    // its basis, and reading them again each tick is most of the sync.
    bool m_bBasisSynced = false;
    ZEPH::Matrix3 m_syncedBasis;
    // The rotation as the collider's basis: a moved collider takes it as it stands.
    btMatrix3x3 m_syncedRotation;
    ZEPH::Vector3 m_syncedScale;
    CollisionEventMaps m_events;

    static inline CollideObjNode* s_pRootCollideObject = nullptr;
};
}

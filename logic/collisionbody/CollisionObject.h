#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "logic/collisionbody/CollisionBodyNode.h"
#include "logic/collisionbody/CollisionEventMaps.h"
#include "logic/collisionbody/ScriptCollisionFilter.h"
#include "logic/instance/InstanceType.h"

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace QUADRON
{
class InstanceCollider;
class PhysicsWorld;

// A collision volume that scripts place: a node owning one non-simulated collider that stands
// where the node stands. It meets blocks and the other bodies of its map's physics world and tells
// scripts when its contacts start and end. A static one stays where its collider was put.
class CollisionObject : public CollisionBodyNode<CollisionObject, InstanceCollider>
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

    void addToPhysicsWorld();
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

    // The late tick's dispatch: to the root collide object when there is one, else per object.
    static void dispatchCollisionEvents();
    CollisionEventMaps& getCollisionEvents() { return m_events; }

    // Replaces (and deletes) the root collide object; null until a script makes one.
    static CollideObjNode* createRootCollideObject();
    static CollideObjNode* getRootCollideObject() { return s_pRootCollideObject; }
    // The world that the root's scripts belong to goes.
    static void releaseRootCollideObject();

private:
    friend class CollisionBodyNode<CollisionObject, InstanceCollider>;

    std::shared_ptr<InstanceCollider>& heldBody() { return m_pCollider; }
    // A kinematic collider where the node stands.
    void makeBody(std::shared_ptr<btCollisionShape> shape);
    void reshapeBody(std::shared_ptr<btCollisionShape> shape);
    void placeAtNode() { syncColliderTransform(); }
    static void removeBody(PhysicsWorld& world, const std::shared_ptr<InstanceCollider>& collider);
    // Unless static, the collider follows a node that moved.
    void followBody();
    static void sendCollisionEventsToRoot();

    // What every tick's follow reads and a move's sync writes comes first, side by side: ticking
    // thousands of moved objects, each costs the fewest lines that can miss (two).
    std::shared_ptr<InstanceCollider> m_pCollider;
    bool m_bPhysicsActive;
    // The collider's rotation and m_syncedScale were read from the basis of the last sync: a node
    // that only moves keeps its basis, and reading them again each tick is most of the sync. The
    // last synced basis is the one in m_lastWorldMatrix; a new collider has none.
    bool m_bBasisSynced = false;
    ZEPH::Matrix4 m_lastWorldMatrix;
    ZEPH::Vector3 m_syncedScale;
    ScriptCollisionFilter m_filter{LegacyEngineMaskBits, true};
    bool m_bCanBlockCamera = true;
    bool m_bIsStatic = false;
    CollisionEventMaps m_events;

    static inline CollideObjNode* s_pRootCollideObject = nullptr;
};

extern template class CollisionBodyNode<CollisionObject, InstanceCollider>;
}

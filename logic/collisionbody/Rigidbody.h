#pragma once

#include "logic/collisionbody/CollisionBodyNode.h"
#include "logic/collisionbody/CollisionEventMaps.h"
#include "logic/collisionbody/ScriptCollisionFilter.h"
#include "logic/instance/InstanceType.h"

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace QUADRON
{
class InstanceRigidBody;
class PhysicsWorld;

// A node moved by Bullet: it owns one dynamic body made from a collider table, gives it mass,
// inertia, friction, velocities and gravity, and follows the body every tick. Scripts move it
// through the body; a change of the node's own transform is overwritten at the next tick,
// except the one pushed into the body right after each addition. A body made or given a new
// shape stands where the node stands at once, as queries and constraints see it before a tick.
class Rigidbody : public CollisionBodyNode<Rigidbody, InstanceRigidBody>
{
public:
    using CollisionEventQueue = QUADRON::CollisionEventQueue;

    static constexpr const char* ScriptClassName = "Rigidbody";
    // The engine bits of a shifted mask under the old filtering.
    static constexpr std::uint32_t LegacyEngineMaskBits = 0x141;
    static constexpr float DegreesToRadians = 0.017453292f;

    Rigidbody();
    ~Rigidbody() override;

    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;
    // The Rigidbody whose body this is (a rigid body with an instance mark), or null.
    static Rigidbody* fromCollider(const btCollisionObject* collider);


    // With mass properties, gravity and the stored velocities and frictions.
    void addToPhysicsWorld();
    // Out of the world and in again, so it sees the new filter at once.
    void readd();
    // The custom local inertia when set, else the shape's for the mass.
    void applyMassProps(float mass);
    // Pushes the node into the body once after an addition, then the node takes the body's pose.
    void syncWithBody();

    ScriptCollisionFilter& getFilter() { return m_filter; }
    const ScriptCollisionFilter& getFilter() const { return m_filter; }
    InstanceRigidBody* getBody() const { return m_pBody.get(); }

    // Stored values, given to the body when it exists and again at every addition.
    void setMass(float mass);
    float getMass() const;
    void setFriction(float value);
    float getFriction() const;
    void setRollingFriction(float value);
    float getRollingFriction() const;
    void setLineVelocity(const ZEPH::Vector3& velocity);
    const ZEPH::Vector3& getLineVelocity() const { return m_lineVelocity; }
    // Degrees per second.
    void setAngleVelocity(const ZEPH::Vector3& velocity);
    const ZEPH::Vector3& getAngleVelocity() const { return m_angleVelocity; }
    void setCustomLocalInertia(const ZEPH::Vector3& inertia);
    // Takes effect the next time the mass properties are applied.
    void resetCustomLocalInertia() { m_customLocalInertia = ZEPH::Vector3::INVALID; }
    // With a body, the reciprocals Bullet keeps; else the custom inertia (invalid when unset).
    ZEPH::Vector3 getLocalInertia() const;
    void setGravityEnable(bool flag);
    bool isUseGravity() const { return m_bUseGravity; }
    void applyForce(const ZEPH::Vector3& force, const ZEPH::Vector3& relativePosition);
    void applyTorque(const ZEPH::Vector3& torque);
    void applyImpulse(const ZEPH::Vector3& impulse, const ZEPH::Vector3& relativePosition);
    void setDamping(float linear, float angular);
    void applyDamping(float timeStep);
    // Without a body there is nothing to place or flag.
    void forceSetPosition(const ZEPH::Vector3& position);
    void setKinematicBody(bool flag);

    static void dispatchCollisionEvents();
    CollisionEventMaps& getCollisionEvents() { return m_events; }

private:
    friend class CollisionBodyNode<Rigidbody, InstanceRigidBody>;

    std::shared_ptr<InstanceRigidBody>& heldBody() { return m_pBody; }
    // A dynamic body of the stored mass where the node stands.
    void makeBody(std::shared_ptr<btCollisionShape> shape);
    void reshapeBody(std::shared_ptr<btCollisionShape> shape);
    // The node's world position and rotation as the body's pose; its scale is the shape's.
    void placeAtNode();
    static void removeBody(PhysicsWorld& world, const std::shared_ptr<InstanceRigidBody>& body);
    void followBody() { syncWithBody(); }
    // Every body operation but placing wakes the body first, without forcing.
    void wake();
    // Skipped when the node already stands so.
    void applyWorldMatrix(const ZEPH::Transform& transform);

    bool m_bPendingSync = true;
    bool m_bUseGravity = true;
    ScriptCollisionFilter m_filter{LegacyEngineMaskBits, false};
    float m_fMass = 0.0f;
    float m_fFriction = 0.5f;
    float m_fRollingFriction = 0.0f;
    ZEPH::Vector3 m_lineVelocity{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_angleVelocity{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_customLocalInertia = ZEPH::Vector3::INVALID;
    std::shared_ptr<InstanceRigidBody> m_pBody;
    CollisionEventMaps m_events;
};

extern template class CollisionBodyNode<Rigidbody, InstanceRigidBody>;
}

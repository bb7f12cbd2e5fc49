#pragma once

#include "logic/movable/MovableNode.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;
class btPersistentManifold;

namespace QUADRON
{
class PhysicsWorld;

// The node side of a collision body: a movable node owning one object of its map's physics world
// (CollisionObject a collider, Rigidbody a rigid body). The object joins the world when the node
// enters a scene, leaves it when the node leaves, and leaves and joins again for a new shape.
// Derived says what is its own: heldBody() (the member holding the object, so the kinds keep
// their field layout), makeBody and reshapeBody (a first shape, a later one), placeAtNode (the
// object at the node's world pose), addToPhysicsWorld, removeBody (out of the world) and
// followBody (its tick). Both kinds are instantiated in their own sources.
template <typename Derived, typename Body>
class CollisionBodyNode : public MovableNode
{
public:
    void notification(std::int32_t code, bool reversed) override;
    // It never moves by itself: a movement test runs the whole way.
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;

    // A new shape takes the node's world scale at once. Null removes the object from the world
    // and deletes it; the same shape object again changes nothing.
    void setCollisionShape(std::shared_ptr<btCollisionShape> shape);
    void removeFromPhysicsWorld() { leaveWorld(); }

    // Contact recording of the kind (from the physics world's contact callbacks), waiting for the
    // kind's dispatch in the late tick.
    static void onContactStarted(btPersistentManifold* manifold);
    static void onContactEnded(btPersistentManifold* manifold);
    static void recordEnter(const btCollisionObject* observer, const btCollisionObject* other,
                            const ZEPH::Vector3& normal, const ZEPH::Vector3& point);
    static void recordExit(const btCollisionObject* observer, const btCollisionObject* other);

protected:
    // The node of Derived whose object this is (by the instance mark), or null.
    static Derived* ownerOf(const btCollisionObject* collider);
    PhysicsWorld* physicsWorld() const;
    // Into the world at the node's pose, as the node enters a scene; other additions (a new
    // filter) keep the pose the object has.
    void enterWorld();
    // Out of tick group 0 and the world.
    void leaveWorld();
    // From Derived's destructor, while its members still live: the object leaves the world and
    // forgets the node, and no contact record of the node is left to send.
    void releaseBody();

private:
    Derived& derived() { return static_cast<Derived&>(*this); }
};
}

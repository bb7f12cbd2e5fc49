#pragma once

// The members of CollisionBodyNode, for the two sources that instantiate it.

#include "logic/collisionbody/CollisionBodyCodes.h"
#include "logic/collisionbody/CollisionBodyNode.h"
#include "logic/collisionbody/CollisionEventRecorder.h"
#include "logic/collisionbody/ContactRecording.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionKinds.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <utility>

namespace QUADRON
{
template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::notification(std::int32_t code, bool reversed)
{
    // Every body runs the tick each tick; the bases have nothing to do for it, so it skips
    // their two passes.
    if (code == CollisionBodyCodes::Tick)
    {
        derived().followBody();
        return;
    }
    if (!reversed)
        MovableNode::notification(code, reversed);
    if (code == CollisionBodyCodes::EnteredScene)
        enterWorld();
    else if (code == CollisionBodyCodes::LeavingScene)
        leaveWorld();
    if (reversed)
        MovableNode::notification(code, reversed);
}

template <typename Derived, typename Body>
SweepResult CollisionBodyNode<Derived, Body>::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&)
{
    return SweepResult::unobstructed();
}

template <typename Derived, typename Body>
Derived* CollisionBodyNode<Derived, Body>::ownerOf(const btCollisionObject* collider)
{
    if (collider == nullptr || !isInstanceObject(collider))
        return nullptr;
    return dynamic_cast<Derived*>(static_cast<Instance*>(collider->getUserPointer()));
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::onContactStarted(btPersistentManifold* manifold)
{
    recordContactStarted<Derived>(manifold);
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::onContactEnded(btPersistentManifold* manifold)
{
    recordContactEnded<Derived>(manifold);
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::recordEnter(const btCollisionObject* observer, const btCollisionObject* other,
                                                   const ZEPH::Vector3& normal, const ZEPH::Vector3& point)
{
    CollisionEventRecorder<Derived>::recordEnter(observer, other, normal, point);
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::recordExit(const btCollisionObject* observer, const btCollisionObject* other)
{
    CollisionEventRecorder<Derived>::recordExit(observer, other);
}

template <typename Derived, typename Body>
PhysicsWorld* CollisionBodyNode<Derived, Body>::physicsWorld() const
{
    return getScene() != nullptr ? getScene()->getPhysicsWorld() : nullptr;
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::enterWorld()
{
    // Moved while outside a scene, the object still stands where it was made: the world's queries
    // and constraints would meet it there until its first tick.
    if (derived().heldBody() != nullptr)
        derived().placeAtNode();
    derived().addToPhysicsWorld();
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::leaveWorld()
{
    PhysicsWorld* world = physicsWorld();
    const std::shared_ptr<Body>& body = derived().heldBody();
    if (world == nullptr || body == nullptr)
        return;
    disableTick(CollisionBodyCodes::TickGroup);
    Derived::removeBody(*world, body);
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::releaseBody()
{
    // Taking the object out ends its contacts, which records for this node once more.
    std::shared_ptr<Body>& body = derived().heldBody();
    if (body != nullptr)
    {
        leaveWorld();
        body->setUserPointer(nullptr);
        body.reset();
    }
    derived().getCollisionEvents().clear();
    CollisionEventRecorder<Derived>::forget(&derived());
}

template <typename Derived, typename Body>
void CollisionBodyNode<Derived, Body>::setCollisionShape(std::shared_ptr<btCollisionShape> shape)
{
    std::shared_ptr<Body>& body = derived().heldBody();
    if (body != nullptr ? body->getSharedShape() == shape : shape == nullptr)
        return;
    leaveWorld();
    if (shape == nullptr)
    {
        body->setUserPointer(nullptr);
        body.reset();
        return;
    }
    // The node's world scale, before the world sees the shape's box and a rigid body its
    // inertia: a kind's own sync may be a tick away.
    shape->setLocalScaling(toBullet(getScale()));
    if (body == nullptr)
        derived().makeBody(std::move(shape));
    else
        derived().reshapeBody(std::move(shape));
    derived().addToPhysicsWorld();
}
}

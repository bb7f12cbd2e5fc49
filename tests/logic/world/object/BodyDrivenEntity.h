#pragma once

#include "logic/world/Entity.h"
#include "logic/physics/InstanceRigidBody.h"

namespace ObjectTestKinds
{
// Gives an entity in a map the dynamic body of a player that its body moves: mass 1, the set-up
// of such players and the given gravity. Only the collider's offset is taken from placing the
// dynamic collider; the body stays where the entity put it.
inline void makeBodyDriven(QUADRON::Entity& entity, const btVector3& gravity)
{
    entity.setColliderMass(1.0f);
    entity.refreshPhysicsMembership();
    entity.prepareDynamicCollider();
    const btTransform placed = entity.getRigidBody()->getWorldTransform();
    entity.placeDynamicCollider();
    entity.getRigidBody()->setWorldTransform(placed);
    entity.getRigidBody()->setGravity(gravity);
}
}

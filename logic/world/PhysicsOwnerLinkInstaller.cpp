/*
 * Connects the physics world to the parts, objects and world behind its bodies through a table of
 * callbacks, which installPhysicsOwnerLink fills completely before handing it over. Two of the
 * callbacks carry simulated body transforms back to their owners: one for parts, one for entities
 * moved by a DynamicPlayerMove.
 */
#include "logic/world/PhysicsOwnerLinkInstaller.h"

#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/PhysicsOwnerLink.h"
#include "logic/world/BasePart.h"
#include "logic/world/DynamicPlayerMove.h"
#include "logic/world/Entity.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace QUADRON
{
namespace
{
// An entity moved by its body through a DynamicPlayerMove follows the body, less the offset of
// its collider turned and scaled with it.
void placeDynamicallyMovedEntity(Instance* owner, const btCollisionObject& object)
{
    // The shape is read without a null check, so the body must have one.
    if (owner == nullptr || object.getCollisionShape()->getUserIndex() != ObjectShape)
        return;
    auto* entity = dynamic_cast<Entity*>(owner);
    if (entity == nullptr || entity->isRemoved() || entity->getRemoved())
        return;
    auto* controller = dynamic_cast<DynamicPlayerMove*>(entity->getMoveNode());
    if (controller == nullptr)
        return;
    const btTransform& body = object.getWorldTransform();
    // Scaling is per component and comes before the rotation. An unrotated body at (5, 10, 0) with
    // a negated offset of (0, -1, 0) and a scale of 2 puts the entity at (5, 8, 0).
    const btVector3 offset = toBullet(entity->getNegColliderOffset()) * toBullet(entity->getScale());
    controller->setMovePosition(fromBullet(btTransform(body.getBasis(), body.getOrigin() + body.getBasis() * offset)));
}

// The part's world transform from its body's: back from the body origin by the shape offset.
void placePart(BasePart* part, const btTransform& bodyTransform, const btTransform& childTransform)
{
    // Parts not simulated locally keep the transform they have.
    if (part == nullptr || part->getRemoved() || !part->isSimulatedLocally())
        return;
    // childTransform is relative to the body, so the order of the product matters; the shape
    // offset is then turned by the combined rotation.
    const btTransform placed = bodyTransform * childTransform;
    const btVector3 offset = toBullet(part->getShapeOffset() * part->getScale());
    btTransform partTransform(placed.getBasis(), placed.getOrigin() + placed.getBasis() * offset);
    part->setWorldTransformFromPhysics(fromBullet(partTransform));
}
}

void installPhysicsOwnerLink()
{
    PhysicsOwnerLink link;
    link.partOf = [](Instance* instance) { return BasePart::fromInstance(instance); };
    // The static_cast relies wholly on the type name check before it.
    link.partNamedBy = [](Instance* instance) -> BasePart* {
        return instance->isA(BasePart::staticTypeName().str()) ? static_cast<BasePart*>(instance) : nullptr;
    };
    link.isObject = [](const Instance* instance) { return instance->isMapObject(); };
    // Instances that are not map objects report id 0.
    link.objectIdOf = [](const Instance* instance) {
        return instance->isMapObject() ? static_cast<const Object*>(instance)->getObjID() : 0;
    };
    link.colliderOf = [](BasePart* part) { return part->getCollider(); };
    link.isPartRemoved = [](const BasePart* part) { return part->getRemoved(); };
    link.markPartRemoved = [](BasePart* part) { part->markRemoved(); };
    // Frees the part, so its pointer must not be used after this callback.
    link.deletePart = [](BasePart* part) { delete part; };
    link.settleWelds = [](BasePart* root) { root->settleWelds(); };
    link.placePart = &placePart;
    link.followBody = &placeDynamicallyMovedEntity;
    link.processContacts = [](BasePart* part, btPersistentManifold& manifold, BasePart* other) {
        part->processContactManifold(manifold, other);
    };
    link.breakWeldsByImpulse = [](BasePart* part, btPersistentManifold& manifold, BasePart* other) {
        return part->breakWeldsByImpulse(manifold, other);
    };
    link.simulates = [](const World* world) { return world->getEnablePhysicsSimulation(); };
    setPhysicsOwnerLink(link);
}
}

#pragma once

class btCollisionObject;
class btPersistentManifold;
class btTransform;

namespace QUADRON
{
class BasePart;
class Instance;
class World;

// What the physics world asks of the parts, objects and world that own its bodies. The world
// module installs it when it builds its first map, so the physics world does not link the game
// code. Until then no instance is a part or an object and every tick simulates.
struct PhysicsOwnerLink
{
    // The part the instance is, or null.
    BasePart* (*partOf)(Instance* instance) = [](Instance*) -> BasePart* { return nullptr; };
    // The part the instance is by its class name (a touched part shape's instance), or null.
    BasePart* (*partNamedBy)(Instance* instance) = [](Instance*) -> BasePart* { return nullptr; };
    // The instance is a movable object of a map.
    bool (*isObject)(const Instance* instance) = [](const Instance*) { return false; };
    // The objID of an instance that is a movable object; else 0.
    int (*objectIdOf)(const Instance* instance) = [](const Instance*) { return 0; };
    // The collision object that simulates the part, or null.
    btCollisionObject* (*colliderOf)(BasePart* part) = [](BasePart*) -> btCollisionObject* { return nullptr; };
    bool (*isPartRemoved)(const BasePart* part) = [](const BasePart*) { return false; };
    void (*markPartRemoved)(BasePart* part) = [](BasePart*) {};
    void (*deletePart)(BasePart* part) = [](BasePart*) {};
    void (*settleWelds)(BasePart* root) = [](BasePart*) {};
    // Places the part from the body that simulates it (its child transform inside that body).
    void (*placePart)(BasePart* part, const btTransform& bodyTransform, const btTransform& childTransform) =
        [](BasePart*, const btTransform&, const btTransform&) {};
    // The owner of a simulated body that is no part follows the body, when it moves that way.
    void (*followBody)(Instance* owner, const btCollisionObject& object) = [](Instance*, const btCollisionObject&) {};
    void (*processContacts)(BasePart* part, btPersistentManifold& manifold, BasePart* other) =
        [](BasePart*, btPersistentManifold&, BasePart*) {};
    // True when the contacts broke a weld of the part (and split its body).
    bool (*breakWeldsByImpulse)(BasePart* part, btPersistentManifold& manifold, BasePart* other) =
        [](BasePart*, btPersistentManifold&, BasePart*) { return false; };
    // Whether the world lets its maps' physics worlds simulate.
    bool (*simulates)(const World* world) = [](const World*) { return true; };
};

void setPhysicsOwnerLink(const PhysicsOwnerLink& link);
const PhysicsOwnerLink& physicsOwnerLink();
}

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/instance/Instance.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/Entity.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <algorithm>
#include <vector>

namespace QUADRON
{
namespace
{
// Chains of mounts longer than this are taken for a script's mistake.
constexpr int MaxRideChainDepth = 64;
// A forced move gives up after this many blocked passes.
constexpr int MaxForceMovePasses = 64;
// Below this squared length, or squared change in a pass, the forced move is done.
constexpr float ForceMoveEpsilon = 1e-5f;
constexpr float HitchRadiansPerDegree = 0.017453294f;
// A physical block's velocities are per second; a logic tick is 0.05 s.
constexpr float TickSeconds = 0.05f;

// The mounts from mountId up: the last one met, and whether the chain ended at a mount that rides
// nothing. Scripts can make A ride B and B ride A; a walk that meets an entity again (the rider
// included) or runs too deep ends there.
struct MountChain
{
    Entity* last = nullptr;
    bool reachedRoot = false;
};

MountChain followMounts(const Entity& rider, std::int32_t mountId)
{
    MountChain chain;
    World* world = rider.getWorld();
    if (world == nullptr)
        return chain;
    std::vector<const Entity*> met{&rider};
    Entity* mount = world->getEntity(mountId);
    while (mount != nullptr)
    {
        if (met.size() > MaxRideChainDepth || std::find(met.begin(), met.end(), mount) != met.end())
        {
            ZEPH_LOG_WARNING("setRideOn: the mounts of entity %d ride in a circle or deeper than %d", rider.getObjID(),
                             MaxRideChainDepth);
            return chain;
        }
        met.push_back(mount);
        chain.last = mount;
        if (mount->rideOnId <= 0)
        {
            chain.reachedRoot = true;
            return chain;
        }
        mount = world->getEntity(mount->rideOnId);
    }
    return chain;
}

btCompoundShape* compoundOf(const Entity& entity)
{
    btCollisionObject* body = entity.getCollisionObject();
    btCollisionShape* shape = body != nullptr ? body->getCollisionShape() : nullptr;
    return shape != nullptr && shape->isCompound() ? static_cast<btCompoundShape*>(shape) : nullptr;
}

// The rider's collision transform in the root's frame.
btTransform transformInRootFrame(const btCollisionObject& root, const btCollisionObject& rider)
{
    return root.getWorldTransform().inverse() * rider.getWorldTransform();
}

// The compound of the root that riders' shapes join: one of its own, never the configuration's
// shape that every entity of the kind shares.
ShapeManagingCompoundShape* riderCompoundOf(Entity& root, const std::shared_ptr<btCollisionShape>& riderShape)
{
    InstanceRigidBody* body = root.getRigidBody();
    if (body == nullptr)
    {
        // An empty compound has no extent, which the collider refuses: the rider's shape is its
        // first child, placed once the root's transform is known.
        auto compound = ColliderShapes::makeCompound();
        compound->addChildShape(btTransform::getIdentity(), riderShape);
        root.setCollider(ColliderConfig(compound, btTransform::getIdentity()), root.getPosition());
        return root.getRigidBody() != nullptr ? compound.get() : nullptr;
    }
    const std::shared_ptr<btCollisionShape>& shape = body->getSharedShape();
    auto* own = dynamic_cast<ShapeManagingCompoundShape*>(shape.get());
    if (own != nullptr && shape != root.config->collider.shape)
        return own;
    auto compound = ColliderShapes::makeCompound();
    compound->addChildShape(btTransform::getIdentity(), shape);
    compound->setUserIndex(ObjectShape);
    body->setCollisionShape(compound);
    return compound.get();
}

void refreshBroadphaseBox(Entity& root)
{
    root.markAabbDirty();
    if (root.isInPhysicsWorld() && root.getMap() != nullptr && root.getCollisionObject() != nullptr)
        root.getMap()->getPhysicsWorld().updateSingleAabb(root.getCollisionObject());
}
}

void Entity::destroy()
{
    if (rideOnId > 0)
        setRideOn(0, 0);
    Object::destroy();
}

void Entity::onColliderChanged()
{
    if (rideOnId > 0)
        setRideOn(rideOnId, rideOnIdx);
}

void Entity::setRideOn(std::int32_t id, std::int32_t idx)
{
    if (rideOnId > 0 && rideCombinedShape != nullptr)
    {
        Entity* root = followMounts(*this, rideOnId).last;
        if (root != nullptr && root->config->rideOnCombineCollision && root->isActiveInMap() &&
            isFinitePosition(root->getPosition()))
        {
            if (btCompoundShape* compound = compoundOf(*root))
            {
                compound->removeChildShape(rideCombinedShape);
                // The shape-owning compound's removal leaves its local box as it was.
                compound->recalculateLocalAabb();
                refreshBroadphaseBox(*root);
            }
        }
        // The compound held the only other claim on the shape: it is never looked at again.
        rideCombinedShape = nullptr;
    }
    rideOnId = id;
    rideOnIdx = idx;
    resetHitchingInfo();
    if (id <= 0)
        return;
    const MountChain chain = followMounts(*this, id);
    Entity* root = chain.last;
    InstanceRigidBody* own = getRigidBody();
    if (!chain.reachedRoot || !root->config->rideOnCombineCollision || own == nullptr)
        return;
    updateRideSeat();
    const std::shared_ptr<btCollisionShape> shape = own->getSharedShape();
    ShapeManagingCompoundShape* compound = riderCompoundOf(*root, shape);
    if (compound == nullptr)
        return;
    const btTransform placement = transformInRootFrame(*root->getCollisionObject(), *own);
    const auto& children = compound->getChildOwners();
    const auto placed = std::find(children.begin(), children.end(), shape);
    if (placed != children.end())
        compound->updateChildTransform(static_cast<int>(placed - children.begin()), placement);
    else
        compound->addChildShape(placement, shape);
    rideCombinedShape = shape.get();
    refreshBroadphaseBox(*root);
}

Entity* Entity::getRideOnEntity(EntityRidePos* seat) const
{
    if (rideOnId <= 0 || getWorld() == nullptr)
        return nullptr;
    Entity* ride = getWorld()->getEntity(rideOnId);
    if (ride == nullptr || rideOnIdx < 0 || static_cast<std::size_t>(rideOnIdx) >= ride->config->ridePos.size())
        return nullptr;
    if (seat != nullptr)
        *seat = ride->config->ridePos[static_cast<std::size_t>(rideOnIdx)];
    return ride;
}

Entity* Entity::getHitchingTarget() const
{
    if (hitchingToId == 0 || getWorld() == nullptr)
        return nullptr;
    Entity* carrier = getWorld()->getEntity(hitchingToId);
    if (carrier == nullptr)
        return nullptr;
    const ZEPH::Vector3& p = carrier->getPosition();
    return p.x < UnsetComponent && p.y < UnsetComponent && p.z < UnsetComponent ? carrier : nullptr;
}

ZEPH::Vector3 Entity::getHitchDisplacement()
{
    if (hitchingToId != 0)
    {
        if (Entity* carrier = getWorld() != nullptr ? getWorld()->getEntity(hitchingToId) : nullptr)
            return carrier->getPosition() + hitchingPos - getPosition();
    }
    if (standingPartId == 0)
        return ZEPH::Vector3::ZERO;
    BasePart* part = BasePart::fromInstance(Instance::getByInstanceId(standingPartId));
    if (part == nullptr)
        return ZEPH::Vector3::ZERO;
    if (part->getUseAnchor())
    {
        // An anchored part does not move its body: its velocities say how it carries.
        const ZEPH::Vector3 spin = part->getAngleVelocity() * HitchRadiansPerDegree;
        const ZEPH::Vector3 v = part->getWorldQuaternion() * spin.cross(hitchingPos) + part->getLineVelocity();
        float lift = TickSeconds * v.y;
        if (motion.y < lift && lift > 0.0f)
            motion.y = lift;
        else
            lift = 0.0f;
        if ((v.x * v.x + v.z * v.z) * TickSeconds * TickSeconds + lift * lift > 0.0f)
            return ZEPH::Vector3(TickSeconds * v.x, lift, TickSeconds * v.z);
    }
    return part->toWorldPosition(hitchingPos, true) - getPosition();
}

bool Entity::followHitching()
{
    if (rideOnId > 0 || static_cast<std::int64_t>(getTickCount()) < forceTime)
        return true;
    ZEPH::Vector3 displacement = getHitchDisplacement();
    if (displacement == ZEPH::Vector3::ZERO)
        return true;
    const SweepResult hit = sweep(displacement, ZEPH::Vector3::ZERO);
    if (hit.collided && hit.normal.dot(displacement) < 0.0f)
        displacement -= hit.normal * hit.normal.dot(displacement);
    move(displacement * hit.moveRatio);
    isMoving = false;
    return !hit.collided;
}

void Entity::doForceMove(const ZEPH::Vector3& displacement)
{
    ZEPH_PROFILE_NAMED("Entity::doForceMove");
    if (displacement == ZEPH::Vector3::ZERO)
        return;
    ZEPH::Vector3 horizontal(displacement.x, 0.0f, displacement.z);
    for (int blocked = 0; horizontal.squaredLength() >= ForceMoveEpsilon;)
    {
        const SweepResult hit = sweep(horizontal, ZEPH::Vector3::ZERO);
        if (!hit.collided)
        {
            move(horizontal);
            break;
        }
        const ZEPH::Vector3 travelled = horizontal * hit.moveRatio;
        move(travelled);
        horizontal -= travelled;
        moveUntilCollide(ZEPH::Vector3(0.0f, config->stepHeight, 0.0f));
        if (++blocked >= MaxForceMovePasses)
        {
            ZEPH_LOG_ERROR("== doForceMove Error, count too big.");
            break;
        }
        if (travelled.squaredLength() < ForceMoveEpsilon)
            break;
    }
    if (displacement.y != 0.0f)
        moveUntilCollide(ZEPH::Vector3(0.0f, displacement.y, 0.0f));
}

void Entity::setCameraMode(bool on)
{
    cameraMode = on;
    if (!on)
    {
        setPosition(cameraSavedPos);
        cameraModePos = ZEPH::Vector3::ZERO;
        return;
    }
    cameraSavedPos = getPosition();
    if (const Entity* ride = rideOnId > 0 && getWorld() != nullptr ? getWorld()->getEntity(rideOnId) : nullptr)
    {
        const float eye = movingStyle == Sneak ? prop.eyeHeight - 0.2f : prop.eyeHeight;
        move(ride->getBodyRotation() * ZEPH::Vector3(0.0f, eye, 0.0f));
        // The body is left behind at the seat's height: it no longer rides.
        setRideOn(0, 0);
        debusFromRide(ZEPH::Vector3::ZERO);
    }
    cameraModePos = getPosition();
}
}

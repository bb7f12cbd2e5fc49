/*
 * Gives an object its collision shape and keeps that shape's scale, placement and world box in
 * step with the object. A collider configuration is checked and installed first, then scaled;
 * scaling works on a private clone so that the configuration's shared shape stays untouched.
 * Changes to shape or placement mostly just mark the box dirty, and updateAabb later recomputes it
 * once for the broadphase, the local cache and the map's box store. The dynamic path records the
 * collider's offset from the object in placeDynamicCollider, and syncColliderTransform reads it
 * back to follow the object's position.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
// Bullet's concave kinds start here; the compound is the one kind above them an object takes.
constexpr int FirstConcaveShapeKind = 20;

// A shape that is flat along an axis gives a zero extent there and is refused, as is NaN.
bool isUsableExtent(btScalar extent) { return extent != 0.0f && !std::isnan(extent); }

bool isUsableScale(const ZEPH::Vector3& scale)
{
    for (int axis = 0; axis < 3; ++axis)
        if (scale[axis] == 0.0f || !std::isfinite(scale[axis]))
            return false;
    return true;
}

// Ordered comparison: a NaN component counts as no change.
bool differsFrom(const ZEPH::Vector3& a, const ZEPH::Vector3& b)
{
    return a.x < b.x || a.x > b.x || a.y < b.y || a.y > b.y || a.z < b.z || a.z > b.z;
}

// Recurses through cloneColliderShape, so a compound nested in a compound is copied too. Child
// order and child transforms are kept.
std::shared_ptr<btCollisionShape> cloneCompound(const btCompoundShape& source)
{
    auto compound = ColliderShapes::makeCompound();
    for (int i = 0; i < source.getNumChildShapes(); ++i)
    {
        std::shared_ptr<btCollisionShape> child = Object::cloneColliderShape(source.getChildShape(i));
        // A compound missing a child would collide differently: the clone fails as a whole.
        if (child == nullptr)
            return nullptr;
        compound->addChildShape(source.getChildTransform(i), std::move(child));
    }
    return compound;
}
}

// The body has to leave the world before it is released, because a Bullet world holds plain
// pointers to its objects.
void Object::dropCollisionObject()
{
    leavePhysicsWorld();
    m_pCollisionObject.reset();
}

void Object::setCollider(const ColliderConfig& collider, const ZEPH::Vector3& position)
{
    // Marked before the checks because the early exits change the box as well: they remove the
    // collider, and updateAabb then stores an empty box.
    markAabbDirty();
    if (!collider.hasShape())
    {
        dropCollisionObject();
        return;
    }
    btVector3 minimum;
    btVector3 maximum;
    // Measured under the identity transform, so the test sees the shape's own size and not its
    // placement.
    collider.shape->getAabb(btTransform::getIdentity(), minimum, maximum);
    const btVector3 extents = maximum - minimum;
    if (!isUsableExtent(extents.x()) || !isUsableExtent(extents.y()) || !isUsableExtent(extents.z()))
    {
        dropCollisionObject();
        return;
    }
    const int kind = collider.shape->getShapeType();
    if (kind >= FirstConcaveShapeKind && kind != COMPOUND_SHAPE_PROXYTYPE)
    {
        // A concave shape cannot be swept: the object goes without a collider.
        ZEPH_LOG_FATAL("collision shape of object must be convex or compound");
        dropCollisionObject();
        return;
    }
    collider.shape->setUserIndex(ObjectShape);
    // An existing body stays in the world and just swaps its shape; a body is created and added
    // when there was none.
    if (m_pCollisionObject != nullptr)
        m_pCollisionObject->setCollisionShape(collider.shape);
    else
    {
        m_pCollisionObject = InstanceRigidBody::create(this, 0.0f, collider.shape);
        addToPhysicsWorld();
    }
    btTransform transform = collider.getTransform();
    // The yaw is multiplied on the right, so it acts in the collider's own frame, before the
    // configured rotation. Its translation is zero, so the configured offset is not turned.
    if (m_config->autoRotateColliderBox)
        // The new collider keeps the yaw of the old one: the collider's own angle, which already
        // has the sign of the turn.
        transform = transform * btTransform(toBullet(ZEPH::Quaternion::fromEulerAngles(0.0f, m_colliderYaw, 0.0f)),
                                            btVector3(0.0f, 0.0f, 0.0f));
    transform.setOrigin(transform.getOrigin() + toBullet(position));
    m_pCollisionObject->setWorldTransform(transform);
    // The new shape counts as unscaled. scaleCollider divides by this value, so a leftover scale
    // from the previous collider would misplace the next rescale.
    m_colliderScale = ZEPH::Vector3(1.0f, 1.0f, 1.0f);
    onColliderChanged();
}

// Returns a new shape that shares nothing with the source, or null for a null source, an
// unsupported kind or a compound with a child that cannot be cloned.
std::shared_ptr<btCollisionShape> Object::cloneColliderShape(const btCollisionShape* shape)
{
    using namespace ColliderShapes;
    if (shape == nullptr)
        return nullptr;
    switch (shape->getShapeType())
    {
    case BOX_SHAPE_PROXYTYPE:
        return makeBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
    case CONVEX_HULL_SHAPE_PROXYTYPE:
    {
        const auto* hull = static_cast<const btConvexHullShape*>(shape);
        // Points are packed as three scalars each, while btVector3 carries a fourth; the stride
        // passed below must match this packing. They are read unscaled, so the clone starts
        // without the source hull's local scaling.
        std::vector<btScalar> points;
        points.reserve(3 * static_cast<std::size_t>(hull->getNumPoints()));
        for (int i = 0; i < hull->getNumPoints(); ++i)
        {
            const btVector3& point = hull->getUnscaledPoints()[i];
            points.insert(points.end(), {point.x(), point.y(), point.z()});
        }
        return std::make_shared<btConvexHullShape>(points.data(), hull->getNumPoints(), int(3 * sizeof(btScalar)));
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return makeSphere(static_cast<const btSphereShape*>(shape)->getRadius());
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        // Bullet's half height covers half of the cylindrical part without the caps, so a half
        // height of 0.5 is passed on as 1.0.
        return makeCapsule(capsule->getRadius(), 2.0f * capsule->getHalfHeight());
    }
    case CYLINDER_SHAPE_PROXYTYPE:
        return makeCylinder(static_cast<const btCylinderShape*>(shape)->getHalfExtentsWithMargin());
    case COMPOUND_SHAPE_PROXYTYPE:
        return cloneCompound(*static_cast<const btCompoundShape*>(shape));
    default:
        ZEPH_LOG_WARNING("Clone collision fail , Type: %s ", shape->getName());
        return nullptr;
    }
}

// Takes an absolute scale, not a factor on top of the current one. Every refusal returns before
// the body leaves the world, so a failed call leaves the collider as it was.
void Object::scaleCollider(const ZEPH::Vector3& scale)
{
    if (!differsFrom(scale, m_colliderScale) || m_pCollisionObject == nullptr)
        return;
    // The origin is rescaled by dividing by the old scale: a zero or non-finite scale would
    // carry NaN into the broadphase.
    if (!isUsableScale(scale))
    {
        ZEPH_LOG_WARNING("Scale collider refused, scale %f,%f,%f", scale.x, scale.y, scale.z);
        return;
    }
    const std::shared_ptr<btCollisionShape>& current = m_pCollisionObject->getSharedShape();
    // The configuration's shape is shared by every object of the configuration.
    std::shared_ptr<btCollisionShape> shape =
        current == m_config->collider.shape ? cloneColliderShape(current.get()) : current;
    if (shape == nullptr)
    {
        ZEPH_LOG_WARNING("Scale collider fail");
        return;
    }
    leavePhysicsWorld();
    const btVector3 position = toBullet(getPosition());
    btTransform& transform = m_pCollisionObject->getWorldTransform();
    // The offset from the object is taken back to scale 1 and then scaled anew. With the object at
    // x = 10 and the collider at 12, going from scale 1 to 2 gives (12 - 10) / 1 * 2 + 10 = 14;
    // going on to 3 gives (14 - 10) / 2 * 3 + 10 = 16.
    transform.setOrigin((transform.getOrigin() - position) / toBullet(m_colliderScale) * toBullet(scale) + position);
    shape->setLocalScaling(toBullet(scale));
    shape->setUserIndex(ObjectShape);
    m_pCollisionObject->setCollisionShape(std::move(shape));
    // Must follow the origin computation above, which still needs the old scale.
    m_colliderScale = scale;
    markAabbDirty();
    addToPhysicsWorld();
}

// onScaleObject runs even when the collider is missing, unchanged or refuses the scale.
void Object::scaleObject(const ZEPH::Vector3& scale)
{
    scaleCollider(scale);
    onScaleObject(scale);
}

void Object::setBoundingVolume(const ZEPH::String& kind, float x, float y, float z)
{
    m_ownCollider = ColliderConfig::ParseBoundingVolume(kind, {x, y, z});
    replaceColliderKeepingRotation(m_ownCollider);
}

// The order matters: setCollider brings the recorded scale back to 1, and the configured scale is
// applied from there. With a configured scale of (1, 1, 1) scaleCollider returns at once and the
// object goes on using the shared shape.
void Object::resetCollider(const ZEPH::Vector3& position)
{
    setCollider(m_config->collider, position);
    scaleCollider(ZEPH::Vector3(m_config->scaleX, m_config->scaleY, m_config->scaleZ));
}

void Object::applyConfig()
{
    resetCollider(getPosition());
    setCollisionGroupAndMask(m_config->collisionGroup, m_config->collisionMask);
}

// Does nothing while the box is clean, so repeated calls between changes are cheap.
void Object::updateAabb()
{
    if (!m_bAabbDirty)
        return;
    if (m_pCollisionObject != nullptr)
    {
        // The shape's world box is found once, for the broadphase and for the cache.
        btVector3 minimum;
        btVector3 maximum;
        m_pCollisionObject->getCollisionShape()->getAabb(m_pCollisionObject->getWorldTransform(), minimum, maximum);
        // The broadphase is told only while the body is in the physics world; the cached box is
        // refreshed either way.
        if (m_pMapInstance != nullptr && m_bInPhysicsWorld)
            m_pMapInstance->getPhysicsWorld().updateSingleAabb(m_pCollisionObject.get(), minimum, maximum);
        m_cachedAabb = ZEPH::Box(fromBullet(minimum), fromBullet(maximum));
    }
    else
        m_cachedAabb.setEmpty();
    m_bAabbDirty = false;
    if (m_pMapInstance != nullptr)
        m_pMapInstance->storeObjectBox(m_mapIndex, this, m_cachedAabb);
}

// A clean box is stored again under the new index. A dirty one is left out, since updateAabb will
// store it under that index once recomputed.
void Object::setMapIndex(std::size_t index)
{
    m_mapIndex = index;
    if (!m_bAabbDirty && m_pMapInstance != nullptr)
        m_pMapInstance->storeObjectBox(m_mapIndex, this, m_cachedAabb);
}

void Object::markAabbDirty()
{
    m_bAabbDirty = true;
    if (m_pMapInstance != nullptr)
        m_pMapInstance->markObjectBoxStale(m_mapIndex, this);
}

ZEPH::Box Object::getBoundingBox()
{
    ZEPH_PROFILE_NAMED("QUADRON::Object::getBoundingBox");
    return colliderWorldBox();
}

void Object::recalculateAABB() { m_aabb = getBoundingBox(); }

// The pointer does not own the body; it is null without a collider and must not be kept across a
// call that drops it.
btCollisionObject* Object::getCollisionObject() const { return m_pCollisionObject.get(); }

void Object::prepareDynamicCollider()
{
    if (m_pCollisionObject == nullptr)
        return;
    const ZEPH::Box box = getWorldAABB(false);
    const ZEPH::Vector3 extents = box.vMax - box.vMin;
    m_pCollisionObject->setCcdSweptSphereRadius(std::min({extents.x, extents.y, extents.z}));
    // Bullet runs its continuous test for a body only when its motion in one step exceeds this
    // distance.
    m_pCollisionObject->setCcdMotionThreshold(0.1f);
    // A zero angular factor keeps contacts and torques from turning the body.
    m_pCollisionObject->setAngularFactor(0.0f);
    m_pCollisionObject->setFriction(0.5f);
    m_pCollisionObject->setSpinningFriction(0.001f);
    m_pCollisionObject->activate(false);
}

// Sets the rotation and records the negated offset; the object's position is not included here but
// added by syncColliderTransform.
void Object::placeDynamicCollider()
{
    if (m_pCollisionObject == nullptr)
        return;
    const btTransform local = m_config->collider.getTransform();
    const btVector3 origin = local.getOrigin();
    m_negColliderOffset = fromBullet(-origin);
    const btVector3 scaled = toBullet(getScale()) * toBullet(m_negColliderOffset);
    m_pCollisionObject->setWorldTransform(btTransform(local.getBasis(), origin + local.getBasis() * scaled));
}

// Keeps the body's rotation and recomputes just its origin. An offset of 1 along y at scale 2,
// unrotated, puts the collider of an object at y = 5 at 5 + 2 * 1 = 7.
void Object::syncColliderTransform()
{
    const ZEPH::Vector3& position = getPosition();
    // An unset position parks the collider, which setPosition brings back.
    if (m_pCollisionObject == nullptr || position.x == UnsetComponent || position.y == UnsetComponent ||
        position.z == UnsetComponent)
        return;
    btTransform transform = m_pCollisionObject->getWorldTransform();
    // The stored offset is negated, so the second minus restores the collider's own offset, which
    // is then scaled and turned with the body.
    const btVector3 offset = transform.getBasis() * (toBullet(getScale()) * toBullet(-m_negColliderOffset));
    transform.setOrigin(toBullet(position) + offset);
    m_pCollisionObject->setWorldTransform(transform);
    markAabbDirty();
}

void Object::setColliderDebugColor(const ZEPH::Color& color)
{
    if (m_pCollisionObject != nullptr)
        m_pCollisionObject->setCustomDebugColor(btVector3(color.r, color.g, color.b));
}
}

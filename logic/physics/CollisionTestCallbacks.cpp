/*
 * Turns Bullet's ray, sweep and contact hits into result records for a collector. A candidate
 * first passes the shared filter; each reported hit is then resolved to a target, its normal is
 * brought into the wanted space or direction, and the record goes to onResult. The collector may
 * lower the callback's threshold there, which is why the threshold is returned only after that
 * call: Bullet uses it to limit the rest of the search.
 */
#include "logic/physics/CollisionTestCallbacks.h"

#include "logic/instance/Instance.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionKinds.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace QUADRON
{
namespace
{
// The cheap group and mask test comes first, so the virtual hooks are asked only about candidates
// that pass it. A proxy without an object, or with one that is neither block nor instance, is
// accepted without asking a hook.
template <typename Callback>
bool passesCollisionTestFilter(const Callback& callback, btBroadphaseProxy* proxy, int group, int mask)
{
    if ((proxy->m_collisionFilterGroup & mask) == 0 || (group & proxy->m_collisionFilterMask) == 0)
        return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr)
        return true;
    if (isBlockCollider(object))
    {
        const auto* pos = static_cast<const BlockPos*>(object->getUserPointer());
        return callback.needsCollisionWithBlock(pos != nullptr ? *pos : TestTarget::InvalidBlockPos, proxy);
    }
    if (isInstanceObject(object))
        return callback.needsCollisionWithInstance(static_cast<Instance*>(object->getUserPointer()), proxy);
    return true;
}

// The part of the compound child that a ray or sweep hit: Bullet names the child by its index
// in the shape info of compound hits.
Instance* hitChildPartOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* shapeInfo)
{
    const btCollisionShape* shape = object != nullptr ? object->getCollisionShape() : nullptr;
    if (shape == nullptr || shapeInfo == nullptr || !shape->isCompound())
        return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // For compound hits m_triangleIndex holds the child index. The range check guards the child
    // lookup, since other shapes can store a different number there, and a null result leaves the
    // target to be found from the object alone.
    const int child = shapeInfo->m_triangleIndex;
    if (child < 0 || child >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<Instance*>(compound->getChildShape(child)->getUserPointer());
}

// The part of a contact side: its shape's user pointer, else the nearest parent shape's.
Instance* contactSidePartOf(const btCollisionObjectWrapper* side)
{
    // Bullet wraps a compound's child with the compound's wrapper as parent, so the walk goes from
    // the innermost shape outward and the most specific user pointer wins.
    for (const btCollisionObjectWrapper* wrapper = side; wrapper != nullptr; wrapper = wrapper->m_parent)
    {
        const btCollisionShape* shape = wrapper->getCollisionShape();
        if (shape != nullptr && shape->getUserPointer() != nullptr)
            return static_cast<Instance*>(shape->getUserPointer());
    }
    return nullptr;
}

btVector3 worldNormalOf(const btCollisionObject* object, const btVector3& normal, bool normalInWorldSpace)
{
    // Only the basis is applied, because a normal is a direction and must not be moved by the
    // object's position.
    return normalInWorldSpace || object == nullptr ? normal : object->getWorldTransform().getBasis() * normal;
}
}

bool RayTestCallback::needsCollision(btBroadphaseProxy* proxy) const
{
    return passesCollisionTestFilter(*this, proxy, m_collisionFilterGroup, m_collisionFilterMask);
}

btScalar RayTestCallback::addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace)
{
    const btCollisionObject* object = hit.m_collisionObject;
    RayTestResult result;
    result.normal = fromBullet(worldNormalOf(object, hit.m_hitNormalLocal, normalInWorldSpace));
    result.target = TestTarget::ofHit(object, hitChildPartOf(object, hit.m_localShapeInfo));
    // The ray's direction spans its whole length, so the fraction serves directly as the
    // parameter: 0.25 on a ray 8 units long gives the point 2 units from its start.
    result.position = ray.getPoint(hit.m_hitFraction);
    result.hitFraction = hit.m_hitFraction;
    onResult(result);
    m_collisionObject = object;
    return m_closestHitFraction;
}

bool SweepTestCallback::needsCollision(btBroadphaseProxy* proxy) const
{
    return passesCollisionTestFilter(*this, proxy, m_collisionFilterGroup, m_collisionFilterMask);
}

btScalar SweepTestCallback::addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace)
{
    // Hits beyond the current threshold are dropped before a record is made; one at exactly the
    // same fraction still goes through.
    if (m_closestHitFraction < hit.m_hitFraction)
        return m_closestHitFraction;
    const btCollisionObject* object = hit.m_hitCollisionObject;
    SweepTestResult result;
    result.normal = fromBullet(worldNormalOf(object, hit.m_hitNormalLocal, normalInWorldSpace));
    result.target = TestTarget::ofHit(object, hitChildPartOf(object, hit.m_localShapeInfo));
    // Bullet's "local" hit point of a sweep is in world space.
    result.position = fromBullet(hit.m_hitPointLocal);
    result.hitFraction = hit.m_hitFraction;
    onResult(result);
    return m_closestHitFraction;
}

bool ContactTestCallback::needsCollision(btBroadphaseProxy* proxy) const
{
    return passesCollisionTestFilter(*this, proxy, m_collisionFilterGroup, m_collisionFilterMask);
}

btScalar ContactTestCallback::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* side0, int, int,
                                              const btCollisionObjectWrapper* side1, int, int)
{
    if (m_closestDistanceThreshold < point.getDistance())
        return m_closestDistanceThreshold;
    // Bullet may put the tested object on either side, and its normal points from side 1 toward
    // side 0. If the tested object is side 1, the normal is negated so that it again points from
    // the other object to the tested one.
    const bool otherIsFirst = testedObject == side1->getCollisionObject();
    const btCollisionObjectWrapper* other = otherIsFirst ? side0 : side1;
    ContactTestResult result;
    result.normal = fromBullet(otherIsFirst ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
    result.target = TestTarget::ofHit(other->getCollisionObject(), contactSidePartOf(other));
    result.position = fromBullet(point.m_positionWorldOnB);
    result.distance = point.getDistance();
    onResult(result);
    return m_closestDistanceThreshold;
}
}

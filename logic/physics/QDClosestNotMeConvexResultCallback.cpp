/*
 * Filters and collects the hits of a sweep made on behalf of one body, keeping the closest that
 * counts as a real obstacle. Bullet asks needsCollision for each candidate proxy first, and
 * addSingleResult then judges the hits found on those let through. The caller sets the filter
 * group, mask and allowed penetration before the sweep, and reads the closest hit and the block
 * flag after it.
 */
#include "logic/physics/QDClosestNotMeConvexResultCallback.h"

#include "logic/physics/CollisionKinds.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace QUADRON
{
QDClosestNotMeConvexResultCallback::QDClosestNotMeConvexResultCallback(btCollisionObject* me, const btVector3& from,
                                                                       const btVector3& to,
                                                                       btOverlappingPairCache* pairCache,
                                                                       btDispatcher* dispatcher)
    : ClosestConvexResultCallback(from, to)
    , m_me(me)
    , m_pairCache(pairCache)
    , m_dispatcher(dispatcher)
{
}

bool QDClosestNotMeConvexResultCallback::needsCollision(btBroadphaseProxy* proxy) const
{
    if (proxy->m_clientObject == m_me)
        return false;
    if (!ClosestConvexResultCallback::needsCollision(proxy))
        return false;
    // Without a custom overlap filter the group and mask test above has already decided, so the
    // pair cache is asked only when one is installed.
    if (m_pairCache->getOverlapFilterCallback() != nullptr &&
        !m_pairCache->needsBroadphaseCollision(proxy, m_me->getBroadphaseHandle()))
        return false;
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return m_dispatcher->needsCollision(m_me, other) && m_dispatcher->needsResponse(m_me, other);
}

btScalar QDClosestNotMeConvexResultCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                                             bool normalInWorldSpace)
{
    const btCollisionObject* hit = result.m_hitCollisionObject;
    // Returning 1 without calling the base leaves the closest fraction as it was, so a refused hit
    // cannot hide a farther valid one.
    if (hit == m_me || !hit->hasContactResponse())
        return 1.0f;
    // Motion away from the surface, or only into the allowed penetration, makes no contact.
    const btVector3 motion = m_convexToWorld - m_convexFromWorld;
    // With normal (0, 1, 0) and an allowance of 0.04, motion (0, -2, 0) gives -2 and is kept,
    // while a slide of (3, -0.01, 0) gives -0.01 and is refused.
    if (result.m_hitNormalLocal.dot(motion) >= -m_allowedPenetration)
        return 1.0f;
    if (isBlockCollider(hit))
        m_hitBlockCollider = true;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
}
}

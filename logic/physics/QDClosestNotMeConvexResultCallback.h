#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

class btDispatcher;
class btOverlappingPairCache;

namespace QUADRON
{
// The sweep of a fast body's predictive contacts: the closest hit that is not the body itself,
// passes the filters and moves into the surface. It also notes whether any accepted hit was a
// block collider: a body that sweeps through a block gets no predictive contact at all.
class QDClosestNotMeConvexResultCallback : public btCollisionWorld::ClosestConvexResultCallback
{
public:
    QDClosestNotMeConvexResultCallback(btCollisionObject* me, const btVector3& from, const btVector3& to,
                                       btOverlappingPairCache* pairCache, btDispatcher* dispatcher);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

    btCollisionObject* m_me;
    btScalar m_allowedPenetration = 0.0f;
    btOverlappingPairCache* m_pairCache;
    btDispatcher* m_dispatcher;
    bool m_hitBlockCollider = false;
};
}

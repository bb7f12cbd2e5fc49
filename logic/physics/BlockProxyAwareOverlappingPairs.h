#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace QUADRON
{
// The pair cache of the broadphase: a pair with a block collider holds one lock of it, so
// every removal of such a pair gives the lock back. All of Bullet's removal paths (one pair,
// every pair of a proxy, the broadphase's cleanup) come through removeOverlappingPair.
class BlockProxyAwareOverlappingPairs : public btHashedOverlappingPairCache
{
public:
    ~BlockProxyAwareOverlappingPairs() override;

    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
};
}

#include "logic/physics/BlockProxyAwareOverlappingPairs.h"

#include "logic/physics/BlockCollider.h"

namespace QUADRON
{
BlockProxyAwareOverlappingPairs::~BlockProxyAwareOverlappingPairs() = default;

void* BlockProxyAwareOverlappingPairs::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                                             btDispatcher* dispatcher)
{
    // A block proxy's unique id is above every tree proxy's, so it is always the second one.
    BlockCollider* block = BlockCollider::fromProxy(proxy1);
    // Bullet swaps a pair given in the other order: a block given first is handled the same.
    if (block == nullptr)
        block = BlockCollider::fromProxy(proxy0);
    const bool existed = findPair(proxy0, proxy1) != nullptr;
    void* userData = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (existed && block != nullptr)
        block->unlock();
    return userData;
}
}

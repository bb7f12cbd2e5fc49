#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>

namespace QUADRON
{
// The pair filter of every physics world: two objects pair when each one's group meets the
// other's mask, and two static objects never pair, whatever their filters say.
class CollisionFilter : public btOverlapFilterCallback
{
public:
    // One for the whole process.
    static CollisionFilter& instance();

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

    // The mask of a group under the collision matrix: the OR of the rows of its set bits.
    static int maskOfGroup(int group);
};
}

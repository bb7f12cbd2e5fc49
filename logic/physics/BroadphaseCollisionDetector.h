#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace QUADRON
{
// The broadphase of a physics world: Bullet's dynamic AABB trees with a hashed pair cache.
// Blocks of the map will pair with moving proxies here through colliders made on demand.
class BroadphaseCollisionDetector : public btDbvtBroadphase
{
public:
    BroadphaseCollisionDetector() = default;
};
}

#pragma once

#include "engine/math/Vector3.h"
#include "logic/physics/CollisionTestCollectors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace QUADRON
{
class Bullet;
class PhysicsWorld;

// The ray test of one bullet's move: where the move started, the move, the tested length, the
// bullet's runtime id and every hit in the physics world's order.
struct PendingRayCast
{
    // Null once the bullet is destroyed.
    Bullet* bullet = nullptr;
    ZEPH::Vector3 curPosition;
    ZEPH::Vector3 direction;
    float len = 0.0f;
    std::int64_t index = 0;
    AllHitsCollisionTest<RayTestCallback> hits;
};

// The ray tests of the bullets' moves since the last notification: at most one record a bullet,
// each naming its bullet, which the bullet's destruction forgets. Main thread only.
class BulletRayCasts
{
public:
    // Tests the ray from `from` along `direction` for `length` with filter group -1 and `mask`,
    // into the bullet's record `slot` (a new one unless that record still names the bullet).
    // Returns the record's slot.
    static std::int32_t test(PhysicsWorld& world, Bullet& bullet, std::int32_t slot, const ZEPH::Vector3& from,
                             const ZEPH::Vector3& direction, float length, std::int32_t mask);
    // The bullet is gone: its record at slot, while it still names the bullet, no longer does.
    static void drop(const Bullet& bullet, std::int32_t slot);
    // "bullet_raycast" on the root collide object while it exists, then every record is
    // discarded.
    static void notify();
    static std::span<const PendingRayCast> pending() { return {records().data(), liveCount()}; }

private:
    // Records past the live count are kept for their collectors' storage.
    static std::vector<PendingRayCast>& records();
    static std::size_t& liveCount();
};
}

#include "logic/world/TileMapProbes.h"

#include "engine/math/Ray.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/QuickBooleanContactTestCallback.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace QUADRON
{
namespace
{
constexpr int kTileProbeGroup = 1;

// Bullet's default ray against a convex shape (the subsimplex cast) misses or misplaces hits on
// shapes much larger than the ray's distance to them, such as a wide floor box a tile's radius
// below; the GJK cast does not.
template <typename Callback>
Callback& asTileProbeRay(Callback& callback, int mask)
{
    callback.m_collisionFilterGroup = kTileProbeGroup;
    callback.m_collisionFilterMask = mask;
    callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    return callback;
}
}

TileMapProbes::TileMapProbes(PhysicsWorld& physics, float radius, int mask)
    : m_physics(physics), m_sphere(radius), m_nMask(mask)
{
}

bool TileMapProbes::sphereTouches(const ZEPH::Vector3& centre) const
{
    QuickBooleanContactTestCallback callback(kTileProbeGroup, m_nMask);
    // The identity basis as it is: made from the identity quaternion it costs a division a probe.
    const btTransform at(btMatrix3x3::getIdentity(), btVector3(centre.x, centre.y, centre.z));
    m_physics.contactTestShape(&m_sphere, at, callback);
    return callback.hit;
}

std::optional<float> TileMapProbes::floorFraction(const ZEPH::Vector3& from, float length) const
{
    ClosestCollisionTest<RayTestCallback> callback;
    m_physics.rayTest(ZEPH::Ray(from, ZEPH::Vector3(0.0f, -1.0f, 0.0f)), length, asTileProbeRay(callback, m_nMask));
    if (!callback.hit)
        return std::nullopt;
    return callback.result.hitFraction;
}

bool TileMapProbes::lineBlocked(const ZEPH::Vector3& from, const ZEPH::Vector3& direction, float length) const
{
    BooleanCollisionTest<RayTestCallback> callback;
    m_physics.rayTest(ZEPH::Ray(from, direction), length, asTileProbeRay(callback, m_nMask));
    return callback.hit;
}
}

#pragma once

#include "engine/math/Vector3.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <optional>

namespace QUADRON
{
class PhysicsWorld;

// The three questions a tile map asks the physics world, all with filter group 1 and the map's
// mask: does a sphere of the tile radius touch anything, how far down is the floor, and is a
// line clear.
class TileMapProbes
{
public:
    TileMapProbes(PhysicsWorld& physics, float radius, int mask);

    bool sphereTouches(const ZEPH::Vector3& centre) const;
    // The closest hit's fraction of a ray straight down for length, or none.
    std::optional<float> floorFraction(const ZEPH::Vector3& from, float length) const;
    bool lineBlocked(const ZEPH::Vector3& from, const ZEPH::Vector3& direction, float length) const;

private:
    PhysicsWorld& m_physics;
    mutable btSphereShape m_sphere;
    int m_nMask;
};
}

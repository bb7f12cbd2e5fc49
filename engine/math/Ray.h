#pragma once

#include "engine/math/RayHit.h"
#include "engine/math/Vector3.h"

namespace ZEPH
{
class Box;
struct Matrix4;
struct Plane;
struct Sphere;

// A half line. Distances along it are in units of the direction's length. A hit counts only
// beyond FORWARD_EPSILON, so a ray never hits what lies exactly at its origin.
struct Ray
{
    static constexpr float FORWARD_EPSILON = 1.1920929e-7f;
    // What a zero (or not-a-number) direction component becomes.
    static constexpr float ZeroStandIn = 1e-27f;

    Vector3 origin = Vector3::ZERO;
    Vector3 direction = Vector3::UNIT_Z;

    constexpr Ray() = default;
    // Zero (or not-a-number) direction components become ZeroStandIn, so the box slabs never
    // divide by zero. Inline: a constant direction folds into whole stores where the ray is
    // made, which the query reading it back at once can forward.
    constexpr Ray(const Vector3& rayOrigin, const Vector3& rayDirection)
        : origin(rayOrigin)
        , direction(awayFromZero(rayDirection.x), awayFromZero(rayDirection.y), awayFromZero(rayDirection.z))
    {
    }

    constexpr Vector3 getPoint(float t) const { return origin + direction * t; }

    bool intersectsBox(const Box& box) const;
    // Entry distance and face from outside, exit distance and face from inside or on the box.
    bool intersectBox(const Box& box, float& distance, RayHit& hit) const;
    // The hit's normal receives the ray's direction. A direction parallel to the plane misses.
    bool intersectPlane(const Plane& plane, float& distance, RayHit& hit) const;
    // The nearer root in front of the origin, or the far one when the origin is inside.
    bool intersectsSphere(const Sphere& sphere, float& distance) const;
    // Moves the ray by a row-vector matrix; the direction comes out normalised.
    void transform(const Matrix4& m);

    // Outward normal of box face 0..5 (-X, -Y, -Z, +X, +Y, +Z); INVALID for any other index.
    static Vector3 getBoxFaceNormal(int face);

private:
    // NaN alone compares unequal to itself.
    static constexpr float awayFromZero(float component)
    {
        return component == 0.0f || component != component ? ZeroStandIn : component;
    }
};
}

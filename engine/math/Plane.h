#pragma once

#include "engine/math/Vector3.h"

namespace ZEPH
{
// The points p with dot(normal, p) = d; the positive side is where dot(normal, p) > d.
// The normal need not be of unit length; the point constructors and frustums make it so.
struct Plane
{
    enum Side
    {
        POSITIVE_SIDE = 1,
        NEGATIVE_SIDE = 2,
        BOTH_SIDE = 3,
    };

    Vector3 normal;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3& planeNormal, float distance) : normal(planeNormal), d(distance) {}
    // Keeps the normal as given.
    constexpr Plane(const Vector3& point, const Vector3& planeNormal) : normal(planeNormal), d(planeNormal.dot(point)) {}
    // Counter-clockwise seen from the positive side; collinear points leave a zero normal and d = 0.
    Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2);
    Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2, bool clockwise);

    constexpr float getDistance(const Vector3& point) const { return normal.dot(point) - d; }
    constexpr bool isFrontSide(const Vector3& point) const { return normal.dot(point) > d; }
    bool isOnPlane(const Vector3& point, float tolerance) const;
    // Side of the axis-aligned box with this centre and half size.
    Side getSide(const Vector3& centre, const Vector3& halfSize) const;
    constexpr Vector3 projectPoint(const Vector3& point) const { return point - normal * getDistance(point); }
    // Scales normal and d to a unit normal; a zero normal leaves the plane as it is.
    void normalise();

    // Crossing of the line p + dir·s with the plane. Without bothWays only crossings ahead of p
    // count (up to 1e-5 behind it); a direction parallel to the plane never crosses.
    bool intersectLine(const Vector3& point, const Vector3& direction, Vector3& out, bool bothWays) const;
    // Crossing with the segment from begin to end, with 1e-5 of slack at either end.
    bool intersectSegment(const Vector3& begin, const Vector3& end, Vector3& out) const;
};
}

/*
 * Builds planes from three points and tests points, boxes, lines and segments against them through
 * dot(normal, p) - d, which is a true distance only while the normal has unit length.
 */
#include "engine/math/Plane.h"

#include <cmath>

namespace ZEPH
{
Plane::Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2)
    : normal((p1 - p0).cross(p2 - p0).normalisedCopy()), d(normal.dot(p0))
{
}

Plane::Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2, bool clockwise)
    : Plane(p0, clockwise ? p2 : p1, clockwise ? p1 : p2)
{
}

bool Plane::isOnPlane(const Vector3& point, float tolerance) const
{
    return std::fabs(getDistance(point)) <= tolerance;
}

Plane::Side Plane::getSide(const Vector3& centre, const Vector3& halfSize) const
{
    const float dist = getDistance(centre);
    // The farthest any corner reaches from the centre along the normal. It scales with the normal
    // just as dist does, so a non-unit normal gives the same side; a box that only touches the
    // plane is BOTH_SIDE.
    const float reach = std::fabs(normal.x * halfSize.x) + std::fabs(normal.y * halfSize.y) +
                        std::fabs(normal.z * halfSize.z);
    if (dist < -reach)
        return NEGATIVE_SIDE;
    if (dist > reach)
        return POSITIVE_SIDE;
    return BOTH_SIDE;
}

void Plane::normalise()
{
    const float length = normal.length();
    if (length == 0.0f)
        return;
    const float inv = 1.0f / length;
    normal *= inv;
    d *= inv;
}

bool Plane::intersectLine(const Vector3& point, const Vector3& direction, Vector3& out, bool bothWays) const
{
    const float den = normal.dot(direction);
    if (std::fabs(den) < 1e-8f)
        return false;
    // The crossing lies at -t along the direction, so a positive t means it is behind the point.
    const float t = getDistance(point) / den;
    if (!bothWays && t > 1e-5f)
        return false;
    out = point - direction * t;
    return true;
}

bool Plane::intersectSegment(const Vector3& begin, const Vector3& end, Vector3& out) const
{
    // The begin distance minus the end distance: 3 and -1 give 4, so t is 0.75 of the way to end.
    const float den = normal.dot(begin - end);
    if (std::fabs(den) < 1e-8f)
        return false;
    const float t = getDistance(begin) / den;
    if (t < -1e-5f || t > 1.00001f)
        return false;
    out = begin + (end - begin) * t;
    return true;
}
}

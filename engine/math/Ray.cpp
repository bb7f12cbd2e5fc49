/*
 * Finds where a ray first meets a box, plane or sphere, as a multiple of its direction. Both box
 * tests share computeSlabs, which clips the ray against the three pairs of faces; intersectBox
 * then works out the face that was struck. On a miss the distance and hit arguments are left as
 * they were, so callers must look at the returned flag first.
 */
#include "engine/math/Ray.h"

#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Plane.h"
#include "engine/math/Sphere.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Per axis, the distances at which the ray enters and leaves the space between the two faces. The
// ray is inside the box from tmin to tmax, and misses it when tmin is greater.
struct Slabs
{
    Vector3 inv;
    Vector3 nearT;
    Vector3 farT;
    float tmin;
    float tmax;
};

// Valid flag checked by the callers.
Slabs computeSlabs(const Ray& ray, const Box& box)
{
    Slabs s{};
    for (int k = 0; k < 3; ++k)
    {
        s.inv[k] = 1.0f / ray.direction[k];
        const float lo = (box.vMin[k] - ray.origin[k]) * s.inv[k];
        const float hi = (box.vMax[k] - ray.origin[k]) * s.inv[k];
        // A ray running towards negative values meets the vMax face first, so near and far swap.
        s.nearT[k] = s.inv[k] >= 0.0f ? lo : hi;
        s.farT[k] = s.inv[k] >= 0.0f ? hi : lo;
    }
    s.tmin = std::fmax(std::fmax(s.nearT.x, s.nearT.y), s.nearT.z);
    s.tmax = std::fmin(std::fmin(s.farT.x, s.farT.y), s.farT.z);
    return s;
}
}

bool Ray::intersectsBox(const Box& box) const
{
    if (!box.isValid)
        return false;
    const Slabs s = computeSlabs(*this, box);
    return s.tmin <= s.tmax && s.tmax > FORWARD_EPSILON;
}

bool Ray::intersectBox(const Box& box, float& distance, RayHit& hit) const
{
    if (!box.isValid)
        return false;
    const Slabs s = computeSlabs(*this, box);
    if (s.tmin > s.tmax || s.tmax <= FORWARD_EPSILON)
        return false;

    int axis;
    int face;
    // tmin is the last slab entered, so the axis that supplied it names the face. From (-5, 0, 0)
    // along +X, a box from -1 to 1 gives tmin = 4, axis 0 and face 0, the -X side. Ties between x
    // and y go to y, and z must win outright.
    if (s.tmin > FORWARD_EPSILON)
    {
        distance = s.tmin;
        if (s.nearT.z > std::fmax(s.nearT.x, s.nearT.y))
            axis = 2;
        else
            axis = s.nearT.x > s.nearT.y ? 0 : 1;
        face = s.inv[axis] >= 0.0f ? axis : axis + 3;
    }
    else
    {
        distance = s.tmax;
        if (s.farT.z < std::fmin(s.farT.x, s.farT.y))
            axis = 2;
        else
            axis = s.farT.x >= s.farT.y ? 1 : 0;
        // Leaving in the positive direction passes the positive face, the reverse of the entry
        // case.
        face = s.inv[axis] >= 0.0f ? axis + 3 : axis;
    }
    hit.hit = true;
    hit.point = getPoint(distance);
    hit.normal = getBoxFaceNormal(face);
    return true;
}

bool Ray::intersectPlane(const Plane& plane, float& distance, RayHit& hit) const
{
    const float t = (plane.d - plane.normal.dot(origin)) / plane.normal.dot(direction);
    // A parallel direction divides by zero, and the infinity or not-a-number that results is
    // rejected here.
    if (!std::isfinite(t) || !(t > FORWARD_EPSILON))
        return false;
    distance = t;
    hit.hit = true;
    hit.point = getPoint(t);
    hit.normal = direction;
    return true;
}

bool Ray::intersectsSphere(const Sphere& sphere, float& distance) const
{
    const Vector3 offset = origin - sphere.centre;
    // Kept as a factor rather than taken as 1, so directions of other lengths work too.
    const float a = direction.dot(direction);
    const float b = 2.0f * offset.dot(direction);
    const float c = offset.dot(offset) - sphere.radius * sphere.radius;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return false;
    const float root = std::sqrt(disc);
    // Dividing by the positive a makes this the smaller root. From (0, 0, -5) along +Z, a sphere
    // of radius 2 at the origin gives b = -10, c = 21, a root of 4 and t = 3.
    float t = (-b - root) * (0.5f / a);
    if (t <= FORWARD_EPSILON)
    {
        t = (root - b) * (0.5f / a);
        if (t <= FORWARD_EPSILON)
            return false;
    }
    distance = t;
    return true;
}

void Ray::transform(const Matrix4& m)
{
    const Vector3 newOrigin = m.transformAffine(origin);
    // Moving a second point and subtracting cancels the translation. It needs the old origin,
    // which is why newOrigin is held back until after this line. With a scaling matrix, distances
    // measured before the move no longer fit the new unit direction.
    const Vector3 end = m.transformAffine(origin + direction);
    origin = newOrigin;
    direction = (end - newOrigin).normalisedCopy();
}

Vector3 Ray::getBoxFaceNormal(int face)
{
    // The order matches intersectBox, which passes the axis for a negative face and axis + 3 for a
    // positive one.
    static constexpr Vector3 NORMALS[6] = {Vector3::NEGATIVE_UNIT_X, Vector3::NEGATIVE_UNIT_Y,
                                           Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_X,
                                           Vector3::UNIT_Y,          Vector3::UNIT_Z};
    if (face < 0 || face > 5)
        return Vector3::INVALID;
    return NORMALS[face];
}
}

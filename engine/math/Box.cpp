/*
 * Keeps an axis-aligned box as two corners and a valid flag, and grows, transforms and culls it.
 * Merging, transforming and the frustum tests look at the flag first, because the empty box holds
 * inverted sentinel corners that would spoil the arithmetic. setEmpty and setExtents write flag
 * and corners together, which keeps them in step. transform and the frustum tests both work from
 * the eight corners that getCorners lists.
 */
#include "engine/math/Box.h"

#include "engine/math/Frustum.h"
#include "engine/math/Matrix4.h"

#include <algorithm>

namespace ZEPH
{
Box::Box(const Vector3& minimum, const Vector3& maximum) : isValid(true), vMin(minimum), vMax(maximum) {}

Box::Box(const Box& other) noexcept : Cullable(other)
{
    // With an invalid source nothing is copied: the member initialisers have already made this the
    // empty box, so stray corner values in the source are dropped.
    if (other.isValid)
        setExtents(other.vMin, other.vMax);
}

Box& Box::operator=(const Box& other) noexcept
{
    if (other.isValid)
        setExtents(other.vMin, other.vMax);
    else
        setEmpty();
    return *this;
}

void Box::setEmpty()
{
    isValid = false;
    vMin = Vector3(EMPTY_MIN);
    vMax = Vector3(EMPTY_MAX);
}

void Box::setExtents(const Vector3& minimum, const Vector3& maximum)
{
    isValid = true;
    vMin = minimum;
    vMax = maximum;
}

void Box::merge(const Box& other)
{
    if (!other.isValid)
        return;
    if (!isValid)
    {
        setExtents(other.vMin, other.vMax);
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        vMin[i] = std::min(vMin[i], other.vMin[i]);
        vMax[i] = std::max(vMax[i], other.vMax[i]);
    }
}

void Box::mergePoint(const Vector3& point)
{
    if (!isValid)
    {
        setExtents(point, point);
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        vMin[i] = std::min(vMin[i], point[i]);
        vMax[i] = std::max(vMax[i], point[i]);
    }
}

bool Box::contains(const Box& other) const
{
    for (int i = 0; i < 3; ++i)
        if (other.vMin[i] < vMin[i] || other.vMax[i] > vMax[i])
            return false;
    return true;
}

bool Box::contains(const Vector3& point) const
{
    for (int i = 0; i < 3; ++i)
        if (point[i] < vMin[i] || point[i] > vMax[i])
            return false;
    return true;
}

Box Box::transform(const Matrix4& m) const
{
    if (!isValid)
        return *this;
    // Starts empty, so the first corner sets both extents and the other seven widen them.
    Box result;
    for (const Vector3& corner : getCorners())
        result.mergePoint(m.transformAffine(corner));
    return result;
}

Box Box::transformAffine(const float (&a)[12]) const
{
    // Transforming the empty box's sentinel corners would give a huge valid box.
    if (!isValid)
        return Box();
    // Both corners start at the translation, then each matrix term adds its smaller product to the
    // minimum and its larger to the maximum. A factor of -2 over the extent 1 to 3 gives -2 and
    // -6, so -6 goes to the minimum and -2 to the maximum. This finds the bounds without visiting
    // eight corners.
    Box result(Vector3(a[9], a[10], a[11]), Vector3(a[9], a[10], a[11]));
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            const float low = a[3 * i + j] * vMin[j];
            const float high = a[3 * i + j] * vMax[j];
            result.vMin[i] += std::min(low, high);
            result.vMax[i] += std::max(low, high);
        }
    }
    return result;
}

Vector3 Box::getCorner(int index) const
{
    // Index 5 is binary 101: maximum x, minimum y, maximum z.
    return {(index & 4) ? vMax.x : vMin.x, (index & 2) ? vMax.y : vMin.y, (index & 1) ? vMax.z : vMin.z};
}

std::array<Vector3, 8> Box::getCorners() const
{
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = getCorner(i);
    return corners;
}

bool Box::isVisible(const Frustum& frustum) const
{
    if (!isValid)
        return false;
    const std::array<Vector3, 8> corners = getCorners();
    for (const Plane& plane : frustum.planes)
    {
        // The corners must all lie behind the same plane. A box near an edge of the frustum can be
        // outside without that, and is then still reported visible.
        const bool allOutside = std::all_of(corners.begin(), corners.end(),
                                            [&](const Vector3& c) { return plane.getDistance(c) < 0.0f; });
        if (allOutside)
            return false;
    }
    return true;
}

bool Box::isFullyInside(const Frustum& frustum) const
{
    if (!isValid)
        return false;
    const std::array<Vector3, 8> corners = getCorners();
    for (const Plane& plane : frustum.planes)
        for (const Vector3& c : corners)
            if (plane.getDistance(c) < 0.0f)
                return false;
    return true;
}
}

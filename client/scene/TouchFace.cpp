#include "client/scene/TouchFace.h"

#include <array>
#include <cmath>

namespace QUADRON::TouchFace
{
namespace
{
// The corners of each side, in the order of the sides' planes.
constexpr int FaceCorners[6][4] = {{4, 6, 7, 5}, {1, 3, 2, 0}, {2, 6, 7, 3}, {0, 4, 5, 1}, {1, 5, 7, 3}, {0, 4, 6, 2}};

// Normals straight from the axes, so aligned boxes compare exactly.
std::array<FacePlane, 6> planesOf(const ZEPH::OrientedBox& box, const std::array<ZEPH::Vector3, 8>& corners)
{
    std::array<FacePlane, 6> planes;
    for (int i = 0; i < 6; ++i)
    {
        const ZEPH::Vector3 axis = box.axes.getRow(i / 2);
        planes[i].normal = (i % 2 == 0) ? axis : -axis;
        planes[i].d = planes[i].normal.dot(corners[FaceCorners[i][0]]);
    }
    return planes;
}

float projectedRadius(const ZEPH::OrientedBox& box, const ZEPH::Vector3& axis, float growth)
{
    float radius = 0.0f;
    for (int i = 0; i < 3; ++i)
        radius += std::fabs(box.halfExtents[i] * growth * box.axes.getRow(i).dot(axis));
    return radius;
}

bool isAlignedCosine(float c) { return c == 1.0f || c == -1.0f || c == 0.0f; }

// Each of the box's axes exactly along or across the other's first axis.
bool alignedWith(const ZEPH::OrientedBox& box, const ZEPH::Vector3& firstOfOther)
{
    for (int i = 0; i < 3; ++i)
        if (!isAlignedCosine(box.axes.getRow(i).dot(firstOfOther)))
            return false;
    return true;
}

// The first side of a whose outward plane is an inward plane of b, into side.
void restingSide(const SidedBox& a, const SidedBox& b, Face& side)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
        {
            // Opposite normals: the planes are one when their distances cancel. Comparing the
            // distances' sizes instead would also pair planes mirrored through the origin.
            if (a.planes[i].normal.dot(b.planes[j].normal) != -1.0f ||
                std::fabs(a.planes[i].d + b.planes[j].d) >= PlaneTolerance)
                continue;
            side.assign({a.corners[FaceCorners[i][0]], a.corners[FaceCorners[i][1]], a.corners[FaceCorners[i][2]],
                         a.corners[FaceCorners[i][3]]});
            return;
        }
    side.clear();
}
}

SidedBox::SidedBox(const ZEPH::OrientedBox& sided)
    : box(sided)
    , corners(sided.getCorners())
    , planes(planesOf(sided, corners))
{
}

bool overlap(const ZEPH::OrientedBox& a, const ZEPH::OrientedBox& b, float growth)
{
    const ZEPH::Vector3 between = a.centre - b.centre;
    const auto separates = [&](const ZEPH::Vector3& axis)
    { return std::fabs(between.dot(axis)) > projectedRadius(a, axis, growth) + projectedRadius(b, axis, growth); };
    for (int j = 0; j < 3; ++j)
        if (separates(b.axes.getRow(j)))
            return false;
    for (int i = 0; i < 3; ++i)
        if (separates(a.axes.getRow(i)))
            return false;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (separates(b.axes.getRow(j).cross(a.axes.getRow(i))))
                return false;
    return true;
}

Face find(const ZEPH::OrientedBox& a, const ZEPH::OrientedBox& b)
{
    Face side;
    if (overlap(a, b, OverlapGrowth) && alignedWith(a, b.axes.getRow(0)))
        restingSide(SidedBox(a), SidedBox(b), side);
    return side;
}

void findBoth(const ZEPH::OrientedBox& a, const SidedBox& b, Face& aOnB, Face& bOnA)
{
    aOnB.clear();
    bOnA.clear();
    // The overlap test is symmetric: its axes and gaps for (b, a) are those of (a, b) negated.
    if (!overlap(a, b.box, OverlapGrowth))
        return;
    const bool aOnBAligned = alignedWith(a, b.box.axes.getRow(0));
    const bool bOnAAligned = alignedWith(b.box, a.axes.getRow(0));
    if (!aOnBAligned && !bOnAAligned)
        return;
    const SidedBox sidedA(a);
    if (aOnBAligned)
        restingSide(sidedA, b, aOnB);
    if (bOnAAligned)
        restingSide(b, sidedA, bOnA);
}
}

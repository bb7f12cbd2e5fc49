#include "client/scene/TouchFace.h"

#include <array>
#include <cmath>

namespace QUADRON::TouchFace
{
namespace
{
// The corners of each side, in the order of the sides' planes.
constexpr int FaceCorners[6][4] = {{4, 6, 7, 5}, {1, 3, 2, 0}, {2, 6, 7, 3}, {0, 4, 5, 1}, {1, 5, 7, 3}, {0, 4, 6, 2}};

struct FacePlane
{
    ZEPH::Vector3 normal;
    float d = 0.0f;
};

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

std::vector<ZEPH::Vector3> find(const ZEPH::OrientedBox& a, const ZEPH::OrientedBox& b)
{
    if (!overlap(a, b, OverlapGrowth))
        return {};
    const ZEPH::Vector3 firstOfB = b.axes.getRow(0);
    for (int i = 0; i < 3; ++i)
        if (!isAlignedCosine(a.axes.getRow(i).dot(firstOfB)))
            return {};
    const std::array<ZEPH::Vector3, 8> cornersA = a.getCorners();
    const std::array<FacePlane, 6> planesA = planesOf(a, cornersA);
    const std::array<FacePlane, 6> planesB = planesOf(b, b.getCorners());
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
        {
            // Opposite normals: the planes are one when their distances cancel. Comparing the
            // distances' sizes instead would also pair planes mirrored through the origin.
            if (planesA[i].normal.dot(planesB[j].normal) != -1.0f ||
                std::fabs(planesA[i].d + planesB[j].d) >= PlaneTolerance)
                continue;
            return {cornersA[FaceCorners[i][0]], cornersA[FaceCorners[i][1]], cornersA[FaceCorners[i][2]],
                    cornersA[FaceCorners[i][3]]};
        }
    return {};
}
}

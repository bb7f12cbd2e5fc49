/*
 * Turns a centre, half extents and three axes into corner points, then builds the face planes from
 * those corners, so the corner numbering and the face table must change together.
 */
#include "engine/math/OrientedBox.h"

namespace ZEPH
{
OrientedBox::OrientedBox(const Vector3& boxCentre, const Vector3& half, const Vector3& axis0,
                         const Vector3& axis1, const Vector3& axis2)
    : centre(boxCentre), halfExtents(half),
      axes(axis0.x, axis0.y, axis0.z, axis1.x, axis1.y, axis1.z, axis2.x, axis2.y, axis2.z)
{
}

Vector3 OrientedBox::getCorner(int index) const
{
    if (index < 0 || index > 7)
        return Vector3::INVALID;
    const float s0 = (index & 4) ? 1.0f : -1.0f;
    const float s1 = (index & 2) ? 1.0f : -1.0f;
    const float s2 = (index & 1) ? 1.0f : -1.0f;
    return centre + axes.getRow(0) * (s0 * halfExtents.x) + axes.getRow(1) * (s1 * halfExtents.y) +
           axes.getRow(2) * (s2 * halfExtents.z);
}

std::array<Vector3, 8> OrientedBox::getCorners() const
{
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = getCorner(i);
    return corners;
}

void OrientedBox::getPlanes(Plane (&out)[6]) const
{
    const std::array<Vector3, 8> c = getCorners();
    // Each triple runs counter-clockwise seen from outside, because Plane takes its normal from
    // (p1 - p0) x (p2 - p0): 4, 6, 5 gives axis 1 x axis 2 = axis 0. A zero half extent makes some
    // triples collinear, which leaves those planes a zero normal.
    static constexpr int FACES[6][3] = {{4, 6, 5}, {1, 3, 2}, {2, 7, 6}, {1, 4, 5}, {1, 5, 3}, {2, 6, 4}};
    for (int i = 0; i < 6; ++i)
        out[i] = Plane(c[FACES[i][0]], c[FACES[i][1]], c[FACES[i][2]]);
}
}

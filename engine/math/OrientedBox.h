#pragma once

#include "engine/math/Matrix3.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"

#include <array>

namespace ZEPH
{
// A box turned into its own axes. Corner i takes +halfExtents along axis 0 when bit 2 of i
// is set, along axis 1 when bit 1 is set and along axis 2 when bit 0 is set: corner 0 is
// the all-negative one, corner 7 the all-positive one.
struct OrientedBox
{
    Vector3 centre;
    Vector3 halfExtents;
    // Rows are axis 0, axis 1, axis 2.
    Matrix3 axes;

    OrientedBox() = default;
    OrientedBox(const Vector3& boxCentre, const Vector3& half, const Vector3& axis0, const Vector3& axis1,
                const Vector3& axis2);

    // INVALID for an index outside 0..7.
    Vector3 getCorner(int index) const;
    std::array<Vector3, 8> getCorners() const;
    // +axis0, -axis0, +axis1, -axis1, +axis2, -axis2; outward for right-handed axes.
    void getPlanes(Plane (&out)[6]) const;
    const Matrix3& getAxes() const { return axes; }
};
}

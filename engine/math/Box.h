#pragma once

#include "engine/math/Cullable.h"
#include "engine/math/Vector3.h"

#include <array>

namespace ZEPH
{
struct Matrix4;

// Axis-aligned bounding box. The empty box is invalid with the largest float as minimum and the
// smallest positive normal float as maximum, so its extents are negative on every axis; every
// operation that yields an invalid box yields exactly these values. Operations that grow or
// move a box decide by the valid flag, never by the corner values.
class Box : public Cullable
{
public:
    static constexpr float EMPTY_MIN = 3.402823e+38f;
    static constexpr float EMPTY_MAX = 1.175494e-38f;

    bool isValid = false;
    Vector3 vMin{EMPTY_MIN, EMPTY_MIN, EMPTY_MIN};
    Vector3 vMax{EMPTY_MAX, EMPTY_MAX, EMPTY_MAX};

    Box() = default;
    // A valid box with these corners.
    Box(const Vector3& minimum, const Vector3& maximum);
    // An invalid source gives the empty box whatever its corners hold. A box holds only numbers,
    // so a copy cannot throw, and is its move: a record holding a box moves with its other members
    // (a growing vector of them copies nothing).
    Box(const Box& other) noexcept;
    Box& operator=(const Box& other) noexcept;
    ~Box() override = default;

    void setEmpty();
    void setExtents(const Vector3& minimum, const Vector3& maximum);

    // An invalid other changes nothing; an invalid this becomes a copy of other.
    void merge(const Box& other);
    // An invalid box becomes the box of the single point.
    void mergePoint(const Vector3& point);
    // Closed bounds on every axis; the valid flags are not consulted.
    bool contains(const Box& other) const;
    bool contains(const Vector3& point) const;

    // The box around the eight corners transformed as row vectors (fourth column unused).
    // The empty box stays empty.
    Box transform(const Matrix4& m) const;
    // For an affine matrix stored as three rows of three, then the translation. The empty box
    // stays empty.
    Box transformAffine(const float (&a)[12]) const;

    Vector3 getCenter() const { return (vMin + vMax) * 0.5f; }
    Vector3 getSize() const { return vMax - vMin; }
    Vector3 getHalfSize() const { return (vMax - vMin) * 0.5f; }
    // Corner bit 2 selects the maximum x, bit 1 the maximum y, bit 0 the maximum z.
    Vector3 getCorner(int index) const;
    std::array<Vector3, 8> getCorners() const;

    // Both answer false for an invalid box: the empty box holds nothing to draw.
    bool isVisible(const Frustum& frustum) const override;
    bool isFullyInside(const Frustum& frustum) const override;

    bool operator==(const Box& other) const
    {
        return isValid == other.isValid && vMin == other.vMin && vMax == other.vMax;
    }
    bool operator!=(const Box& other) const { return !(*this == other); }
};
}

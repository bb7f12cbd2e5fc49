#pragma once

#include "engine/math/Matrix3.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ZEPH
{
// Placement of a scene node: p maps to basis·p + origin. The basis columns are the local axes
// scaled by the node's scale. Euler angles are degrees (x pitch, y yaw, z roll), composed as
// Matrix3::fromEulerAngles does; scales are signed (all negative for a mirrored basis).
struct Transform
{
    Matrix3 basis;
    Vector3 origin;

    Transform() = default;
    Transform(const Matrix3& b, const Vector3& o) : basis(b), origin(o) {}

    // basis = rotation·diag(scale): the scale acts first, along the local axes.
    static Transform build(const Vector3& position, const Vector3& rotation, const Vector3& scale);

    Vector3 xformPoint(const Vector3& p) const { return basis * p + origin; }

    // this = this·other: other applies first.
    void concatenate(const Transform& other);
    Transform xform(const Transform& other) const;
    // other expressed in this transform's local space.
    Transform toLocalTransform(const Transform& other) const;
    // The inverse of any invertible affine transform; a singular basis is kept as it is.
    Transform affineInverse() const;
    // The inverse when the basis is orthonormal (a rotation without scale); cheaper.
    Transform inverse() const;
    // Rotation by spherical blend (t clamped), scales by linear blend (t unclamped),
    // origin by linear blend with t clamped to 0..1.
    Transform interpolate(const Transform& other, float t) const;
    // Places the transform at eye looking at target (its negative Z towards the target).
    // False, and nothing changed, when eye equals target or up is zero or parallel to the view.
    bool setLookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

    void setPosition(const Vector3& position) { origin = position; }
    // Keeps the signed scale.
    void setRotation(const Vector3& degrees);
    // Keeps the rotation.
    void setScale(const Vector3& scale);
    const Vector3& getPosition() const { return origin; }
    Vector3 getRotation() const { return basis.toEulerAngles(); }
    Vector3 getScale() const { return basis.getScale(); }
    Quaternion getQuaternion() const { return basis.toQuaternionChecked(); }
    // The row-vector matrix with the same effect.
    Matrix4 toMatrix4() const;

    bool operator==(const Transform& o) const { return basis == o.basis && origin == o.origin; }
    bool operator!=(const Transform& o) const { return !(*this == o); }
};
}

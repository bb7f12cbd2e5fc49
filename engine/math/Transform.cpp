/*
 * Builds, chains, inverts and blends placements made of a basis and an origin. Composition goes
 * through concatenate, which xform applies to a copy and toLocalTransform reaches through the
 * affine inverse. The setters split the basis into rotation and scale, replace one part and
 * multiply them together again, scale on the right.
 */
#include "engine/math/Transform.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
Matrix3 eulerRotation(const Vector3& degrees)
{
    Matrix3 rotation;
    rotation.fromEulerAngles(degrees);
    return rotation;
}
}

Transform Transform::build(const Vector3& position, const Vector3& rotation, const Vector3& scale)
{
    return {eulerRotation(rotation) * Matrix3(scale), position};
}

void Transform::concatenate(const Transform& other)
{
    // The origin comes first because it needs the old basis, which the next line overwrites.
    origin = basis * other.origin + origin;
    basis = basis * other.basis;
}

Transform Transform::xform(const Transform& other) const
{
    Transform result = *this;
    result.concatenate(other);
    return result;
}

Transform Transform::toLocalTransform(const Transform& other) const { return affineInverse().xform(other); }

Transform Transform::affineInverse() const
{
    Transform result = *this;
    result.basis.invert();
    // Solving q = basis·p + origin for p gives inverse(basis)·q - inverse(basis)·origin, so the
    // new origin needs the basis already inverted.
    result.origin = result.basis * -origin;
    return result;
}

Transform Transform::inverse() const
{
    Transform result = *this;
    result.basis.transpose();
    result.origin = result.basis * -origin;
    return result;
}

Transform Transform::interpolate(const Transform& other, float t) const
{
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    return {basis.interpolate(other.basis, t), origin + (other.origin - origin) * clamped};
}

bool Transform::setLookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    if (eye == target || up.length() == 0.0f)
        return false;
    const Vector3 z = (eye - target).normalisedCopy();
    Vector3 x = up.cross(z);
    const Vector3 y = z.cross(x).normalisedCopy();
    // normalise returns the length before scaling; zero means up was parallel to z, and basis and
    // origin are still unwritten here.
    if (x.normalise() == 0.0f)
        return false;
    basis = Matrix3::fromColumns(x, y, z);
    origin = eye;
    return true;
}

void Transform::setRotation(const Vector3& degrees)
{
    basis = eulerRotation(degrees) * Matrix3(basis.getScale());
}

void Transform::setScale(const Vector3& scale)
{
    basis = Matrix3(basis.getRotationQuaternion()) * Matrix3(scale);
}

Matrix4 Transform::toMatrix4() const
{
    const auto& b = basis.m;
    // Each basis column fills one group of four, and the origin fills the last.
    return {b[0][0], b[1][0], b[2][0], 0.0f, b[0][1], b[1][1], b[2][1], 0.0f,
            b[0][2], b[1][2], b[2][2], 0.0f, origin.x, origin.y, origin.z, 1.0f};
}
}

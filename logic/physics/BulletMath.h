/*
 * Converts vectors, quaternions and transforms between the engine's types and Bullet's, by value
 * and with no change of axes or scale.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector3.h"

#include <LinearMath/btTransform.h>

namespace QUADRON
{
// Both sides keep row-major bases that act on column vectors, so bases copy element by element.
inline btVector3 toBullet(const ZEPH::Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline ZEPH::Vector3 fromBullet(const btVector3& v) { return ZEPH::Vector3(v.x(), v.y(), v.z()); }
// Bullet's constructor takes the scalar part last, so w goes in the fourth place.
inline btQuaternion toBullet(const ZEPH::Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

inline btTransform toBullet(const ZEPH::Transform& t)
{
    const auto& m = t.basis.m;
    return btTransform(btMatrix3x3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]),
                       toBullet(t.origin));
}

inline ZEPH::Transform fromBullet(const btTransform& t)
{
    // Indexing a btMatrix3x3 gives a row, so b[0][1] is row 0, column 1, the same element as
    // m[0][1] above.
    const btMatrix3x3& b = t.getBasis();
    return ZEPH::Transform(ZEPH::Matrix3(b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2], b[2][0], b[2][1], b[2][2]),
                           fromBullet(t.getOrigin()));
}
}

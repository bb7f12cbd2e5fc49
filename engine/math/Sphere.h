/*
 * Holds a sphere as centre and radius; a default one has radius zero.
 */
#pragma once

#include "engine/math/Vector3.h"

namespace ZEPH
{
struct Sphere
{
    Vector3 centre;
    float radius = 0.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3& c, float r) : centre(c), radius(r) {}
};
}

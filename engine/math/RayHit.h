#pragma once

#include "engine/math/Vector3.h"

namespace ZEPH
{
// Filled by the ray tests only when they report a hit; a miss leaves it untouched.
struct RayHit
{
    bool hit = false;
    Vector3 point = Vector3::INVALID;
    Vector3 normal = Vector3::INVALID;
};
}

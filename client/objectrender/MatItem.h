#pragma once

#include "engine/math/Vector3.h"

namespace QUADRON
{
// How a held model sits in the hand, per view: rotations in radians, as scripts give them,
// applied about x, y and z by the hand code.
struct MatItem
{
    float scale = 1.0f;
    ZEPH::Vector3 offset{0.0f, 0.0f, 0.0f};
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationZ = 0.0f;
};
}

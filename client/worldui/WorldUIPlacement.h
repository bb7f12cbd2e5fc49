#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace QUADRON
{
// Where a world panel's window pixels go: the row (x, y, 0, 1) of a window pixel, origin top
// left and y down, times the matrix gives its world point on the panel of width × height world
// units (before the scale) centred at the position.
struct WorldUIPlacement
{
    ZEPH::Quaternion cameraOrientation;
    // The node's local rotation, as its three angles.
    ZEPH::Vector3 localRotation;
    ZEPH::Vector3 scale;
    ZEPH::Vector3 position;
    float width = 0.0f;
    float height = 0.0f;
    std::uint32_t textureWidth = 2;
    std::uint32_t textureHeight = 2;

    // The world windows' pixel-to-world matrix onto the panel's corners.
    ZEPH::Matrix4 matrix() const;
};
}

#pragma once

#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
// Mesh coordinates from 0 to 20 (a 16-voxel block and paddings of 2) fill the 16-bit range.
inline constexpr float VoxelPositionScale = 65535.0f / 20.0f;

// coordinate × 3276.75 truncated toward zero, kept as its low 16 bits; NaN gives 0.
std::uint16_t pack_position_coordinate(float coordinate);
// The normal, normalised when longer than 1e-8, as (component + 1) × 127.5 truncated, each
// held to 0..255.
std::array<std::uint8_t, 3> pack_normal(const ZEPH::Vector3& normal);
}

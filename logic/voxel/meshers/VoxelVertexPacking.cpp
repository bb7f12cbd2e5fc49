/*
 * Squeezes vertex data into small integers: positions become 16-bit fixed point that wraps outside
 * its range, normals become bytes that saturate.
 */
#include "logic/voxel/meshers/VoxelVertexPacking.h"

#include <cmath>

namespace QUADRON
{
std::uint16_t pack_position_coordinate(float coordinate)
{
    const double scaled = static_cast<double>(coordinate * VoxelPositionScale);
    // Beyond ±2^62 the low 16 bits carry nothing anyway; the bound keeps the cast defined.
    if (!(std::fabs(scaled) < 4.6e18))
        return 0;
    // The mask wraps negative coordinates: -1 scales to -3276.75, truncates to -3276 and comes out
    // as 62260.
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(scaled) & 0xFFFF);
}

std::array<std::uint8_t, 3> pack_normal(const ZEPH::Vector3& normal)
{
    ZEPH::Vector3 n = normal;
    n.normalise();
    std::array<std::uint8_t, 3> packed{};
    for (int i = 0; i < 3; ++i)
    {
        // A component of 0 gives 127.5, stored as 127; 1 gives 255.
        const float value = (n[i] + 1.0f) * 127.5f;
        packed[static_cast<std::size_t>(i)] =
            value >= 255.0f ? 255 : (value > 0.0f ? static_cast<std::uint8_t>(value) : 0);
    }
    return packed;
}
}

#pragma once

#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
// The 26 directions a terrain vertex's normal is projected along: the 6 faces, the 12 edges
// between faces that are not opposite, the 8 corners; the drawing uploads the three vector
// arrays to the terrain shader. Built once, when the program starts.
class VoxelProjectionTable
{
public:
    static constexpr std::size_t Entries = 26;

    static const VoxelProjectionTable& get();

    // 0 below -0.0001, 2 above 0.0001, else 1.
    static std::uint32_t sign_class(float value)
    {
        return value < -0.0001f ? 0u : (value > 0.0001f ? 2u : 1u);
    }
    // The entry whose normal has the vector's component signs; 0 for a vector near zero.
    std::uint8_t lookup(const ZEPH::Vector3& v) const
    {
        return m_signLookup[9 * sign_class(v.x) + 3 * sign_class(v.y) + sign_class(v.z)];
    }

    std::array<ZEPH::Vector3, Entries> m_normals{};
    std::array<ZEPH::Vector3, Entries> m_tangents{};
    std::array<ZEPH::Vector3, Entries> m_bitangents{};
    std::array<std::uint8_t, 27> m_signLookup{};

private:
    VoxelProjectionTable();
};
}

#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/meshers/VoxelMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace QUADRON
{
// Voxel fields for the mesher's tests: a 20³ padded block filled from a function of the
// voxel giving its material and its distance (negative inside).
struct FieldVoxel
{
    std::uint8_t material = 0;
    float distance = 1.0f;
};

inline ZEPH::Ref<VoxelBuffer> makeField(const std::function<FieldVoxel(std::int32_t, std::int32_t, std::int32_t)>& field,
                                        std::int32_t side = 20)
{
    ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
    voxels->create(side, side, side);
    for (std::int32_t z = 0; z < side; ++z)
        for (std::int32_t x = 0; x < side; ++x)
            for (std::int32_t y = 0; y < side; ++y)
            {
                const FieldVoxel v = field(x, y, z);
                voxels->put_voxel(v.material, x, y, z, VoxelBuffer::TYPE_CHANNEL);
                voxels->put_voxel_f(v.distance, x, y, z, VoxelBuffer::DISTANCE_CHANNEL);
            }
    return voxels;
}

// Material below y = 9.5 at distance -0.5, empty above at distance 1.
inline ZEPH::Ref<VoxelBuffer> makeFloor(const std::function<std::uint8_t(std::int32_t, std::int32_t)>& material)
{
    return makeField([&](std::int32_t x, std::int32_t y, std::int32_t z) {
        return y <= 9 ? FieldVoxel{material(x, z), -0.5f} : FieldVoxel{0, 1.0f};
    });
}

// Rolling hills of grass, rock (jittered), snapped stone and fixed blocks, with water in the
// valleys: every vertex kind and both surfaces. Offset moves the hills so blocks differ.
inline FieldVoxel hillsVoxel(std::int32_t x, std::int32_t y, std::int32_t z, float offset = 0.0f)
{
    const float fx = static_cast<float>(x) + offset;
    const float fz = static_cast<float>(z) + offset * 0.7f;
    const float ground = 9.0f + 3.0f * std::sin(fx * 0.35f) * std::cos(fz * 0.28f) + std::sin((fx + fz) * 0.9f);
    const float d = static_cast<float>(y) - ground;
    if (d <= 0.0f)
    {
        const std::int32_t band = (x / 3 + z / 4 + y) % 5;
        const std::uint8_t materials[5] = {1, 1, 6, 9, 11};
        return {materials[band], std::max(d, -1.0f)};
    }
    if (y <= 8)
        return {3, -0.5f};
    return {0, std::min(d, 1.0f)};
}

// A sea with no shore: material 1 below a rolling bed between y = 4.2 and 5.8, water up to y = 8
// above it, empty above that. A block over it has no dry ground: its one surface is the water's,
// bed and top.
inline FieldVoxel seaVoxel(std::int32_t x, std::int32_t y, std::int32_t z)
{
    const float ground =
        5.0f + 0.8f * std::sin(static_cast<float>(x) * 0.4f) * std::cos(static_cast<float>(z) * 0.3f);
    const float d = static_cast<float>(y) - ground;
    if (d <= 0.0f)
        return {1, std::max(d, -1.0f)};
    if (y <= 8)
        return {3, -0.5f};
    return {0, 1.0f};
}

inline bool sameSurfaces(const std::vector<VoxelMeshSurface>& a, const std::vector<VoxelMeshSurface>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].kind != b[i].kind || a[i].positions != b[i].positions || a[i].normals != b[i].normals ||
            a[i].indices != b[i].indices || a[i].boundsSolid != b[i].boundsSolid)
            return false;
    }
    return true;
}
}

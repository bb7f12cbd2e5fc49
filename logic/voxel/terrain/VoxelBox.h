#pragma once

#include "engine/math/Vector3i.h"

#include <functional>

namespace QUADRON
{
// An integer box of voxels or blocks: position and size, the end exclusive.
struct VoxelBox
{
    ZEPH::Vector3i position;
    ZEPH::Vector3i size;

    VoxelBox() = default;
    VoxelBox(const ZEPH::Vector3i& p, const ZEPH::Vector3i& s)
        : position(p)
        , size(s)
    {
    }
    // Position centre - extent; the size is twice the extent taken in single precision, as the
    // terrain's bounds are sized.
    static VoxelBox fromCenterExtents(const ZEPH::Vector3i& centre, const ZEPH::Vector3i& extents);

    ZEPH::Vector3i end() const { return position + size; }
    bool contains(const ZEPH::Vector3i& p) const;
    // Boxes that only touch count as meeting.
    bool intersects(const VoxelBox& other) const;
    bool isEmpty() const { return size.x <= 0 || size.y <= 0 || size.z <= 0; }
    VoxelBox clipped(const VoxelBox& bounds) const;
    // Every cell of the result is touched by this box.
    VoxelBox downscaled(std::int32_t step) const;
    bool operator==(const VoxelBox& other) const { return position == other.position && size == other.size; }
    bool operator!=(const VoxelBox& other) const { return !(*this == other); }

    // z outermost, x innermost.
    void forEachCell(const std::function<void(const ZEPH::Vector3i&)>& action) const;
    // Boxes that together cover a minus b: a itself when they do not meet, else slabs cut off
    // x, y, z below b and then x, y, z above it (some may be empty).
    static void difference(const VoxelBox& a, const VoxelBox& b, const std::function<void(const VoxelBox&)>& action);
};
}

/*
 * Does the integer box arithmetic for terrain blocks: building, testing, clipping, scaling,
 * walking and subtracting boxes. Each operation treats the axes independently and works on
 * half-open ranges, from position up to but not including end(). The functions keep no state;
 * results come back as new boxes or go to a callback that runs before the call returns.
 */
#include "logic/voxel/terrain/VoxelBox.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
VoxelBox VoxelBox::fromCenterExtents(const ZEPH::Vector3i& centre, const ZEPH::Vector3i& extents)
{
    VoxelBox box;
    box.position = centre - extents;
    for (int i = 0; i < 3; ++i)
        box.size[i] = static_cast<std::int32_t>(std::floor(2.0f * static_cast<float>(extents[i])));
    return box;
}

bool VoxelBox::contains(const ZEPH::Vector3i& p) const
{
    const ZEPH::Vector3i e = end();
    for (int i = 0; i < 3; ++i)
        if (p[i] < position[i] || p[i] >= e[i])
            return false;
    return true;
}

bool VoxelBox::intersects(const VoxelBox& other) const
{
    const ZEPH::Vector3i e = end();
    const ZEPH::Vector3i oe = other.end();
    for (int i = 0; i < 3; ++i)
        if (oe[i] < position[i] || e[i] < other.position[i])
            return false;
    return true;
}

VoxelBox VoxelBox::clipped(const VoxelBox& bounds) const
{
    const ZEPH::Vector3i bEnd = bounds.end();
    const ZEPH::Vector3i oldEnd = end();
    VoxelBox box;
    for (int i = 0; i < 3; ++i)
    {
        // Both ends are clamped into the bounds. From -2 to 4 in bounds 0 to 3 gives position 0,
        // size 3; from 5 to 7 lies outside and gives position 3, size 0.
        box.position[i] = std::max(bounds.position[i], std::min(position[i], bEnd[i]));
        const std::int32_t newEnd = std::min(std::max(oldEnd[i], bounds.position[i]), bEnd[i]);
        box.size[i] = std::max(0, newEnd - box.position[i]);
    }
    return box;
}

VoxelBox VoxelBox::downscaled(std::int32_t step) const
{
    const ZEPH::Vector3i p = position.div_floor(step);
    // The last included voxel is floored, not the exclusive end, so a partly covered cell counts.
    // With step 4, voxels 3 to 8 give p = 0 and e = 8 / 4 + 1 = 3, thus cells 0, 1 and 2.
    const ZEPH::Vector3i e = (end() - ZEPH::Vector3i(1, 1, 1)).div_floor(step) + ZEPH::Vector3i(1, 1, 1);
    return VoxelBox(p, e - p);
}

void VoxelBox::forEachCell(const std::function<void(const ZEPH::Vector3i&)>& action) const
{
    const ZEPH::Vector3i e = end();
    ZEPH::Vector3i p;
    for (p.z = position.z; p.z < e.z; ++p.z)
        for (p.y = position.y; p.y < e.y; ++p.y)
            for (p.x = position.x; p.x < e.x; ++p.x)
                action(p);
}

void VoxelBox::difference(const VoxelBox& a, const VoxelBox& b, const std::function<void(const VoxelBox&)>& action)
{
    if (!a.intersects(b))
    {
        action(a);
        return;
    }
    // w is what remains of a. Each slab is cut from it and w shrinks at once, so no two slabs
    // overlap. On one axis, a from 0 to 10 and b from 3 to 7 give slabs 0 to 3 and 7 to 10.
    VoxelBox w = a;
    for (int i = 0; i < 3; ++i)
    {
        if (w.position[i] < b.position[i])
        {
            VoxelBox slab = w;
            slab.size[i] = b.position[i] - w.position[i];
            action(slab);
            // The old end is taken before position moves; otherwise the remainder would keep its
            // size and reach past a.
            const std::int32_t wEnd = w.position[i] + w.size[i];
            w.position[i] = b.position[i];
            w.size[i] = wEnd - w.position[i];
        }
    }
    const ZEPH::Vector3i bEnd = b.end();
    for (int i = 0; i < 3; ++i)
    {
        const std::int32_t wEnd = w.position[i] + w.size[i];
        if (bEnd[i] < wEnd)
        {
            VoxelBox slab = w;
            slab.position[i] = bEnd[i];
            slab.size[i] = wEnd - bEnd[i];
            action(slab);
            w.size[i] = bEnd[i] - w.position[i];
        }
    }
}
}

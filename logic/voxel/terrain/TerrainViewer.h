#pragma once

#include "engine/math/Vector3i.h"
#include "logic/voxel/terrain/VoxelBox.h"

#include <cstdint>

namespace QUADRON
{
// What a terrain saw of one voxel-server viewer at one tick.
struct ViewerSnapshot
{
    ZEPH::Vector3i blockPosition;
    // In data blocks; all zero for a viewer that needs no visuals.
    VoxelBox box;
    std::int32_t viewDistance = 0;
    bool requiresVisuals = false;
};

// The terrain's state of one voxel-server viewer: the box it views now and the one it viewed
// the tick before, whose difference loads and releases blocks.
struct TerrainViewer
{
    std::uint64_t id = 0;
    ViewerSnapshot state;
    ViewerSnapshot previousState;
};
}

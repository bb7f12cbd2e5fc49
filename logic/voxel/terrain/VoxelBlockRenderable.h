#pragma once

#include "logic/voxel/terrain/TerrainVertexDataInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ZEPH
{
class Renderable;
}

namespace QUADRON
{
class VoxelMeshBlock;

// What a mesh block keeps of one of its GPU renderables. Logic does not draw: the client builds
// them through the builder it installs, and the drawing takes the engine renderable back out.
class VoxelBlockRenderable
{
public:
    virtual ~VoxelBlockRenderable() = default;
    virtual ZEPH::Renderable* engineRenderable() = 0;
};

using VoxelRenderableSlots = std::array<std::unique_ptr<VoxelBlockRenderable>, 4>;

// Builds slot's renderable of the block from the vertex records, replacing the one there.
using VoxelRenderableBuilder = std::function<void(VoxelRenderableSlots& slots, const VoxelMeshBlock& block,
                                                  const std::vector<TerrainVertexDataInfo>& vertices,
                                                  std::int32_t slot)>;
}

#pragma once

#include "engine/rendercore/Renderable.h"
#include "logic/voxel/terrain/VoxelBlockRenderable.h"

namespace ZEPH
{
class GPUBuffer;
}

namespace QUADRON
{
// One slot of a mesh block on the GPU: its vertex records in a buffer of its own, drawn as a
// triangle list through its render input with a block material.
class VoxelRenderable : public ZEPH::Renderable, public VoxelBlockRenderable
{
public:
    VoxelRenderable();
    // Gives back the render input and the vertex buffer.
    ~VoxelRenderable() override;

    ZEPH::Renderable* engineRenderable() override { return this; }

    // Owns both from here on.
    void setGeometry(ZEPH::RenderInput* input, ZEPH::GPUBuffer* vertices, std::uint32_t vertexCount);

private:
    ZEPH::GPUBuffer* m_pVertexBuffer = nullptr;
};
}

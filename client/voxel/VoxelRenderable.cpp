#include "client/voxel/VoxelRenderable.h"

#include "client/voxel/VoxelTerrainVertexElements.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"

#include <utility>

namespace QUADRON
{
VoxelRenderable::VoxelRenderable() : ZEPH::Renderable(nullptr) {}

VoxelRenderable::~VoxelRenderable()
{
    if (renderInput != nullptr)
        renderInput->clearBuffers();
    delete std::exchange(renderInput, nullptr);
    ZEPH::GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, nullptr), "VoxelRenderable");
}

void VoxelRenderable::setGeometry(ZEPH::RenderInput* input, ZEPH::GPUBuffer* vertices, std::uint32_t vertexCount)
{
    renderInput = input;
    m_pVertexBuffer = vertices;
    if (input == nullptr)
        return;
    input->setVertexBuffer(vertices, TerrainVertexStride);
    input->vertexCount = vertexCount;
    input->indexCount = 0;
    input->topology = ZEPH::RenderInput::TriangleList;
}
}

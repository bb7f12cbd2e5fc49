/*
 * Builds a full-frame quad in stages: buildBuffers uploads corners and indices, makeInput ties
 * buffers to a program, and build adds a renderable that carries the material. An owner with
 * several passes can stop after the buffers and make one input per pass. Each stage needs the
 * current renderer, so one must exist first.
 */
#include "engine/rendercore/ScreenQuad.h"

#include "engine/image/PixelFormat.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// x, y, z, u, v of the corners, and the two triangles.
constexpr float kScreenQuadVertices[4][5] = {
    {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
    {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
};
// Both triangles share the diagonal from corner 0 to corner 2 and run clockwise with y up, so face
// culling treats them alike.
constexpr std::uint16_t kScreenQuadIndices[6] = {0, 3, 2, 0, 2, 1};
constexpr std::uint32_t kFilledOnceUsage = 4;

GPUBuffer* makeFilledOnceBuffer(Renderer& renderer, std::uint32_t type, const void* bytes, std::uint32_t size)
{
    Buffer data(size);
    std::memcpy(data.getData(), bytes, size);
    return renderer.createBuffer(type, kFilledOnceUsage, data);
}
}

// Three floats and two floats make 12 + 8 = 20 bytes, the size of one row of the corner table; a
// change to either must be matched in the other.
RenderInput::VertexElements ScreenQuad::vertexElements() { return {{0, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}}; }

bool ScreenQuad::buildBuffers(float depth)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return false;
    float corners[4][5];
    std::memcpy(corners, kScreenQuadVertices, sizeof(corners));
    // Only the local copy gets the depth, so the shared table keeps z at 0 for the next quad.
    for (float* corner : corners)
        corner[2] = depth;
    vertices.reset(makeFilledOnceBuffer(*renderer, GPUBuffer::Vertex, corners, sizeof(corners)));
    indices.reset(makeFilledOnceBuffer(*renderer, GPUBuffer::Index, kScreenQuadIndices, sizeof(kScreenQuadIndices)));
    return vertices && indices;
}

std::unique_ptr<RenderInput> ScreenQuad::makeInput(const RenderInput::VertexElements& elements,
                                                   ShaderProgram* program, GPUBuffer* vertices, GPUBuffer* indices)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return nullptr;
    std::unique_ptr<RenderInput> input(renderer->createRenderInput(elements, program));
    if (!input)
        return nullptr;
    input->setBuffers(vertices, sizeof(kScreenQuadVertices[0]), indices, sizeof(std::uint16_t));
    input->vertexCount = 4;
    input->indexCount = 6;
    return input;
}

bool ScreenQuad::build(const RenderInput::VertexElements& elements, Material* material)
{
    if (!buildBuffers())
        return false;
    // The material must not be null here, as its program is read without a check.
    input = makeInput(elements, material->getShaderProgram(), vertices.get(), indices.get());
    if (!input)
        return false;
    renderable = std::make_unique<Renderable>(nullptr);
    renderable->renderInput = input.get();
    renderable->setMaterial(material);
    return true;
}
}

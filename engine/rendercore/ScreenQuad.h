#pragma once

#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/Renderable.h"

#include <memory>

namespace ZEPH
{
class Material;
class ShaderProgram;

// A quad covering the frame, (-1, -1) to (1, 1) with texture coordinates 0 to 1, as two
// triangles in buffers filled once (20-byte vertices, 16-bit indices), drawn through a
// renderable without queue: the render-target copies and the actor face compositor use it.
struct ScreenQuad
{
    std::unique_ptr<GPUBuffer> vertices;
    std::unique_ptr<GPUBuffer> indices;
    std::unique_ptr<RenderInput> input;
    std::unique_ptr<Renderable> renderable;

    // The vertex elements a quad is drawn with: position and texture coordinate.
    static RenderInput::VertexElements vertexElements();
    // False without a renderer or when a buffer or the input cannot be made.
    bool build(const RenderInput::VertexElements& elements, Material* material);
    // Only the two buffers, for owners whose passes each draw them through an input of their own;
    // the corners lie at the depth given (z in clip space).
    bool buildBuffers(float depth = 0.0f);
    // An input over quad buffers for the program (which may be null); null without a renderer.
    static std::unique_ptr<RenderInput> makeInput(const RenderInput::VertexElements& elements, ShaderProgram* program,
                                                  GPUBuffer* vertices, GPUBuffer* indices);
};
}

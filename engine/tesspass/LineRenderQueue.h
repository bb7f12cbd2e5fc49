#pragma once

#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessRenderables.h"

namespace ZEPH
{
// Draws line renderables, each at its own width. The width lives in the pass's rasterizer
// state, which keeps the last one it was given into the next frame.
class LineRenderQueue : public TessPassBase, public TessQueuedRenderables<LineRenderable>
{
public:
    void setShaderProgram(ShaderProgram* program);
    // viewProjection null takes the current camera's.
    void render(const Matrix4* viewProjection);

private:
    // Re-applies the rasterizer with the width unless the renderer's last one has it already.
    void applyLineWidth(Renderer& renderer, float width);

    std::int32_t m_nMatWVP = 0;
};
}

#pragma once

#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>

namespace ZEPH
{
// Draws textured quads (head and scene windows, widget renderers, lights) of one kind.
class StandardRenderQueue : public TessPassBase, public TessQueuedRenderables<StandardRenderable>
{
public:
    explicit StandardRenderQueue(std::int32_t kind) : m_nKind(kind) {}

    void setShaderProgram(ShaderProgram* program);
    // wireframe 1 draws the quad outlines; viewProjection null takes the current camera's.
    void render(std::uint8_t wireframe, const Matrix4* viewProjection);

    std::int32_t getKind() const { return m_nKind; }

private:
    std::int32_t m_nMatWVP = 0;
    std::int32_t m_nTexSampler = 0;
    std::int32_t m_nKind;
};
}

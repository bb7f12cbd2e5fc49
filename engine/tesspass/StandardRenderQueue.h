#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>
#include <list>

namespace ZEPH
{
// Draws textured quads (head and scene windows, widget renderers, lights) of one kind.
class StandardRenderQueue : public TessPassBase
{
public:
    using Renderables = std::list<StandardRenderable*, SA<StandardRenderable*>>;

    explicit StandardRenderQueue(std::int32_t kind) : m_nKind(kind) {}

    void setShaderProgram(ShaderProgram* program);
    // wireframe 1 draws the quad outlines; viewProjection null takes the current camera's.
    void render(std::uint8_t wireframe, const Matrix4* viewProjection);

    void addRenderable(StandardRenderable* renderable) { m_renderables.push_back(renderable); }
    // The first entry of the renderable, for one taken out before the frame ends.
    void removeRenderable(StandardRenderable* renderable);
    void clearRenderables() { m_renderables.clear(); }
    const Renderables& getRenderables() const { return m_renderables; }
    std::int32_t getKind() const { return m_nKind; }

private:
    std::int32_t m_nMatWVP = 0;
    std::int32_t m_nTexSampler = 0;
    std::int32_t m_nKind;
    Renderables m_renderables;
};
}

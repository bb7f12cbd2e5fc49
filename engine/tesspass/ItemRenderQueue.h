#pragma once

#include "engine/tesspass/LitTessPass.h"
#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>

namespace ZEPH
{
class Renderer;

// Draws held and dropped items of one kind: each record places an item mesh by its world
// matrix, lit and fogged like the skinned passes. Binds no texture.
class ItemRenderQueue : public LitTessPass, public TessQueuedRenderables<ItemRenderable>
{
public:
    explicit ItemRenderQueue(std::int32_t kind) : m_nKind(kind) {}
    virtual ~ItemRenderQueue() = default;

    virtual void setShaderProgram(ShaderProgram* program);
    virtual void render(std::uint8_t wireframe, const Matrix4* viewProjection);
    // The record's mesh, with the record's uniforms already set.
    virtual void renderRenderable(Renderer& renderer, ItemRenderable* renderable, std::uint8_t wireframe);

    std::int32_t getKind() const { return m_nKind; }

protected:
    void setRenderableUniforms(const ItemRenderable& renderable);

    std::int32_t m_nKind;
};
}

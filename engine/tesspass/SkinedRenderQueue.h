#pragma once

#include "engine/tesspass/LitTessPass.h"
#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>

namespace ZEPH
{
class Renderer;

// Draws skinned model quads of one kind: lit, fogged, each vertex moved by its bone's rows, in
// the world or in the first-person frame. The list is drawn in insertion order; the owner
// empties it after the frame.
class SkinedRenderQueue : public LitTessPass, public TessQueuedRenderables<SkinedRenderable>
{
public:
    explicit SkinedRenderQueue(std::int32_t kind) : m_nKind(kind) {}
    virtual ~SkinedRenderQueue() = default;

    // Looks up the locations of the pass's uniforms once.
    virtual void setShaderProgram(ShaderProgram* program);
    // wireframe 1 draws the quad outlines; viewProjection null takes the current camera's.
    virtual void render(std::uint8_t wireframe, const Matrix4* viewProjection);
    // One renderable, with its uniforms already set.
    virtual void renderRenderable(Renderer& renderer, SkinedRenderable* renderable, std::uint8_t wireframe);

    std::int32_t getKind() const { return m_nKind; }

protected:
    // The frame uniforms of every skinned pass, the bones those of the first renderable.
    void beginSkinnedFrame(const Matrix4* viewProjection);
    // The placement, bones and brightness of one renderable.
    void setRenderableUniforms(const SkinedRenderable& renderable);

    std::int32_t m_nBoneMatRows = 0;
    std::int32_t m_nTexSampler = 0;
    std::int32_t m_nKind;

private:
    void setBoneRows(const SkinedRenderable& renderable) const;
};
}

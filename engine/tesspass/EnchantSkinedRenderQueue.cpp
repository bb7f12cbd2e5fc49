/*
 * Adds an atlas rectangle to the enchanted skinned pass, set to a default at the start of the
 * frame and then replaced for each record before the base class uploads the uniforms and draws it.
 */
#include "engine/tesspass/EnchantSkinedRenderQueue.h"

#include "engine/render/ShaderProgram.h"

namespace ZEPH
{
namespace
{
constexpr Vector4 kWholeAtlas{1.0f, 1.0f, 1.0f, 1.0f};
}

void EnchantSkinedRenderQueue::setShaderProgram(ShaderProgram* program)
{
    EnchantedRenderQueue::setShaderProgram(program);
    m_nTexAtlas = locate("texAtlas");
}

void EnchantSkinedRenderQueue::beginEnchantedFrame(const Matrix4* viewProjection)
{
    beginSkinnedFrame(viewProjection);
    setVector4s(m_nTexAtlas, &kWholeAtlas, 1);
}

void EnchantSkinedRenderQueue::setEnchantedUniforms(const SkinedRenderable& renderable)
{
    setRenderableUniforms(renderable);
    setVector4s(m_nTexAtlas, &renderable.atlasRect, 1);
}
}

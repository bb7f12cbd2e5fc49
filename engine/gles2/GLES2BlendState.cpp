/*
 * Keeps a blend descriptor together with its GL equivalents and sends GL just the groups of
 * settings that changed. The constructor and setDesc translate at once without calling GL. Later,
 * active compares the descriptor with the last one the renderer reports and sends the translated
 * values.
 */
#include "engine/gles2/GLES2BlendState.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2StateTables.h"
#include "engine/render/Renderer.h"

namespace ZEPH
{
namespace
{
void switchGLCapability(GLenum capability, bool on)
{
    if (on)
        GL::Enable(capability);
    else
        GL::Disable(capability);
}
}

GLES2BlendState::GLES2BlendState(const BlendDesc& desc) : BlendState(desc) { translate(); }

void GLES2BlendState::setDesc(const BlendDesc& desc)
{
    m_desc = desc;
    translate();
}

void GLES2BlendState::translate()
{
    m_colourEquation = GLES2StateTables::blendOperation(m_desc.blendOP);
    m_alphaEquation = GLES2StateTables::blendOperation(m_desc.alphaBlendOP);
    m_srcColour = GLES2StateTables::blendFactor(m_desc.srcBlend);
    m_dstColour = GLES2StateTables::blendFactor(m_desc.dstBlend);
    m_srcAlpha = GLES2StateTables::blendFactor(m_desc.srcAlphaBlend);
    m_dstAlpha = GLES2StateTables::blendFactor(m_desc.dstAlphaBlend);
    // Bits 0 to 3 stand for red, green, blue and alpha, the order glColorMask takes: a mask of 7
    // writes the colour and leaves alpha alone.
    for (int channel = 0; channel < 4; ++channel)
        m_colourMask[channel] = (m_desc.colorWriteMask & (1u << channel)) != 0 ? GL_TRUE : GL_FALSE;
}

// The last applied descriptor is read here but not replaced, so the next comparison holds only if
// it has been brought up to date after this call.
void GLES2BlendState::active()
{
    const Renderer* renderer = Renderer::current();
    const BlendDesc* last = renderer != nullptr ? renderer->getLastBlendDesc() : nullptr;
    const BlendDesc& d = m_desc;
    if (last == nullptr || last->alphaToCoverageEnable != d.alphaToCoverageEnable)
        switchGLCapability(GL_SAMPLE_ALPHA_TO_COVERAGE, d.alphaToCoverageEnable);
    if (last == nullptr || last->blendEnable != d.blendEnable)
        switchGLCapability(GL_BLEND, d.blendEnable);
    if (last == nullptr || last->blendOP != d.blendOP || last->alphaBlendOP != d.alphaBlendOP)
        GL::BlendEquationSeparate(m_colourEquation, m_alphaEquation);
    // One call sets all four factors, so a change in one sends the other three again.
    if (last == nullptr || last->srcBlend != d.srcBlend || last->dstBlend != d.dstBlend ||
        last->srcAlphaBlend != d.srcAlphaBlend || last->dstAlphaBlend != d.dstAlphaBlend)
        GL::BlendFuncSeparate(m_srcColour, m_dstColour, m_srcAlpha, m_dstAlpha);
    if (last == nullptr || last->colorWriteMask != d.colorWriteMask)
        GL::ColorMask(m_colourMask[0], m_colourMask[1], m_colourMask[2], m_colourMask[3]);
    if (last == nullptr || last->blendFactor != d.blendFactor)
        GL::BlendColor(d.blendFactor.r, d.blendFactor.g, d.blendFactor.b, d.blendFactor.a);
}
}

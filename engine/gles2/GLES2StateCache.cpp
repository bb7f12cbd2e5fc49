/*
 * Compares requested clear values and stencil masks with stored copies, sends the differences to
 * GL, and widens some depth clears to the stencil. Once m_bStencilMayHoldValues is set it stays
 * set, and clear then passes each mask through unchanged.
 */
#include "engine/gles2/GLES2StateCache.h"

#include "engine/gles2/GLES2Dispatch.h"

namespace ZEPH
{
void GLES2StateCache::setClearColor(float r, float g, float b, float a)
{
    if (r == m_clearColor[0] && g == m_clearColor[1] && b == m_clearColor[2] && a == m_clearColor[3])
        return;
    GL::ClearColor(r, g, b, a);
    m_clearColor[0] = r;
    m_clearColor[1] = g;
    m_clearColor[2] = b;
    m_clearColor[3] = a;
}

void GLES2StateCache::setClearDepth(float depth)
{
    if (depth == m_fClearDepth)
        return;
    GL::ClearDepthf(depth);
    m_fClearDepth = depth;
}

void GLES2StateCache::setClearStencil(std::int32_t stencil)
{
    if (stencil == m_nClearStencil)
        return;
    GL::ClearStencil(stencil);
    m_nClearStencil = stencil;
    if (stencil != 0)
        m_bStencilMayHoldValues = true;
}

void GLES2StateCache::sendStencilMasks(std::uint32_t front, std::uint32_t back)
{
    // One StencilMask call sets both faces; with different masks, just the faces that changed are
    // sent.
    if (front == back)
        GL::StencilMask(front);
    else
    {
        if (front != m_nStencilMaskFront)
            GL::StencilMaskSeparate(GL_FRONT, front);
        if (back != m_nStencilMaskBack)
            GL::StencilMaskSeparate(GL_BACK, back);
    }
    m_nStencilMaskFront = front;
    m_nStencilMaskBack = back;
}

void GLES2StateCache::clear(GLbitfield mask)
{
    const bool keepsStencil = (mask & GL_DEPTH_BUFFER_BIT) != 0 && (mask & GL_STENCIL_BUFFER_BIT) == 0;
    if (!keepsStencil || m_bStencilMayHoldValues)
    {
        GL::Clear(mask);
        return;
    }
    // The clear value is zero already, or the stencil may hold values.
    const std::uint32_t front = m_nStencilMaskFront;
    const std::uint32_t back = m_nStencilMaskBack;
    // glClear obeys the stencil write mask, so all bits are opened for this clear. The old masks
    // were copied first because this call overwrites both members.
    setStencilMask(~0u);
    GL::Clear(mask | GL_STENCIL_BUFFER_BIT);
    setStencilMasks(front, back);
}
}

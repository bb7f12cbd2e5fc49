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

void GLES2StateCache::setStencilMask(std::uint32_t mask)
{
    if (mask == m_nStencilMask)
        return;
    GL::StencilMask(mask);
    m_nStencilMask = mask;
}

void GLES2StateCache::clear(GLbitfield mask)
{
    const bool keepsStencil = (mask & GL_DEPTH_BUFFER_BIT) != 0 && (mask & GL_STENCIL_BUFFER_BIT) == 0;
    if (!keepsStencil || m_bStencilMayHoldValues)
    {
        GL::Clear(mask);
        return;
    }
    // The write masks are read back from GL, not from this cache: depth-stencil states set
    // them per face past it. The clear value is zero already, or the stencil may hold values.
    GLint front = 0;
    GLint back = 0;
    GL::GetIntegerv(GL_STENCIL_WRITEMASK, &front);
    GL::GetIntegerv(GL_STENCIL_BACK_WRITEMASK, &back);
    GL::StencilMask(~0u);
    GL::Clear(mask | GL_STENCIL_BUFFER_BIT);
    GL::StencilMaskSeparate(GL_FRONT, static_cast<GLuint>(front));
    GL::StencilMaskSeparate(GL_BACK, static_cast<GLuint>(back));
}
}

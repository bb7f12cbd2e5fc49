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
}

void GLES2StateCache::setStencilMask(std::uint32_t mask)
{
    if (mask == m_nStencilMask)
        return;
    GL::StencilMask(mask);
    m_nStencilMask = mask;
}
}

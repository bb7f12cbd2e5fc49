#pragma once

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/util/Singleton.h"

#include <cstdint>

namespace ZEPH
{
// The GL values that are sent only when they change. They start at GL's own defaults, so the
// first request for a default sends nothing.
class GLES2StateCache : public Singleton<GLES2StateCache>
{
public:
    void setClearColor(float r, float g, float b, float a);
    void setClearDepth(float depth);
    void setClearStencil(std::int32_t stencil);
    // Inline: every depth-stencil application asks.
    void setDepthMask(bool write)
    {
        if (write == m_bDepthMask)
            return;
        GL::DepthMask(write ? GL_TRUE : GL_FALSE);
        m_bDepthMask = write;
    }
    // Every stencil write mask goes through here (depth-stencil states included), so a clear
    // that asks for its own mask is never skipped while GL holds another. Inline: every
    // depth-stencil application and every clear asks.
    void setStencilMask(std::uint32_t mask) { setStencilMasks(mask, mask); }
    void setStencilMasks(std::uint32_t front, std::uint32_t back)
    {
        if (front != m_nStencilMaskFront || back != m_nStencilMaskBack)
            sendStencilMasks(front, back);
    }
    // Called where GL_STENCIL_TEST is enabled: from then on draws may write and read stencil.
    void noteStencilTestEnabled() { m_bStencilMayHoldValues = true; }
    // GL::Clear(mask), with the stencil cleared to zero beside a depth clear that keeps it,
    // while that changes nothing anyone can see: no stencil test has run and every stencil
    // clear wrote zero, so every stencil buffer holds zeros (or its undefined first contents).
    // A software GL clears a packed depth-stencil buffer with stores alone, but keeping the
    // stencil makes it read back every texel.
    void clear(GLbitfield mask);

    bool getDepthMask() const { return m_bDepthMask; }

private:
    void sendStencilMasks(std::uint32_t front, std::uint32_t back);

    bool m_bDepthMask = true;
    std::uint32_t m_nStencilMaskFront = 0xFFFFFFFFu;
    std::uint32_t m_nStencilMaskBack = 0xFFFFFFFFu;
    float m_clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_fClearDepth = 1.0f;
    std::int32_t m_nClearStencil = 0;
    bool m_bStencilMayHoldValues = false;
};
}

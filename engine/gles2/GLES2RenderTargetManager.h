#pragma once

#include "engine/rendercore/RenderTargetManager.h"

namespace ZEPH
{
// The render-target manager on GL: creates GLES2 targets, begins and ends them, and keeps
// the window's frame buffer as target 0.
class GLES2RenderTargetManager : public RenderTargetManager
{
public:
    bool endRenderTarget(std::uint32_t id) override;

protected:
    RenderTarget* doCreateRenderTarget(std::uint32_t id, std::uint32_t creationFlags, float widthOrScale,
                                       float heightOrScale, std::uint32_t colourCount, std::uint16_t format0,
                                       std::uint16_t format1, std::uint16_t format2, std::uint16_t format3,
                                       bool hasDepth, bool flag, bool multiResolution, bool depthTexture,
                                       bool secondFlag) override;
    bool doBeginRenderTarget(std::uint32_t id, bool clearColour, const Color& colour, bool clearDepth, float depth,
                             bool clearStencil, std::uint8_t stencil) override;
    bool doStoreDefaultRenderTarget() override;
    bool doRestoreDefaultRenderTarget() override;
    // A blit into the window's frame buffer on OpenGL ES 3, where the copy fills the viewport
    // at the source's own size: the same pixels without running a fragment a pixel.
    bool doLendBackBuffer(RenderTarget& target, bool lend) override;
    // Not while the GL calls are off, nor before the window has a frame buffer.
    bool doCanLendBackBuffer() const override;
    bool doCopyColourUnscaled(const RenderTarget& source, std::uint32_t destination) override;
};
}

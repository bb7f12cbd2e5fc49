/*
 * Carries out the render-target manager's operations on GL: it makes targets, begins and ends them
 * by id, and treats the window's frame buffer as the target RTI_DefaultBackBuffer.
 * doStoreDefaultRenderTarget() has to run while the window's frame buffer is bound, and before
 * restoring, lending or the direct copy, which look that target up. Two shortcuts can replace a
 * drawn copy to the window: a blit, or lending the window's frame buffer to a target so that it
 * draws there directly. Both answer false where they do not apply.
 */
#include "engine/gles2/GLES2RenderTargetManager.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2RenderTarget.h"
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/rendercore/RenderTargetIds.h"

namespace ZEPH
{
RenderTarget* GLES2RenderTargetManager::doCreateRenderTarget(std::uint32_t id, std::uint32_t creationFlags,
                                                             float widthOrScale, float heightOrScale,
                                                             std::uint32_t colourCount, std::uint16_t format0,
                                                             std::uint16_t format1, std::uint16_t format2,
                                                             std::uint16_t format3, bool hasDepth, bool flag,
                                                             bool multiResolution, bool depthTexture, bool secondFlag)
{
    auto* target = new GLES2RenderTarget(*this, id, creationFlags, widthOrScale, heightOrScale, colourCount, format0,
                                         format1, format2, format3, hasDepth, flag, multiResolution, depthTexture,
                                         secondFlag);
    if (target == nullptr)
    {
        ZEPH_LOG_ERROR("Allocate GLES2RenderTarget Failed !");
        return nullptr;
    }
    // The constructor makes no frame buffer; create() does. On failure the destructor releases
    // what was built so far and the caller gets null, which is also the result while GL is off.
    if (!target->create())
    {
        ZEPH_LOG_ERROR("GLES2RenderTarget::create Failed !");
        delete target;
        return nullptr;
    }
    return target;
}

bool GLES2RenderTargetManager::doBeginRenderTarget(std::uint32_t id, bool clearColour, const Color& colour,
                                                   bool clearDepth, float depth, bool clearStencil,
                                                   std::uint8_t stencil)
{
    // An id without a target returns false and touches no GL state.
    RenderTarget* target = findRenderTarget(id);
    if (target == nullptr)
        return false;
    target->setLastBeginFrame(currentFrame());
    return target->begin(clearColour, colour, clearDepth, depth, clearStencil, stencil);
}

bool GLES2RenderTargetManager::endRenderTarget(std::uint32_t id)
{
    RenderTarget* target = findRenderTarget(id);
    return target != nullptr && target->end();
}

bool GLES2RenderTargetManager::doStoreDefaultRenderTarget()
{
    // create() is not called on this one: it would generate a new frame buffer, where this target
    // is to use the window's.
    auto* target = new GLES2RenderTarget(*this, RTI_DefaultBackBuffer, RTCF_Scale, 1.0f, 1.0f, 1, PF_UNKNOWN,
                                         PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false, false, false, false);
    if (target == nullptr)
    {
        ZEPH_LOG_ERROR("ZephNew RTI_DefaultBackBuffer Failed !");
        return false;
    }
    if (!GLES2Dispatch::isGLOff())
    {
        GLint bound = 0;
        // The window's frame buffer is not 0 on every platform, so the bound name is taken. While
        // GL is off the name stays NoName, which doCanLendBackBuffer() reads as nothing to lend.
        GL::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        target->adoptFrameBuffer(static_cast<GLuint>(bound));
    }
    registerRenderTarget(target);
    return true;
}

bool GLES2RenderTargetManager::doCopyColourUnscaled(const RenderTarget& source, std::uint32_t destination)
{
    // BlitFramebuffer belongs to ES 3, and a source without colour has nothing to copy.
    if (destination != RTI_DefaultBackBuffer || GLES2Dispatch::getContextMajorVersion() < 3 || GLES2Dispatch::isGLOff() ||
        source.getColourCount() == 0)
        return false;
    const auto* to = static_cast<const GLES2RenderTarget*>(findRenderTarget(destination));
    const GLuint from = static_cast<const GLES2RenderTarget&>(source).getFrameBufferName();
    if (to == nullptr || from == GLES2RenderTarget::NoName)
        return false;
    // The quad stretches the source over the viewport: only where that is the source's own
    // size is a blit without filtering the same copy.
    GLint viewport[4] = {};
    GL::GetIntegerv(GL_VIEWPORT, viewport);
    const auto width = static_cast<GLint>(source.getWidth());
    const auto height = static_cast<GLint>(source.getHeight());
    // A 1280 x 720 source passes with the viewport 0, 0, 1280, 720; with 0, 0, 1920, 1080 it would
    // need stretching and is refused.
    if (viewport[0] != 0 || viewport[1] != 0 || viewport[2] != width || viewport[3] != height)
        return false;
    // Only the read binding moves. The blit writes to the frame buffer bound for drawing, which
    // has to be the window's already.
    GL::BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    GL::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Points reading at the window too, so that it does not stay on the source.
    GL::BindFramebuffer(GL_READ_FRAMEBUFFER, to->getFrameBufferName());
    return true;
}

bool GLES2RenderTargetManager::doLendBackBuffer(RenderTarget& target, bool lend)
{
    auto& borrower = static_cast<GLES2RenderTarget&>(target);
    // Giving back needs no check: it does nothing for a target that borrowed nothing.
    if (!lend)
    {
        borrower.returnFrameBuffer();
        return true;
    }
    if (!doCanLendBackBuffer())
        return false;
    // doCanLendBackBuffer() has just found this target, so the pointer is not null.
    const auto* window = static_cast<const GLES2RenderTarget*>(findRenderTarget(RTI_DefaultBackBuffer));
    // The window's frame buffer reads and draws bottom row first like a texture's: the
    // picture and its read-back are the copy's.
    borrower.borrowFrameBuffer(window->getFrameBufferName());
    return true;
}

bool GLES2RenderTargetManager::doCanLendBackBuffer() const
{
    if (GLES2Dispatch::isGLOff())
        return false;
    const auto* window = static_cast<const GLES2RenderTarget*>(findRenderTarget(RTI_DefaultBackBuffer));
    // Compared with NoName and not with 0, because 0 is a valid name for the window's frame
    // buffer.
    return window != nullptr && window->getFrameBufferName() != GLES2RenderTarget::NoName;
}

bool GLES2RenderTargetManager::doRestoreDefaultRenderTarget()
{
    auto* target = static_cast<GLES2RenderTarget*>(findRenderTarget(RTI_DefaultBackBuffer));
    if (target == nullptr)
    {
        ZEPH_LOG_ERROR("Could not found RenderTarget[RTI_DefaultBackBuffer]");
        return false;
    }
    // Only the binding changes; the viewport stays as the last pass left it.
    GL::BindFramebuffer(GL_FRAMEBUFFER, target->getFrameBufferName());
    return true;
}
}

/*
 * Builds and runs a GL target: colour textures and an optional depth hung on one frame buffer.
 * Construction settles the size and makes the texture objects and the depth storage; create() then
 * describes the textures, and doCreate() gives them storage, attaches them and checks
 * completeness, so a target can be drawn to only once create() has returned true. begin() binds,
 * sets the viewport and clears. A resize tears the attachments down and repeats that path.
 * m_nFrameBuffer is the name begin() and readToImage() bind, so lending swaps that name alone, and
 * the own name must be back before anything is deleted.
 */
#include "engine/gles2/GLES2RenderTarget.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/TimerLabelSet.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2FrameBufferNames.h"
#include "engine/gles2/GLES2ObjectLabel.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2RenderTargetView.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/gles2/GLES2Texture.h"
#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace ZEPH
{
namespace
{
// The usage a colour texture is created with; create() sets kDescribedUsage over it before
// doCreate() makes the storage.
constexpr std::uint32_t kColourTextureUsage = 36;
constexpr std::uint32_t kDescribedUsage = 6;

// GLES 2 render targets take only the byte and packed-short types.
GLenum renderTargetGLType(PixelFormat format)
{
    const GLenum type = GLES2TextureFormat::glTypeOf(format);
    if (GLES2TextureFormat::glesVersion() != 2)
        return type;
    // On ES 2 a type outside this list, such as GL_FLOAT, becomes GL_UNSIGNED_BYTE. Only the type
    // changes: doCreate() still takes format and internal format from the table.
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_5_6_5:
        return type;
    default:
        return GL_UNSIGNED_BYTE;
    }
}

std::uint32_t resizedSide(std::uint32_t window, float factor, float scale)
{
    // The cast drops the fraction: 1081 * 1.0 * 0.5 is 540.5 and gives 540.
    const auto side = static_cast<std::uint32_t>(static_cast<float>(window) * factor * scale);
    // A side of 1 scaled by 0.5 truncates to 0, and a zero-sized attachment makes a frame buffer
    // incomplete, so the smallest side is 1.
    return side != 0 ? side : 1;
}

// The largest side the device gives both a texture and a renderbuffer; 0 while GL answers none.
std::uint32_t deviceSideLimit()
{
    // Both start at 0 because GL leaves them untouched when a query fails; the test below then
    // reports no limit.
    GLint texture = 0;
    GLint renderbuffer = 0;
    GL::GetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    GL::GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    if (texture <= 0 || renderbuffer <= 0)
        return 0;
    return static_cast<std::uint32_t>(std::min(texture, renderbuffer));
}

// A window larger than the device's largest texture (a window manager makes one 16384 wide or
// more) is drawn at that side and stretched by the copy to the window: a larger target would be
// incomplete, and every draw into it a GL error.
void fitToDevice(std::uint32_t id, std::uint32_t& width, std::uint32_t& height)
{
    const std::uint32_t limit = deviceSideLimit();
    if (limit == 0 || (width <= limit && height <= limit))
        return;
    ZEPH_LOG_WARNING("RenderTarget[%u] of %u x %u is drawn at most %u a side, the device's largest", id, width,
                     height, limit);
    // Each side is cut on its own, so the proportions may change: 20000 x 1080 with a limit of
    // 16384 becomes 16384 x 1080.
    width = std::min(width, limit);
    height = std::min(height, limit);
}
}

std::uint16_t GLES2RenderTarget::depthFormat()
{
    // Without a renderer the capabilities are unknown, and the 16-bit format is chosen.
    GLES2Renderer* renderer = GLES2Renderer::Instance();
    return renderer != nullptr && renderer->capabilities().hasDepth24() ? PF_D24_UNORM : PF_D16_UNORM;
}

GLES2RenderTarget::GLES2RenderTarget(RenderTargetManager& manager, std::uint32_t id, std::uint32_t creationFlags,
                                     float widthOrScale, float heightOrScale, std::uint32_t colourCount,
                                     std::uint16_t format0, std::uint16_t format1, std::uint16_t format2,
                                     std::uint16_t format3, bool hasDepth, bool flag, bool multiResolution,
                                     bool depthTexture, bool secondFlag)
    : RenderTarget(id, creationFlags, widthOrScale, heightOrScale, colourCount, format0, format1, format2, format3,
                   hasDepth, flag, multiResolution, manager.getScreenWidth(), manager.getScreenHeight()),
      m_manager(manager)
{
    m_bSecondFlag = secondFlag;
    if (hasDepth)
        m_bDepthTexture = depthTexture;
    // The window's own buffer has the window's size whatever it is.
    if (id != RTI_DefaultBackBuffer)
        fitToDevice(m_nId, m_nWidth, m_nHeight);
    // Has to follow fitToDevice: a depth renderbuffer is allocated from m_nWidth and m_nHeight as
    // soon as its view is constructed.
    createAttachments();
}

GLES2RenderTarget::~GLES2RenderTarget() { destroyAttachments(); }

void GLES2RenderTarget::createAttachments()
{
    TextureManager* textures = TextureManager::Instance();
    // Without a texture manager no texture is made; create() and doCreate() pass over null slots.
    for (std::uint32_t i = 0; i < m_nColourCount && textures != nullptr; ++i)
    {
        char name[48];
        // The second colour of target 5 is named rt5_mrt1.
        std::snprintf(name, sizeof(name), "rt%d_mrt%d", static_cast<int>(m_nId), static_cast<int>(i));
        m_colourTextures[i] = textures->createTexture(name, kColourTextureUsage, Texture::LT_MANUAL, false, false);
    }
    if (!m_bHasDepth)
        return;
    // With the viewportLod switch on, these two scene targets get a depth texture even when the
    // constructor was not asked for one.
    const bool viewportLodTarget =
        m_manager.switches().viewportLod && (m_nId == RTI_LDRSceneColorMap || m_nId == RTI_LDRSceneColorMap_Viewport);
    m_pDepthStencilView = new GLES2DepthStencilView(depthFormat(), m_bDepthTexture || viewportLodTarget, m_nWidth,
                                                     m_nHeight);
}

void GLES2RenderTarget::borrowFrameBuffer(GLuint name)
{
    // Only the first borrow saves the own name. A second one without a return in between must not
    // overwrite it with the borrowed name.
    if (m_nOwnFrameBuffer == NoName)
        m_nOwnFrameBuffer = m_nFrameBuffer;
    m_nFrameBuffer = name;
}

void GLES2RenderTarget::returnFrameBuffer()
{
    // NoName here means that nothing is borrowed, so an unpaired return changes nothing.
    if (m_nOwnFrameBuffer == NoName)
        return;
    m_nFrameBuffer = m_nOwnFrameBuffer;
    m_nOwnFrameBuffer = NoName;
}

void GLES2RenderTarget::destroyAttachments()
{
    // The own name comes back first; otherwise the delete below would take the lender's frame
    // buffer and the own one would leak.
    returnFrameBuffer();
    // The window's target only adopted its frame buffer, so that name is dropped, not deleted.
    if (m_nFrameBuffer != NoName && m_nId != RTI_DefaultBackBuffer)
        GLES2FrameBufferNames::deleteFramebuffers(1, &m_nFrameBuffer);
    m_nFrameBuffer = NoName;
    TextureManager* textures = TextureManager::Instance();
    for (Texture*& texture : m_colourTextures)
    {
        if (texture != nullptr && textures != nullptr)
            textures->destroyTexture(texture);
        texture = nullptr;
    }
    delete m_pDepthStencilView;
    // Name, slots and view are all reset, so a second call finds nothing left to release.
    m_pDepthStencilView = nullptr;
}

bool GLES2RenderTarget::create()
{
    for (std::uint32_t i = 0; i < m_nColourCount; ++i)
    {
        Texture* texture = m_colourTextures[i];
        if (texture == nullptr)
            continue;
        texture->setType(Texture::TT_2D);
        texture->setSize(m_nWidth, m_nHeight, 1);
        texture->setFormat(static_cast<PixelFormat>(m_formats[i]));
        texture->setUsage(kDescribedUsage);
    }
    return doCreate();
}

bool GLES2RenderTarget::doCreate()
{
    // Overwrites m_nFrameBuffer without deleting what it held, so an old frame buffer must be gone
    // by now; doOnResize() sees to that through destroyAttachments().
    GLES2FrameBufferNames::genFramebuffers(1, &m_nFrameBuffer);
    GL::BindFramebuffer(GL_FRAMEBUFFER, m_nFrameBuffer);
    std::vector<GLenum> drawBuffers;
    for (std::uint32_t i = 0; i < m_nColourCount; ++i)
    {
        auto* texture = static_cast<GLES2Texture*>(m_colourTextures[i]);
        if (texture == nullptr)
            continue;
        const auto format = static_cast<PixelFormat>(m_formats[i]);
        // The storage and parameter calls below work on the bound texture, so they count on the
        // new name being bound here.
        const GLuint name = texture->renewGLName();
        GL::TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GLES2TextureFormat::glInternalFormatOf(format)),
                       static_cast<GLsizei>(m_nWidth), static_cast<GLsizei>(m_nHeight), 0,
                       GLES2TextureFormat::glFormatOf(format), renderTargetGLType(format), nullptr);
        // GL's default minifying filter wants mipmaps, which are not allocated here, and core ES 2
        // samples sizes that are not powers of two only when clamped. Without these settings the
        // texture could read as black.
        GL::TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GL::TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GL::TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL::TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The renewed name starts from the defaults above, while the texture still holds the
        // sampler it was given and would skip giving it again.
        if (const std::shared_ptr<SamplerState>& sampler = texture->getSamplerState())
            sampler->applyToTexture(Texture::TT_2D, name, -1, texture->getLevelCount());
        GL::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, name, 0);
        drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
    }
    // A new frame buffer already draws to attachment 0, so a single colour needs no call.
    if (drawBuffers.size() >= 2)
        GL::DrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    // The view attaches itself to the bound frame buffer, so this belongs between the bind above
    // and the check below. It follows the colours because the view may check completeness itself.
    if (m_pDepthStencilView != nullptr)
        m_pDepthStencilView->onAttached();
    // While GL is off no status is asked for, and the result counts as a failure.
    const bool complete =
        !GLES2Dispatch::isGLOff() && GL::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
        ZEPH_LOG_ERROR("Create RenderTarget Failed !");
    // Leaves frame buffer 0 bound, not the one bound on entry, so the next pass has to bind its
    // own target.
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void GLES2RenderTarget::setDebugLabel(const char* text)
{
    if (m_nFrameBuffer != NoName && text != nullptr)
        GLES2ObjectLabel::set(GL_FRAMEBUFFER, m_nFrameBuffer, text);
}

bool GLES2RenderTarget::begin(bool clearColour, const Color& colour, bool clearDepth, float depth, bool clearStencil,
                              std::uint8_t stencil)
{
    const bool timed = CPUTimer::IsActive();
    if (timed)
    {
        char label[48];
        const int length = std::snprintf(label, sizeof(label), "(RT-glBindFramebuffer %d)", static_cast<int>(m_nId));
        // The timer keeps the pointer until the frame closes: the label set holds the text.
        CPUTimer::Begin(TimerLabelSet::cpu().keep(std::string_view(label, length > 0 ? length : 0)));
    }
    GL::BindFramebuffer(GL_FRAMEBUFFER, m_nFrameBuffer);
    CPUTimer::End();
    // The viewport belongs to the context, not to the frame buffer: without this call the previous
    // target's size would stay in force.
    if (m_bViewportHandled)
        GL::Viewport(0, 0, static_cast<GLsizei>(m_nWidth), static_cast<GLsizei>(m_nHeight));
    clear(clearColour, colour, clearDepth, depth, clearStencil, stencil);
    return true;
}

void GLES2RenderTarget::clear(bool clearColour, const Color& colour, bool clearDepth, float depth, bool clearStencil,
                              std::uint8_t stencil)
{
    // Works on whichever frame buffer is bound; begin() binds this target's first.
    GLES2StateCache* cache = GLES2StateCache::Instance();
    if (cache == nullptr)
        return;
    GLbitfield mask = 0;
    if (clearColour)
    {
        // Alpha is cleared to 0 whatever colour.a holds.
        cache->setClearColor(colour.r, colour.g, colour.b, 0.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth)
    {
        cache->setClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // GL's clear obeys the depth mask: if an earlier draw had left it off, the depth clear would
    // write nothing.
    cache->setDepthMask(clearDepth);
    if (clearStencil)
    {
        cache->setClearStencil(stencil);
        // Bit 0 alone; the default state set below puts its own masks back. A clear that keeps
        // the stencil leaves the masks alone: it writes none, and that state follows.
        cache->setStencilMask(1u);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Takes out the colour bit alone: depth and stencil are still cleared, and a mask left empty
    // skips the call.
    if (RenderExperimentSwitch::Instance()->isClearColorDisabled())
        mask &= ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT);
    if (mask != 0)
        cache->clear(mask);
    // The masks set above would otherwise carry over into the first draw.
    if (Renderer* renderer = Renderer::current())
        renderer->setDepthStencilState(renderer->getDefaultDepthStencilState());
}

void GLES2RenderTarget::clearDepth()
{
    GLES2StateCache* cache = GLES2StateCache::Instance();
    if (cache == nullptr)
    {
        GL::Clear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    // 1.0 is the far end of the depth range. Unlike clear(), this leaves the depth mask on and
    // sets no default state afterwards.
    cache->setClearDepth(1.0f);
    cache->setDepthMask(true);
    cache->clear(GL_DEPTH_BUFFER_BIT);
}

Image* GLES2RenderTarget::readToImage()
{
    const std::size_t pixels = std::size_t(m_nWidth) * m_nHeight;
    std::vector<std::uint8_t> rgba(pixels * 4);
    // Reads this target's frame buffer whatever is bound, and leaves the binding as it was.
    GLint bound = 0;
    GL::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GL::BindFramebuffer(GL_FRAMEBUFFER, m_nFrameBuffer);
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding. At 8, a width of 3
    // would pad its 12 bytes to 16 and overrun the buffer.
    GL::PixelStorei(GL_PACK_ALIGNMENT, 4);
    GL::ReadPixels(0, 0, static_cast<GLsizei>(m_nWidth), static_cast<GLsizei>(m_nHeight), GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.data());
    GL::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (m_manager.switches().readBackAlpha)
        return new Image(rgba.data(), m_nWidth, m_nHeight, 1, PF_RGBA8_UNORM);
    // GL guarantees GL_RGBA bytes for reading normalised colour, but not GL_RGB, so alpha is
    // dropped afterwards: 4 bytes a pixel become 3.
    std::vector<std::uint8_t> rgb(pixels * 3);
    PixelUtil::bulkConvert(rgba.data(), PF_RGBA8_UNORM, rgb.data(), PF_RGB8_UNORM, static_cast<std::uint32_t>(pixels));
    return new Image(rgb.data(), m_nWidth, m_nHeight, 1, PF_RGB8_UNORM);
}

void GLES2RenderTarget::doOnResize(std::uint32_t width, std::uint32_t height)
{
    // The window's storage is not this target's to rebuild; only the size is noted.
    if (m_nId == RTI_DefaultBackBuffer)
    {
        m_nWidth = width;
        m_nHeight = height;
        return;
    }
    const std::uint32_t oldWidth = m_nWidth;
    const std::uint32_t oldHeight = m_nHeight;
    std::uint32_t newWidth = width;
    std::uint32_t newHeight = height;
    switch (m_nCreationFlags)
    {
    case RTCF_Fixed:
        return;
    case RTCF_Absolute:
        break;
    case RTCF_Scale:
    {
        const bool scaled = m_manager.isMultiResolution();
        // With a horizontal factor of 0.75 and a scale of 0.5, a window 1920 wide gives 720; with
        // multi-resolution off it gives 960.
        newWidth = resizedSide(width, scaled ? m_manager.getHorizontalFactor() : 1.0f, m_fWidthOrScale);
        newHeight = resizedSide(height, scaled ? m_manager.getVerticalFactor() : 1.0f, m_fHeightOrScale);
        break;
    }
    default:
        return;
    }
    fitToDevice(m_nId, newWidth, newHeight);
    // The current size was already fitted to the device, so this comparison has to follow
    // fitToDevice; otherwise an oversized request would rebuild on each call.
    if (m_nCreationFlags == RTCF_Absolute && newWidth == m_nWidth && newHeight == m_nHeight)
        return;
    // The new size goes in first because createAttachments() sizes the depth from it. The old
    // attachments go before the new ones overwrite their pointers, and destroying them also ends a
    // loan of the frame buffer.
    m_nWidth = newWidth;
    m_nHeight = newHeight;
    destroyAttachments();
    createAttachments();
    if (!create())
        ZEPH_LOG_ERROR("doOnResize Create Failed ! %u %u -> %u %u ", oldWidth, oldHeight, width, height);
}
}

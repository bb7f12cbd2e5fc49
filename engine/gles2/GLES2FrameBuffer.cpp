/*
 * Wraps a GL framebuffer object: makes and deletes its name, attaches textures or a depth
 * renderbuffer, and clears. The attach methods and the clear act on whichever framebuffer is bound
 * and do not bind this one, so bind() has to come first. Clear values and the depth write mask go
 * through the state cache, which keeps its record in step with GL. Each texture attach ends with a
 * completeness check that only logs.
 */
#include "engine/gles2/GLES2FrameBuffer.h"

#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2FrameBufferNames.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
GLES2FrameBuffer::GLES2FrameBuffer() { GLES2FrameBufferNames::genFramebuffers(1, &m_nName); }

GLES2FrameBuffer::~GLES2FrameBuffer()
{
    if (m_nName != 0)
        GLES2FrameBufferNames::deleteFramebuffers(1, &m_nName);
    if (m_nDepthRenderbuffer != 0)
        GL::DeleteRenderbuffers(1, &m_nDepthRenderbuffer);
}

// Kinds 0 to 3 are colour attachments, whose GL values are consecutive, so kind 2 gives
// GL_COLOR_ATTACHMENT2. The 0 for other kinds is no attachment point, and callers test for it.
GLenum GLES2FrameBuffer::attachmentPointOf(std::uint32_t kind)
{
    if (kind <= 3)
        return GL_COLOR_ATTACHMENT0 + kind;
    if (kind == 4)
        return GL_DEPTH_ATTACHMENT;
    if (kind == 5)
        return GL_DEPTH_STENCIL_ATTACHMENT;
    return 0;
}

void GLES2FrameBuffer::setAttachment(std::uint32_t kind)
{
    FrameBuffer::setAttachment(kind);
    // An unknown kind, say 9, still reaches the base class, but the GL attachment point keeps its
    // earlier value.
    if (const GLenum point = attachmentPointOf(kind))
        m_nAttachmentPoint = point;
}

void GLES2FrameBuffer::setColor0Attachment(std::uint32_t kind)
{
    FrameBuffer::setColor0Attachment(kind);
    if (const GLenum point = attachmentPointOf(kind))
        m_nColor0AttachmentPoint = point;
}

void GLES2FrameBuffer::bind() { GL::BindFramebuffer(GL_FRAMEBUFFER, m_nName); }

void GLES2FrameBuffer::unbind() { GL::BindFramebuffer(GL_FRAMEBUFFER, 0); }

void GLES2FrameBuffer::createDepthRenderbuffer(std::uint32_t width, std::uint32_t height)
{
    GL::GenRenderbuffers(1, &m_nDepthRenderbuffer);
    GL::BindRenderbuffer(GL_RENDERBUFFER, m_nDepthRenderbuffer);
    GL::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(width),
                            static_cast<GLsizei>(height));
    GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_nDepthRenderbuffer);
}

void GLES2FrameBuffer::clear(std::uint32_t flags, const Color& color, float depth, std::int32_t stencil)
{
    GLES2StateCache* cache = GLES2StateCache::Instance();
    if (flags == 0 || cache == nullptr)
        return;
    GLbitfield mask = 0;
    if ((flags & ClearColor) != 0)
    {
        cache->setClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & ClearDepth) != 0)
    {
        cache->setClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & ClearStencil) != 0)
    {
        cache->setClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The colour bit is dropped after the clear colour is set: colour and depth flags give 0x4100,
    // and 0x100 is left with the experiment on.
    if (RenderExperimentSwitch::Instance()->isClearColorDisabled())
        mask &= ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT);
    const Renderer* renderer = Renderer::current();
    const DepthStencilState::DepthStencilDesc* cached =
        renderer != nullptr ? renderer->getLastDepthStencilDesc() : nullptr;
    const bool writesOff = cached != nullptr && !cached->writeDepth;
    // glClear leaves depth untouched while depth writes are off, so they are opened for the clear
    // and closed again afterwards. The mask then matches the renderer's last description, which
    // later state changes are compared with.
    if (writesOff)
        cache->setDepthMask(true);
    cache->clear(mask);
    if (writesOff)
        cache->setDepthMask(false);
}

void GLES2FrameBuffer::reportIncomplete(Texture* texture, GLenum point, const char* operation)
{
    // The check is on the bound framebuffer. An incomplete one is logged and stays attached as it
    // is; the caller is not told.
    const GLenum status = GL::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return;
    if (texture != nullptr && texture->getSamplerState())
        ZEPH_LOG_ERROR("mip filter: %d", static_cast<int>(texture->getSamplerState()->getDesc().mipFilter));
    ZEPH_LOG_ERROR("framebuff bind error %d, attach:%d, handle:%d, %s - %s", static_cast<int>(status),
                   static_cast<int>(point), texture != nullptr ? static_cast<int>(texture->getDeviceName()) : 0,
                   texture != nullptr ? texture->getName().c_str() : "", operation);
}

void GLES2FrameBuffer::attachTexture(Texture* texture, std::int32_t attachment)
{
    // A negative or unknown attachment falls back to the point chosen by setAttachment: -1 and 6
    // both do, while 4 gives the depth attachment.
    const GLenum chosen = attachment >= 0 ? attachmentPointOf(static_cast<std::uint32_t>(attachment)) : 0;
    const GLenum point = chosen != 0 ? chosen : m_nAttachmentPoint;
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D, 0);
    // Reading the error also clears it, so a failure up to here is not blamed on the attach below.
    if (const GLenum error = GL::GetError(); error != GL_NO_ERROR)
        ZEPH_LOG_ERROR("[] -> %d GLES2FrameBuffer::attachTexture glBindTexture Failed !", static_cast<int>(error));
    // A null texture passes name 0, which detaches whatever was at that point.
    GL::FramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, texture != nullptr ? texture->getDeviceName() : 0,
                             0);
    if (const GLenum error = GL::GetError(); error != GL_NO_ERROR)
        ZEPH_LOG_ERROR("[] -> %d GLES2FrameBuffer::attachTexture glFramebufferTexture2D Failed !",
                       static_cast<int>(error));
    reportIncomplete(texture, point, "GLES2FrameBuffer::attachTexture");
}

void GLES2FrameBuffer::attachTextureColor0(Texture* texture)
{
    GLES2Renderer::bindTextureThroughCache(-1, GL_TEXTURE_2D, 0);
    GL::FramebufferTexture2D(GL_FRAMEBUFFER, m_nColor0AttachmentPoint, GL_TEXTURE_2D,
                             texture != nullptr ? texture->getDeviceName() : 0, 0);
    // The draw buffer list belongs to the bound framebuffer, so it needs setting on this one;
    // colour output 0 then goes to colour attachment 0.
    const GLenum buffers[1] = {GL_COLOR_ATTACHMENT0};
    GL::DrawBuffers(1, buffers);
    reportIncomplete(texture, m_nColor0AttachmentPoint, "GLES2FrameBuffer::attachTexture");
}

void GLES2FrameBuffer::attachTextureLayer(Texture* texture, std::int32_t attachment, std::int32_t layer)
{
    const GLenum chosen = attachment >= 0 ? attachmentPointOf(static_cast<std::uint32_t>(attachment)) : 0;
    const GLenum point = chosen != 0 ? chosen : m_nAttachmentPoint;
    // Attaches mip level 0 of one layer, for array or 3D textures. Unlike attachTexture, this
    // leaves the texture binding alone.
    GL::FramebufferTextureLayer(GL_FRAMEBUFFER, point, texture != nullptr ? texture->getDeviceName() : 0, 0, layer);
    reportIncomplete(texture, point, "GLES2FrameBuffer::attachTextureLayer");
}
}

/*
 * Holds the storage behind a target's attachments: a renderbuffer for a colour view, and for depth
 * either a renderbuffer or a texture that can be sampled. Construction allocates it, and the
 * attach calls hang it on whichever frame buffer is bound at the time, so the owner has to bind
 * its own first. GLES2RenderTarget::doCreate() does so for the depth view, once the colour
 * textures are attached.
 */
#include "engine/gles2/GLES2RenderTargetView.h"

#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/texture/DepthStencilTexture.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
// The texture table's unsized colour formats are no renderbuffer formats: GL refuses them, so
// renderbuffers take the sized format of the same layout.
GLenum renderbufferFormatOf(PixelFormat format)
{
    // These two go by pixel format, ahead of the general mapping: an unsized GL_RGBA would become
    // GL_RGBA8 below, with 32 bits a pixel instead of 16.
    switch (format)
    {
    case PF_RGBA4_UNORM:
        return GL_RGBA4;
    case PF_RGBA5_5_5_1_UNORM:
        return GL_RGB5_A1;
    default:
        break;
    }
    // Formats which the table already gives as sized pass through unchanged.
    const GLenum internal = GLES2TextureFormat::glInternalFormatOf(format);
    if (internal == GL_RGBA)
        return GL_RGBA8;
    if (internal == GL_RGB)
        return GL_RGB8;
    return internal;
}

GLuint makeRenderbufferStorage(std::uint16_t format, std::uint32_t width, std::uint32_t height)
{
    GLuint name = 0;
    GL::GenRenderbuffers(1, &name);
    // Zero tells the caller that there is no storage: the colour view throws on it, the depth view
    // keeps it.
    if (name == 0)
        return 0;
    GL::BindRenderbuffer(GL_RENDERBUFFER, name);
    GL::RenderbufferStorage(GL_RENDERBUFFER, renderbufferFormatOf(static_cast<PixelFormat>(format)),
                            static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    GL::BindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}
}

GLES2RenderTargetView::GLES2RenderTargetView(std::uint16_t format, std::uint32_t width, std::uint32_t height)
    : RenderTargetView(format, width, height)
{
    m_nRenderbuffer = makeRenderbufferStorage(format, width, height);
    // The destructor does not run when its constructor throws, but with name 0 there is nothing to
    // free.
    if (m_nRenderbuffer == 0)
        __ZephThrowException("Create GLES2RenderTargetView failed.", __FILE__, __LINE__);
}

GLES2RenderTargetView::~GLES2RenderTargetView()
{
    if (m_nRenderbuffer != 0)
        GL::DeleteRenderbuffers(1, &m_nRenderbuffer);
}

void GLES2RenderTargetView::onAttached(std::int32_t index)
{
    m_nAttachIndex = index;
    // Index 2 gives GL_COLOR_ATTACHMENT2. An index outside 0 to 3 goes to attachment 0, while
    // m_nAttachIndex keeps the value passed.
    const GLenum point = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index >= 0 && index < 4 ? index : 0);
    GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, m_nRenderbuffer);
}

// Forgets the index only; the GL attachment itself is left in place.
void GLES2RenderTargetView::onDetached() { m_nAttachIndex = -1; }

GLES2DepthStencilView::GLES2DepthStencilView(std::uint16_t format, bool asTexture, std::uint32_t width,
                                             std::uint32_t height)
    : DepthStencilView(format, asTexture, width, height)
{
    // One kind of storage is made, never both; onAttached() chooses between them by m_bUseTexture.
    if (asTexture)
        createTexture();
    else
        m_nRenderbuffer = makeRenderbufferStorage(format, width, height);
}

GLES2DepthStencilView::~GLES2DepthStencilView()
{
    // A material that samples the depth holds a reference of its own: the last holder frees it.
    if (m_pTexture != nullptr && m_pTexture->release())
        delete m_pTexture;
    if (m_nRenderbuffer != 0)
        GL::DeleteRenderbuffers(1, &m_nRenderbuffer);
}

void GLES2DepthStencilView::createTexture()
{
    // Without a current renderer no texture is made, and onAttached() then attaches name 0, which
    // leaves the depth point empty.
    if (Renderer* renderer = Renderer::current())
        m_pTexture = createDepthStencilTexture(*renderer, m_nWidth, m_nHeight, GLES2Dispatch::getContextMajorVersion());
}

void GLES2DepthStencilView::onAttached()
{
    const auto format = static_cast<PixelFormat>(m_nFormat);
    if (PixelUtil::isDepth(format))
    {
        if (m_bUseTexture)
        {
            const GLuint name = m_pTexture != nullptr ? m_pTexture->getDeviceName() : 0;
            GL::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, name, 0);
            // The status covers the whole frame buffer, so an incomplete colour attachment is
            // reported here too.
            const GLenum status = GL::CheckFramebufferStatus(GL_FRAMEBUFFER);
            if (status == GL_FRAMEBUFFER_COMPLETE)
            {
                if (PixelUtil::isStencil(format))
                    GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                m_nRenderbuffer);
                return;
            }
            ZEPH_LOG_ERROR("framebuff bind error %d %s - GLES2DepthStencilView::onAttached", static_cast<int>(status),
                           m_pTexture != nullptr ? m_pTexture->getName().c_str() : "");
        }
        else
        {
            GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_nRenderbuffer);
        }
    }
    // A format with both depth and stencil hangs the same renderbuffer on both points, since core
    // ES 2 has no combined attachment point.
    if (PixelUtil::isStencil(format))
        GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_nRenderbuffer);
}

void GLES2DepthStencilView::onDetached()
{
    // Attaching renderbuffer 0 empties the point whatever hangs there, so this detaches a depth
    // texture as well. It acts on the bound frame buffer and frees no storage.
    GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
}
}

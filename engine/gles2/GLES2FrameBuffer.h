#pragma once

#include "engine/render/FrameBuffer.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// A general-purpose GL frame buffer: textures, texture layers and views attached at the
// chosen points, an optional 16-bit depth renderbuffer of its own. Attachment problems are
// only logged; the frame buffer stays in use.
class GLES2FrameBuffer : public FrameBuffer
{
public:
    GLES2FrameBuffer();
    ~GLES2FrameBuffer() override;

    // Flags: ClearColor, ClearDepth, ClearStencil.
    void clear(std::uint32_t flags, const Color& color, float depth, std::int32_t stencil) override;
    void bind() override;
    void unbind() override;
    // An attachment kind 0..5 picks the point; any other value uses the one set last.
    void attachTexture(Texture* texture, std::int32_t attachment) override;
    void attachTextureLayer(Texture* texture, std::int32_t attachment, std::int32_t layer) override;
    void attachTextureColor0(Texture* texture) override;
    void createDepthRenderbuffer(std::uint32_t width, std::uint32_t height) override;
    // Kinds 0..3 colour points, 4 depth, 5 depth-stencil; other kinds leave the point.
    void setAttachment(std::uint32_t kind) override;
    void setColor0Attachment(std::uint32_t kind) override;

    GLuint getName() const { return m_nName; }
    GLuint getDepthRenderbuffer() const { return m_nDepthRenderbuffer; }
    GLenum getAttachmentPoint() const { return m_nAttachmentPoint; }
    GLenum getColor0AttachmentPoint() const { return m_nColor0AttachmentPoint; }

    // The GL point of an attachment kind; 0 for other kinds.
    static GLenum attachmentPointOf(std::uint32_t kind);

private:
    void reportIncomplete(Texture* texture, GLenum point, const char* operation);

    GLuint m_nName = 0;
    GLuint m_nDepthRenderbuffer = 0;
    GLenum m_nAttachmentPoint = GL_COLOR_ATTACHMENT0;
    GLenum m_nColor0AttachmentPoint = 0;
};
}

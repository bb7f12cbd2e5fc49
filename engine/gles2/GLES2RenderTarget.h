#pragma once

#include "engine/rendercore/RenderTarget.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
class RenderTargetManager;

// A GL frame buffer with up to four colour textures (linear, clamped, so that later stages
// sample them) and an optional depth attachment: a renderbuffer, or a texture where a stage
// samples the depth.
class GLES2RenderTarget : public RenderTarget
{
public:
    static constexpr GLuint NoName = 0xFFFFFFFFu;

    GLES2RenderTarget(RenderTargetManager& manager, std::uint32_t id, std::uint32_t creationFlags,
                      float widthOrScale, float heightOrScale, std::uint32_t colourCount, std::uint16_t format0,
                      std::uint16_t format1, std::uint16_t format2, std::uint16_t format3, bool hasDepth, bool flag,
                      bool multiResolution, bool depthTexture, bool secondFlag);
    ~GLES2RenderTarget() override;

    // Describes the colour textures, then builds the frame buffer.
    bool create();

    Image* readToImage() override;
    void setDebugLabel(const char* text) override;
    bool doCreate() override;
    bool begin(bool clearColour, const Color& colour, bool clearDepth, float depth, bool clearStencil,
               std::uint8_t stencil) override;
    bool end() override { return true; }
    void clear(bool clearColour, const Color& colour, bool clearDepth, float depth, bool clearStencil,
               std::uint8_t stencil) override;
    void doOnResize(std::uint32_t width, std::uint32_t height) override;
    void clearDepth() override;

    GLuint getFrameBufferName() const { return m_nFrameBuffer; }
    // The window's frame buffer, kept as target 0 without GL storage of its own.
    void adoptFrameBuffer(GLuint name) { m_nFrameBuffer = name; }
    // Binds and reads another frame buffer (the window's) instead of its own until given it
    // back; the own storage stays as it is meanwhile.
    void borrowFrameBuffer(GLuint name);
    void returnFrameBuffer();

    // Depth 24 when the device has it, else 16.
    static std::uint16_t depthFormat();

private:
    void createAttachments();
    void destroyAttachments();

    RenderTargetManager& m_manager;
    GLuint m_nFrameBuffer = NoName;
    GLuint m_nOwnFrameBuffer = NoName;
};
}

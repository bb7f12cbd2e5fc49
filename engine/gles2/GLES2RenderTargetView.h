#pragma once

#include "engine/render/RenderView.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// A colour renderbuffer. Construction throws when GL gives no renderbuffer (always while GL
// is off).
class GLES2RenderTargetView : public RenderTargetView
{
public:
    GLES2RenderTargetView(std::uint16_t format, std::uint32_t width, std::uint32_t height);
    ~GLES2RenderTargetView() override;

    // Attaches at the colour point of its index (0..3).
    void onAttached(std::int32_t index) override;
    void onDetached() override;
    GLuint getRenderbuffer() const { return m_nRenderbuffer; }

private:
    GLuint m_nRenderbuffer = 0;
};

// A depth(-stencil) renderbuffer, or a sampleable depth texture.
class GLES2DepthStencilView : public DepthStencilView
{
public:
    GLES2DepthStencilView(std::uint16_t format, bool asTexture, std::uint32_t width, std::uint32_t height);
    ~GLES2DepthStencilView() override;

    void onAttached() override;
    void onDetached() override;
    // The first depth format that the device accepts, as a texture.
    void createTexture() override;
    GLuint getRenderbuffer() const { return m_nRenderbuffer; }

private:
    GLuint m_nRenderbuffer = 0;
};
}

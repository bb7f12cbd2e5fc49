/*
 * Renders a list of textured quad batches and then arbitrary drawables into an off-screen texture
 * through a temporary frame buffer. setShaderProgram has to run before renderPicture, which uses
 * the uniform locations it looks up. renderPicture takes the frame mutex, notes the current frame
 * buffer, draws, and hands over to restoreDrawing so that an interrupted frame can go on.
 */
#include "engine/tess/TessPictureFactory.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/Camera.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"

#include <memory>
#include <mutex>

namespace ZEPH
{
namespace
{
// A colour texture that can be drawn into and sampled.
constexpr std::uint32_t kPictureUsage = 44;
constexpr std::int32_t kPictureUnit = 0;

// Makes the render target current again as beginning it does, without clearing, or gives the
// frame buffer and viewport back when drawing went outside targets.
void restoreDrawing(Renderer& renderer, std::uint32_t frameBuffer)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets != nullptr && targets->getCurrentTarget() != RTI_None)
    {
        // The viewport is set from the target's own size because the picture pass left it at the
        // picture's.
        const std::uint32_t current = targets->getCurrentTarget();
        targets->beginRenderTarget(current, false, Color(), false, 1.0f, false, 0);
        if (const RenderTarget* again = targets->findRenderTarget(current))
            renderer.setViewport(0, 0, again->getWidth(), again->getHeight());
        return;
    }
    renderer.bindFrameBuffer(frameBuffer);
    renderer.setViewport(renderer.getDefaultViewport());
}
}

// The program is stored first, since the names are looked up in it.
void TessPictureFactory::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWVP = locate("matWVP");
    m_nTexSampler = locate("texSampler_texture");
}

Texture* TessPictureFactory::renderPicture(const std::vector<StandardRenderable*>& renderables,
                                           const std::vector<Renderable*>& drawables, const Camera& camera,
                                           Texture* texture)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return nullptr;
    // Held until return. A std::mutex cannot be locked twice by one thread, so the caller must not
    // hold it already.
    std::lock_guard<std::mutex> frame(renderer->getFrameMutex());
    Texture* picture = texture;
    if (picture == nullptr)
    {
        Buffer none;
        picture = renderer->createTexture2D(PF_RGBA8_UNORM, kPictureUsage, PictureSize, PictureSize, 0, none);
        if (picture == nullptr)
            return nullptr;
    }
    // Read before the temporary frame buffer is bound, or restoreDrawing would be given the wrong
    // one.
    const std::uint32_t previousFrameBuffer = renderer->getCurrentFrameBuffer();
    std::unique_ptr<FrameBuffer> frameBuffer(renderer->createFrameBuffer());
    // The picture is still returned, undrawn, so that a texture created above reaches its owner.
    if (frameBuffer == nullptr)
        return picture;
    frameBuffer->bind();
    frameBuffer->attachTexture(picture, 0);
    frameBuffer->attachDepthStencilView(renderer->createDepthStencilView(PF_D16_UNORM, PictureSize, PictureSize));
    applyStates(*renderer);
    renderer->setViewport(0, 0, PictureSize, PictureSize);
    frameBuffer->clear(FrameBuffer::ClearColor | FrameBuffer::ClearDepth | FrameBuffer::ClearStencil,
                       Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);

    // An empty list or a pass that cannot begin skips only the quads; the drawables below are
    // still rendered.
    if (!renderables.empty() && beginPass())
    {
        setMatrix(m_nMatWVP, camera.getViewProjectionMatrix());
        setSampler(m_nTexSampler, kPictureUnit);
        uploadUniforms();
        Texture* last = nullptr;
        for (const StandardRenderable* renderable : renderables)
        {
            if (renderable == nullptr || renderable->quadCount == 0)
                continue;
            // Binds only on a change: textures A, A, B take two binds for three draws.
            if (renderable->texture != last && renderable->texture != nullptr)
                bindTexture(*renderer, kPictureUnit, renderable->texture);
            last = renderable->texture;
            drawQuads(*renderer, renderable->vertexBuffer, StandardRenderable::VertexStride, renderable->indexBuffer, 2,
                      renderable->quadCount, 0);
        }
    }
    for (Renderable* drawable : drawables)
        if (drawable != nullptr)
            drawable->render(*renderer);

    // Has to come before the return, where the temporary frame buffer is destroyed, so that it is
    // no longer the bound one by then.
    restoreDrawing(*renderer, previousFrameBuffer);
    renderer->bindTexture(kPictureUnit, 0, 0);
    return picture;
}
}

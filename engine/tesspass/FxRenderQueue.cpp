/*
 * Draws camera-relative effect quads with one of two view-projections, picked per renderable.
 * render builds both matrices once from the active camera, uploads the frame's light colours with
 * the first of them, then sets the matrix again before each draw.
 */
#include "engine/tesspass/FxRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessFrameValues.h"

namespace ZEPH
{
void FxRenderQueue::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWVP = locate("matWVP");
    m_nMainLightColor = locate("mainLightColor");
    m_nSubLightColor = locate("subLightColor");
    m_nTexSampler = locate("texSampler_texture");
}

void FxRenderQueue::render(std::uint8_t wireframe, const Matrix4*)
{
    if (m_renderables.empty())
        return;
    m_pLastTexture = nullptr;
    if (!beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    const Camera& camera = *Camera::getActiveCamera();
    // A local copy, so clearing the translation below leaves the camera's own view matrix
    // untouched.
    Matrix4 rotation = camera.getViewMatrix();
    // The vertices are already relative to the camera; keeping the translation would subtract the
    // camera position a second time.
    rotation.setTranslation(Vector3(0.0f, 0.0f, 0.0f));
    const Matrix4 viewProjection = rotation * camera.getProjectionMatrix();
    const Matrix4 secondViewProjection = rotation * camera.getSecondProjectionMatrix();
    setMatrix(m_nMatWVP, viewProjection);
    setVector4s(m_nMainLightColor, &frameValues().mainLightColor, 1);
    setVector4s(m_nSubLightColor, &frameValues().subLightColor, 1);
    setSampler(m_nTexSampler, 0);
    uploadUniforms();
    bindFirstTexture(renderer, m_renderables.front()->texture);
    applyStates(renderer);
    for (const FxRenderable* renderable : m_renderables)
    {
        // Set for both cases, not just the flagged one, because the previous renderable may have
        // left the other matrix in place. The upload has to follow before the draw.
        setMatrix(m_nMatWVP, renderable->secondProjection != 0 ? secondViewProjection : viewProjection);
        uploadUniforms();
        drawTexturedQuads(renderer, renderable->texture, renderable->vertexBuffer, FxRenderable::VertexStride,
                          renderable->indexBuffer, renderable->quadCount, wireframe);
    }
    unbindTextureUnits(renderer, 1);
}
}

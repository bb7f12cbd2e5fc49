/*
 * Draws the queued water sections in one pass. init resolves the uniform locations, and
 * renderQueue then uploads the values shared by the frame, binds the normal and sky textures, and
 * sets the position of each section before drawing it. The quality level and kind are both packed
 * in the queue id, so id 7 is level 2, kind 1.
 */
#include "engine/tesspass/WaterRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/WaterRenderable.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSkyUnit = 1;
}

WaterRenderQueue::WaterRenderQueue(std::int32_t id) : TessSectionQueue(id)
{
    std::fill(std::begin(m_locations), std::end(m_locations), -1);
}

// The level argument is ignored, since getLevel derives it from the id. Locations are reset first
// so that none from an earlier program survives when plain water skips the surface names.
void WaterRenderQueue::init(ShaderProgram* program, std::int32_t, bool surfaceMode)
{
    m_pProgram = program;
    m_bSurfaceMode = surfaceMode;
    std::fill(std::begin(m_locations), std::end(m_locations), -1);
    lookUp(MatWVP, "matWVP");
    lookUp(FogParam, "fogParam");
    lookUp(SectionPos, "sectionPos");
    if (!surfaceMode)
        return;
    lookUp(CamPos, "u_camPos");
    lookUp(WaveScale, "u_waveScale");
    lookUp(WaterColor, "waterColor");
    lookUp(WaveMovement, "u_waveMovement");
    lookUp(WaterNormalTex, "waterNormalTex");
    lookUp(CubeMap, "cubeMap");
}

void WaterRenderQueue::setSamplerState(std::int32_t index, const SamplerState::SamplerDesc& desc)
{
    Renderer* renderer = Renderer::current();
    if (renderer != nullptr && index >= 0 && index < std::int32_t(SamplerCount))
        m_samplers[index] = renderer->createSamplerState(desc);
}

const std::shared_ptr<SamplerState>& WaterRenderQueue::getSampler(std::int32_t index) const
{
    // Gives an index out of range a lasting empty pointer to refer to, as the function returns a
    // reference.
    static const std::shared_ptr<SamplerState> none;
    return index >= 0 && index < std::int32_t(SamplerCount) ? m_samplers[index] : none;
}

void WaterRenderQueue::renderQueue(const Matrix4* matrix)
{
    // Ids from 9 up give a level above 2 and draw nothing.
    if (m_renderables.empty() || !beginPass() || getLevel() > 2)
        return;
    Renderer& renderer = *Renderer::current();
    const TessSectionFrame& frame = sectionFrame();
    const Camera* camera = Camera::getActiveCamera();
    setViewProjection(m_locations[MatWVP], matrix);
    // Three vectors are read, so the frame's fog must hold twelve floats.
    setVector4s(m_locations[FogParam], frame.fog, 3);
    if (m_bSurfaceMode)
    {
        if (camera != nullptr)
            setVector3(m_locations[CamPos], &camera->getPosition());
        setSampler(m_locations[WaterNormalTex], 0);
        setSampler(m_locations[CubeMap], kSkyUnit);
    }
    uploadUniforms();

    Texture* normals = m_pOwner != nullptr ? m_pOwner->getWaterNormalTexture() : nullptr;
    // Plain water needs both textures too. Leaving here is before any unit is bound, so there is
    // nothing to unbind.
    if (normals == nullptr || frame.skyTexture == nullptr)
        return;
    bindTexture(renderer, 0, normals, m_samplers[0]);
    bindTexture(renderer, kSkyUnit, frame.skyTexture, m_samplers[1]);
    applyStates(renderer);
    for (WaterRenderable* renderable : m_renderables)
    {
        setSectionPos(m_locations[SectionPos], *renderable);
        if (m_bSurfaceMode)
        {
            setVector4(m_locations[WaveScale], frame.waveParams);
            setVector4(m_locations[WaterColor], &frame.waterColor);
            // Reads only the first two floats of the four uploaded as the wave scale.
            m_pProgram->setUniform(m_locations[WaveMovement], frame.waveParams, SPT_VEC2, 1);
        }
        // Has to run again for each section, before its draw, because sectionPos has changed since
        // the last upload.
        uploadUniforms();
        _render(renderer, *renderable);
    }
    // Covers units 0 and kSkyUnit; a further texture bound above would need a larger count.
    unbindTextureUnits(renderer, 2);
}

void WaterRenderQueue::_render(Renderer& renderer, WaterRenderable& renderable)
{
    GPUBuffer* buffer = nullptr;
    std::uint32_t quads = 0;
    if (drawnBuffer(renderable, buffer, quads))
        drawSection(renderer, renderable, buffer, quads, VertexStride, renderable.getKind());
}
}

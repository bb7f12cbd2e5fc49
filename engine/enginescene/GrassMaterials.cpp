/*
 * Sets up how grass is drawn and puts it in the render queue. initialize makes a high and a low
 * material and gives each a renderable with its own vertex input. buildBuffers later points
 * m_pCurrent at one of the two and fills its input, and queue submits that renderable when there
 * is something to draw and the main camera can see it.
 */
#include "engine/enginescene/GrassRenderer.h"

#include "engine/scene/CameraFrustum.h"
#include "engine/enginescene/Scene.h"
#include "engine/enginescene/SceneDrawStates.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"


namespace ZEPH
{
namespace
{
// The unit of the grass texture.
const std::int32_t kGrassUnit = 0;
// Stands in for values whose owner is absent. The longest parameters below read three vec4, or 12
// floats, so 16 are enough, and static storage keeps the pointer usable after makeMaterial
// returns.
const float kNoGrassValues[16] = {};

// The order and sizes must match the vertices readRecords writes: 12 + 12 + 12 + 8 + 12 + 4 = 60
// bytes, that is 14 floats and then the colour.
RenderInput::VertexElements grassVertexElements()
{
    return {{0, PF_RGB32_FLOAT}, {4, PF_RGB32_FLOAT}, {9, PF_RGB32_FLOAT},
            {1, PF_RG32_FLOAT},  {5, PF_RGB32_FLOAT}, {2, PF_RGBA8_UNORM}};
}

BlendState::BlendDesc grassBlend()
{
    BlendState::BlendDesc desc;
    desc.blendEnable = true;
    desc.srcBlend = BlendState::BF_SRC_ALPHA;
    desc.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    // Alpha uses different factors from colour so that coverage builds up in the target: 0.5 drawn
    // over 0.5 gives 0.5 x 0.5 + 0.5 = 0.75 when the terms are added.
    desc.srcAlphaBlend = BlendState::BF_INV_DST_ALPHA;
    desc.dstAlphaBlend = BlendState::BF_ONE;
    return desc;
}
}

void GrassRenderer::initialize(const Scene* scene)
{
    m_pHighMaterial = makeMaterial("GrassRenderer_High", "Grass_High", true, scene);
    m_pLowMaterial = makeMaterial("GrassRenderer_Low", "Grass_Low", false, scene);
    setupRenderable(m_highRenderable, m_pHighInput, m_pHighMaterial.get());
    setupRenderable(m_lowRenderable, m_pLowInput, m_pLowMaterial.get());
}

// The sources are picked once, when the material is made. A scene manager or main camera that
// appears later does not replace the zeros chosen here, so both should exist before initialize
// runs.
Ref<Material> GrassRenderer::makeMaterial(const char* name, const char* program, bool high, const Scene* scene)
{
    Ref<Material> material = Material::create(name);
    material->setShaderProgram(program);
    material->updateSortKey();
    SceneManager* manager = SceneManager::Instance();
    const float* fog = manager != nullptr ? manager->fog().param : kNoGrassValues;
    const float* eye = manager != nullptr ? manager->fog().eyeWorldPosition : kNoGrassValues;
    const float* uvScale = scene != nullptr ? scene->getGrassUVScale() : kNoGrassValues;
    // The low material gets no wind values, so the time set by updateWindTime has no effect on it.
    if (high)
    {
        material->addShaderParam("c_GrassWindPosition", SPT_VEC4, m_windPosition, 1, 0);
        material->addShaderParam("c_GrassWindParam", SPT_VEC4, m_windParam, 1, 0);
        material->addShaderParam("c_GrassWindSpeed", SPT_VEC3, m_windSpeed, 1, 0);
    }
    material->addShaderParam("c_GrassUSScale", SPT_VEC3, uvScale, 1, 0);
    material->addShaderParam("matVP", SPT_MAT4, Camera::getSharedViewProjection().m, 1, 0);
    material->addShaderParam("fogParam", SPT_VEC4, fog, 3, 0);
    material->addShaderParam("fogPos", SPT_VEC3, eye, 1, 0);
    material->addShaderParam("texSampler", SPT_TEXTURE, &kGrassUnit, 1, 0);
    if (high)
    {
        const CameraMain* camera = manager != nullptr ? manager->getMainCamera() : nullptr;
        material->addShaderParam("camPos", SPT_VEC3, camera != nullptr ? &camera->getPosition().x : kNoGrassValues, 1, 0);
        // Twelve floats are read starting at this member, so the fields that follow it in the
        // lights structure must stay contiguous and in order.
        const float* lit = manager != nullptr ? &manager->lights().ambientLightIntensity : kNoGrassValues;
        material->addShaderParam("litParam", SPT_VEC4, lit, 3, 0);
    }
    // Slot 0 has to agree with kGrassUnit, which tells the sampler where to look.
    if (scene != nullptr)
        material->setTexture(0, scene->getGrassTexture());
    material->setBlendState(grassBlend());
    material->setDepthState(lessEqualDepth(false));
    material->setRasterizerState(twoSidedRasterizer());
    return material;
}

void GrassRenderer::setupRenderable(Renderable& renderable, std::unique_ptr<RenderInput>& input, Material* material)
{
    renderable.setMaterial(material);
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || material == nullptr)
        return;
    // The unique_ptr owns the input and the renderable borrows it. Without a renderer the borrowed
    // pointer is not set here, and queue skips a renderable that has none.
    input.reset(renderer->createRenderInput(grassVertexElements(), material->getShaderProgram()));
    renderable.renderInput = input.get();
}

void GrassRenderer::queue()
{
    SceneManager* manager = SceneManager::Instance();
    const CameraMain* camera = manager != nullptr ? manager->getMainCamera() : nullptr;
    // No vertex buffer means nothing was built or the level was empty. A non-null camera implies a
    // non-null manager, which is why the manager is used below without a check.
    if (m_pCurrent == nullptr || m_pCurrent->renderInput == nullptr || m_pVertexBuffer == nullptr || camera == nullptr ||
        !m_bounds.isVisible(frustumOf(*camera)))
        return;
    if (RenderQueue* queue = manager->getRenderQueue("SkinnedMeshSpecial"))
        queue->addRenderable(m_pCurrent);
}
}

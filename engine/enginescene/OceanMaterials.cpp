// The two ocean materials: their samplers and blend, and the shader parameters each reads from
// the render, the main camera and the scene manager by address.
#include "engine/enginescene/OceanObject.h"

#include "engine/image/PixelFormat.h"
#include "engine/render/BlendState.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Static storage, because addShaderParam is given the address of each unit number and a local
// would be gone by the time it is read.
constexpr std::int32_t kUnits[5] = {0, 1, 2, 3, 4};
// Read when there is no scene manager or camera.
const float kNoOceanValues[12] = {};

// Starts from the engine's defaults and overrides the filters and address modes. U and V share one
// mode, while W wraps whatever uv is.
SamplerState::SamplerDesc oceanSampler(SamplerState::FilterOption filter, SamplerState::FilterOption mip,
                                       SamplerState::AddressMode uv)
{
    SamplerState::SamplerDesc desc = SamplerState::engineDesc();
    desc.minFilter = desc.magFilter = filter;
    desc.mipFilter = mip;
    desc.addrUMode = desc.addrVMode = uv;
    desc.addrWMode = SamplerState::AM_WRAP;
    return desc;
}

// Each pointer starts at the fallback block, so none is null. The longest read through one is the
// fog's two vec4s, eight floats, which fits the block's twelve.
struct SharedSources
{
    const float* cameraPosition = kNoOceanValues;
    const float* fog = kNoOceanValues;
    const float* fogPosition = kNoOceanValues;
    const float* lightColour = kNoOceanValues;
    const float* lightDirection = kNoOceanValues;
};

// Collects addresses, not values, so a value changed in place needs no new call. The two parameter
// builders call it each time initMaterial fills a material, which happens on a grid build.
SharedSources sharedSources()
{
    SharedSources sources;
    SceneManager* manager = SceneManager::Instance();
    if (manager == nullptr)
        return sources;
    // Passed on as a vec3, so x, y and z must lie together in memory. Without a camera the
    // fallback stays.
    if (const CameraMain* camera = manager->getMainCamera())
        sources.cameraPosition = &camera->getPosition().x;
    // The fog's first two vectors (parameters and colour) lie together.
    sources.fog = manager->fog().param;
    sources.fogPosition = manager->fog().eyeWorldPosition;
    sources.lightColour = manager->lights().dirLightColor;
    sources.lightDirection = manager->lights().dirLightDir;
    return sources;
}

// Names and units pair by position: count 3 gives the plain form its normal, foam and cube maps,
// and count 5 adds DepthTex and SceneTex on units 3 and 4.
void addSamplers(Material& material, std::int32_t count)
{
    static const char* const Names[5] = {"waterNormalTex", "foamMap", "cubeMap", "DepthTex", "SceneTex"};
    for (std::int32_t unit = 0; unit < count; ++unit)
        material.addShaderParam(Names[unit], SPT_TEXTURE, &kUnits[unit], 1, 0);
}

// gridSize is taken by reference because its address is stored; a by-value parameter would leave
// the material pointing at a dead local.
void addWaveParams(Material& material, const float& gridSize, const float* oceanParam, const float* waveScale)
{
    material.addShaderParam("u_mvp", SPT_MAT4, Camera::getSharedViewProjection().m, 1, 0);
    material.addShaderParam("u_gridSize", SPT_FLOAT, &gridSize, 1, 0);
    material.addShaderParam("u_oceanParam", SPT_VEC4, oceanParam, 1, 0);
    material.addShaderParam("u_waveScale", SPT_VEC4, waveScale, 1, 0);
}

void addViewParams(Material& material, const SharedSources& shared)
{
    material.addShaderParam("u_camPos", SPT_VEC3, shared.cameraPosition, 1, 0);
    material.addShaderParam("u_fogParam", SPT_VEC4, shared.fog, 2, 0);
    material.addShaderParam("u_fogPos", SPT_VEC3, shared.fogPosition, 1, 0);
}

void addLightParams(Material& material, const SharedSources& shared)
{
    material.addShaderParam("u_lightColor", SPT_VEC4, shared.lightColour, 1, 0);
    material.addShaderParam("u_lightDir", SPT_VEC3, shared.lightDirection, 1, 0);
}

// Null when there is no target manager, or when it has no target under the scene's id.
Texture* sceneTargetTexture()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    RenderTarget* target = targets != nullptr ? targets->findRenderTarget(OceanRender::SceneTargetId) : nullptr;
    return target != nullptr ? target->getColourTexture(0) : nullptr;
}
}

// The name picks the form and is the queue name given by getQueueName. The object keeps one
// reference and _prepare_obj hands the same material to the render, whose initMaterial later adds
// textures and parameters.
Ref<Material> OceanObject::createMaterial(const String& name)
{
    m_pMaterial = Material::create(name);
    const SamplerState::SamplerDesc maps = oceanSampler(SamplerState::FO_LINEAR, SamplerState::FO_LINEAR,
                                                        SamplerState::AM_WRAP);
    m_pMaterial->setSamplerState(0, maps);
    m_pMaterial->setSamplerState(1, maps);
    // The cube map on unit 2 clamps and uses no mips, unlike the tiling normal and foam maps on
    // units 0 and 1.
    m_pMaterial->setSamplerState(2, oceanSampler(SamplerState::FO_LINEAR, SamplerState::FO_NONE,
                                                 SamplerState::AM_CLAMP));
    // Only the high form samples the scene target, with point filtering on units 3 and 4; only the
    // plain form sets alpha blending here.
    if (name == "Ocean_high")
    {
        const SamplerState::SamplerDesc scene = oceanSampler(SamplerState::FO_POINT, SamplerState::FO_NONE,
                                                             SamplerState::AM_CLAMP);
        m_pMaterial->setSamplerState(3, scene);
        m_pMaterial->setSamplerState(4, scene);
    }
    else
    {
        BlendState::BlendDesc blend;
        blend.blendEnable = true;
        blend.srcBlend = BlendState::BF_SRC_ALPHA;
        blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
        m_pMaterial->setBlendState(blend);
    }
    // The material's name is also its program's name, so renaming a form means changing the queue,
    // the material and the program together.
    m_pMaterial->setShaderProgram(name);
    m_pMaterial->updateSortKey();
    return m_pMaterial;
}

// Called by buildGrid after the old geometry is destroyed and before the upload, which needs the
// render input made here. Without a material it returns early and leaves the existing input as it
// was.
void OceanRender::initMaterial()
{
    Material* material = getMaterial();
    if (material == nullptr)
        return;
    // Nulled before the renderer is looked up, so that with no renderer the input stays null and
    // uploadBuffers stops early.
    delete renderInput;
    renderInput = nullptr;
    // One four-float attribute at location 0 covers a whole vertex: x, y, z and the water depth.
    if (Renderer* renderer = Renderer::current())
        renderInput = renderer->createRenderInput({{0, PF_RGBA32_FLOAT}}, material->getShaderProgram());
    for (std::int32_t unit = 0; unit < UnitTextureCount; ++unit)
        material->setTexture(unit, m_unitTextures[unit]);
    if (material->getName() == "Ocean_high")
        addHighParams(*material);
    else
        addPlainParams(*material);
}

void OceanRender::addPlainParams(Material& material)
{
    const SharedSources shared = sharedSources();
    // Equals the parameters added below: 4 wave, 4 own, 3 view, 3 samplers and 2 light make 16.
    // Change it along with them.
    material.clearShaderParams(16);
    addWaveParams(material, gridSize, oceanParam, waveScale);
    material.addShaderParam("u_waveMovement", SPT_VEC2, waveMovement, 1, 0);
    material.addShaderParam("u_WaveParam", SPT_VEC4, waveParam, 1, 0);
    material.addShaderParam("u_ShoreColor", SPT_VEC3, shoreColor, 1, 0);
    material.addShaderParam("u_SeaColor", SPT_VEC3, seaColor, 1, 0);
    addViewParams(material, shared);
    addSamplers(material, 3);
    addLightParams(material, shared);
}

void OceanRender::addHighParams(Material& material)
{
    // DepthTex and SceneTex are both bound to this one colour texture, which may be null.
    Texture* scene = sceneTargetTexture();
    material.setTexture(3, scene);
    material.setTexture(4, scene);
    const SharedSources shared = sharedSources();
    // Again the number added below: 5 samplers, 4 wave, 1 wave parameter, 3 view, 2 light and 4
    // more make 19.
    material.clearShaderParams(19);
    addSamplers(material, 5);
    addWaveParams(material, gridSize, oceanParam, waveScale);
    material.addShaderParam("u_WaveParam", SPT_VEC4, waveParam, 1, 0);
    addViewParams(material, shared);
    addLightParams(material, shared);
    material.addShaderParam("u_waveMovement", SPT_VEC2, waveMovement, 1, 0);
    material.addShaderParam("u_nearfarclip", SPT_VEC2, nearFarClip, 1, 0);
    material.addShaderParam("u_ShoreColor", SPT_VEC3, shoreColor, 1, 0);
    material.addShaderParam("u_SeaColor", SPT_VEC3, seaColor, 1, 0);
}
}

// The shared material of the instanced mesh-part draws: opaque, its program by the lighting
// switches, the lit parameters, the diffuse sampler on unit 0 and the shadow depth map on unit 1.
#include "engine/partbatch/InstanceLitParams.h"
#include "engine/partbatch/MeshPartInstanceRenderer.h"
#include "engine/partbatch/PartBatchSettings.h"
#include "engine/rendercore/Material.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Both units start from this copy of the engine defaults and then change only the fields of their
// own.
SamplerState::SamplerDesc instanceSampler()
{
    SamplerState::SamplerDesc sampler = SamplerState::engineDesc();
    sampler.cmpFunc = SamplerState::CF_NEVER;
    return sampler;
}
}

Ref<Material> MeshPartInstanceRenderer::createSharedMaterial(std::int32_t /*qualityLevel*/)
{
    Ref<Material> material = Material::create("MeshPartOpaqueSharedMaterial");
    setOpaqueInstanceStates(*material);
    const PartBatchSettings settings = PartBatchSettings::ofRoot();
    // Both conditions must hold: GLES 2 with the new lighting switched on still takes the low
    // program and the low parameters.
    const bool high = settings.glesVersion >= 3 && settings.enableNewLighting;
    material->setShaderProgram(high ? "MeshPartOpaqueInstanceHighES3" : "MeshPartOpaqueInstanceLowES3");
    material->updateSortKey();
    if (high)
        bindHighLitParams(*material, nullptr, "uDiffuseMap");
    else
        bindLowLitParams(*material, nullptr, "uDiffuseMap");
    // This sampler only stands until a group is drawn: renderGroup puts the sampler and texture of
    // the group's first renderable on unit 0 whenever that renderable has a material.
    SamplerState::SamplerDesc diffuse = instanceSampler();
    diffuse.minFilter = SamplerState::FO_LINEAR;
    diffuse.magFilter = SamplerState::FO_POINT;
    diffuse.mipFilter = SamplerState::FO_POINT;
    material->setSamplerState(0, diffuse);
    SamplerState::SamplerDesc depth = instanceSampler();
    depth.addrUMode = SamplerState::AM_CLAMP;
    depth.addrVMode = SamplerState::AM_CLAMP;
    material->setSamplerState(1, depth);
    // Unit 1 starts with the depth texture of the moment, or null without a scene manager;
    // renderGroups sets it again before each round of draws, so a replaced texture is picked up
    // there.
    const SceneManager* scene = SceneManager::Instance();
    material->setTexture(1, scene != nullptr ? scene->getShadowDepthTexture() : nullptr);
    return material;
}
}

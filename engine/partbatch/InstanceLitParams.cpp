/*
 * Fills a material with the shader parameters and the render states for drawing lit instanced
 * parts. The high and the low set each clear the material's parameters and then bind names to
 * addresses inside the scene manager, the camera and, for the high set, the root's shadow
 * settings, so values are passed as pointers rather than computed here. Both sets take their
 * texture unit numbers from one constant table, whose unit 0 is also the slot the diffuse sampler
 * and texture are set on.
 */
#include "engine/partbatch/InstanceLitParams.h"

#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
// These constants sit at namespace scope because their addresses are handed to materials; a local
// variable would be gone once the bind function returns.
const std::int32_t kInstanceUnits[] = {0, 1, 2, 3};
const float kRoughness = 0.9f;
const float kMetalness = 0.0f;

// Takes a pointer for every type, so the pointed-to value has to match the type and hold count
// elements in a row. For SPT_TEXTURE the value is the unit number, not the texture.
void bindByReference(Material& material, const String& name, std::uint32_t type, const void* value,
                     std::int32_t count = 1)
{
    material.addShaderParam(name, type, value, count, 0);
}

// Binds six parameters for a point light and nine when spot is given: the direction and the two
// cut-offs come on top. For a spot light the caller passes the same object twice, once as the
// common part and once for its cone.
void bindLight(Material& material, const String& prefix, const SceneManager::PointLight& light,
               const SceneManager::SpotLight* spot)
{
    bindByReference(material, prefix + ".position", SPT_VEC3, light.position);
    if (spot != nullptr)
        bindByReference(material, prefix + ".direction", SPT_VEC3, light.direction);
    bindByReference(material, prefix + ".color", SPT_VEC3, light.color);
    // The member is appended to the prefix, so "pointLights[2]" and ".linear" give
    // "pointLights[2].linear", the name of a field in an array of shader structs.
    for (const auto& [member, value] : {std::pair<const char*, const float*>{".intensity", &light.intensity},
                                        {".constant", &light.constant},
                                        {".linear", &light.linear},
                                        {".quadratic", &light.quadratic}})
        bindByReference(material, prefix + member, SPT_FLOAT, value);
    if (spot != nullptr)
    {
        bindByReference(material, prefix + ".cutOff", SPT_FLOAT, &spot->cutOff);
        bindByReference(material, prefix + ".outerCutOff", SPT_FLOAT, &spot->outerCutOff);
    }
}
}

void bindHighLitParams(Material& material, const float* isCube, const char* diffuseSampler)
{
    SceneManager* scene = SceneManager::Instance();
    Root* root = Root::Instance();
    // Returns before the parameters are cleared, so without a scene or a root the material keeps
    // what it had. The root is needed for the shadow settings, which the low set does without.
    if (scene == nullptr || root == nullptr)
        return;
    ShadowSettings& shadow = root->getRenderSettings().shadow();
    SceneManager::LightBlock& lights = scene->lights();
    material.clearShaderParams(35);
    bindByReference(material, "matViewProj", SPT_MAT4, Camera::getSharedViewProjection().m);
    // Left out entirely when null, which moves the parameters after it one place forward.
    if (isCube != nullptr)
        bindByReference(material, "isCube", SPT_FLOAT, isCube);
    // The element is picked when this runs: the address belongs to the shadow size level in force
    // now, and a later change of level needs a new call to point at another element. The level is
    // used as an index without a range check, so it has to lie within the sizes array.
    bindByReference(material, "imageSize", SPT_FLOAT, &scene->shadowImageSizes()[shadow.getRealtimeShadowTexSizeLevel()]);
    bindByReference(material, "shadowIntensity", SPT_FLOAT, shadow.intensityLevelAddress());
    bindByReference(material, "farBounds", SPT_VEC4, scene->shadowCascadeValues());
    // Unit 1 is bound under two names in this set, here and as "texSampler_depthmap" at the end,
    // so both samplers read the same unit.
    bindByReference(material, "texSamplerMapArray", SPT_TEXTURE, &kInstanceUnits[1]);
    bindByReference(material, "texSampler_reflect", SPT_TEXTURE, &kInstanceUnits[2]);
    bindByReference(material, "texSampler_reflect_mask", SPT_TEXTURE, &kInstanceUnits[3]);
    // Three consecutive four-component vectors, starting at param.
    bindByReference(material, "fogParam", SPT_VEC4, scene->fog().param, 3);
    // Only the first matrix's address is given; the count makes the others follow from it, so the
    // cascade matrices must lie next to each other in memory.
    bindByReference(material, "lightSpaceMatrix", SPT_MAT4, scene->shadowMatrices()[0].m,
                    SceneManager::ShadowCascadeCount);
    bindByReference(material, "viewPos", SPT_VEC3, &Camera::getSharedViewPosition());
    bindByReference(material, "ambientLight.equatorColor", SPT_VEC3, lights.ambientEquatorColor);
    bindByReference(material, "ambientLight.skyColor", SPT_VEC3, lights.ambientSkyColor);
    bindByReference(material, "ambientLight.intensity", SPT_FLOAT, &lights.ambientLightIntensity);
    bindByReference(material, "dirLight.direction", SPT_VEC3, lights.dirLightDir);
    bindByReference(material, "dirLight.color", SPT_VEC3, lights.dirLightColor);
    bindByReference(material, "dirLight.intensity", SPT_FLOAT, &lights.dirLightIntensity);
    // Four slots are bound whether or not that many lights are in use, since only addresses are
    // taken here.
    for (std::int32_t i = 0; i < 4; ++i)
        bindLight(material, StringUtil::Format("pointLights[%d]", i), lights.activePointLights[i], nullptr);
    bindLight(material, StringUtil::Format("spotLights[%d]", 0), lights.activeSpotLight, &lights.activeSpotLight);
    const String area = StringUtil::Format("areaLights[%d]", 0);
    // The area light goes through the spot branch as well, so it gets the direction and both
    // cut-offs; with size and viewMatrix that makes eleven parameters.
    bindLight(material, area, lights.areaLight, &lights.areaLight);
    bindByReference(material, area + ".size", SPT_VEC2, lights.areaLight.size);
    bindByReference(material, area + ".viewMatrix", SPT_MAT4, Camera::getSharedViewMatrix().m);
    bindByReference(material, "blinn", SPT_INT, &lights.blinn);
    bindByReference(material, "hdr", SPT_INT, &lights.hdr);
    bindByReference(material, "reinhard", SPT_INT, &lights.reinhard);
    bindByReference(material, "exposure", SPT_FLOAT, &lights.exposure);
    bindByReference(material, "gamma", SPT_FLOAT, &lights.gamma);
    bindByReference(material, "material.roughness", SPT_FLOAT, &kRoughness);
    bindByReference(material, "material.metalness", SPT_FLOAT, &kMetalness);
    // Bound as a float, so the shader receives the switch as a number.
    bindByReference(material, "useShadow", SPT_FLOAT, shadow.realtimeShadowAddress());
    bindByReference(material, diffuseSampler, SPT_TEXTURE, &kInstanceUnits[0]);
    bindByReference(material, "texSampler_depthmap", SPT_TEXTURE, &kInstanceUnits[1]);
}

// Works like the high set with fewer inputs: one main light and one ambient term, with no shadow,
// reflection or local light parameters.
void bindLowLitParams(Material& material, const float* isCube, const char* diffuseSampler)
{
    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return;
    SceneManager::LightBlock& lights = scene->lights();
    material.clearShaderParams(9);
    // Comes before matViewProj here, whereas the high set binds it after; the part programs expect
    // these places, so the order is not free.
    if (isCube != nullptr)
        bindByReference(material, "isCube", SPT_FLOAT, isCube);
    bindByReference(material, "matViewProj", SPT_MAT4, Camera::getSharedViewProjection().m);
    bindByReference(material, "fogParam", SPT_VEC4, scene->fog().param, 3);
    bindByReference(material, "uViewPosition", SPT_VEC3, &Camera::getSharedViewPosition());
    bindByReference(material, "uLightDirection", SPT_VEC3, lights.mainLightDir);
    bindByReference(material, "uLightStrength", SPT_VEC4, lights.mainLightColor);
    bindByReference(material, "uAmbientStrength", SPT_VEC4, lights.ambientColor);
    bindByReference(material, "uAmbientFactor", SPT_FLOAT, &lights.ambientStrength);
    bindByReference(material, diffuseSampler, SPT_TEXTURE, &kInstanceUnits[0]);
}

void setOpaqueInstanceStates(Material& material)
{
    BlendState::BlendDesc blend;
    blend.blendEnable = false;
    blend.srcBlend = BlendState::BF_SRC_ALPHA;
    blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    blend.blendOP = BlendState::BOP_ADD;
    blend.srcAlphaBlend = BlendState::BF_SRC_ALPHA;
    blend.dstAlphaBlend = BlendState::BF_INV_SRC_ALPHA;
    blend.alphaBlendOP = BlendState::BOP_ADD;
    // 15 is binary 1111, one bit for each of the four colour channels.
    blend.colorWriteMask = 15;
    material.setBlendState(blend);
    // A default-constructed description, so depth behaviour follows that type's defaults, and any
    // earlier depth state of the material is replaced.
    material.setDepthState(DepthStencilState::DepthStencilDesc());
}

void setWrappedDiffuseSampler(Material& material, Texture* texture)
{
    SamplerState::SamplerDesc sampler;
    sampler.minFilter = SamplerState::FO_LINEAR;
    sampler.magFilter = SamplerState::FO_POINT;
    sampler.mipFilter = SamplerState::FO_POINT;
    sampler.addrUMode = SamplerState::AM_WRAP;
    sampler.addrVMode = SamplerState::AM_WRAP;
    // Slot 0 for both calls matches kInstanceUnits[0], the unit to which the two bind functions
    // point the diffuse sampler.
    material.setSamplerState(0, sampler);
    material.setTexture(0, texture);
}
}

// The three terrain materials and the set-up of each renderable's clone.
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/terrainrender/TerrainRenderSet.h"
#include "engine/terrainrender/TerrainRenderable.h"

namespace ZEPH
{
namespace
{
// The parameters are given the addresses of these entries, so the numbers need storage that lasts
// as long as the materials, which a loop variable would not have.
constexpr std::int32_t kUnits[TerrainRenderable::TextureCount] = {0, 1, 2, 3, 4};
// Indexed by texture unit in the order TerrainRenderable keeps its textures: 0 to 3 are the layers
// and 4 is the light map.
constexpr const char* kSamplerNames[TerrainRenderable::TextureCount] = {"texSampler", "texSampler1", "texSampler2",
                                                                        "texSampler3", "LMSampler"};
// Read when there is no scene manager.
const float kNoSceneValues[12] = {};

SamplerState::SamplerDesc layerSampler(bool mipmaps)
{
    SamplerState::SamplerDesc desc = SamplerState::engineDesc();
    desc.minFilter = desc.magFilter = SamplerState::FO_LINEAR;
    // With mipmaps the nearest level is taken whole; without them only the base level is sampled,
    // as for the light map.
    desc.mipFilter = mipmaps ? SamplerState::FO_POINT : SamplerState::FO_NONE;
    desc.addrUMode = desc.addrVMode = desc.addrWMode = SamplerState::AM_WRAP;
    desc.cmpFunc = SamplerState::CF_NEVER;
    return desc;
}

Ref<Material> baseMaterial(const char* name, const char* program, std::size_t room)
{
    Ref<Material> material = Material::create(name);
    material->setRenderLevel(0);
    const SamplerState::SamplerDesc layers = layerSampler(true);
    for (std::int32_t unit = 0; unit < 4; ++unit)
        material->setSamplerState(unit, layers);
    material->setSamplerState(4, layerSampler(false));
    material->setShaderProgram(program);
    // The room matches what the callers add. High takes 5 samplers, 2 main light entries and 5
    // others, which makes 12; Normal leaves out the main light and takes 10; PureColor takes 2.
    material->clearShaderParams(room);
    return material;
}

// Registers addresses rather than values. The camera position and matrix must therefore belong to
// something that outlives the material, here the render set's own members, which queueForRender
// rewrites before drawing.
void addLitParams(Material& material, bool mainLight, const float* cameraPosition, const float* viewProjection)
{
    for (std::int32_t unit = 0; unit < TerrainRenderable::TextureCount; ++unit)
        material.addShaderParam(kSamplerNames[unit], SPT_TEXTURE, &kUnits[unit], 1, 0);
    SceneManager* scene = SceneManager::Instance();
    if (mainLight)
    {
        material.addShaderParam("mainLightDir", SPT_VEC3, scene ? scene->lights().dirLightDir : kNoSceneValues, 1, 0);
        material.addShaderParam("mainLightColor", SPT_VEC4, scene ? scene->lights().dirLightColor : kNoSceneValues, 1,
                                0);
    }
    material.addShaderParam("ambientColor", SPT_VEC4, scene ? scene->lights().ambientSkyColor : kNoSceneValues, 1, 0);
    material.addShaderParam("camPos", SPT_VEC3, cameraPosition, 1, 0);
    // Three vectors of four floats are read from here, which is why the fallback array holds 12
    // zeros.
    material.addShaderParam("fogParam", SPT_VEC4, scene ? scene->fog().param : kNoSceneValues, 3, 0);
    material.addShaderParam("matVP", SPT_MAT4, viewProjection, 1, 0);
    material.addShaderParam("SMProjectMatrix", SPT_MAT4, Matrix4::IDENTITY.m, 1, 0);
}
}

void TerrainRenderSet::makeMaterials()
{
    m_materials[0] = baseMaterial("Terrain_High", "TerrainGrid_High", 12);
    addLitParams(*m_materials[0], true, &m_cameraPosition.x, m_viewProjection.m);
    m_materials[1] = baseMaterial("Terrain_Normal", "TerrainGrid_Normal", 10);
    addLitParams(*m_materials[1], false, &m_cameraPosition.x, m_viewProjection.m);
    m_materials[2] = baseMaterial("Terrain_PureColor", "TerrainGrid_PureColor", 2);
    SceneManager* scene = SceneManager::Instance();
    m_materials[2]->addShaderParam("matVP", SPT_MAT4, m_viewProjection.m, 1, 0);
    m_materials[2]->addShaderParam("fogColor", SPT_VEC3, scene ? scene->fog().color : kNoSceneValues, 1, 0);
}

// Gives a fresh clone what differs per renderable. The renderable must already hold its first
// batch, since its textures, scales and distance class come from that batch.
void TerrainRenderSet::setUpClone(TerrainRenderable& renderable, Material& clone) const
{
    // A clone takes the scene parameters again after the terrain's own: their light entries of
    // the same names would be uploaded last and light the terrain by the wrong sources.
    if (SceneManager* scene = SceneManager::Instance())
        for (const float* shadowing : {scene->lights().mainLightDir, scene->lights().mainLightColor,
                                       scene->lights().ambientColor})
            clone.removeShaderParamsReading(shadowing);
    for (std::int32_t unit = 0; unit < TerrainRenderable::TextureCount; ++unit)
        clone.setTexture(unit, renderable.getTexture(unit));
    // The far class uses the pure colour material, which was given only a matrix and a fog colour,
    // so it gets no layer scales or light map parameters.
    if (renderable.getDistanceClass() != 2)
    {
        // Both pointers lead into the renderable's own arrays, so the clone must not be drawn
        // after the renderable is gone.
        clone.addShaderParam("UVScale", SPT_VEC4, renderable.getUVScales(), 2, 0);
        clone.addShaderParam("LMParam", SPT_VEC4, renderable.getLightMapParams(), 2, 0);
    }
    renderable.setMaterial(&clone);
}
}

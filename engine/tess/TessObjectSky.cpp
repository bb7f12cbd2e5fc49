/*
 * Fills and draws the sky planes and the sky cube. Both upload their quads in endPolygon and then
 * drop the CPU copy. The cube's material holds the addresses of the object's own fields and of one
 * matrix shared by all skyboxes, so updateFromSky and setSkyboxViewProjection only change values
 * in place. Its textures belong to the scene and are set on the material just before each draw.
 */
#include "engine/tess/TessObjectSky.h"

#include "engine/debug/PerformanceStatistics.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
Matrix4 s_skyboxViewProjection = Matrix4::IDENTITY;

// The material is given the address of each unit number, so they need storage that outlives
// initMaterial.
constexpr std::int32_t kSkyUnits[2] = {0, 1};

// The texture's type is needed to clear the unit, so a null texture is skipped.
void unbindUnit(Renderer& renderer, std::int32_t unit, const Texture* texture)
{
    if (texture != nullptr)
        renderer.bindTexture(unit, texture->getType(), 0);
}
}

void setSkyboxViewProjection(const Matrix4& matrix) { s_skyboxViewProjection = matrix; }

const Matrix4& getSkyboxViewProjection() { return s_skyboxViewProjection; }

void TessObject_Sky::endPolygon()
{
    // The upload must come first: uploadQuads makes no drawing once the vertices are freed.
    // Freeing leaves the quad count and capacity as they were, so beginPolygon has to allocate
    // again before more quads are added.
    uploadQuads(TessVertexLayouts::position(), m_nQuadCount);
    freeVertices();
}

void TessObject_Sky::initMaterial()
{
    makeMaterial("MaterialTessSky", "Tess_Sky");
    addViewParams(*getMaterial(), true, true);
}

TessObject_Skybox::TessObject_Skybox(TessManager* owner, const String& name) : TessObject(owner, name)
{
    // With alphaBlend left off, the cube replaces the colour wherever nothing nearer is already in
    // the depth buffer.
    depthTest = true;
    depthWrite = true;
}

void TessObject_Skybox::initMaterial()
{
    makeMaterial("MaterialSkybox", "Tess_Skybox");
    Material& material = *getMaterial();
    material.addShaderParam("matRotate", SPT_MAT4, rotation.m, 1, 0);
    material.addShaderParam("matWVP", SPT_MAT4, s_skyboxViewProjection.m, 1, 0);
    material.addShaderParam("texSamplerA", SPT_TEXTURE, &kSkyUnits[0], 1, 0);
    material.addShaderParam("texSamplerB", SPT_TEXTURE, &kSkyUnits[1], 1, 0);
    material.addShaderParam("transition", SPT_FLOAT, &transition, 1, 0);
    material.addShaderParam("brightness", SPT_VEC4, &brightness.x, 1, 0);
    // Cube faces meet at their edges: no mipmaps, no wrapping.
    SamplerState::SamplerDesc sampler;
    sampler.mipFilter = SamplerState::FO_NONE;
    sampler.addrUMode = sampler.addrVMode = sampler.addrWMode = SamplerState::AM_CLAMP;
    for (const std::int32_t unit : kSkyUnits)
        material.setSamplerState(unit, sampler);
}

void TessObject_Skybox::endPolygon()
{
    uploadQuads(TessVertexLayouts::position(), m_nQuadCount);
    freeVertices();
    PerformanceStatistics::SetEnableRecordTime(true);
}

// Without a scene manager the last values stay in use. No parameter call is needed afterwards, as
// the material reads these members by address.
void TessObject_Skybox::updateFromSky()
{
    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return;
    const SceneManager::SkyState& sky = scene->getSkyState();
    rotation = sky.skyRotation;
    rotation.inverse();
    transition = sky.skyBlend;
    brightness = Vector4(sky.finalSkyColor[0], sky.finalSkyColor[1], sky.finalSkyColor[2], sky.finalSkyColor[3]);
}

// This replaces the base's render, so the depth range for objects drawn behind the scene is not
// applied here.
void TessObject_Skybox::render(Renderer& renderer)
{
    SceneManager* scene = SceneManager::Instance();
    if (!canDraw() || scene == nullptr)
        return;
    const SceneManager::SkyState& sky = scene->getSkyState();
    if (sky.skyTextureFrom == nullptr || !sky.skyTextureFrom->isLoadFinished())
        return;
    Material& material = *getMaterial();
    material.setTexture(0, sky.skyTextureFrom);
    material.setTexture(1, sky.skyTextureTo);
    if (material.active())
        renderer.render(renderInput, true, false);
    // Both units are cleared even when the material could not be activated, so the sky textures do
    // not stay bound for later draws.
    unbindUnit(renderer, 0, sky.skyTextureFrom);
    unbindUnit(renderer, 1, sky.skyTextureTo);
}
}

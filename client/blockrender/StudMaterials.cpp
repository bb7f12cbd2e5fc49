/*
 * Builds the stud materials and keeps the values their shader parameters point at. Parameters are
 * bound by address when a material is made, so refresh only overwrites the static matrix and
 * position for later draws to see them. The circle and rectangle materials sit in function statics
 * that createStudMaterials fills and releaseStudMaterials empties, while mesh materials belong to
 * whoever asks for them.
 */
#include "client/blockrender/StudMaterials.h"

#include "engine/rendercore/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

namespace QUADRON
{
namespace
{
ZEPH::Ref<ZEPH::Material>& circleMaterial()
{
    static ZEPH::Ref<ZEPH::Material> material;
    return material;
}

ZEPH::Ref<ZEPH::Material>& rectangleMaterial()
{
    static ZEPH::Ref<ZEPH::Material> material;
    return material;
}

// What a draw without a scene manager reads instead of its fog and brightness.
float g_noFog[12] = {};
float g_noBrightness[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// "cameraPos", "fogParam" and "brightnessColor", borrowed so that each draw reads the values
// of its frame.
void addSceneParams(ZEPH::Material& material)
{
    // Looked up once per material: one made without a scene manager stays bound to the fallback
    // arrays, even if a scene manager appears later.
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    material.addShaderParam("cameraPos", ZEPH::SPT_VEC3, StudFrameValues::cameraPos, 1, 0);
    // Three four-component vectors, hence the 12 floats of the fallback.
    material.addShaderParam("fogParam", ZEPH::SPT_VEC4, scene != nullptr ? scene->fog().param : g_noFog, 3, 0);
    material.addShaderParam("brightnessColor", ZEPH::SPT_VEC4,
                            scene != nullptr ? scene->lights().brightness : g_noBrightness, 1, 0);
}

// viewProjection is false for vertices already in clip space, which need no matrix.
ZEPH::Ref<ZEPH::Material> makeMaterial(const char* program, bool viewProjection)
{
    ZEPH::Ref<ZEPH::Material> material = ZEPH::Material::create(program);
    material->setShaderProgram(program);
    if (viewProjection)
        material->addShaderParam("matWVP", ZEPH::SPT_MAT4, StudFrameValues::matWVP.m, 1, 0);
    addSceneParams(*material);
    return material;
}
}

void StudFrameValues::refresh()
{
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    // Without an active camera the previous matrix and position stay in use.
    if (camera == nullptr)
        return;
    matWVP = camera->getViewProjectionMatrix();
    const ZEPH::Vector3& position = camera->getPosition();
    cameraPos[0] = position.x;
    cameraPos[1] = position.y;
    cameraPos[2] = position.z;
}

void createStudMaterials()
{
    ZEPH::Ref<ZEPH::Material> circle = makeMaterial("StudCircle", true);
    ZEPH::DepthStencilState::DepthStencilDesc depth;
    // Equal depth passes too, so a stud level with the surface drawn before it is not rejected.
    depth.depthFunc = ZEPH::RenderState::CF_LESS_EQUAL;
    circle->setDepthState(depth);
    ZEPH::RasterizerState::RasterizerDesc raster;
    // With clockwise faces counted as front, culling the front leaves the counter-clockwise ones
    // visible.
    raster.cullMode = ZEPH::RasterizerState::CULL_FRONT;
    raster.frontFaceCCW = false;
    raster.depthBias = -2.0f;
    raster.depthBiasFactor = -0.1f;
    raster.lineWidth = 1.0f;
    raster.depthClipEnable = true;
    circle->setRasterizerState(raster);
    ZEPH::SamplerState::SamplerDesc sampler = ZEPH::SamplerState::engineDesc();
    sampler.minFilter = ZEPH::SamplerState::FO_LINEAR;
    sampler.magFilter = ZEPH::SamplerState::FO_LINEAR;
    sampler.mipFilter = ZEPH::SamplerState::FO_NONE;
    circle->setSamplerState(0, sampler);
    circle->activeTexture(0, "stud_4.png");
    circleMaterial() = circle;
    // Only the circle gets its own depth, raster and sampler states; the rectangle keeps what
    // makeMaterial gives it.
    rectangleMaterial() = makeMaterial("StudRectangle", true);
}

void releaseStudMaterials()
{
    circleMaterial() = ZEPH::Ref<ZEPH::Material>();
    rectangleMaterial() = ZEPH::Ref<ZEPH::Material>();
}

ZEPH::Ref<ZEPH::Material> getStudCircleMaterial() { return circleMaterial(); }

ZEPH::Ref<ZEPH::Material> getStudRectangleMaterial() { return rectangleMaterial(); }

// A new material on each call, unlike the two shared getters above.
ZEPH::Ref<ZEPH::Material> createStudMeshMaterial() { return makeMaterial("StudMesh", false); }
}

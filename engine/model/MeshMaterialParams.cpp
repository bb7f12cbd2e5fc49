/*
 * Appends the shader parameters shared by several mesh materials, and carries the surface maps
 * among them. Most entries go through ref, which hands the material an address instead of a value,
 * so the sources have to outlive their use by the material; values made on the spot go through
 * copy. Sources are chosen when an entry is appended, so a node, camera or scene that appears
 * later is not picked up by entries already made.
 */
#include "engine/model/MeshMaterialParams.h"

#include "engine/math/Matrix4.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Each element equals its index, which gives every sampler unit a lasting address for ref to bind.
const std::int32_t kMeshSamplerUnits[Material::UnitCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Stand-ins, never changed, for sources that are missing: no scene node, no user-interface camera.
const Matrix4 kNoNodeMatrix;
const Vector3 kNoCameraPosition;
}

bool meshNewLightingOn()
{
    const Root* root = Root::Instance();
    if (root == nullptr)
        return false;
    const WorldRenderSettings& world = root->getRenderSettings().world();
    return world.glesVersion >= 3 && world.enableNewLighting;
}

float currentShadowImageSize()
{
    SceneManager* scene = SceneManager::Instance();
    const Root* root = Root::Instance();
    if (scene == nullptr || root == nullptr)
        return 0.0f;
    return scene->shadowImageSizes()[root->getRenderSettings().shadow().getRealtimeShadowTexSizeLevel()];
}

const float MeshParamWriter::UiFogParams[12] = {0.0f, 1048576.0f, 0.9f, 1.0f, 0.0f, 0.0f,
                                                0.0f, 0.0f,       0.0f, 0.0f, 0.0f, 0.0f};

void MeshParamWriter::unit(const char* name, std::int32_t unit) { ref(name, SPT_TEXTURE, &kMeshSamplerUnits[unit]); }

// matWVP is bound from the entity's draw values in any case; the flags add the rest. An entity
// without a scene node gets the constant matrix for both world and normal, so the entries exist
// either way.
void MeshParamWriter::transforms(ModelEntity& entity, bool viewProjection, bool world, bool normal)
{
    SceneNode* node = entity.getSceneNode();
    ref("matWVP", SPT_MAT4, entity.drawValues().worldViewProjection.m);
    if (viewProjection)
        ref("matVP", SPT_MAT4, Camera::getSharedViewProjection().m);
    if (world)
        ref("matWorld", SPT_MAT4, node != nullptr ? node->getWorldMatrix().m : kNoNodeMatrix.m);
    if (normal)
        ref("matNormal", SPT_MAT4, node != nullptr ? node->getNormalMatrix().m : kNoNodeMatrix.m);
}

// The levels build on each other: FogOnly stops after fogParam, FogAndViewPos after viewPos, and
// All goes on to the lights. An actor outside the user interface gets none of them.
void MeshParamWriter::uiLighting(UiLighting level)
{
    if (!m_material.uiActor)
        return;
    ref("fogParam", SPT_VEC4, UiFogParams, 3);
    if (level == UiLighting::FogOnly)
        return;
    SceneManager* scene = SceneManager::Instance();
    const Camera* camera = scene != nullptr ? scene->getGuiCamera() : nullptr;
    // Without a scene or its GUI camera, viewPos is still appended, from the constant position.
    ref("viewPos", SPT_VEC3, camera != nullptr ? &camera->getPosition() : &kNoCameraPosition);
    // The light values live in the scene, so without one All ends like FogAndViewPos.
    if (level == UiLighting::FogAndViewPos || scene == nullptr)
        return;
    const SceneManager::LightBlock& lights = scene->lights();
    ref("ambient", SPT_VEC4, lights.uiActorAmbientColor);
    ref("mainLightDir", SPT_VEC3, lights.uiActorMainLightDir);
    ref("mainLightColor", SPT_VEC4, lights.uiActorMainLightColor);
    ref("subLightDir", SPT_VEC3, lights.uiActorSubLightDir);
    ref("subLightColor", SPT_VEC4, lights.uiActorSubLightColor);
}

void MeshParamWriter::physicallyBased(const float* roughness, const float* metalness, bool bloom)
{
    ref("material.roughness", SPT_FLOAT, roughness);
    ref("material.metalness", SPT_FLOAT, metalness);
    // bloom is a parameter that ends with this call, so its value has to be copied.
    copyFloat("material.useBloom", bloom ? 1.0f : 0.0f);
}

void MeshParamWriter::specular(const SpecularSources& sources)
{
    ref("specularColor", SPT_VEC4, sources.color);
    ref("specularCoef", SPT_FLOAT, sources.coef);
    ref("specularStrength", SPT_FLOAT, sources.strength);
    ref("useReflect", SPT_INT, sources.reflect);
    ref("useOriginalcolor", SPT_INT, sources.originalColor);
    ref("useEdge", SPT_INT, sources.edge);
    ref("edgeColor", SPT_VEC4, sources.edgeColor);
    ref("reflectScale", SPT_FLOAT, sources.reflectScale);
    ref("useReflectMaskTexture", SPT_INT, sources.reflectMaskTexture);
    // A local that is gone after the call, hence copy instead of ref.
    const std::int32_t uiActor = m_material.uiActor ? 1 : 0;
    copy("isUiActor", SPT_INT, &uiActor);
}

// The entity's values are bound in place, so the draw values have to live as long as the entries;
// isCube is a fixed 0 here.
void MeshParamWriter::subMesh(const ModelEntity::DrawValues& entity, const SubMeshSources& sources)
{
    ref("scale", SPT_VEC3, &entity.scale);
    copyFloat("isCube", 0.0f);
    ref("subMeshAlpha", SPT_FLOAT, sources.subMeshAlpha);
    ref("subMeshColor", SPT_VEC4, &entity.subMeshColor);
    ref("subMeshUVParam", SPT_VEC3, &entity.subMeshUVParam);
    ref("subMeshOffsetParam", SPT_VEC3, &entity.subMeshOffsetParam);
    ref("isSubMesh", SPT_FLOAT, sources.isSubMesh);
    ref("customThreshold", SPT_FLOAT, sources.customThreshold);
    ref("useTextureAlpha", SPT_FLOAT, sources.useTextureAlpha);
}

void MeshSurfaceMaps::copyFrom(const ModelEntity::DrawValues& entity)
{
    emissiveInfos = entity.emissiveInfos;
    emissiveColor = entity.emissiveColor;
    bumpTexture = entity.bumpTexture;
    specularTexture = entity.specularTexture;
    emissiveTexture = entity.emissiveTexture;
}

void MeshSurfaceMaps::bindTextures(Material& material) const
{
    for (const MaterialTextureSlot* slot : {&bumpTexture, &specularTexture, &emissiveTexture})
    {
        if (!slot->name.empty())
            material.activeTexture(slot->unit, slot->name);
        else if (slot->texture != nullptr)
            material.setTexture(slot->unit, slot->texture);
    }
}

// The entries point into this object, its unit numbers included, so it must stay in place while
// the material uses them. Later changes to its members need no new entries.
void MeshSurfaceMaps::appendEntries(MeshParamWriter& params) const
{
    params.ref("vBumpInfos", SPT_VEC3, &bumpInfos);
    params.ref("vTangentSpaceParams", SPT_VEC2, &tangentSpaceParams);
    params.ref("bumpSampler", SPT_TEXTURE, &bumpTexture.unit);
    params.ref("specularSampler", SPT_TEXTURE, &specularTexture.unit);
    params.ref("vEmissiveColor", SPT_VEC3, &emissiveColor);
    params.ref("vEmissiveInfos", SPT_VEC2, &emissiveInfos);
    params.ref("vEmissiveSampler", SPT_TEXTURE, &emissiveTexture.unit);
}
}

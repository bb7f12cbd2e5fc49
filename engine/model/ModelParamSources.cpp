// Where each parameter of a model material reads its value: mostly members of the entity, its
// scene node and the scene manager, bound by address so that setters change the member only.
#include "engine/model/ModelParamSources.h"

#include "engine/model/MeshMaterialParams.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Stand-ins, never changed, for sources that are missing: no scene node, no camera, no scene.
const Matrix4 kNoMatrix;
// Four floats wide, so one object can stand in for vec4, vec3 and single-float sources. Namespace
// scope matters too: a material keeps the address after bind returns.
const Vector4 kNoVector;
}

// Walks a chain of name tests and hands the material an address plus a type. Which address is used
// is settled during the call, so a scene node, camera or light block that appears later is picked
// up by binding again. "material.useBloom", "isCube" and "useGPUInstance" are stored as copies, so
// a later change of the entity's bloom flag also needs a new bind. Addresses into the entity
// require it to outlive their use by the material.
bool ModelParamSources::bind(Material& material, const std::string& name, ModelEntity& entity)
{
    // Has to stay a reference: the branches below take addresses of its members, and a local copy
    // would leave the material pointing into a dead stack frame.
    ModelEntity::DrawValues& v = entity.m_drawValues;
    SceneManager* scene = SceneManager::Instance();
    SceneNode* node = entity.m_pSceneNode;
    MeshParamWriter params(material);
    // Read once here and used by "matVP", "uvParam" and "alpha" to pick their source. For type 7,
    // "alpha" reads the w of naturalColor instead of the alpha member. A material bound under one
    // type keeps that choice after the type changes.
    const std::int32_t type = entity.m_nRenderType;
    const char* n = name.c_str();
    // Compares the whole name, case included: "material.roughness" matches with its prefix, plain
    // "roughness" does not.
    auto is = [&](const char* candidate) { return name == candidate; };

    // Since the tests are exact and no name occurs twice, the order of the branches does not
    // affect the result; later names just cost more comparisons.
    if (is("matWVP"))
        params.ref(n, SPT_MAT4, v.worldViewProjection.m);
    else if (is("matWorld"))
        params.ref(n, SPT_MAT4, node != nullptr ? node->getWorldMatrix().m : kNoMatrix.m);
    else if (is("matNormal"))
        params.ref(n, SPT_MAT4, node != nullptr ? node->getNormalMatrix().m : kNoMatrix.m);
    else if (is("matVP"))
    {
        // Fetched for every render type, though just type 10 uses it.
        const Camera* depthCamera = scene != nullptr ? scene->getDepthMapCamera() : nullptr;
        // Type 10 with a depth-map camera reads that camera's matrix. Type 10 without one, and any
        // other type, say 7, reads the view-projection shared by the cameras.
        params.ref(n, SPT_MAT4,
                   type == 10 && depthCamera != nullptr ? depthCamera->getViewProjectionMatrix().m
                                                        : Camera::getSharedViewProjection().m);
    }
    else if (is("fogParam"))
        params.ref(n, SPT_VEC4, MeshParamWriter::UiFogParams, 3);
    else if (is("viewPos"))
    {
        // The position comes from the GUI camera, not from the camera whose matrix "matVP" uses.
        const Camera* camera = scene != nullptr ? scene->getGuiCamera() : nullptr;
        // The address of x serves as the start of three floats, which relies on x, y and z lying
        // next to each other in memory.
        params.ref(n, SPT_VEC3, camera != nullptr ? &camera->getPosition().x : &kNoVector.x);
    }
    else if (is("ambient") || is("mainLightDir") || is("mainLightColor") || is("subLightDir") || is("subLightColor"))
    {
        const SceneManager::LightBlock* lights = scene != nullptr ? &scene->lights() : nullptr;
        // Stays in place when there is no scene. Its four floats cover both the vec3 and the vec4
        // names of this branch.
        const float* source = &kNoVector.x;
        // The last arm has no test of its own: it is "subLightColor" because the outer condition
        // lets in just five names. A sixth name added there without an arm here would silently
        // read the sub light's colour.
        if (lights != nullptr)
            source = is("ambient")          ? lights->uiActorAmbientColor
                     : is("mainLightDir")   ? lights->uiActorMainLightDir
                     : is("mainLightColor") ? lights->uiActorMainLightColor
                     : is("subLightDir")    ? lights->uiActorSubLightDir
                                            : lights->uiActorSubLightColor;
        // Directions are bound as three floats, colours as four: "mainLightDir" gives SPT_VEC3,
        // "ambient" gives SPT_VEC4.
        params.ref(n, is("mainLightDir") || is("subLightDir") ? SPT_VEC3 : SPT_VEC4, source);
    }
    else if (is("discardAlpha"))
        params.ref(n, SPT_FLOAT, &v.discardAlpha);
    else if (is("multiCalColor"))
        params.ref(n, SPT_VEC4, &v.multiCalColor);
    else if (is("naturalColor"))
        params.ref(n, SPT_VEC4, &v.naturalColor);
    else if (is("voxelLightColor"))
        params.ref(n, SPT_VEC4, &v.voxelLightColor);
    else if (is("blockLightColor"))
        params.ref(n, SPT_VEC4, &v.blockLightColor);
    else if (is("customColor") || is("color"))
        params.ref(n, SPT_VEC4, &v.customColor);
    else if (is("alphaColor"))
        params.ref(n, SPT_VEC4, &v.alphaColor);
    else if (is("useShadow"))
        params.ref(n, SPT_FLOAT, &v.shadow);
    else if (is("isUiActor"))
        params.ref(n, SPT_INT, &entity.m_nIsUiActor);
    else if (is("material.roughness"))
        params.ref(n, SPT_FLOAT, &v.roughness);
    else if (is("material.metalness"))
        params.ref(n, SPT_FLOAT, &v.metalness);
    else if (is("material.useBloom"))
        params.copyFloat(n, entity.m_bUseBloom ? 1.0f : 0.0f);
    else if (is("specularColor"))
        params.ref(n, SPT_VEC4, &v.specularColor);
    else if (is("specularCoef"))
        params.ref(n, SPT_FLOAT, &v.specularCoef);
    else if (is("specularStrength"))
        params.ref(n, SPT_FLOAT, &v.specularStrength);
    else if (is("useReflect"))
        params.ref(n, SPT_INT, &v.reflect);
    else if (is("useOriginalcolor"))
        params.ref(n, SPT_INT, &v.originalColor);
    else if (is("useEdge"))
        params.ref(n, SPT_INT, &v.edge);
    else if (is("useReflectMaskTexture"))
        params.ref(n, SPT_INT, &v.reflectMaskTexture);
    else if (is("edgeColor"))
        params.ref(n, SPT_VEC4, &v.edgeColor);
    else if (is("reflectScale"))
        params.ref(n, SPT_FLOAT, &v.reflectScale);
    else if (is("uvParam"))
    {
        // Two different members share this parameter name: types 8 and 9 read three floats from
        // the draw values, other types four floats from the entity itself.
        if (type == 8 || type == 9)
            params.ref(n, SPT_VEC3, &v.uvParam);
        else
            params.ref(n, SPT_VEC4, &entity.m_uvParam);
    }
    else if (is("edgeParam"))
        params.ref(n, SPT_FLOAT, entity.m_nIsUiActor != 0 ? &entity.m_edgeParam.y : &entity.m_edgeParam.x);
    else if (is("aoSampler") || is("LMSampler"))
        params.unit(n, 1);
    else if (is("testSampler"))
        params.unit(n, 4);
    else if (is("texSampler_02"))
        params.unit(n, 5);
    else if (is("texSampler_03"))
        params.unit(n, 6);
    else if (is("factor"))
        params.ref(n, SPT_VEC2, &entity.m_factor);
    else if (is("UVScale"))
        params.ref(n, SPT_VEC2, &v.uvScale);
    else if (is("LMScale"))
        material.addShaderParam(n, SPT_VEC3, nullptr, 1, 0);
    else if (is("LMUV"))
        material.addShaderParam(n, SPT_VEC4, nullptr, 1, 0);
    else if (is("alpha"))
        params.ref(n, SPT_FLOAT, type == 7 ? &v.naturalColor.w : &v.alpha);
    else if (is("scale"))
        params.ref(n, SPT_VEC3, &v.scale);
    else if (is("tillScale"))
        params.ref(n, SPT_FLOAT, &entity.m_fTillScale);
    else if (is("isCube") || is("useGPUInstance"))
        params.copyFloat(n, 0.0f);
    else if (is("imageSize"))
    {
        const Root* root = Root::Instance();
        // The shadow size level is used as an index now, and the address of that one element is
        // bound. With level 2 the material reads element 2, and goes on reading it after the level
        // changes until it is bound again.
        params.ref(n, SPT_FLOAT,
                   scene != nullptr && root != nullptr
                       ? &scene->shadowImageSizes()[root->getRenderSettings().shadow().getRealtimeShadowTexSizeLevel()]
                       : &kNoVector.x);
    }
    else if (is("useMultiSamplerSize"))
        params.ref(n, SPT_INT, &v.multiSamplerSize);
    else if (is("unitAisx"))
        params.ref(n, SPT_INT, &v.unitAxis);
    else if (is("shapeStyle"))
        params.ref(n, SPT_INT, &v.shapeStyle);
    else if (is("subMeshAlpha"))
        params.ref(n, SPT_FLOAT, &v.subMeshAlpha);
    else if (is("isSubMesh"))
        params.ref(n, SPT_FLOAT, &v.isSubMesh);
    else if (is("useTextureAlpha"))
        params.ref(n, SPT_FLOAT, &v.textureAlpha);
    else if (is("customThreshold"))
        params.ref(n, SPT_FLOAT, &v.customThreshold);
    else if (is("subMeshColor"))
        params.ref(n, SPT_VEC4, &v.subMeshColor);
    else if (is("subMeshUVParam"))
        params.ref(n, SPT_VEC3, &v.subMeshUVParam);
    else if (is("subMeshOffsetParam"))
        params.ref(n, SPT_VEC3, &v.subMeshOffsetParam);
    else if (is("bakeScale"))
        params.ref(n, SPT_VEC2, &v.bakeScale);
    else if (is("bakeOffset"))
        params.ref(n, SPT_VEC2, &v.bakeOffset);
    else if (is("useBakePointLight"))
        params.ref(n, SPT_FLOAT, &v.useBakePointLight);
    else if (is("bakeShadowIntensity"))
        params.ref(n, SPT_FLOAT, &v.bakeShadowIntensity);
    else if (is("ignoreMainLight"))
        params.ref(n, SPT_FLOAT, &entity.m_fIgnoreMainLight);
    else
        return false;
    return true;
}
}

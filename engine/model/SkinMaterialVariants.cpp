#include "engine/model/SkinMaterialVariants.h"

namespace ZEPH
{
namespace
{
using C = ModelMaterialVariant::Condition;

#define SKIN_UI_LIGHTS "ui:fogParam ui:viewPos ui:mainLightDir ui:mainLightColor ui:subLightDir ui:subLightColor ui:ambient"
#define SKIN_SPECULAR                                                                                                  \
    "specularColor specularCoef specularStrength useReflect useOriginalcolor useEdge edgeColor reflectScale "        \
    "useReflectMaskTexture"
// The voxel light of the actor, for whichever program of render types 0 and 3 draws it.
#define SKIN_VOXEL_LIGHT " voxelLightColor blockLightColor"
#define SKIN_PBR_CPU                                                                                                   \
    "matWVP matWorld matNormal discardAlpha material.roughness material.metalness material.useBloom " SKIN_UI_LIGHTS \
    " " SKIN_SPECULAR " useShadow isUiActor naturalColor customColor alphaColor multiCalColor"
// The GPU-skinned physically based entries of ordinary skins, which the version-4 program reads
// at every level: its lighting is the new one whatever the flags.
#define SKIN_PBR_GPU                                                                                                   \
    "matWVP matWorld matNormal discardAlpha " SKIN_UI_LIGHTS " material.roughness material.metalness "               \
    "material.useBloom " SKIN_SPECULAR " useShadow isUiActor naturalColor customColor multiCalColor boneMatRows"      \
    SKIN_VOXEL_LIGHT
#define SKIN_PBR_TYPE3                                                                                                 \
    "matWVP matWorld matNormal discardAlpha " SKIN_UI_LIGHTS                                                         \
    " material.roughness material.metalness material.useBloom " SKIN_SPECULAR                                          \
    " useShadow isUiActor naturalColor customColor alphaColor multiCalColor"
}

const std::vector<SkinMaterialVariant>& skinMaterialVariants()
{
    // The noise edge is tried first and matters only for render types 0 and 3; the CPU rows of
    // render type 3 look at the lighting only under the new lighting.
    static const std::vector<SkinMaterialVariant> rows = {
        {6, true, C::Always, "UVScale matWVP"},
        {6, false, C::Always, "naturalColor ui:fogParam ui:litParam matWVP matWorld boneMatRows"},
        {2, true, C::Always, "matWVP"},
        {2, false, C::Always, "matWVP boneMatRows"},
        {0, true, C::NoiseEdge, "matWVP matWorld ui:fogParam ui:viewPos multiCalColor discardAlpha uvParam edgeParam"
         SKIN_VOXEL_LIGHT},
        {0, true, C::NotFullLighting,
         "matWVP matWorld ui:fogParam multiCalColor customColor discardAlpha" SKIN_VOXEL_LIGHT},
        {0, true, C::PbrAndFullLighting, SKIN_PBR_CPU SKIN_VOXEL_LIGHT},
        {0, true, C::FullLighting,
         "matWVP matWorld " SKIN_UI_LIGHTS " naturalColor customColor discardAlpha " SKIN_SPECULAR
         " isUiActor multiCalColor" SKIN_VOXEL_LIGHT},
        {0, false, C::NoiseEdge,
         "matWVP matWorld ui:fogParam ui:viewPos boneMatRows multiCalColor discardAlpha uvParam edgeParam"
         SKIN_VOXEL_LIGHT},
        {0, false, C::NotFullLighting,
         "matWVP matWorld ui:fogParam boneMatRows multiCalColor customColor discardAlpha" SKIN_VOXEL_LIGHT},
        {0, false, C::PbrAndFullLighting, SKIN_PBR_GPU},
        {0, false, C::FullLighting,
         "matWVP matWorld discardAlpha " SKIN_UI_LIGHTS " " SKIN_SPECULAR
         " useShadow isUiActor naturalColor customColor multiCalColor boneMatRows" SKIN_VOXEL_LIGHT},
        // A body part of a version-4 mesh: without a row it would bind neither its transforms,
        // its bones nor its voxel light.
        {1, true, C::Always, SKIN_PBR_CPU SKIN_VOXEL_LIGHT},
        {1, false, C::Always, SKIN_PBR_GPU},
        {3, true, C::NoiseEdge,
         "matWVP matWorld ui:fogParam ui:viewPos multiCalColor alphaColor discardAlpha uvParam edgeParam"
         SKIN_VOXEL_LIGHT},
        {3, true, C::PbrAndFullLighting, SKIN_PBR_TYPE3 SKIN_VOXEL_LIGHT},
        {3, true, C::Always,
         "matWVP matWorld " SKIN_UI_LIGHTS " naturalColor customColor alphaColor useShadow discardAlpha multiCalColor"
         SKIN_VOXEL_LIGHT},
        {3, false, C::NoiseEdge,
         "matWVP matWorld ui:fogParam ui:viewPos boneMatRows multiCalColor alphaColor discardAlpha uvParam edgeParam"
         SKIN_VOXEL_LIGHT},
        {3, false, C::NotFullLighting,
         "matWVP matWorld ui:fogParam boneMatRows alphaColor multiCalColor customColor discardAlpha" SKIN_VOXEL_LIGHT},
        {3, false, C::PbrAndFullLighting, SKIN_PBR_TYPE3 " boneMatRows" SKIN_VOXEL_LIGHT},
        {3, false, C::FullLighting,
         "matWVP matWorld " SKIN_UI_LIGHTS
         " boneMatRows naturalColor customColor alphaColor useShadow discardAlpha multiCalColor" SKIN_VOXEL_LIGHT},
    };
    return rows;
}

const SkinMaterialVariant* findSkinMaterialVariant(std::int32_t renderType, bool cpuSkinning,
                                                   const ModelMaterialFlags& flags)
{
    for (const SkinMaterialVariant& row : skinMaterialVariants())
        if (row.renderType == renderType && row.cpuSkinning == cpuSkinning && modelConditionHolds(row.condition, flags))
            return &row;
    return nullptr;
}

std::vector<std::string> skinMaterialParamNames(const SkinMaterialVariant& variant, bool isUiActor)
{
    // The model rows' reading of "ui:" names; the skin rows spell their light lists out.
    const ModelMaterialVariant asModelRow{variant.renderType, variant.condition, false, variant.params};
    return modelMaterialParamNames(asModelRow, isUiActor);
}
}

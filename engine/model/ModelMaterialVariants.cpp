/*
 * Picks the parameter names a model's material binds, from its render type and material flags. The
 * choices are rows of one table, searched from the top: findModelMaterialVariant returns the first
 * row whose type matches and whose condition holds, so row order decides when several conditions
 * hold. modelMaterialParamNames then splits that row's text into single names, and keeps the words
 * marked "ui:" only for UI actors. The table is built on first use and not changed afterwards, so
 * a row found once can be kept.
 */
#include "engine/model/ModelMaterialVariants.h"

#include <sstream>

namespace ZEPH
{
namespace
{
using C = ModelMaterialVariant::Condition;

// Marks a word in a row as meant for UI actors only; the mark itself is cut off before the name is
// returned.
constexpr const char* UiPrefix = "ui:";
// The voxel light of an actor's static meshes, for whichever program of render types 0 and 3
// draws them; the defaults leave a model of the scene as it is.
#define MODEL_VOXEL_LIGHT " voxelLightColor blockLightColor"
// The physically based entries of ordinary meshes, which the version-4 program reads at every
// level: its lighting is the new one whatever the flags.
#define MODEL_PBR_TYPE0                                                                                                \
    "matWVP matWorld matNormal discardAlpha material.roughness material.metalness material.useBloom ui:fogParam "     \
    "ui:lights specularColor specularCoef specularStrength useReflect useOriginalcolor useEdge edgeColor "            \
    "reflectScale useReflectMaskTexture useShadow isUiActor naturalColor customColor multiCalColor" MODEL_VOXEL_LIGHT
// A single word in a row that stands for all six names in UiLights.
constexpr const char* UiLightsName = "ui:lights";
const char* const UiLights[] = {"viewPos", "ambient", "mainLightDir", "mainLightColor", "subLightDir", "subLightColor"};
}

// A condition added to the enum needs a case here. Without one it ends at the final return, and
// rows that use it are never chosen.
bool modelConditionHolds(C condition, const ModelMaterialFlags& flags)
{
    switch (condition)
    {
    case C::Always: return true;
    case C::AOMap: return flags.aoMap;
    case C::NoiseEdge: return flags.noiseEdge;
    case C::NotFullLighting: return !flags.fullLighting;
    case C::Pbr: return flags.pbr;
    // Needs both flags. In the table it stands above the Always row of type 8, which takes the
    // other combinations.
    case C::PbrAndFullLighting: return flags.pbr && flags.fullLighting;
    case C::FullLighting: return flags.fullLighting;
    }
    return false;
}

// Within a render type the rows run from special to general, and an Always row has to be the last
// of its type, since nothing below it is reached. For types 0 and 3 with neither AO map nor noise
// edge, pbr without full lighting gives the NotFullLighting row, both flags give the Pbr row, and
// full lighting alone gives the Always row. Text split over several literals is joined as it
// stands, so each join needs a space or two names run together.
const std::vector<ModelMaterialVariant>& modelMaterialVariants()
{
    // The AO map is tried before the noise edge; both matter only for render types 0 and 3.
    static const std::vector<ModelMaterialVariant> rows = {
        {0, C::AOMap, false, "aoSampler matWVP matWorld multiCalColor discardAlpha ui:fogParam" MODEL_VOXEL_LIGHT},
        {0, C::NoiseEdge, true,
         "matWVP matWorld multiCalColor discardAlpha uvParam edgeParam ui:fogParam ui:viewPos" MODEL_VOXEL_LIGHT},
        {0, C::NotFullLighting, false,
         "matWVP matVP matWorld ui:fogParam useShadow alphaColor multiCalColor naturalColor customColor discardAlpha"
         MODEL_VOXEL_LIGHT},
        {0, C::Pbr, false, MODEL_PBR_TYPE0},
        {0, C::Always, false,
         "matWVP matWorld discardAlpha ui:fogParam ui:lights specularColor specularCoef specularStrength useReflect "
         "useOriginalcolor useEdge edgeColor reflectScale useReflectMaskTexture useShadow isUiActor naturalColor "
         "customColor alphaColor multiCalColor" MODEL_VOXEL_LIGHT},
        // A body part of a version-4 mesh: without a row it would bind neither its transforms nor
        // its voxel light.
        {1, C::Always, false, MODEL_PBR_TYPE0},
        {3, C::AOMap, false,
         "aoSampler matWVP matWorld alphaColor multiCalColor discardAlpha useShadow ui:fogParam" MODEL_VOXEL_LIGHT},
        {3, C::NoiseEdge, true,
         "matWVP matWorld multiCalColor alphaColor discardAlpha uvParam edgeParam ui:fogParam ui:viewPos"
         MODEL_VOXEL_LIGHT},
        {3, C::NotFullLighting, false,
         "matWVP matVP matWorld ui:fogParam ui:lights alphaColor multiCalColor naturalColor customColor discardAlpha "
         "useShadow" MODEL_VOXEL_LIGHT},
        {3, C::Pbr, false,
         "matWVP matVP matWorld material.roughness material.metalness material.useBloom ui:fogParam ui:lights "
         "naturalColor customColor alphaColor useShadow useReflect useOriginalcolor useEdge edgeColor reflectScale "
         "useReflectMaskTexture specularColor specularCoef specularStrength isUiActor discardAlpha multiCalColor "
         "uvParam" MODEL_VOXEL_LIGHT},
        {3, C::Always, false,
         "matWVP matVP matWorld ui:fogParam ui:lights naturalColor customColor alphaColor useShadow useReflect "
         "useOriginalcolor useEdge edgeColor reflectScale useReflectMaskTexture specularColor specularCoef "
         "specularStrength isUiActor discardAlpha multiCalColor uvParam" MODEL_VOXEL_LIGHT},
        {4, C::Always, false, "LMSampler factor UVScale LMScale LMUV naturalColor matWorld matWVP"},
        {5, C::Always, false, "factor UVScale naturalColor matWVP"},
        {6, C::Always, false, "UVScale matWVP"},
        {7, C::Always, false, "matWVP alpha"},
        {8, C::PbrAndFullLighting, false,
         "matWVP matVP matWorld matNormal discardAlpha ui:fogParam ui:viewPos material.roughness material.metalness "
         "material.useBloom useShadow scale tillScale isCube uvParam alpha subMeshAlpha subMeshColor subMeshUVParam "
         "subMeshOffsetParam isSubMesh customThreshold useGPUInstance naturalColor customColor alphaColor "
         "multiCalColor bakeScale bakeOffset useBakePointLight bakeShadowIntensity useTextureAlpha ignoreMainLight"},
        {8, C::Always, false,
         "matWVP matVP matWorld ui:fogParam ui:lights scale tillScale isCube naturalColor customColor alphaColor "
         "useShadow imageSize discardAlpha color multiCalColor uvParam useMultiSamplerSize alpha unitAisx shapeStyle "
         "subMeshAlpha subMeshColor subMeshUVParam subMeshOffsetParam isSubMesh customThreshold useTextureAlpha "
         "bakeScale bakeOffset useBakePointLight bakeShadowIntensity ignoreMainLight"},
        {9, C::FullLighting, false,
         "matWVP matVP matWorld ui:fogParam ui:lights naturalColor customColor useShadow discardAlpha specularColor "
         "specularCoef specularStrength useReflect useOriginalcolor useEdge edgeColor reflectScale "
         "useReflectMaskTexture isUiActor multiCalColor uvParam testSampler texSampler_02 texSampler_03 "
         "useMultiSamplerSize alpha bakeScale bakeOffset useBakePointLight bakeShadowIntensity ignoreMainLight"},
        {10, C::Always, false, "matVP"},
    };
    // The vector is static and constant, so references and row pointers stay valid between calls.
    return rows;
}

// Returns null when no row fits, so the result has to be tested. Render type 2 has no row at all,
// and type 9 has one only with full lighting.
const ModelMaterialVariant* findModelMaterialVariant(std::int32_t renderType, const ModelMaterialFlags& flags)
{
    for (const ModelMaterialVariant& row : modelMaterialVariants())
        if (row.renderType == renderType && modelConditionHolds(row.condition, flags))
            return &row;
    return nullptr;
}

// Keeps the order of the row and removes no duplicates. Example: "matVP ui:fogParam ui:lights"
// gives a UI actor eight names, namely matVP, fogParam and the six lights; any other model gets
// matVP alone.
std::vector<std::string> modelMaterialParamNames(const ModelMaterialVariant& variant, bool isUiActor)
{
    std::vector<std::string> names;
    // Splitting on whitespace means that a doubled space where literals join gives no empty name.
    std::istringstream words(variant.params);
    const std::string prefix = UiPrefix;
    for (std::string word; words >> word;)
    {
        // Searching backwards from position 0 can match only at the start of the word, so this
        // tests for the prefix without scanning the rest.
        if (word.rfind(prefix, 0) != 0)
            names.push_back(word);
        else if (!isUiActor)
            continue;
        else if (word == UiLightsName)
            names.insert(names.end(), std::begin(UiLights), std::end(UiLights));
        else
            names.push_back(word.substr(prefix.size()));
    }
    return names;
}
}

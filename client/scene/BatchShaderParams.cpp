/*
 * Builds the parameter lists of the batch shaders and picks the program names that go with quality
 * and lighting. A row holds a parameter's name, type, element count and a source text; no value is
 * read here, since batchParamSource turns the text into an address later. Rows used by several
 * sets are constants, and the set functions join them with append in a fixed order. Rows borrow
 * their text, so names put together at run time go through keep, which holds them for the life of
 * the process. A source text changed here must be changed in batchParamSource and its helpers too,
 * or the row is silently left out of the material.
 */
#include "client/scene/BatchShaderParams.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace QUADRON
{
namespace
{
using ZEPH::SPT_FLOAT;
using ZEPH::SPT_INT;
using ZEPH::SPT_MAT4;
using ZEPH::SPT_TEXTURE;
using ZEPH::SPT_VEC2;
using ZEPH::SPT_VEC3;
using ZEPH::SPT_VEC4;

// The same shader name appears in staticBatchMaterialParams with the render's own matrix; here it
// is fixed to the identity.
constexpr BatchShaderParam EditorModel{"matModel", SPT_MAT4, 1, "constant.identity"};
// Three vec4 values, so twelve floats are read from the scene's fog array.
constexpr BatchShaderParam FogParam{"fogParam", SPT_VEC4, 3, "sceneManager.fog"};
constexpr BatchShaderParam ImageSize{"imageSize", SPT_FLOAT, 1, "sceneManager.shadowImageSize"};
constexpr BatchShaderParam ShadowIntensity{"shadowIntensity", SPT_FLOAT, 1, "root.shadowIntensity"};
constexpr BatchShaderParam FarBounds{"farBounds", SPT_VEC4, 1, "shadowMap.farBounds"};
// Four matrices read in a row from the first one's address.
constexpr BatchShaderParam LightSpaceMatrices{"lightSpaceMatrix", SPT_MAT4, 4, "sceneManager.lightSpaceMatrices"};
// Reads 21 vec2 values, so the array given as layerOffsets must hold at least 42 floats.
constexpr BatchShaderParam AtlasCells{"uMaterialLayer", SPT_VEC2, 21, "renderer.layerOffsets"};
constexpr BatchShaderParam MatViewProj{"matViewProj", SPT_MAT4, 1, "camera.viewProj"};
constexpr BatchShaderParam EngineViewPos{"viewPos", SPT_VEC3, 1, "engine.cameraPosition"};
// This sampler and the map array below both name unit 1, so they read whatever texture is bound
// there; moving one to another unit leaves the other behind.
constexpr BatchShaderParam DepthMap{"texSampler_depthmap", SPT_TEXTURE, 1, "constant.unit1"};
constexpr BatchShaderParam ShadowMapArray{"texSamplerMapArray", SPT_TEXTURE, 1, "constant.unit1"};

// The rows that both forms of set D hold, each form in its own order.
namespace MeshMaterialRow
{
constexpr BatchShaderParam MatVP{"matVP", SPT_MAT4, 1, "engine.viewProj"};
constexpr BatchShaderParam DiscardAlpha{"discardAlpha", SPT_FLOAT, 1, "render.discardAlpha"};
constexpr BatchShaderParam Scale{"scale", SPT_VEC3, 1, "render.scale"};
// Marked as a copy, so the material holds its own zero instead of the address of the shared
// constant.
constexpr BatchShaderParam IsCube{"isCube", SPT_FLOAT, 1, "constant.0", true};
constexpr BatchShaderParam UVParam{"uvParam", SPT_VEC3, 1, "render.uvParam"};
constexpr BatchShaderParam Alpha{"alpha", SPT_FLOAT, 1, "render.alpha"};
constexpr BatchShaderParam UseTextureAlpha{"useTextureAlpha", SPT_FLOAT, 1, "render.useTextureAlpha"};
constexpr BatchShaderParam NaturalColor{"naturalColor", SPT_VEC4, 1, "render.naturalColor"};
constexpr BatchShaderParam CustomColor{"customColor", SPT_VEC4, 1, "render.customColor"};
constexpr BatchShaderParam AlphaColor{"alphaColor", SPT_VEC4, 1, "render.alphaColor"};
constexpr BatchShaderParam MultiCalColor{"multiCalColor", SPT_VEC4, 1, "render.multiCalColor"};
constexpr BatchShaderParam IgnoreMainLight{"ignoreMainLight", SPT_FLOAT, 1, "render.ignoreMainLight"};
constexpr BatchShaderParam BakeScale{"bakeScale", SPT_VEC2, 1, "render.bakeScale"};
constexpr BatchShaderParam BakeOffset{"bakeOffset", SPT_VEC2, 1, "render.bakeOffset"};
// Reads the render's own value, while highLit fills the same shader name from the root's shadow
// settings.
constexpr BatchShaderParam RenderUseShadow{"useShadow", SPT_FLOAT, 1, "render.useShadow"};
}

// Names of the light records live as long as the process: the block is built from them.
const char* keep(std::string text)
{
    // Each string has its own allocation, so the pointers handed out stay good when the vector
    // grows; short strings stored directly in the vector would move with it. The list has no lock,
    // so sets must be built by one thread at a time.
    static std::vector<std::unique_ptr<std::string>> names;
    // Building a set again finds its names here, so the list stops growing once each distinct name
    // has been seen.
    const auto found = std::find_if(names.begin(), names.end(), [&](const auto& name) { return *name == text; });
    if (found != names.end())
        return (*found)->c_str();
    names.push_back(std::make_unique<std::string>(std::move(text)));
    return names.back()->c_str();
}

// Appends the rows of one light record. A point light gives 6 rows: position, colour and four
// floats. A directed one adds direction and two cut-offs for 9, and an area light adds size and
// view matrix for 11.
void addLight(BatchShaderParamSet& set, const char* record, int index, bool directed, bool area)
{
    const std::string prefix = std::string(record) + "[" + std::to_string(index) + "]";
    // The index is not in the source: all rows of "pointLights[2]" share
    // "sceneManager.pointLights", and lightRecordSource takes index and member from the
    // parameter's name.
    const char* source = keep(std::string("sceneManager.") + record);
    set.push_back({keep(prefix + ".position"), SPT_VEC3, 1, source});
    if (directed)
        set.push_back({keep(prefix + ".direction"), SPT_VEC3, 1, source});
    set.push_back({keep(prefix + ".color"), SPT_VEC3, 1, source});
    for (const char* member : {".intensity", ".constant", ".linear", ".quadratic"})
        set.push_back({keep(prefix + member), SPT_FLOAT, 1, source});
    if (directed)
    {
        set.push_back({keep(prefix + ".cutOff"), SPT_FLOAT, 1, source});
        set.push_back({keep(prefix + ".outerCutOff"), SPT_FLOAT, 1, source});
    }
    if (area)
    {
        set.push_back({keep(prefix + ".size"), SPT_VEC2, 1, source});
        // The matrix comes from the shared camera, not the light record, for which lightMember
        // knows no such member.
        set.push_back({keep(prefix + ".viewMatrix"), SPT_MAT4, 1, "camera.view"});
    }
}

// Rows listed in place or a named run: appended without a set of their own in between.
void append(BatchShaderParamSet& set, std::initializer_list<BatchShaderParam> more)
{
    set.insert(set.end(), more.begin(), more.end());
}

// Also takes a set returned by another function: the temporary lives until the call ends, by which
// time its rows are copied.
void append(BatchShaderParamSet& set, std::span<const BatchShaderParam> more)
{
    set.insert(set.end(), more.begin(), more.end());
}

// The shadow map's values and the reflection samplers, as sets A and E hold them.
constexpr BatchShaderParam ShadowAndReflection[] = {
    ImageSize,
    ShadowIntensity,
    FarBounds,
    ShadowMapArray,
    {"texSampler_reflect", SPT_TEXTURE, 1, "constant.unit2"},
    {"texSampler_reflect_mask", SPT_TEXTURE, 1, "constant.unit3"},
};

// The sub-mesh values of both forms of set D, in their order.
constexpr BatchShaderParam SubMeshParams[] = {
    {"subMeshAlpha", SPT_FLOAT, 1, "render.subMeshAlpha"},
    {"subMeshColor", SPT_VEC4, 1, "render.subMeshColor"},
    {"subMeshUVParam", SPT_VEC3, 1, "render.subMeshUVParam"},
    {"subMeshOffsetParam", SPT_VEC3, 1, "render.subMeshOffsetParam"},
    {"isSubMesh", SPT_FLOAT, 1, "render.isSubMesh"},
    {"customThreshold", SPT_FLOAT, 1, "render.customThreshold"},
};

// The baked light's strengths closing both forms of set D, with the fog after them.
constexpr BatchShaderParam BakedLightAndFog[] = {
    {"lightMapIntensity", SPT_FLOAT, 1, "render.lightMapIntensity"},
    {"useBakePointLight", SPT_FLOAT, 1, "render.useBakePointLight"},
    {"bakeShadowIntensity", SPT_FLOAT, 1, "render.bakeShadowIntensity"},
    FogParam,
};

// Set A without its editor entry, with the diffuse sampler named as given.
BatchShaderParamSet highLit(const char* diffuseSampler)
{
    // Comes to 70 rows: 1 here, 6 for shadow and reflection, 3 for fog, matrices and view
    // position, 55 from the light block and 5 at the end. The sampler name is stored as a pointer,
    // so callers must pass text that lasts, as the literals of both callers do.
    BatchShaderParamSet set = {MatViewProj};
    append(set, ShadowAndReflection);
    append(set, {FogParam, LightSpaceMatrices, EngineViewPos});
    append(set, lightBlockParams());
    append(set, {
                    {"material.roughness", SPT_FLOAT, 1, "constant.0.9"},
                    {"material.metalness", SPT_FLOAT, 1, "constant.0"},
                    {"useShadow", SPT_FLOAT, 1, "root.useShadow"},
                    {diffuseSampler, SPT_TEXTURE, 1, "constant.unit0"},
                    DepthMap,
                });
    return set;
}

// The start of set B, which set F's low form shares.
BatchShaderParamSet lowLit()
{
    return {
        MatViewProj,
        FogParam,
        {"uViewPosition", SPT_VEC3, 1, "camera.position"},
        {"uLightDirection", SPT_VEC3, 1, "sceneManager.mainLightDirection"},
        {"uLightStrength", SPT_VEC4, 1, "sceneManager.mainLightColour"},
        {"uAmbientStrength", SPT_VEC4, 1, "sceneManager.ambientColour"},
        {"uAmbientFactor", SPT_FLOAT, 1, "sceneManager.ambientStrength"},
    };
}
}

const char* staticBatchProgramName(std::int32_t qualityLevel, bool es3NewLighting)
{
    // Only level 0 counts as low here, so -1 with new lighting gives the high program, whereas
    // meshBatchProgramName takes -1 as low.
    return qualityLevel != 0 && es3NewLighting ? "StaticBatchHighEs3" : "StaticBatchLowEs2";
}

const char* meshBatchProgramName(std::int32_t qualityLevel, bool es3NewLighting)
{
    // Quality is tested first, so the low program is used even with new lighting on.
    if (qualityLevel <= 0)
        return "StaticMeshForPartMergeTransparentLow";
    return es3NewLighting ? "StaticMeshForPartMergeTransparentES3" : "StaticMeshForPartMergeTransparent";
}

const char* meshPartInstanceProgramName(bool es3NewLighting)
{
    return es3NewLighting ? "MeshPartOpaqueInstanceHighES3" : "MeshPartOpaqueInstanceLowES3";
}

// Lists the whole light block in 55 rows: 6 for ambient and directional light, 24 for four point
// lights, 9 for the spot light, 11 for the area light and 5 switches and tone values. The record
// counts must agree with the index limits in lightRecordSource, since a row beyond them finds no
// source.
BatchShaderParamSet lightBlockParams()
{
    BatchShaderParamSet set = {
        {"ambientLight.equatorColor", SPT_VEC3, 1, "sceneManager.ambientLight"},
        {"ambientLight.skyColor", SPT_VEC3, 1, "sceneManager.ambientLight"},
        {"ambientLight.intensity", SPT_FLOAT, 1, "sceneManager.ambientLight"},
        {"dirLight.direction", SPT_VEC3, 1, "sceneManager.dirLight"},
        {"dirLight.color", SPT_VEC3, 1, "sceneManager.dirLight"},
        {"dirLight.intensity", SPT_FLOAT, 1, "sceneManager.dirLight"},
    };
    for (int i = 0; i < 4; ++i)
        addLight(set, "pointLights", i, false, false);
    addLight(set, "spotLights", 0, true, false);
    addLight(set, "areaLights", 0, true, true);
    append(set, {
                    {"blinn", SPT_INT, 1, "sceneManager.blinn"},
                    {"hdr", SPT_INT, 1, "sceneManager.hdr"},
                    {"reinhard", SPT_INT, 1, "sceneManager.reinhard"},
                    {"exposure", SPT_FLOAT, 1, "sceneManager.exposure"},
                    {"gamma", SPT_FLOAT, 1, "sceneManager.gamma"},
                });
    return set;
}

BatchShaderParamSet staticBatchHighParams(bool editor)
{
    BatchShaderParamSet set;
    if (editor)
        set.push_back(EditorModel);
    // highLit leaves the editor matrix out because meshPartInstanceParams uses the same rows
    // without one.
    append(set, highLit("uMaterialLayerTexture"));
    return set;
}

// Gives 10 rows, 7 from lowLit and 3 for the atlas, or 11 in the editor.
BatchShaderParamSet staticBatchLowParams(bool editor)
{
    BatchShaderParamSet set;
    if (editor)
        set.push_back(EditorModel);
    append(set, lowLit());
    append(set, {
                    AtlasCells,
                    {"uMaterialLayerScale", SPT_VEC2, 1, "constant.atlasCell"},
                    {"uInvTextureSize", SPT_VEC2, 1, "constant.inverseAtlasSize"},
                });
    return set;
}

// The layer offsets and model matrix come from the batch's owner; a null pointer in
// BatchParamOwners drops just that row.
BatchShaderParamSet staticBatchMaterialParams()
{
    return {
        {"uMaterialLayerTexture", SPT_TEXTURE, 1, "constant.unit0"},
        DepthMap,
        AtlasCells,
        {"uMaterilaLayerScale", SPT_VEC2, 1, "constant.atlasCell"},
        {"matModel", SPT_MAT4, 1, "render.modelMatrix"},
    };
}

// Picks between two separate lists of render values. The full form has 92 rows, the light block's
// 55 included, and one fewer at a quality change; the other form has 30 and ignores
// atQualityChange.
BatchShaderParamSet meshBatchMaterialParams(bool full, bool atQualityChange)
{
    using namespace MeshMaterialRow;
    if (full)
    {
        BatchShaderParamSet set = {
            MatVP,
            {"matWorld", SPT_MAT4, 1, "constant.identity"},
            DiscardAlpha,
            {"material.roughness", SPT_FLOAT, 1, "render.roughness"},
            {"material.metalness", SPT_FLOAT, 1, "render.metalness"},
            {"material.useBloom", SPT_FLOAT, 1, "render.useBloom", true},
            Scale,
            IsCube,
            UVParam,
            Alpha,
        };
        append(set, SubMeshParams);
        // Only this form can go without useTextureAlpha; the shorter one below always holds it.
        if (!atQualityChange)
            set.push_back(UseTextureAlpha);
        append(set, {
                        {"useGPUInstance", SPT_FLOAT, 1, "constant.0", true},
                        NaturalColor,
                        CustomColor,
                        AlphaColor,
                        MultiCalColor,
                        IgnoreMainLight,
                        BakeScale,
                        BakeOffset,
                    });
        append(set, BakedLightAndFog);
        append(set, {
                        EngineViewPos,
                        RenderUseShadow,
                        DepthMap,
                        ImageSize,
                        ShadowIntensity,
                        FarBounds,
                        ShadowMapArray,
                        LightSpaceMatrices,
                    });
        append(set, lightBlockParams());
        return set;
    }
    // This form has no light block, light-space matrices or depth samplers, though it keeps the
    // shadow switch and image size. Its "color" row reads the same render value as customColor, so
    // the two stay equal.
    BatchShaderParamSet set = {
        MatVP,
        Scale,
        IsCube,
        NaturalColor,
        CustomColor,
        AlphaColor,
        RenderUseShadow,
        ImageSize,
        DiscardAlpha,
        {"color", SPT_VEC4, 1, "render.customColor"},
        MultiCalColor,
        UVParam,
        {"useMultiSamplerSize", SPT_INT, 1, "render.useMultiSamplerSize"},
        Alpha,
        {"unitAisx", SPT_INT, 1, "render.unitAisx"},
        {"shapeStyle", SPT_INT, 1, "render.shapeStyle"},
    };
    append(set, SubMeshParams);
    append(set, {UseTextureAlpha, BakeScale, BakeOffset, IgnoreMainLight});
    append(set, BakedLightAndFog);
    return set;
}

// Starts from 16 common rows. Low quality adds 3 samplers for 19; higher quality adds the 6 shadow
// and reflection rows for 22, and new lighting brings in the light block for 77.
BatchShaderParamSet meshBatchSharedParams(std::int32_t qualityLevel, bool es3NewLighting)
{
    BatchShaderParamSet set = {
        {"texSampler", SPT_TEXTURE, 1, "constant.unit0"},
        {"texSampler_noise", SPT_TEXTURE, 1, "constant.unit4"},
        DepthMap,
        EngineViewPos,
        FogParam,
        {"mainLightDir", SPT_VEC3, 1, "sceneManager.mainLightDirection"},
        {"mainLightColor", SPT_VEC4, 1, "sceneManager.mainLightColour"},
        {"ambientColor", SPT_VEC4, 1, "sceneManager.ambientColour"},
        {"ambientStrength", SPT_FLOAT, 1, "sceneManager.ambientStrength"},
        {"subLightDir", SPT_VEC3, 1, "sceneManager.subLightDirection"},
        {"subLightColor", SPT_VEC4, 1, "sceneManager.subLightColour"},
        {"ambient", SPT_VEC4, 1, "sceneManager.ambient"},
        {"useSpecular", SPT_FLOAT, 1, "root.useSpecular"},
        {"lightSpaceMatrix", SPT_MAT4, 1, "sceneManager.lightSpaceMatrices"},
        {"lightMap", SPT_TEXTURE, 1, "constant.unit6"},
        {"pointLightMapIntensity", SPT_FLOAT, 1, "sceneManager.pointLightMapIntensity"},
    };
    // Returns before the lighting flag is looked at, so at low quality the light-space matrix
    // keeps its count of 1.
    if (qualityLevel <= 0)
    {
        append(set, {
                        {"texSampler_01", SPT_TEXTURE, 1, "constant.unit2"},
                        {"texSampler_02", SPT_TEXTURE, 1, "constant.unit3"},
                        {"texSampler_03", SPT_TEXTURE, 1, "constant.unit4"},
                    });
        return set;
    }
    // Has to stay after the low return, which leaves these rows out.
    append(set, ShadowAndReflection);
    if (es3NewLighting)
    {
        // The one light-space matrix becomes all four.
        for (BatchShaderParam& param : set)
            if (std::string(param.name) == "lightSpaceMatrix")
                param.count = 4;
        // Follows the loop above, which only needs to search the rows added so far, as the light
        // block has no lightSpaceMatrix.
        append(set, lightBlockParams());
    }
    return set;
}

BatchShaderParamSet meshPartInstanceParams(bool high)
{
    // Takes the same lit rows as the static batch's high set, under another diffuse sampler name
    // and with no editor matrix.
    if (high)
        return highLit("uDiffuseMap");
    // The shared 7 rows and the diffuse sampler make 8; the atlas rows of staticBatchLowParams are
    // not part of this set.
    BatchShaderParamSet set = lowLit();
    set.push_back({"uDiffuseMap", SPT_TEXTURE, 1, "constant.unit0"});
    return set;
}
}

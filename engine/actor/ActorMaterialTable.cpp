#include "engine/actor/ActorMaterialTable.h"

#include "engine/rendercore/MaterialSamplerDefaults.h"

namespace ZEPH
{
namespace
{
using RS = RenderState;
constexpr ActorDepth kDepthUnset{};
constexpr ActorDepth kDepthNoTestNoWriteAlways{true, false, false, RS::CF_ALWAYS};
constexpr ActorDepth kDepthTestNoWriteGreater{true, true, false, RS::CF_GREATER};
constexpr ActorDepth kDepthTestNoWriteLess{true, true, false, RS::CF_LESS};
constexpr ActorDepth kDepthTestNoWriteLessEqual{true, true, false, RS::CF_LESS_EQUAL};
constexpr ActorDepth kDepthTestWriteLess{true, true, true, RS::CF_LESS};
constexpr ActorDepth kDepthTestWriteLessEqual{true, true, true, RS::CF_LESS_EQUAL};

// Code names, program names and their spellings are looked up elsewhere: keep them as they are.
const std::array<ActorMaterialRow, kActorMaterialCount> kActorMaterialRows = {{
    {"SkinMaterial", ActorMaterialClass::Skin, "MaterialSkin", "SkinedMeshForActorHigh", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_es3", ActorMaterialClass::Skin, "MaterialSkinES3", "SkinedMeshForActorHighES3", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_defer", ActorMaterialClass::Skin, "MaterialSkinDefer", "SkinedMeshForActorHighDeferES3", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_low", ActorMaterialClass::Skin, "MaterialSkinLow", "SkinedMeshForActorLow", 1, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_low_merge_actor", ActorMaterialClass::Skin, "MaterialSkinLowMergeActor", "SkinedMeshForMergeActorLow", 1, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_high_merge_actor", ActorMaterialClass::Skin, "MaterialSkinHighMergeActor", "SkinedMeshForMergeActorHigh", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_depth", ActorMaterialClass::Skin, "MaterialSkinDepth", "SkinedMeshForActor_WriteZ", 2, ActorBlend::OffNoColour, kDepthUnset, ""},
    {"SkinMaterial_xray", ActorMaterialClass::Skin, "MaterialSkinXray", "SkinedMeshForActorXray", 2, ActorBlend::Alpha, kDepthTestNoWriteGreater, ""},
    {"SkinMaterialV4", ActorMaterialClass::Skin, "MaterialSkinV4", "SkinedMeshForActorHighV4", 2, ActorBlend::Unset, kDepthUnset, "0M1M2M3M4M"},
    {"SkinMaterial_edge", ActorMaterialClass::Skin, "MaterialSkinEdge", "SkinedMeshForActorEdge", 2, ActorBlend::Off, kDepthTestWriteLess, ""},
    {"SkinMaterial_edge_with_depth", ActorMaterialClass::Skin, "MaterialSkinEdgeWithDepth", "SkinedMeshForActorEdgeWithDepth", 2, ActorBlend::Off, kDepthTestNoWriteLess, ""},
    {"SkinMaterial_edge_depth", ActorMaterialClass::Skin, "MaterialSkinEdgeDepth", "SkinedMeshForActorEdgeDepth", 2, ActorBlend::OffNoColour, kDepthUnset, ""},
    {"SkinMaterial_ghost", ActorMaterialClass::Skin, "MaterialSkinGhost", "SkinedMeshForActorGhost", 2, ActorBlend::Alpha, kDepthTestNoWriteLess, ""},
    {"SkinMaterial_transparent", ActorMaterialClass::Skin, "MaterialSkinTransparent", "SkinedMeshForActorTransparent", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_transparent_nearest_slice", ActorMaterialClass::Skin, "MaterialSkinTransparentNearestSlice", "SkinedMeshForActorTransparentAlphaTest", 0, ActorBlend::AlphaNoColour, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_transparent_nearest_slice_low", ActorMaterialClass::Skin, "MaterialSkinTransparentNearestSliceLow", "SkinedMeshForActorTransparentLowAlphaTest", 1, ActorBlend::AlphaNoColour, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_transparent_low", ActorMaterialClass::Skin, "MaterialSkinTransparentLow", "SkinedMeshForActorTransparentLow", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_sky", ActorMaterialClass::Skin, "MaterialSkinSky", "SkinedMeshForActorSky", 2, ActorBlend::Unset, kDepthUnset, "0M1P2M3M4M"},
    {"SkinMaterial_sky_transparent", ActorMaterialClass::Skin, "MaterialSkinSkyTransparent", "SkinedMeshForActorSkyTransparent", 2, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1P2M3M4M"},
    {"SkinMaterial_ao_with_uv", ActorMaterialClass::Skin, "MaterialSkinAOWithUV", "SkinedMeshForActorAOWithUV", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_ao_with_uv_transparent", ActorMaterialClass::Skin, "MaterialSkinAOWithUVTransparent", "SkinedMeshForActorAOWithUVTransparent", 2, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_alpha_test", ActorMaterialClass::Skin, "MaterialSkinAlphaTest", "SkinedMeshForActorHighAlphaTest", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_alpha_test_es3", ActorMaterialClass::Skin, "MaterialSkinAlphaTestES3", "SkinedMeshForActorHighAlphaTestES3", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_alpha_test_defer", ActorMaterialClass::Skin, "MaterialSkinAlphaTestDefer", "SkinedMeshForActorHighAlphaTestDeferES3", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_low_alpha_test", ActorMaterialClass::Skin, "MaterialSkinLowAlphaTest", "SkinedMeshForActorLowAlphaTest", 1, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_transparent_alpha_test", ActorMaterialClass::Skin, "MaterialSkinTransparentAlphaTest", "SkinedMeshForActorTransparentAlphaTest", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"SkinMaterial_transparent_low_alpha_test", ActorMaterialClass::Skin, "MaterialSkinTransparentLowAlphaTest", "SkinedMeshForActorTransparentLowAlphaTest", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"StaticMaterial", ActorMaterialClass::StaticMesh, "MaterialStatic", "StaticMeshForActorHigh", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_es3", ActorMaterialClass::StaticMesh, "MaterialStaticES3", "StaticMeshForActorHighES3", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_defer", ActorMaterialClass::StaticMesh, "MaterialStaticDefer", "StaticMeshForActorHighDeferES3", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_low", ActorMaterialClass::StaticMesh, "MaterialStaticLow", "StaticMeshForActorLow", 1, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterialV4", ActorMaterialClass::StaticMesh, "MaterialStaticV4", "StaticMeshForActorHighV4", 2, ActorBlend::Unset, kDepthUnset, "0M1M2M3M4M"},
    {"StaticMaterial_depth", ActorMaterialClass::StaticMesh, "MaterialStaticDepth", "StaticMeshForActor_WriteZ", 2, ActorBlend::OffNoColour, kDepthUnset, "0M1M"},
    {"StaticMaterial_fpv", ActorMaterialClass::StaticMesh, "MaterialStaticFpv", "StaticMeshForActorHighAlphaTest", 2, ActorBlend::Unset, kDepthTestWriteLess, "0M1M"},
    {"StaticMaterial_transparent", ActorMaterialClass::StaticMesh, "MaterialStatisTransparent", "StaticMeshForActorTransparent", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_editor_transparent", ActorMaterialClass::StaticMesh, "MaterialForEditorTransparent", "MeshForEditorTransparent", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_transparent_fpv", ActorMaterialClass::StaticMesh, "MaterialStaticTransparentFpv", "StaticMeshForActorTransparentAlphaTest", 2, ActorBlend::Alpha, kDepthNoTestNoWriteAlways, "0M1M"},
    {"StaticMaterial_xray", ActorMaterialClass::StaticMesh, "MaterialStaticXay", "StaticMeshForActorXray", 2, ActorBlend::Alpha, kDepthTestNoWriteGreater, ""},
    {"StaticMaterial_edge", ActorMaterialClass::StaticMesh, "MaterialStaticEdge", "StaticMeshForActorEdge", 2, ActorBlend::Off, kDepthTestWriteLess, ""},
    {"StaticMaterial_edge_with_depth", ActorMaterialClass::StaticMesh, "MaterialStaticEdgeWithDepth", "StaticMeshForActorEdgeWithDepth", 2, ActorBlend::Off, kDepthTestNoWriteLess, ""},
    {"StaticMaterial_edge_depth", ActorMaterialClass::StaticMesh, "MaterialStaticEdgeDepth", "StaticMeshForActorEdgeDepth", 2, ActorBlend::OffNoColour, kDepthUnset, "0M1M"},
    {"StaticMaterial_ghost", ActorMaterialClass::StaticMesh, "MaterialStaticGhost", "StaticMeshForActorGhost", 2, ActorBlend::Alpha, kDepthTestNoWriteLess, ""},
    {"StaticMaterial_transparent_nearest_slice", ActorMaterialClass::StaticMesh, "MaterialStaticTransparentNearestSlice", "StaticMeshForActorTransparentAlphaTest", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_transparent_nearest_slice_low", ActorMaterialClass::StaticMesh, "MaterialStaticTransparentNearestSliceLow", "StaticMeshForActorTransparentLowAlphaTest", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_transparent_low", ActorMaterialClass::StaticMesh, "MaterialStaticTransparentLow", "StaticMeshForActorTransparentLow", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_sky", ActorMaterialClass::StaticMesh, "MaterialStaticSky", "StaticMeshForActorSky", 2, ActorBlend::Unset, kDepthUnset, "0M1P2M3M4M"},
    {"StaticMaterial_sky_transparent", ActorMaterialClass::StaticMesh, "MaterialStaticSkyTransparent", "StaticMeshForActorSkyTransparent", 2, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1P2M3M4M"},
    {"PartMaterial", ActorMaterialClass::Part, "StaticMeshForPartHigh", "StaticMeshForPartHigh", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"PartMaterialTransparent", ActorMaterialClass::Part, "MaterialStatisTransparentForPart", "StaticMeshForPartTransparent", 0, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_uv2", ActorMaterialClass::Part, "MaterialStatisTransparentForPartUV2", "StaticMeshForPartTransparentUV2", 0, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_es3", ActorMaterialClass::Part, "MaterialStatisTransparentForPartES3", "StaticMeshForPartTransparentES3", 0, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_uv2_es3", ActorMaterialClass::Part, "MaterialStatisTransparentForPartES3UV2", "StaticMeshForPartTransparentUV2ES3", 0, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_low", ActorMaterialClass::Part, "MaterialStatisTransparentForPartLow", "StaticMeshForPartTransparentLow", 1, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_low_uv2", ActorMaterialClass::Part, "MaterialStatisTransparentForPartLowUV2", "StaticMeshForPartTransparentLowUV2", 1, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_defer_es3", ActorMaterialClass::Part, "MaterialStaticMeshForPartTransparentDeferES3", "StaticMeshForPartTransparentDeferES3", 0, ActorBlend::Unset, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_uv2_defer_es3", ActorMaterialClass::Part, "MaterialStaticMeshForPartTransparentDeferUV2ES3", "StaticMeshForPartTransparentDeferUV2ES3", 0, ActorBlend::Unset, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_batch", ActorMaterialClass::Part, "MaterialStatisTransparentForPartBatch", "StaticMeshForPartTransparentBatch", 0, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0N1P6N"},
    {"PartMaterialTransparent_es3_batch", ActorMaterialClass::Part, "MaterialStatisTransparentForPartES3Batch", "StaticMeshForPartTransparentES3Batch", 0, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0N1P6N"},
    {"PartMaterialTransparent_batch_defer_es3", ActorMaterialClass::Part, "MaterialStaticMeshForPartTransparentBatchDeferES3", "StaticMeshForPartTransparentBatchDeferES3", 0, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0N1P"},
    {"PartMaterialTransparent_low_batch", ActorMaterialClass::Part, "MaterialStatisTransparentForPartLowBatch", "StaticMeshForPartTransparentLowBatch", 1, ActorBlend::Alpha, kDepthTestWriteLessEqual, "0N1P6N"},
    {"PartSubMeshMaterial", ActorMaterialClass::Part, "MaterialStatisTransparentForPartSubMesh", "StaticMeshForSubMesh", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0L1P6N"},
    {"PartSubMeshMaterial_es3", ActorMaterialClass::Part, "MaterialStatisTransparentForPartSubMeshES3", "StaticMeshForSubMeshES3", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0L1P6N"},
    {"PartSubMeshMaterial_low", ActorMaterialClass::Part, "MaterialStatisTransparentForPartSubMeshLow", "StaticMeshForSubMeshLow", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0L1P6N"},
    {"StaticMaterial_ao_with_uv", ActorMaterialClass::StaticMesh, "MaterialStaticAOWithUV", "StaticMeshForActorAOWithUV", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_ao_with_uv_transparent", ActorMaterialClass::StaticMesh, "MaterialStaticAOWithUVTransparent", "StaticMeshForActorAOWithUVTransparent", 2, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_alpha_test", ActorMaterialClass::StaticMesh, "MaterialStaticAlphaTest", "StaticMeshForActorHighAlphaTest", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_alpha_test_es3", ActorMaterialClass::StaticMesh, "MaterialStaticAlphaTestES3", "StaticMeshForActorHighAlphaTestES3", 0, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_alpha_test_defer", ActorMaterialClass::StaticMesh, "MaterialStaticAlphaTestDefer", "StaticMeshForActorHighAlphaTestDeferES3", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_low_alpha_test", ActorMaterialClass::StaticMesh, "MaterialStaticLowAlphaTest", "StaticMeshForActorLowAlphaTest", 1, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_transparent_alpha_test", ActorMaterialClass::StaticMesh, "MaterialStatisTransparentAlphaTest", "StaticMeshForActorTransparentAlphaTest", 0, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"StaticMaterial_transparent_low_alpha_test", ActorMaterialClass::StaticMesh, "MaterialStaticTransparentLowAlphaTest", "StaticMeshForActorTransparentLowAlphaTest", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"StaticMaterial_low_scene_batch", ActorMaterialClass::StaticMesh, "MaterialStaticSceneLow", "StaticMeshForSceneBatchLow", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_low_scene_batch_alpha_test", ActorMaterialClass::StaticMesh, "MaterialStaticSceneLowAlphaTest", "StaticMeshForSceneBatchLowAlphaTest", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_transparent_low_scene_batch", ActorMaterialClass::StaticMesh, "MaterialStaticTransparentSceneLow", "StaticMeshForSceneBatchTransparentLow", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0N1M"},
    {"StaticMaterial_transparent_low_scene_batch_alpha_test", ActorMaterialClass::StaticMesh, "MaterialStaticTransparentSceneLowAlphaTest", "StaticMeshForSceneBatchTransparentLowAlphaTest", 1, ActorBlend::Alpha, kDepthTestNoWriteLessEqual, "0N1M"},
    {"StaticMaterial_shadow_batch", ActorMaterialClass::StaticMesh, "MaterialStaticShadowBatch", "StaticMeshForShadowBatch", 2, ActorBlend::Unset, kDepthUnset, "0W1P2C3W"},
}};
}

const std::array<ActorMaterialRow, kActorMaterialCount>& actorMaterialRows() { return kActorMaterialRows; }

std::optional<BlendState::BlendDesc> actorBlendDesc(ActorBlend blend)
{
    BlendState::BlendDesc desc;
    switch (blend)
    {
    case ActorBlend::Alpha:
    case ActorBlend::AlphaNoColour:
        desc.blendEnable = true;
        desc.srcBlend = BlendState::BF_SRC_ALPHA;
        desc.dstBlend = BlendState::BF_INV_SRC_ALPHA;
        desc.blendOP = BlendState::BOP_ADD;
        desc.srcAlphaBlend = BlendState::BF_ONE;
        desc.dstAlphaBlend = BlendState::BF_ZERO;
        desc.alphaBlendOP = BlendState::BOP_ADD;
        break;
    case ActorBlend::Off:
    case ActorBlend::OffNoColour:
        break;
    case ActorBlend::Unset:
        return std::nullopt;
    }
    desc.colorWriteMask = blend == ActorBlend::AlphaNoColour || blend == ActorBlend::OffNoColour
                              ? BlendState::CMASK_NONE
                              : BlendState::CMASK_ALL;
    return desc;
}

std::optional<DepthStencilState::DepthStencilDesc> actorDepthDesc(const ActorDepth& depth)
{
    if (!depth.set)
        return std::nullopt;
    DepthStencilState::DepthStencilDesc desc;
    desc.depthEnable = depth.test;
    desc.writeDepth = depth.write;
    desc.depthFunc = depth.func;
    return desc;
}

std::optional<SamplerState::SamplerDesc> actorSamplerDesc(char code)
{
    using S = SamplerState;
    struct Code
    {
        char code;
        S::FilterOption filter;
        S::FilterOption mip;
        S::AddressMode address;
    };
    static constexpr Code kCodes[] = {
        {'W', S::FO_LINEAR, S::FO_POINT, S::AM_WRAP},   {'P', S::FO_POINT, S::FO_NONE, S::AM_CLAMP},
        {'C', S::FO_LINEAR, S::FO_POINT, S::AM_CLAMP},  {'M', S::FO_LINEAR, S::FO_POINT, S::AM_MIRROR},
        {'L', S::FO_LINEAR, S::FO_LINEAR, S::AM_WRAP},  {'N', S::FO_LINEAR, S::FO_NONE, S::AM_CLAMP},
        {'Q', S::FO_LINEAR, S::FO_NONE, S::AM_MIRROR},
    };
    for (const Code& entry : kCodes)
    {
        if (entry.code != code)
            continue;
        // W addressing, anisotropy 16, CF_NEVER, border (0, 0, 0, 1), LOD -1000 to 1000, no bias.
        S::SamplerDesc desc = materialSamplerDefaults();
        desc.minFilter = desc.magFilter = entry.filter;
        desc.mipFilter = entry.mip;
        desc.addrUMode = desc.addrVMode = entry.address;
        return desc;
    }
    return std::nullopt;
}
}

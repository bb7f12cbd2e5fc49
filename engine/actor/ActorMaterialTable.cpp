/*
 * Holds the constant rows that say how actor materials are set up in code, and turns the short
 * codes in a row into blend, depth and sampler descriptors. A caller fetches a row by its
 * ActorMaterial index, then passes the row's blend value, its depth value and the letters of its
 * sampler string to the three converters. A converter answers with an empty optional where there
 * is nothing to set, which differs from a descriptor full of defaults, so the result has to be
 * tested before it is read. The table is const and the converters keep no state, so they can be
 * called in any order.
 */
#include "engine/actor/ActorMaterialTable.h"

#include "engine/rendercore/MaterialSamplerDefaults.h"

namespace ZEPH
{
namespace
{
using RS = RenderState;
using K = ActorMaterialClass;
using B = ActorBlend;
// Empty braces leave set false, and that alone makes actorDepthDesc answer nothing. The other
// members still hold ActorDepth's defaults, test and write on with CF_LESS, but they are not read
// for such a row.
constexpr ActorDepth kDepthUnset{};
// The braces fill set, test, write and func in that order. With the test off no depth is compared,
// so StaticMaterial_transparent_fpv, the one row that uses this, draws over whatever the depth
// buffer holds and leaves the buffer as it was.
constexpr ActorDepth kDepthNoTestNoWriteAlways{true, false, false, RS::CF_ALWAYS};
// The reverse of the other tests: a fragment passes where its depth exceeds the stored one, which
// is where a surface drawn with CF_LESS already covers it. The two xray rows use it, and since
// they write no depth the covering surface keeps its own value in the buffer.
constexpr ActorDepth kDepthTestNoWriteGreater{true, true, false, RS::CF_GREATER};
constexpr ActorDepth kDepthTestNoWriteLess{true, true, false, RS::CF_LESS};
// Differs from the constant above in the equal case: with 0.5 stored, a fragment at 0.5 passes.
// Because nothing is written, blended surfaces that use this do not hide one another, and what
// shows through depends on the order they are drawn in.
constexpr ActorDepth kDepthTestNoWriteLessEqual{true, true, false, RS::CF_LESS_EQUAL};
// Test, write and function equal ActorDepth's defaults, yet this is not the same as kDepthUnset:
// set is true here, so actorDepthDesc returns a descriptor that states these values instead of
// leaving the depth state alone.
constexpr ActorDepth kDepthTestWriteLess{true, true, true, RS::CF_LESS};
// Used by the PartMaterialTransparent rows, which write depth although most of them blend. A
// nearer surface drawn first therefore rejects a farther one drawn later, even where the nearer
// one is see-through.
constexpr ActorDepth kDepthTestWriteLessEqual{true, true, true, RS::CF_LESS_EQUAL};

// Code names, program names and their spellings are looked up elsewhere: keep them as they are.
const std::array<ActorMaterialRow, kActorMaterialCount> kActorMaterialRows = {{
    {"SkinMaterial", K::Skin, "MaterialSkin", "SkinedMeshForActorHigh", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_es3", K::Skin, "MaterialSkinES3", "SkinedMeshForActorHighES3", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_defer", K::Skin, "MaterialSkinDefer",
     "SkinedMeshForActorHighDeferES3", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_low", K::Skin, "MaterialSkinLow", "SkinedMeshForActorLow", 1, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_low_merge_actor", K::Skin, "MaterialSkinLowMergeActor",
     "SkinedMeshForMergeActorLow", 1, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_high_merge_actor", K::Skin, "MaterialSkinHighMergeActor",
     "SkinedMeshForMergeActorHigh", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_depth", K::Skin, "MaterialSkinDepth",
     "SkinedMeshForActor_WriteZ", 2, B::OffNoColour, kDepthUnset, ""},
    {"SkinMaterial_xray", K::Skin, "MaterialSkinXray",
     "SkinedMeshForActorXray", 2, B::Alpha, kDepthTestNoWriteGreater, ""},
    {"SkinMaterialV4", K::Skin, "MaterialSkinV4", "SkinedMeshForActorHighV4", 2, B::Unset, kDepthUnset, "0M1M2M3M4M"},
    {"SkinMaterial_edge", K::Skin, "MaterialSkinEdge", "SkinedMeshForActorEdge", 2, B::Off, kDepthTestWriteLess, ""},
    {"SkinMaterial_edge_with_depth", K::Skin, "MaterialSkinEdgeWithDepth",
     "SkinedMeshForActorEdgeWithDepth", 2, B::Off, kDepthTestNoWriteLess, ""},
    {"SkinMaterial_edge_depth", K::Skin, "MaterialSkinEdgeDepth",
     "SkinedMeshForActorEdgeDepth", 2, B::OffNoColour, kDepthUnset, ""},
    {"SkinMaterial_ghost", K::Skin, "MaterialSkinGhost",
     "SkinedMeshForActorGhost", 2, B::Alpha, kDepthTestNoWriteLess, ""},
    {"SkinMaterial_transparent", K::Skin, "MaterialSkinTransparent",
     "SkinedMeshForActorTransparent", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_transparent_nearest_slice", K::Skin, "MaterialSkinTransparentNearestSlice",
     "SkinedMeshForActorTransparentAlphaTest", 0, B::AlphaNoColour, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_transparent_nearest_slice_low", K::Skin, "MaterialSkinTransparentNearestSliceLow",
     "SkinedMeshForActorTransparentLowAlphaTest", 1, B::AlphaNoColour, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_transparent_low", K::Skin, "MaterialSkinTransparentLow",
     "SkinedMeshForActorTransparentLow", 1, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_sky", K::Skin, "MaterialSkinSky", "SkinedMeshForActorSky", 2, B::Unset, kDepthUnset, "0M1P2M3M4M"},
    {"SkinMaterial_sky_transparent", K::Skin, "MaterialSkinSkyTransparent",
     "SkinedMeshForActorSkyTransparent", 2, B::Alpha, kDepthTestNoWriteLessEqual, "0M1P2M3M4M"},
    {"SkinMaterial_ao_with_uv", K::Skin, "MaterialSkinAOWithUV",
     "SkinedMeshForActorAOWithUV", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_ao_with_uv_transparent", K::Skin, "MaterialSkinAOWithUVTransparent",
     "SkinedMeshForActorAOWithUVTransparent", 2, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"SkinMaterial_alpha_test", K::Skin, "MaterialSkinAlphaTest",
     "SkinedMeshForActorHighAlphaTest", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_alpha_test_es3", K::Skin, "MaterialSkinAlphaTestES3",
     "SkinedMeshForActorHighAlphaTestES3", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_alpha_test_defer", K::Skin, "MaterialSkinAlphaTestDefer",
     "SkinedMeshForActorHighAlphaTestDeferES3", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_low_alpha_test", K::Skin, "MaterialSkinLowAlphaTest",
     "SkinedMeshForActorLowAlphaTest", 1, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"SkinMaterial_transparent_alpha_test", K::Skin, "MaterialSkinTransparentAlphaTest",
     "SkinedMeshForActorTransparentAlphaTest", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"SkinMaterial_transparent_low_alpha_test", K::Skin, "MaterialSkinTransparentLowAlphaTest",
     "SkinedMeshForActorTransparentLowAlphaTest", 1, B::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"StaticMaterial", K::StaticMesh, "MaterialStatic", "StaticMeshForActorHigh", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_es3", K::StaticMesh, "MaterialStaticES3",
     "StaticMeshForActorHighES3", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_defer", K::StaticMesh, "MaterialStaticDefer",
     "StaticMeshForActorHighDeferES3", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_low", K::StaticMesh, "MaterialStaticLow",
     "StaticMeshForActorLow", 1, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterialV4", K::StaticMesh, "MaterialStaticV4",
     "StaticMeshForActorHighV4", 2, B::Unset, kDepthUnset, "0M1M2M3M4M"},
    {"StaticMaterial_depth", K::StaticMesh, "MaterialStaticDepth",
     "StaticMeshForActor_WriteZ", 2, B::OffNoColour, kDepthUnset, "0M1M"},
    {"StaticMaterial_fpv", K::StaticMesh, "MaterialStaticFpv",
     "StaticMeshForActorHighAlphaTest", 2, B::Unset, kDepthTestWriteLess, "0M1M"},
    {"StaticMaterial_transparent", K::StaticMesh, "MaterialStatisTransparent",
     "StaticMeshForActorTransparent", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_editor_transparent", K::StaticMesh, "MaterialForEditorTransparent",
     "MeshForEditorTransparent", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_transparent_fpv", K::StaticMesh, "MaterialStaticTransparentFpv",
     "StaticMeshForActorTransparentAlphaTest", 2, B::Alpha, kDepthNoTestNoWriteAlways, "0M1M"},
    {"StaticMaterial_xray", K::StaticMesh, "MaterialStaticXay",
     "StaticMeshForActorXray", 2, B::Alpha, kDepthTestNoWriteGreater, ""},
    {"StaticMaterial_edge", K::StaticMesh, "MaterialStaticEdge",
     "StaticMeshForActorEdge", 2, B::Off, kDepthTestWriteLess, ""},
    {"StaticMaterial_edge_with_depth", K::StaticMesh, "MaterialStaticEdgeWithDepth",
     "StaticMeshForActorEdgeWithDepth", 2, B::Off, kDepthTestNoWriteLess, ""},
    {"StaticMaterial_edge_depth", K::StaticMesh, "MaterialStaticEdgeDepth",
     "StaticMeshForActorEdgeDepth", 2, B::OffNoColour, kDepthUnset, "0M1M"},
    {"StaticMaterial_ghost", K::StaticMesh, "MaterialStaticGhost",
     "StaticMeshForActorGhost", 2, B::Alpha, kDepthTestNoWriteLess, ""},
    {"StaticMaterial_transparent_nearest_slice", K::StaticMesh, "MaterialStaticTransparentNearestSlice",
     "StaticMeshForActorTransparentAlphaTest", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_transparent_nearest_slice_low", K::StaticMesh, "MaterialStaticTransparentNearestSliceLow",
     "StaticMeshForActorTransparentLowAlphaTest", 1, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_transparent_low", K::StaticMesh, "MaterialStaticTransparentLow",
     "StaticMeshForActorTransparentLow", 1, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_sky", K::StaticMesh, "MaterialStaticSky",
     "StaticMeshForActorSky", 2, B::Unset, kDepthUnset, "0M1P2M3M4M"},
    {"StaticMaterial_sky_transparent", K::StaticMesh, "MaterialStaticSkyTransparent",
     "StaticMeshForActorSkyTransparent", 2, B::Alpha, kDepthTestNoWriteLessEqual, "0M1P2M3M4M"},
    {"PartMaterial", K::Part, "StaticMeshForPartHigh", "StaticMeshForPartHigh", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"PartMaterialTransparent", K::Part, "MaterialStatisTransparentForPart",
     "StaticMeshForPartTransparent", 0, B::Alpha, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_uv2", K::Part, "MaterialStatisTransparentForPartUV2",
     "StaticMeshForPartTransparentUV2", 0, B::Alpha, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_es3", K::Part, "MaterialStatisTransparentForPartES3",
     "StaticMeshForPartTransparentES3", 0, B::Alpha, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_uv2_es3", K::Part, "MaterialStatisTransparentForPartES3UV2",
     "StaticMeshForPartTransparentUV2ES3", 0, B::Alpha, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_low", K::Part, "MaterialStatisTransparentForPartLow",
     "StaticMeshForPartTransparentLow", 1, B::Alpha, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_low_uv2", K::Part, "MaterialStatisTransparentForPartLowUV2",
     "StaticMeshForPartTransparentLowUV2", 1, B::Alpha, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_defer_es3", K::Part, "MaterialStaticMeshForPartTransparentDeferES3",
     "StaticMeshForPartTransparentDeferES3", 0, B::Unset, kDepthTestWriteLessEqual, "0L1P6N"},
    {"PartMaterialTransparent_uv2_defer_es3", K::Part, "MaterialStaticMeshForPartTransparentDeferUV2ES3",
     "StaticMeshForPartTransparentDeferUV2ES3", 0, B::Unset, kDepthTestWriteLessEqual, "0L1P"},
    {"PartMaterialTransparent_batch", K::Part, "MaterialStatisTransparentForPartBatch",
     "StaticMeshForPartTransparentBatch", 0, B::Alpha, kDepthTestWriteLessEqual, "0N1P6N"},
    {"PartMaterialTransparent_es3_batch", K::Part, "MaterialStatisTransparentForPartES3Batch",
     "StaticMeshForPartTransparentES3Batch", 0, B::Alpha, kDepthTestWriteLessEqual, "0N1P6N"},
    {"PartMaterialTransparent_batch_defer_es3", K::Part, "MaterialStaticMeshForPartTransparentBatchDeferES3",
     "StaticMeshForPartTransparentBatchDeferES3", 0, B::Alpha, kDepthTestWriteLessEqual, "0N1P"},
    {"PartMaterialTransparent_low_batch", K::Part, "MaterialStatisTransparentForPartLowBatch",
     "StaticMeshForPartTransparentLowBatch", 1, B::Alpha, kDepthTestWriteLessEqual, "0N1P6N"},
    {"PartSubMeshMaterial", K::Part, "MaterialStatisTransparentForPartSubMesh",
     "StaticMeshForSubMesh", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0L1P6N"},
    {"PartSubMeshMaterial_es3", K::Part, "MaterialStatisTransparentForPartSubMeshES3",
     "StaticMeshForSubMeshES3", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0L1P6N"},
    {"PartSubMeshMaterial_low", K::Part, "MaterialStatisTransparentForPartSubMeshLow",
     "StaticMeshForSubMeshLow", 1, B::Alpha, kDepthTestNoWriteLessEqual, "0L1P6N"},
    {"StaticMaterial_ao_with_uv", K::StaticMesh, "MaterialStaticAOWithUV",
     "StaticMeshForActorAOWithUV", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_ao_with_uv_transparent", K::StaticMesh, "MaterialStaticAOWithUVTransparent",
     "StaticMeshForActorAOWithUVTransparent", 2, B::Alpha, kDepthTestNoWriteLessEqual, "0M1M"},
    {"StaticMaterial_alpha_test", K::StaticMesh, "MaterialStaticAlphaTest",
     "StaticMeshForActorHighAlphaTest", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_alpha_test_es3", K::StaticMesh, "MaterialStaticAlphaTestES3",
     "StaticMeshForActorHighAlphaTestES3", 0, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_alpha_test_defer", K::StaticMesh, "MaterialStaticAlphaTestDefer",
     "StaticMeshForActorHighAlphaTestDeferES3", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_low_alpha_test", K::StaticMesh, "MaterialStaticLowAlphaTest",
     "StaticMeshForActorLowAlphaTest", 1, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_transparent_alpha_test", K::StaticMesh, "MaterialStatisTransparentAlphaTest",
     "StaticMeshForActorTransparentAlphaTest", 0, B::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"StaticMaterial_transparent_low_alpha_test", K::StaticMesh, "MaterialStaticTransparentLowAlphaTest",
     "StaticMeshForActorTransparentLowAlphaTest", 1, B::Alpha, kDepthTestNoWriteLessEqual, "0Q1Q"},
    {"StaticMaterial_low_scene_batch", K::StaticMesh, "MaterialStaticSceneLow",
     "StaticMeshForSceneBatchLow", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_low_scene_batch_alpha_test", K::StaticMesh, "MaterialStaticSceneLowAlphaTest",
     "StaticMeshForSceneBatchLowAlphaTest", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
    {"StaticMaterial_transparent_low_scene_batch", K::StaticMesh, "MaterialStaticTransparentSceneLow",
     "StaticMeshForSceneBatchTransparentLow", 1, B::Alpha, kDepthTestNoWriteLessEqual, "0N1M"},
    {"StaticMaterial_transparent_low_scene_batch_alpha_test", K::StaticMesh,
     "MaterialStaticTransparentSceneLowAlphaTest", "StaticMeshForSceneBatchTransparentLowAlphaTest",
     1, B::Alpha, kDepthTestNoWriteLessEqual, "0N1M"},
    {"StaticMaterial_shadow_batch", K::StaticMesh, "MaterialStaticShadowBatch",
     "StaticMeshForShadowBatch", 2, B::Unset, kDepthUnset, "0W1P2C3W"},
}};
}

// The reference stays valid for the whole run, as the array has static storage. A row's position
// is its key: "SkinMaterial" is 0 and "SkinMaterial_es3" is 1, so a row put in the middle shifts
// the ones after it and the ActorMaterial values have to move with them. The array size is fixed
// by kActorMaterialCount: a surplus row does not compile, but a shortfall does, and leaves the
// last rows with null strings.
const std::array<ActorMaterialRow, kActorMaterialCount>& actorMaterialRows() { return kActorMaterialRows; }

// Works in two stages: the switch settles the blend factors, then the colour mask is chosen from
// the same value. AlphaNoColour, for example, takes the alpha factors in the first stage and
// CMASK_NONE in the second. Unset leaves before the second stage.
std::optional<BlendState::BlendDesc> actorBlendDesc(ActorBlend blend)
{
    // Fields that no case assigns keep the values BlendDesc starts with, so both Off cases rest on
    // those defaults for everything except the colour mask.
    BlendState::BlendDesc desc;
    switch (blend)
    {
    // Both alpha values share one set of factors; what tells them apart is the mask set after the
    // switch.
    case ActorBlend::Alpha:
    case ActorBlend::AlphaNoColour:
        desc.blendEnable = true;
        // Colour becomes source * a + target * (1 - a). With a = 0.25, a source of 0.8 over a
        // target of 0.4 gives 0.2 + 0.3 = 0.5.
        desc.srcBlend = BlendState::BF_SRC_ALPHA;
        desc.dstBlend = BlendState::BF_INV_SRC_ALPHA;
        desc.blendOP = BlendState::BOP_ADD;
        // The alpha channel has its own factors, one and zero, so the source alpha replaces the
        // stored alpha and is not mixed with it: 0.25 drawn over 1.0 leaves 0.25.
        desc.srcAlphaBlend = BlendState::BF_ONE;
        desc.dstAlphaBlend = BlendState::BF_ZERO;
        desc.alphaBlendOP = BlendState::BOP_ADD;
        break;
    // No factors to set, but break still leads on to the colour mask, so an Off row does get a
    // descriptor.
    case ActorBlend::Off:
    case ActorBlend::OffNoColour:
        break;
    // Returns before a mask is chosen. The empty result means that the row has no say over the
    // blend state, while Off gives a descriptor that a caller can apply.
    case ActorBlend::Unset:
        return std::nullopt;
    }
    // The conditional operator binds more loosely than ||, so both comparisons together pick the
    // mask. With CMASK_NONE the colour target stays untouched while depth testing and depth writes
    // go on, which is what the depth rows with OffNoColour need.
    desc.colorWriteMask = blend == ActorBlend::AlphaNoColour || blend == ActorBlend::OffNoColour
                              ? BlendState::CMASK_NONE
                              : BlendState::CMASK_ALL;
    return desc;
}

// Copies three members into a descriptor when the value is marked as set. For
// kDepthTestNoWriteGreater that gives depthEnable true, writeDepth false and depthFunc CF_GREATER.
std::optional<DepthStencilState::DepthStencilDesc> actorDepthDesc(const ActorDepth& depth)
{
    // The flag has to be asked, as the values cannot tell: an unset ActorDepth looks just like a
    // request for test, write and CF_LESS.
    if (!depth.set)
        return std::nullopt;
    // Whatever the three assignments below do not cover keeps the descriptor's own defaults.
    DepthStencilState::DepthStencilDesc desc;
    desc.depthEnable = depth.test;
    desc.writeDepth = depth.write;
    desc.depthFunc = depth.func;
    return desc;
}

// Takes the letter of one pair, not the whole string: for "0W1P2C3W" the caller asks for W, P, C
// and W again, and keeps the unit digits to itself. Matching is exact, so a lower-case letter or a
// digit finds no entry and yields nothing.
std::optional<SamplerState::SamplerDesc> actorSamplerDesc(char code)
{
    using S = SamplerState;
    // Filled by position in the table below. The filter and mip members have the same type, so
    // swapping the two still compiles but changes the sampling.
    struct Code
    {
        char code;
        // Serves both minification and magnification; no letter can set them apart.
        S::FilterOption filter;
        // How mip levels are picked: FO_POINT takes the nearest level, FO_LINEAR mixes two, and
        // FO_NONE uses no mip chain.
        S::FilterOption mip;
        // Applies to U and V alike; the W direction stays with the defaults.
        S::AddressMode address;
    };
    // Several letters differ in the mip filter alone: W and L both filter linearly and wrap, C and
    // N clamp, M and Q mirror. P is the one that samples by point. Letters must stay unique, since
    // the scan returns at the first match and a second entry for a letter would never be reached.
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
        // Only the fields a letter decides are overwritten, on top of the shared defaults. For P
        // this gives point for both filters, no mip filter, and clamping in U and V.
        desc.minFilter = desc.magFilter = entry.filter;
        desc.mipFilter = entry.mip;
        desc.addrUMode = desc.addrVMode = entry.address;
        return desc;
    }
    // Reached when no entry has the letter. The caller gets no descriptor at all, not the shared
    // defaults.
    return std::nullopt;
}
}

/*
 * Numbers the built-in actor materials and the actor render queues from zero without gaps, so that
 * the values can serve as array indexes. Each enum ends in Count, from which the size constants
 * are taken, so an entry added before it enlarges them by itself. The material order has to match
 * the rows of the built-in table, because the build code uses one index for both.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// The entries of the built-in actor material table, in the table's order; each is also the name
// of the entry's material file ("<entry>.mtl").
enum class ActorMaterial : std::uint8_t
{
    // The values are implicit, so an entry inserted in the middle shifts all the later ones, and
    // the table needs its row at the same place.
    SkinMaterial,
    SkinMaterial_es3,
    SkinMaterial_defer,
    SkinMaterial_low,
    SkinMaterial_low_merge_actor,
    SkinMaterial_high_merge_actor,
    SkinMaterial_depth,
    SkinMaterial_xray,
    SkinMaterialV4,
    SkinMaterial_edge,
    SkinMaterial_edge_with_depth,
    SkinMaterial_edge_depth,
    SkinMaterial_ghost,
    SkinMaterial_transparent,
    SkinMaterial_transparent_nearest_slice,
    SkinMaterial_transparent_nearest_slice_low,
    SkinMaterial_transparent_low,
    SkinMaterial_sky,
    SkinMaterial_sky_transparent,
    SkinMaterial_ao_with_uv,
    SkinMaterial_ao_with_uv_transparent,
    SkinMaterial_alpha_test,
    SkinMaterial_alpha_test_es3,
    SkinMaterial_alpha_test_defer,
    SkinMaterial_low_alpha_test,
    SkinMaterial_transparent_alpha_test,
    SkinMaterial_transparent_low_alpha_test,
    // These entries also serve skinned meshes whose key has staticMaterial set.
    StaticMaterial,
    StaticMaterial_es3,
    StaticMaterial_defer,
    StaticMaterial_low,
    StaticMaterialV4,
    StaticMaterial_depth,
    StaticMaterial_fpv,
    StaticMaterial_transparent,
    // Built last when the table is made from material files.
    StaticMaterial_editor_transparent,
    StaticMaterial_transparent_fpv,
    StaticMaterial_xray,
    StaticMaterial_edge,
    StaticMaterial_edge_with_depth,
    StaticMaterial_edge_depth,
    StaticMaterial_ghost,
    StaticMaterial_transparent_nearest_slice,
    StaticMaterial_transparent_nearest_slice_low,
    StaticMaterial_transparent_low,
    StaticMaterial_sky,
    StaticMaterial_sky_transparent,
    PartMaterial,
    // The eight entries from here are the results of choosePartMaterial; the four batch entries
    // after them are those of choosePartBatchMaterial.
    PartMaterialTransparent,
    PartMaterialTransparent_uv2,
    PartMaterialTransparent_es3,
    PartMaterialTransparent_uv2_es3,
    PartMaterialTransparent_low,
    PartMaterialTransparent_low_uv2,
    PartMaterialTransparent_defer_es3,
    PartMaterialTransparent_uv2_defer_es3,
    PartMaterialTransparent_batch,
    PartMaterialTransparent_es3_batch,
    PartMaterialTransparent_batch_defer_es3,
    PartMaterialTransparent_low_batch,
    PartSubMeshMaterial,
    PartSubMeshMaterial_es3,
    PartSubMeshMaterial_low,
    // The static-mesh entries resume here after the part entries, so a range check on the values
    // can't tell static materials from part materials.
    StaticMaterial_ao_with_uv,
    StaticMaterial_ao_with_uv_transparent,
    StaticMaterial_alpha_test,
    StaticMaterial_alpha_test_es3,
    StaticMaterial_alpha_test_defer,
    StaticMaterial_low_alpha_test,
    StaticMaterial_transparent_alpha_test,
    StaticMaterial_transparent_low_alpha_test,
    // chooseSceneBatch returns this entry and the next three for low quality only, one for each
    // mix of transparency and alpha test.
    StaticMaterial_low_scene_batch,
    StaticMaterial_low_scene_batch_alpha_test,
    StaticMaterial_transparent_low_scene_batch,
    StaticMaterial_transparent_low_scene_batch_alpha_test,
    StaticMaterial_shadow_batch,
    Count
};

// The list above gives 76, with valid indexes 0 to 75; the uint8_t type leaves room up to 255.
inline constexpr std::size_t kActorMaterialCount = static_cast<std::size_t>(ActorMaterial::Count);

// The actor render queues, in the order they are looked up.
enum class ActorRenderQueue : std::uint8_t
{
    // Position is the lookup order, so moving a queue changes when it is looked up.
    Scene_Static,
    Scene_Static_Transparent,
    PartModel,
    PartModel_AlphaTest,
    PartModel_Transparent,
    Scene,
    SkinnedMeshSpecial,
    Edge,
    EdgeWithDepth,
    FPV,
    XRay,

    Count
};

// Scene_Static is 0 and XRay is 10, which makes 11 queues.
inline constexpr std::size_t kActorRenderQueueCount = static_cast<std::size_t>(ActorRenderQueue::Count);
}

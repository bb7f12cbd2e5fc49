/*
 * Picks the built-in material that serves a key on a rendering path. resolvedKind first reduces
 * the key's flags to a single kind, then a switch on that kind picks the entry by transparency,
 * quality and path. Ordinary and alpha-tested meshes go through six-row tables, while scene
 * batches and parts have their own decision chains. Nothing is stored, so the result depends on
 * the arguments alone.
 */
#include "engine/actor/ActorMaterialChoice.h"

namespace ZEPH
{
namespace
{
using AM = ActorMaterial;

// One entry for a skinned mesh drawn as skinned, one for a skinned mesh drawn with the
// static-mesh entries (and for static meshes).
struct EntryPair
{
    AM skin;
    AM staticMesh;
};

// The first row that holds decides: transparent high, transparent, deferred, high on ES3, high,
// low. Deferred comes before quality, so that a low-quality opaque mesh still fills the G-buffer.
AM choosePathRow(const EntryPair (&rows)[6], bool staticMaterial, bool transparent, bool highQuality,
                 ActorMaterialPath path)
{
    // Row 5, low quality, stays when no test below holds. An opaque low-quality mesh under
    // deferred rendering gets row 2, not 5; a transparent one gets row 1, since transparency is
    // tested before the path and has no deferred row.
    std::size_t row = 5;
    if (transparent)
        row = highQuality ? 0 : 1;
    else if (path.deferred)
        row = 2;
    else if (highQuality)
        row = path.es3 ? 3 : 4;
    return staticMaterial ? rows[row].staticMesh : rows[row].skin;
}

// The row positions are the numbers choosePathRow computes: 0 transparent high, 1 transparent low,
// 2 deferred, 3 high on ES3, 4 high, 5 low. Moving a row here without changing that function picks
// wrong materials with no error.
constexpr EntryPair kAlphaTestRows[6] = {
    {AM::SkinMaterial_transparent_alpha_test, AM::StaticMaterial_transparent_alpha_test},
    {AM::SkinMaterial_transparent_low_alpha_test, AM::StaticMaterial_transparent_low_alpha_test},
    {AM::SkinMaterial_alpha_test_defer, AM::StaticMaterial_alpha_test_defer},
    {AM::SkinMaterial_alpha_test_es3, AM::StaticMaterial_alpha_test_es3},
    {AM::SkinMaterial_alpha_test, AM::StaticMaterial_alpha_test},
    {AM::SkinMaterial_low_alpha_test, AM::StaticMaterial_low_alpha_test},
};

// Must keep the same row order as kAlphaTestRows, as the same index is used for both.
constexpr EntryPair kOrdinaryRows[6] = {
    {AM::SkinMaterial_transparent, AM::StaticMaterial_transparent},
    {AM::SkinMaterial_transparent_low, AM::StaticMaterial_transparent_low},
    {AM::SkinMaterial_defer, AM::StaticMaterial_defer},
    {AM::SkinMaterial_es3, AM::StaticMaterial_es3},
    {AM::SkinMaterial, AM::StaticMaterial},
    {AM::SkinMaterial_low, AM::StaticMaterial_low},
};

// One rule order for both keys: a kind set by hand wins, then version 4, sky, AO with UV (static
// keys only), nearest slice (transparent only), depth, scene batch (static keys only), alpha test.
template <typename Key>
std::int32_t resolveKind(const Key& key)
{
    // MergeActor and FirstPersonView can only come from here, because no flag below leads to them.
    if (key.kind != Key::Ordinary)
        return key.kind;
    if (key.version4)
        return Key::Version4;
    if (key.sky)
        return Key::Sky;
    // The requires test asks whether the key type has this member at all. For a key without it the
    // branch is discarded at compile time, so that type needs no AOWithUV kind either.
    if constexpr (requires { key.aoWithUV; })
        if (key.aoWithUV)
            return Key::AOWithUV;
    // An opaque key with nearestSlice set falls through to the later rules: with alphaTest also
    // set and no depth or scene batch, it ends as AlphaTest.
    if (key.nearestSlice && key.transparent)
        return Key::NearestSlice;
    if (key.depth)
        return Key::Depth;
    // This comes before alpha test, so an alpha-tested batch resolves to SceneBatch and
    // chooseSceneBatch has to look at alphaTest again.
    if constexpr (requires { key.sceneBatch; })
        if (key.sceneBatch)
            return Key::SceneBatch;
    if (key.alphaTest)
        return Key::AlphaTest;
    return Key::Ordinary;
}

// Merged scene batches keep their forward programs under deferred rendering.
AM chooseSceneBatch(const StaticMaterialKey& key, ActorMaterialPath path)
{
    // path.deferred is never read in this function. An opaque, high-quality, alpha-tested batch on
    // ES3 gets StaticMaterial_alpha_test_es3 with deferred rendering on or off. Only low quality
    // has entries made for scene batches; high quality shares those of ordinary static meshes.
    if (key.alphaTest)
    {
        if (key.transparent)
            return key.highQuality ? AM::StaticMaterial_transparent_alpha_test
                                   : AM::StaticMaterial_transparent_low_scene_batch_alpha_test;
        if (key.highQuality)
            return path.es3 ? AM::StaticMaterial_alpha_test_es3 : AM::StaticMaterial_alpha_test;
        return AM::StaticMaterial_low_scene_batch_alpha_test;
    }
    if (key.transparent)
        return key.highQuality ? AM::StaticMaterial_transparent : AM::StaticMaterial_transparent_low_scene_batch;
    if (key.highQuality)
        return path.es3 ? AM::StaticMaterial_es3 : AM::StaticMaterial;
    return AM::StaticMaterial_low_scene_batch;
}
}

std::int32_t SkinMaterialKey::resolvedKind() const
{
    return resolveKind(*this);
}

std::int32_t StaticMaterialKey::resolvedKind() const
{
    return resolveKind(*this);
}

ActorMaterial chooseSkinMaterial(const SkinMaterialKey& key, ActorMaterialPath path)
{
    // Sends a skinned mesh to the static-mesh entries. The Version4 and MergeActor cases don't
    // look at it and return a skin entry regardless.
    const bool onStatic = key.staticMaterial;
    switch (key.resolvedKind())
    {
    case SkinMaterialKey::Version4:
        return AM::SkinMaterialV4;
    case SkinMaterialKey::Sky:
        if (onStatic)
            return key.transparent ? AM::StaticMaterial_sky_transparent : AM::StaticMaterial_sky;
        return key.transparent ? AM::SkinMaterial_sky_transparent : AM::SkinMaterial_sky;
    // Transparency isn't tested again: the flag leads here only for transparent keys, and a kind
    // set by hand gets the transparent entry too.
    case SkinMaterialKey::NearestSlice:
        if (onStatic)
            return key.highQuality ? AM::StaticMaterial_transparent_nearest_slice
                                   : AM::StaticMaterial_transparent_nearest_slice_low;
        return key.highQuality ? AM::SkinMaterial_transparent_nearest_slice
                               : AM::SkinMaterial_transparent_nearest_slice_low;
    case SkinMaterialKey::Depth:
        return onStatic ? AM::StaticMaterial_depth : AM::SkinMaterial_depth;
    case SkinMaterialKey::AlphaTest:
        return choosePathRow(kAlphaTestRows, onStatic, key.transparent, key.highQuality, path);
    // Quality alone decides; transparency and path have no effect on merge actors.
    case SkinMaterialKey::MergeActor:
        return key.highQuality ? AM::SkinMaterial_high_merge_actor : AM::SkinMaterial_low_merge_actor;
    // Takes Ordinary and also any kind that has no case here, so a new kind draws as ordinary
    // until it gets one.
    default:
        return choosePathRow(kOrdinaryRows, onStatic, key.transparent, key.highQuality, path);
    }
}

ActorMaterial chooseStaticMaterial(const StaticMaterialKey& key, ActorMaterialPath path)
{
    switch (key.resolvedKind())
    {
    case StaticMaterialKey::Version4:
        return AM::StaticMaterialV4;
    case StaticMaterialKey::Sky:
        return key.transparent ? AM::StaticMaterial_sky_transparent : AM::StaticMaterial_sky;
    case StaticMaterialKey::AOWithUV:
        return key.transparent ? AM::StaticMaterial_ao_with_uv_transparent : AM::StaticMaterial_ao_with_uv;
    case StaticMaterialKey::NearestSlice:
        return key.highQuality ? AM::StaticMaterial_transparent_nearest_slice
                               : AM::StaticMaterial_transparent_nearest_slice_low;
    case StaticMaterialKey::Depth:
        return AM::StaticMaterial_depth;
    case StaticMaterialKey::AlphaTest:
        // The fixed true selects the staticMesh column, so both mesh types share one table.
        return choosePathRow(kAlphaTestRows, true, key.transparent, key.highQuality, path);
    case StaticMaterialKey::FirstPersonView:
        return key.transparent ? AM::StaticMaterial_transparent_fpv : AM::StaticMaterial_fpv;
    case StaticMaterialKey::SceneBatch:
        return chooseSceneBatch(key, path);
    default:
        return choosePathRow(kOrdinaryRows, true, key.transparent, key.highQuality, path);
    }
}

ActorMaterial choosePartMaterial(bool secondUV, bool highQuality, ActorMaterialPath path)
{
    // Low quality has one program whatever the path: no deferred or ES3 variant exists.
    if (!highQuality)
        return secondUV ? AM::PartMaterialTransparent_low_uv2 : AM::PartMaterialTransparent_low;
    // Deferred is tested before ES3, so a path with both set takes the deferred entry: with a
    // second UV set, PartMaterialTransparent_uv2_defer_es3 rather than
    // PartMaterialTransparent_uv2_es3.
    if (path.deferred)
        return secondUV ? AM::PartMaterialTransparent_uv2_defer_es3 : AM::PartMaterialTransparent_defer_es3;
    if (path.es3)
        return secondUV ? AM::PartMaterialTransparent_uv2_es3 : AM::PartMaterialTransparent_es3;
    return secondUV ? AM::PartMaterialTransparent_uv2 : AM::PartMaterialTransparent;
}

ActorMaterial choosePartBatchMaterial(bool highQuality, ActorMaterialPath path)
{
    // The tests run in the same order as in choosePartMaterial, but a batch has no second-UV
    // variants to choose from.
    if (!highQuality)
        return AM::PartMaterialTransparent_low_batch;
    if (path.deferred)
        return AM::PartMaterialTransparent_batch_defer_es3;
    return path.es3 ? AM::PartMaterialTransparent_es3_batch : AM::PartMaterialTransparent_batch;
}
}

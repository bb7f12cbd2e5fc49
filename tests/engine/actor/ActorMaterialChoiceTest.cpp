/*
 * Checks which material an actor mesh is given for each tested mix of key flags and render path.
 * Tables of cases pass a key and a path to the choosers, and the ActorMaterial that comes back is
 * looked up through actorMaterialRow, so expectations are written as row names and not as
 * enumerators. The same lookup ties in the last test, which probes that rows and enumerators line
 * up. Another test needs no path: it checks how a key left at kind 0 works out its kind from its
 * flags. Keys are built afresh in every test, so no state passes between them.
 */
#include "engine/actor/ActorMaterialChoice.h"
#include "engine/actor/ActorMaterialTable.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
namespace
{
// The std::string makes EXPECT_EQ against a const char* compare characters; two bare pointers
// would be compared by address.
std::string entryName(ActorMaterial id) { return actorMaterialRow(id).entry; }

// The first flag is es3, the second deferred. kDeferred sets both, so a choice that ignores
// deferred rendering still sees es3: a high opaque scene batch gives StaticMaterial_es3 on
// kDeferred, and plain StaticMaterial on {false, true}.
constexpr ActorMaterialPath kEs2{false, false};
constexpr ActorMaterialPath kEs3{true, false};
constexpr ActorMaterialPath kDeferred{true, true};

// Leaves the separate flags, such as depth, sky or alphaTest, at their defaults, so kind 0 comes
// out as an ordinary key and any other kind is taken from the argument alone. onStatic asks for
// the StaticMaterial counterpart of an entry, though version 4 keeps its SkinMaterialV4 even with
// it set.
SkinMaterialKey skinKey(std::int32_t kind, bool transparent, bool high, bool onStatic = false)
{
    SkinMaterialKey key;
    key.kind = kind;
    key.transparent = transparent;
    key.highQuality = high;
    key.staticMaterial = onStatic;
    return key;
}

// Static keys have no counterpart to onStatic here. alphaTest keeps its default, which is why
// scene batches have their own helper below.
StaticMaterialKey staticKey(std::int32_t kind, bool transparent, bool high)
{
    StaticMaterialKey key;
    key.kind = kind;
    key.transparent = transparent;
    key.highQuality = high;
    return key;
}

// Alpha test has to be a flag of its own here, as the kind is already taken by SceneBatch. A low
// opaque batch shows the difference: StaticMaterial_low_scene_batch without the flag,
// StaticMaterial_low_scene_batch_alpha_test with it.
StaticMaterialKey sceneBatchKey(bool alphaTest, bool transparent, bool high)
{
    StaticMaterialKey key = staticKey(StaticMaterialKey::SceneBatch, transparent, high);
    key.alphaTest = alphaTest;
    return key;
}

TEST(ActorMaterialChoice, SkinKeysPickTheirEntriesOnEachPath)
{
    struct Case
    {
        const char* what;
        SkinMaterialKey key;
        ActorMaterialPath path;
        const char* expected;
    };
    // The rows mostly set flags that compete, so that each shows which one wins. The version 4 row
    // is transparent, low and on static at once and still gives SkinMaterialV4. The merged actor
    // rows follow quality: the low one is transparent on kEs2, yet its entry is
    // SkinMaterial_low_merge_actor. Kind 42 matches no case and falls through to the ordinary
    // rules, so high, opaque and es3 give SkinMaterial_es3.
    const Case cases[] = {
        // Deferred comes before quality: a low opaque skinned mesh still gets the deferred entry.
        {"low opaque deferred", skinKey(0, false, false), kDeferred, "SkinMaterial_defer"},
        {"low opaque forward", skinKey(0, false, false), kEs3, "SkinMaterial_low"},
        {"high opaque es3", skinKey(0, false, true), kEs3, "SkinMaterial_es3"},
        {"high opaque es2", skinKey(0, false, true), kEs2, "SkinMaterial"},
        {"high opaque es2 on static", skinKey(0, false, true, true), kEs2, "StaticMaterial"},
        // Transparency comes before deferred.
        {"transparent high deferred", skinKey(0, true, true), kDeferred, "SkinMaterial_transparent"},
        {"transparent low", skinKey(0, true, false), kEs3, "SkinMaterial_transparent_low"},
        {"depth on static", skinKey(SkinMaterialKey::Depth, false, true, true), kEs3, "StaticMaterial_depth"},
        {"depth", skinKey(SkinMaterialKey::Depth, false, true), kEs3, "SkinMaterial_depth"},
        {"version 4", skinKey(SkinMaterialKey::Version4, true, false, true), kEs3, "SkinMaterialV4"},
        {"sky transparent", skinKey(SkinMaterialKey::Sky, true, true), kEs3, "SkinMaterial_sky_transparent"},
        {"sky on static", skinKey(SkinMaterialKey::Sky, false, true, true), kEs3, "StaticMaterial_sky"},
        {"nearest slice low", skinKey(SkinMaterialKey::NearestSlice, true, false), kEs3,
         "SkinMaterial_transparent_nearest_slice_low"},
        {"nearest slice on static", skinKey(SkinMaterialKey::NearestSlice, true, true, true), kEs3,
         "StaticMaterial_transparent_nearest_slice"},
        {"alpha test deferred", skinKey(SkinMaterialKey::AlphaTest, false, false), kDeferred,
         "SkinMaterial_alpha_test_defer"},
        {"alpha test high es3 on static", skinKey(SkinMaterialKey::AlphaTest, false, true, true), kEs3,
         "StaticMaterial_alpha_test_es3"},
        {"alpha test transparent low", skinKey(SkinMaterialKey::AlphaTest, true, false), kDeferred,
         "SkinMaterial_transparent_low_alpha_test"},
        {"merged actor high", skinKey(SkinMaterialKey::MergeActor, false, true), kDeferred,
         "SkinMaterial_high_merge_actor"},
        {"merged actor low", skinKey(SkinMaterialKey::MergeActor, true, false), kEs2, "SkinMaterial_low_merge_actor"},
        {"unknown kind is ordinary", skinKey(42, false, true), kEs3, "SkinMaterial_es3"},
    };
    for (const Case& c : cases)
    {
        // Every row fails on the same line, so the trace is what tells which case went wrong.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entryName(chooseSkinMaterial(c.key, c.path)), c.expected);
    }
}

TEST(ActorMaterialChoice, StaticKeysPickTheirEntriesOnEachPath)
{
    struct Case
    {
        const char* what;
        StaticMaterialKey key;
        ActorMaterialPath path;
        const char* expected;
    };
    // High scene batches share the entries of ordinary static meshes, and only low ones have
    // scene_batch entries. The first-person view row is opaque on kDeferred and still gets
    // StaticMaterial_fpv, so that kind comes before the deferred choice.
    const Case cases[] = {
        {"high opaque es2", staticKey(0, false, true), kEs2, "StaticMaterial"},
        {"low opaque deferred", staticKey(0, false, false), kDeferred, "StaticMaterial_defer"},
        {"ao transparent", staticKey(StaticMaterialKey::AOWithUV, true, true), kEs3,
         "StaticMaterial_ao_with_uv_transparent"},
        {"nearest slice low", staticKey(StaticMaterialKey::NearestSlice, true, false), kEs3,
         "StaticMaterial_transparent_nearest_slice_low"},
        {"alpha test deferred", staticKey(StaticMaterialKey::AlphaTest, false, true), kDeferred,
         "StaticMaterial_alpha_test_defer"},
        {"fpv transparent", staticKey(StaticMaterialKey::FirstPersonView, true, false), kEs3,
         "StaticMaterial_transparent_fpv"},
        {"fpv", staticKey(StaticMaterialKey::FirstPersonView, false, false), kDeferred, "StaticMaterial_fpv"},
        // Scene batches ignore deferred rendering.
        {"batch high deferred es3", sceneBatchKey(false, false, true), kDeferred, "StaticMaterial_es3"},
        {"batch high deferred es2", sceneBatchKey(false, false, true), {false, true}, "StaticMaterial"},
        {"batch low deferred", sceneBatchKey(false, false, false), kDeferred, "StaticMaterial_low_scene_batch"},
        {"batch transparent low", sceneBatchKey(false, true, false), kEs3,
         "StaticMaterial_transparent_low_scene_batch"},
        {"batch transparent high", sceneBatchKey(false, true, true), kDeferred, "StaticMaterial_transparent"},
        {"batch alpha high es3", sceneBatchKey(true, false, true), kDeferred, "StaticMaterial_alpha_test_es3"},
        {"batch alpha low", sceneBatchKey(true, false, false), kDeferred, "StaticMaterial_low_scene_batch_alpha_test"},
        {"batch alpha transparent low", sceneBatchKey(true, true, false), kEs3,
         "StaticMaterial_transparent_low_scene_batch_alpha_test"},
        {"batch alpha transparent high", sceneBatchKey(true, true, true), kEs3,
         "StaticMaterial_transparent_alpha_test"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entryName(chooseStaticMaterial(c.key, c.path)), c.expected);
    }
}

// Kind 0 takes the first rule that applies, in the keys' own orders.
TEST(ActorMaterialChoice, KindZeroIsDerivedByTheFirstMatchingFlag)
{
    // Flags are switched on from the weakest to the strongest and are not cleared again, so each
    // expectation shows the new flag beating all those set before it. Reordering the steps would
    // lose that proof.
    SkinMaterialKey skin;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::Ordinary);
    skin.alphaTest = true;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::AlphaTest);
    skin.depth = true;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::Depth);
    skin.nearestSlice = true;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::Depth) << "nearest slice needs transparency";
    // nearestSlice is already on from the step before; transparency alone moves the result from
    // Depth to NearestSlice.
    skin.transparent = true;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::NearestSlice);
    skin.sky = true;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::Sky);
    skin.version4 = true;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::Version4);
    // All the flags above are still on, so this shows that a nonzero kind skips the derivation
    // altogether.
    skin.kind = SkinMaterialKey::MergeActor;
    EXPECT_EQ(skin.resolvedKind(), SkinMaterialKey::MergeActor) << "a set kind is kept";

    // The static order has two more steps than the skin one: sceneBatch stands between alpha test
    // and depth, and aoWithUV between nearest slice and sky.
    StaticMaterialKey mesh;
    mesh.alphaTest = true;
    EXPECT_EQ(mesh.resolvedKind(), StaticMaterialKey::AlphaTest);
    mesh.sceneBatch = true;
    EXPECT_EQ(mesh.resolvedKind(), StaticMaterialKey::SceneBatch) << "scene batch comes before alpha test";
    mesh.depth = true;
    EXPECT_EQ(mesh.resolvedKind(), StaticMaterialKey::Depth);
    // Both flags come on in one step, so it is the pair that is shown to beat depth.
    mesh.nearestSlice = mesh.transparent = true;
    EXPECT_EQ(mesh.resolvedKind(), StaticMaterialKey::NearestSlice);
    mesh.aoWithUV = true;
    EXPECT_EQ(mesh.resolvedKind(), StaticMaterialKey::AOWithUV);
    mesh.sky = true;
    EXPECT_EQ(mesh.resolvedKind(), StaticMaterialKey::Sky);
    mesh.version4 = true;
    EXPECT_EQ(mesh.resolvedKind(), StaticMaterialKey::Version4);
}

// Every part is drawn with one of eight blending materials, by second UV set, quality and path;
// low quality has one program whatever the path.
TEST(ActorMaterialChoice, PartGettersFollowSecondUVQualityAndPath)
{
    struct Case
    {
        bool secondUV;
        bool highQuality;
        ActorMaterialPath path;
        const char* material;
    };
    // The twelve rows cover two UV choices, two qualities and three paths. Each UV choice gives
    // three high materials and one low one, which makes the eight. Names are compared letter for
    // letter with codeName, so the spellings MaterialStatic and MaterialStatis are not
    // interchangeable.
    const Case cases[] = {
        {true, true, kDeferred, "MaterialStaticMeshForPartTransparentDeferUV2ES3"},
        {true, true, kEs3, "MaterialStatisTransparentForPartES3UV2"},
        {true, true, kEs2, "MaterialStatisTransparentForPartUV2"},
        {true, false, kDeferred, "MaterialStatisTransparentForPartLowUV2"},
        {true, false, kEs3, "MaterialStatisTransparentForPartLowUV2"},
        {true, false, kEs2, "MaterialStatisTransparentForPartLowUV2"},
        {false, true, kDeferred, "MaterialStaticMeshForPartTransparentDeferES3"},
        {false, true, kEs3, "MaterialStatisTransparentForPartES3"},
        {false, true, kEs2, "MaterialStatisTransparentForPart"},
        {false, false, kDeferred, "MaterialStatisTransparentForPartLow"},
        {false, false, kEs3, "MaterialStatisTransparentForPartLow"},
        {false, false, kEs2, "MaterialStatisTransparentForPartLow"},
    };
    for (const Case& c : cases)
    {
        // These rows carry no name, so the label is put together from their inputs.
        SCOPED_TRACE(testing::Message() << "uv2 " << c.secondUV << " high " << c.highQuality << " es3 "
                                        << c.path.es3 << " deferred " << c.path.deferred);
        EXPECT_STREQ(actorMaterialRow(choosePartMaterial(c.secondUV, c.highQuality, c.path)).codeName, c.material);
    }
    // Batches take no second UV argument, which leaves four entries: three high ones by path and a
    // low one. On kDeferred the path sets es3 as well, so the first line also shows deferred being
    // tested before es3.
    EXPECT_EQ(entryName(choosePartBatchMaterial(true, kDeferred)), "PartMaterialTransparent_batch_defer_es3");
    EXPECT_EQ(entryName(choosePartBatchMaterial(true, kEs3)), "PartMaterialTransparent_es3_batch");
    EXPECT_EQ(entryName(choosePartBatchMaterial(true, kEs2)), "PartMaterialTransparent_batch");
    EXPECT_EQ(entryName(choosePartBatchMaterial(false, kDeferred)), "PartMaterialTransparent_low_batch");
}

// The enumeration and the rows are one table: a row out of place would hand out the wrong entry.
TEST(ActorMaterialChoice, RowsStandInTheEnumerationsOrder)
{
    // A row added or dropped on one side only shifts the rows after it, so each probe also guards
    // the stretch of the table before it.
    EXPECT_STREQ(actorMaterialRow(ActorMaterial::SkinMaterial).entry, "SkinMaterial");
    EXPECT_STREQ(actorMaterialRow(ActorMaterial::StaticMaterial_editor_transparent).entry,
                 "StaticMaterial_editor_transparent");
    EXPECT_STREQ(actorMaterialRow(ActorMaterial::PartSubMeshMaterial_low).entry, "PartSubMeshMaterial_low");
    EXPECT_STREQ(actorMaterialRow(ActorMaterial::StaticMaterial_shadow_batch).entry, "StaticMaterial_shadow_batch");
}
}
}

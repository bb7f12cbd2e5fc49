/*
 * Checks which shader parameters each mesh material appends for a given render type, render level
 * and lighting. Each test lists its cases as a set of switches with the expected entries. The
 * shared helper builds a new material for every case, applies the switches, attaches the model
 * entity and runs setupShaderParams. The result is compared as an ordered list, so a missing,
 * additional or moved entry fails the case.
 */
#include "engine/model/PartMaterial.h"
#include "engine/model/SkinMaterial.h"
#include "engine/model/StaticMeshMaterial.h"
#include "tests/engine/model/MeshMaterialTestSupport.h"

namespace ZEPH
{
namespace
{
// Declared early because the fixture's helper takes a vector of cases, while the struct itself is
// defined further down.
struct SetCase;

class MeshMaterialSets : public MeshMaterialTest
{
protected:
    // Each case on a fresh material of kind M, configured by the kind's own switches.
    template <typename M, typename Configure>
    void expectSets(const std::vector<SetCase>& cases, Configure configure);
};

// The switches that choose a set.
struct Switches
{
    // The cases fill this struct by position, so a field that is inserted or moved changes the
    // meaning of every row. {8, 0, 3, true, true} reads as render type 8, level 0, GLES 3, new
    // lighting, UI actor.
    std::int32_t renderType = 0;
    std::int32_t renderLevel = 0;
    // The new lighting needs version 3. Rows with 2 here and the lighting switched on expect the
    // classic entries.
    std::int32_t glesVersion = 3;
    bool newLighting = false;
    bool uiActor = false;
    bool cpuSkinning = false;
    bool sky = false;
    bool ambientOcclusion = false;
};

// One row of a test: a label for the failure trace, the switches, and the entries in the order in
// which they are appended.
struct SetCase
{
    const char* name;
    Switches switches;
    std::vector<std::string> expected;
};

// Entries are written as name:type and separated by spaces. A digit is the number of components, m
// a matrix, f a float, i an integer and s a sampler; a suffix such as x3 gives the array length,
// so fogParam:4x3 is three vectors of four.
const char* const kPartA = "matWVP:m matVP:m matWorld:m naturalColor:4 customColor:4 useShadow:f discardAlpha:f "
                           "multiCalColor:4 uvParam:3 testSampler:s texSampler_02:s texSampler_03:s "
                           "useMultiSamplerSize:i alpha:f";
// The file set sends only the sub-mesh flag: a program's uniforms outlive a decal's draw.
const char* const kPartFileSubMeshFlag = "isSubMesh:f";
// Follows the main entries in the sets of both part render types, 8 and 9.
const char* const kPartBake = "bakeScale:2 bakeOffset:2 tillScale:f ignoreMainLight:f useBakePointLight:f "
                              "bakeShadowIntensity:f";
const char* const kPartSubMesh = "scale:3 isCube:f subMeshAlpha:f subMeshColor:4 subMeshUVParam:3 "
                                 "subMeshOffsetParam:3 isSubMesh:f customThreshold:f useTextureAlpha:f";
// The classic entity mesh set, also used when the new lighting is on but the level is not 0 or the
// GLES version is 2.
const char* const kPartB = "matWVP:m matVP:m matWorld:m naturalColor:4 customColor:4 color:4 alphaColor:4 "
                           "useShadow:f imageSize:f discardAlpha:f multiCalColor:4 uvParam:3 useMultiSamplerSize:i "
                           "alpha:f unitAisx:i shapeStyle:i";
// The set for new lighting at full level. Compared with kPartB it gains matNormal and loses color,
// imageSize, useMultiSamplerSize, unitAisx and shapeStyle.
const char* const kPartC = "matWVP:m matVP:m matWorld:m matNormal:m naturalColor:4 customColor:4 alphaColor:4 "
                           "useShadow:f discardAlpha:f multiCalColor:4 uvParam:3 alpha:f";

}

template <typename M, typename Configure>
void MeshMaterialSets::expectSets(const std::vector<SetCase>& cases, Configure configure)
{
    for (const SetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lighting choice lies outside the material, so it is set anew for each case and
        // cannot carry over from the one before.
        setNewLighting(c.switches.glesVersion, c.switches.newLighting);
        // The Ref keeps the material alive, and the typed reference below gives access to the
        // members of the kind.
        Ref<Material> held(new M("Set"));
        auto& material = static_cast<M&>(*held);
        material.renderType = c.switches.renderType;
        material.setRenderLevel(c.switches.renderLevel);
        material.uiActor = c.switches.uiActor;
        // The switches of the kind must be in place before setupShaderParams, which picks the set
        // from them.
        configure(material, c.switches);
        material.setModelEntity(m_pEntity.get());
        // An ASSERT in a helper leaves only the helper: the remaining cases are skipped, but the
        // calling test goes on.
        ASSERT_TRUE(material.setupShaderParams());
        EXPECT_EQ(appendedEntries(material), c.expected);
    }
}

TEST_F(MeshMaterialSets, PartSetsFollowRenderTypeLevelAndLighting)
{
    // Type 9 is the file material and type 8 the entity mesh; type 0 is not a part's type and gets
    // nothing. For UI actors the classic sets add kUiLights, while the new lighting adds just
    // fogParam and viewPos.
    const std::vector<SetCase> cases = {
        {"file material, full level",
         {9, 0},
         entries({kPartA, kPartFileSubMeshFlag, kSpecular, kPartBake, kSurfaceMaps})},
        {"file material, UI actor",
         {9, 0, 3, false, true},
         entries({kPartA, kPartFileSubMeshFlag, kSpecular, kPartBake, kSurfaceMaps, kUiLights})},
        {"file material, level 2", {9, 2}, {}},
        {"entity mesh, new lighting",
         {8, 0, 3, true},
         entries({kPhysical, kPartC, kPartSubMesh, kPartBake, kSurfaceMaps})},
        {"entity mesh, new lighting, UI",
         {8, 0, 3, true, true},
         entries({kPhysical, kPartC, kPartSubMesh, kPartBake, kSurfaceMaps, "fogParam:4x3 viewPos:3"})},
        {"entity mesh, new lighting at level 1",
         {8, 1, 3, true},
         entries({kPhysical, kPartB, kPartSubMesh, kPartBake, kSurfaceMaps})},
        {"entity mesh, GLES 2", {8, 0, 2, true}, entries({kPhysical, kPartB, kPartSubMesh, kPartBake, kSurfaceMaps})},
        {"entity mesh, classic, UI",
         {8, 0, 3, false, true},
         entries({kPhysical, kPartB, kPartSubMesh, kPartBake, kSurfaceMaps, kUiLights})},
        {"other render type", {0, 0}, {}},
    };
    Texture* bump = texture("bump.png");
    // Gives the entity a bump texture for unit 7, which the last check looks for on the material.
    m_pEntity->changeDrawValues().bumpTexture = {"", 7, bump};
    // A part material has no switches beyond the shared ones, so there is nothing to configure.
    expectSets<PartMaterial>(cases, [](PartMaterial&, const Switches&) {});
    // A set without entries still binds the textures.
    Ref<Material> level2(new PartMaterial("Level2"));
    level2->renderType = PartMaterial::FileRenderType;
    level2->setRenderLevel(2);
    level2->setModelEntity(m_pEntity.get());
    ASSERT_TRUE(level2->setupShaderParams());
    EXPECT_EQ(level2->getTexture(7), bump);
}

TEST_F(MeshMaterialSets, SkinSetsFollowRenderTypeSkinningSkyAndLighting)
{
    // Every set of render types 0 and 3 carries the actor's voxel light.
    const char* lowSet = "matWVP:m matWorld:m customColor:4 multiCalColor:4 discardAlpha:f voxelLightColor:4 "
                         "blockLightColor:4";
    // Replaces naturalColor and customColor with uvParam and edgeParam. It takes precedence over
    // the new lighting.
    const char* skySet = "matWVP:m matWorld:m multiCalColor:4 discardAlpha:f uvParam:4 edgeParam:f "
                         "voxelLightColor:4 blockLightColor:4";
    const char* classic0 = "matWVP:m matWorld:m naturalColor:4 customColor:4 multiCalColor:4 discardAlpha:f "
                           "voxelLightColor:4 blockLightColor:4";
    // The translucent counterpart of classic0, with useShadow and alphaColor added.
    const char* classic3 = "matWVP:m matWorld:m useShadow:f naturalColor:4 customColor:4 alphaColor:4 "
                           "multiCalColor:4 discardAlpha:f voxelLightColor:4 blockLightColor:4";
    // Used by types 0 and 3 with new lighting at level 0, and by type 1 whatever the level. It
    // adds matNormal, which classic0 and classic3 lack.
    const char* newSet = "matWVP:m matWorld:m matNormal:m useShadow:f naturalColor:4 customColor:4 multiCalColor:4 "
                         "discardAlpha:f voxelLightColor:4 blockLightColor:4";
    // Three rows for each of the two bones set below, so six. CPU-skinned cases leave this entry
    // out, as their vertices arrive already posed.
    const char* bones = "boneMatRows:4x6";
    // CPU skinning also changes the effect of the level: at level 1 a translucent skin drops to
    // lowSet on the GPU but keeps classic3 on the CPU. Position matters too, as alphaColor comes
    // before the bones in the one and after them in the other.
    const std::vector<SetCase> cases = {
        {"strip", {6}, entries({"matWVP:m matWorld:m naturalColor:4", bones})},
        {"strip, UI",
         {6, 0, 3, false, true},
         entries({"matWVP:m matWorld:m naturalColor:4 fogParam:4x3 litParam:m", bones})},
        {"strip, CPU skinning", {6, 0, 3, false, false, true}, entries({"UVScale:2 matWVP:m"})},
        {"type 2", {2}, entries({"matWVP:m", bones})},
        {"type 2, CPU skinning", {2, 0, 3, false, false, true}, entries({"matWVP:m"})},
        {"sky beats the new lighting", {0, 0, 3, true, false, false, true}, entries({skySet, bones})},
        {"translucent sky, CPU, UI",
         {3, 0, 3, false, true, true, true},
         entries({skySet, "alphaColor:4 fogParam:4x3 viewPos:3"})},
        {"new lighting, GPU", {0, 0, 3, true}, entries({newSet, kPhysical, kSpecular, bones})},
        {"new lighting, CPU", {0, 0, 3, true, false, true}, entries({newSet, kPhysical, kSpecular, "alphaColor:4"})},
        {"translucent new lighting, UI",
         {3, 0, 3, true, true},
         entries({newSet, kPhysical, kSpecular, bones, "alphaColor:4", kUiLights})},
        {"new lighting at level 1", {0, 1, 3, true}, entries({lowSet, bones})},
        {"translucent, CPU, level 1, UI", {3, 1, 3, false, true, true}, entries({classic3, kUiLights})},
        {"translucent, GPU, level 1", {3, 1}, entries({lowSet, "alphaColor:4", bones})},
        {"translucent, full level", {3, 0}, entries({classic3, bones})},
        {"classic, GPU", {0, 0}, entries({classic0, kSpecular, "useShadow:f", bones})},
        {"classic, CPU", {0, 0, 3, false, false, true}, entries({classic0, kSpecular})},
        {"classic, level 1, UI", {0, 1, 3, false, true}, entries({lowSet, bones, "fogParam:4x3"})},
        // A version-4 skin's program is lit the new way at every level.
        {"version 4", {1}, entries({newSet, kPhysical, kSpecular, bones})},
        {"version 4, CPU, level 1", {1, 1, 3, false, false, true},
         entries({newSet, kPhysical, kSpecular, "alphaColor:4"})},
        {"type 4", {4}, {}},
        {"type 5", {5}, {}},
        {"type 7", {7}, {}},
        {"type 11", {11}, {}},
    };
    // Comes before the cases, because the configure step below copies the row pointer and the
    // count from the entity.
    m_pEntity->setBoneCount(2);
    expectSets<SkinMaterial>(cases, [&](SkinMaterial& skin, const Switches& s) {
        skin.cpuSkinning = s.cpuSkinning;
        skin.sky = s.sky;
        skin.boneRowsSource = m_pEntity->getBoneRows();
        skin.boneCount = m_pEntity->getBoneCount();
    });

    // No bones: an entry of no rows.
    Ref<Material> boneless(new SkinMaterial("Boneless"));
    auto& skin = static_cast<SkinMaterial&>(*boneless);
    skin.renderType = 2;
    // The rows are given but boneCount is left alone, so the entry is still appended, with a
    // length of 0.
    skin.boneRowsSource = m_pEntity->getBoneRows();
    skin.setModelEntity(m_pEntity.get());
    ASSERT_TRUE(skin.setupShaderParams());
    EXPECT_EQ(appendedEntries(skin), entries({"matWVP:m boneMatRows:4x0"}));
}

TEST_F(MeshMaterialSets, StaticSetsFollowRenderTypeLevelVariantAndLighting)
{
    // Every set of render types 0 and 3 carries the actor's voxel light.
    const char* aoSet = "aoSampler:s matWVP:m matWorld:m multiCalColor:4 discardAlpha:f voxelLightColor:4 "
                        "blockLightColor:4";
    // Loses to ambient occlusion when both are set, but wins over the new lighting.
    const char* skySet = "matWVP:m matWorld:m multiCalColor:4 discardAlpha:f uvParam:4 edgeParam:f "
                         "voxelLightColor:4 blockLightColor:4";
    const char* classic0 = "matWVP:m matWorld:m useShadow:f naturalColor:4 customColor:4 alphaColor:4 "
                           "multiCalColor:4 discardAlpha:f voxelLightColor:4 blockLightColor:4";
    // The same as classic0 with matVP added. Despite its name, translucent materials also use it
    // at levels 0 and 2.
    const char* level1 = "matWVP:m matVP:m matWorld:m useShadow:f naturalColor:4 customColor:4 alphaColor:4 "
                         "multiCalColor:4 discardAlpha:f voxelLightColor:4 blockLightColor:4";
    const char* partLike = "matWVP:m matVP:m matWorld:m scale:3 isCube:f naturalColor:4 customColor:4 alphaColor:4 "
                           "useShadow:f discardAlpha:f multiCalColor:4 uvParam:3 alpha:f subMeshAlpha:f "
                           "subMeshColor:4 subMeshUVParam:3 subMeshOffsetParam:3 isSubMesh:f customThreshold:f "
                           "useTextureAlpha:f bakeScale:2 bakeOffset:2";
    // The five entries a batched mesh needs when it is not lit the new way, the same five by which
    // kPartB exceeds kPartC.
    const char* classic8 = "color:4 imageSize:f useMultiSamplerSize:i unitAisx:i shapeStyle:i";
    // Rising levels strip the sets in steps: type 0 loses its specular entries at level 1 and
    // everything at level 2, while type 3 keeps the bare level1 set at level 2 and is empty at
    // level 3. With new lighting type 3 gets kPhysical but not matNormal.
    const std::vector<SetCase> cases = {
        {"occlusion beats sky", {0, 0, 3, false, false, false, true, true}, entries({aoSet, kSurfaceMaps})},
        {"translucent occlusion, UI",
         {3, 0, 3, false, true, false, false, true},
         entries({aoSet, kSurfaceMaps, "useShadow:f alphaColor:4 fogParam:4x3"})},
        {"sky, UI", {0, 0, 3, true, true, false, true}, entries({skySet, kSurfaceMaps, "fogParam:4x3 viewPos:3"})},
        {"classic", {0, 0}, entries({classic0, kSpecular, kSurfaceMaps})},
        {"new lighting", {0, 0, 3, true}, entries({classic0, kSpecular, kSurfaceMaps, kPhysical, "matNormal:m"})},
        {"new lighting, UI",
         {0, 0, 3, true, true},
         entries({classic0, kSpecular, kSurfaceMaps, kPhysical, "matNormal:m", kUiLights})},
        {"GLES 2", {0, 0, 2, true}, entries({classic0, kSpecular, kSurfaceMaps})},
        {"level 1", {0, 1}, entries({level1, kSurfaceMaps})},
        {"level 2", {0, 2}, {}},
        {"translucent, classic", {3, 0}, entries({level1, kSpecular, kSurfaceMaps, "uvParam:4"})},
        {"translucent, new lighting",
         {3, 0, 3, true},
         entries({level1, kSpecular, kSurfaceMaps, "uvParam:4", kPhysical})},
        {"translucent, level 1, UI", {3, 1, 3, false, true}, entries({level1, kSurfaceMaps, kUiLights})},
        {"translucent, level 2", {3, 2}, entries({level1})},
        {"translucent, level 3", {3, 3}, {}},
        {"batched, new lighting", {8, 0, 3, true}, entries({partLike, "matNormal:m", kPhysical, kSurfaceMaps})},
        {"batched, new lighting, UI",
         {8, 0, 3, true, true},
         entries({partLike, "matNormal:m", kPhysical, kSurfaceMaps, "fogParam:4x3 viewPos:3"})},
        {"batched at level 1", {8, 1, 3, true}, entries({partLike, classic8, kSurfaceMaps})},
        {"batched, classic, UI", {8, 0, 3, false, true}, entries({partLike, classic8, kSurfaceMaps, kUiLights})},
        // A version-4 body part's program is lit the new way at every level.
        {"version 4", {1}, entries({classic0, kSpecular, kSurfaceMaps, kPhysical, "matNormal:m"})},
        {"version 4 at level 2", {1, 2}, entries({classic0, kSpecular, kSurfaceMaps, kPhysical, "matNormal:m"})},
        {"type 2", {2}, {}},
    };
    // Static meshes have no skinning, so that switch is not passed on.
    expectSets<StaticMeshMaterial>(cases, [](StaticMeshMaterial& mesh, const Switches& s) {
        mesh.sky = s.sky;
        mesh.ambientOcclusion = s.ambientOcclusion;
    });
}

// The entity is the source of the values, so set-up without one must refuse and leave the earlier
// entries as they were.
TEST_F(MeshMaterialSets, WithoutAModelEntityTheSetUpLeavesTheListAlone)
{
    Ref<Material> part(new PartMaterial("Part"));
    Ref<Material> skin(new SkinMaterial("Skin"));
    Ref<Material> mesh(new StaticMeshMaterial("Static"));
    for (Material* material : {part.get(), skin.get(), mesh.get()})
    {
        const float value = 1.0f;
        // An entry added by hand, by which the test can see whether the refused set-up cleared or
        // extended the list.
        material->addShaderParam("kept", SPT_FLOAT, &value, 1, 4);
        EXPECT_FALSE(material->setupShaderParams());
        ASSERT_EQ(material->getShaderParamCount(), 1u);
        // Has no expectation of its own: activation only has to get through without an entity.
        material->prepareActive();
    }
    // A static material whose owner never set a render type gets the base entries only.
    mesh->setModelEntity(m_pEntity.get());
    ASSERT_TRUE(mesh->setupShaderParams());
    EXPECT_EQ(appendedEntries(*mesh), std::vector<std::string>{});
}
}

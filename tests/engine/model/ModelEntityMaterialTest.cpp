/*
 * Builds materials for model entities and checks which shader parameters they bind, in what order
 * and to which addresses. A test first sets the render settings and the entity's flags, then makes
 * either a lone material or whole renderables, and reads back the parameter names, values and
 * textures. Many checks compare pointers, because a bound parameter reads its value through an
 * address that has to stay valid. Later tests cover rebuilding: after a quality change, a mesh
 * swap, a mesh reload or an actor set-up.
 */
#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/model/ModelMaterialVariants.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>

namespace ZEPH
{
namespace
{
using Condition = ModelMaterialVariant::Condition;

// Goes the opposite way to the table lookup, from a row's condition to flags that should select
// it. Full lighting is on for all conditions but NotFullLighting, so AOMap gives aoMap and
// fullLighting. Pbr and PbrAndFullLighting give identical flags, so the lookup can reach just one
// of them for a given render type.
ModelMaterialFlags flagsOf(Condition condition)
{
    ModelMaterialFlags flags;
    flags.aoMap = condition == Condition::AOMap;
    flags.noiseEdge = condition == Condition::NoiseEdge;
    flags.fullLighting = condition != Condition::NotFullLighting;
    flags.pbr = condition == Condition::Pbr || condition == Condition::PbrAndFullLighting;
    return flags;
}
}

class ModelEntityMaterialTest : public ModelEntityTest
{
protected:
    // The version is set to 3 in both cases, so switching off rests on enableNewLighting alone.
    // The setting lives in the root's render settings and not in an entity, so it has to be set
    // before the material is made.
    void usePbr(bool on)
    {
        m_pRoot->getRenderSettings().world().glesVersion = 3;
        m_pRoot->getRenderSettings().world().enableNewLighting = on;
    }

    // One pixel of four 0xFF bytes. The tests that create such a texture hand it back through
    // releaseResource at their end.
    Texture* whiteTexture(const char* name)
    {
        Buffer pixel(4);
        std::memset(pixel.getData(), 0xFF, 4);
        return TextureManager::Instance()->createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel,
                                                        true);
    }
};

TEST_F(ModelEntityMaterialTest, EveryRowOfTheVariantTableBindsItsNamesInOrder)
{
    // GTEST_FAIL returns from the test body, so nothing below runs without a renderer.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* quad = mesh();
    for (const ModelMaterialVariant& row : modelMaterialVariants())
        for (bool ui : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "render type " << row.renderType << " condition "
                                            << int(row.condition) << (ui ? " UI actor" : ""));
            const ModelMaterialFlags flags = flagsOf(row.condition);
            // The comparison is by address, so another row that matches the same flags earlier in
            // the lookup fails here even if its contents are equal.
            ASSERT_EQ(findModelMaterialVariant(row.renderType, flags), &row) << "the row is reached by its condition";
            // createModelMaterial receives just the UI and full lighting choices. The other flags
            // reach it through the render settings and the entity, and must be set to agree with
            // the row first.
            usePbr(flags.pbr);
            TestModelEntity& e = entity(quad, row.renderType);
            e.setUseAOMap(flags.aoMap);
            e.setUseNoiseEdge(flags.noiseEdge);
            Ref<Material> material = e.createModelMaterial(ui, flags.fullLighting);
            ASSERT_TRUE(material);
            EXPECT_EQ(paramNames(*material), modelMaterialParamNames(row, ui));
        }
    // A type and flags with no matching row give null, not a default row.
    EXPECT_EQ(findModelMaterialVariant(9, ModelMaterialFlags()), nullptr) << "type 9 without full lighting";
    EXPECT_EQ(findModelMaterialVariant(2, ModelMaterialFlags()), nullptr);
}

// A version-4 body part's program is lit the new way at every level: whatever the flags, its
// material binds its transforms and the actor's voxel light.
TEST_F(ModelEntityMaterialTest, AVersionFourBodyPartBindsItsTransformsAndVoxelLightUnderEveryFlag)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* quad = mesh();
    // No flag, each flag alone, then all four together: 8 sets just pbr, while 15 sets aoMap,
    // noiseEdge, fullLighting and pbr.
    for (const int bits : {0, 1, 2, 4, 8, 15})
    {
        ModelMaterialFlags flags;
        flags.aoMap = (bits & 1) != 0;
        flags.noiseEdge = (bits & 2) != 0;
        flags.fullLighting = (bits & 4) != 0;
        flags.pbr = (bits & 8) != 0;
        SCOPED_TRACE(bits);
        ASSERT_NE(findModelMaterialVariant(1, flags), nullptr);
        usePbr(flags.pbr);
        TestModelEntity& part = entity(quad, 1);
        part.setUseAOMap(flags.aoMap);
        part.setUseNoiseEdge(flags.noiseEdge);
        Ref<Material> material = part.createModelMaterial(false, flags.fullLighting);
        ASSERT_TRUE(material);
        for (const char* name : {"matWVP", "matWorld", "material.roughness", "voxelLightColor", "blockLightColor"})
            EXPECT_TRUE(hasParamNamed(*material, name)) << name;
        // Equal addresses show that the material reads the light from this part's own draw values,
        // so a later change there needs no new material.
        EXPECT_EQ(material->getShaderParam("voxelLightColor").values, &part.drawValues().voxelLightColor);
    }
}

TEST_F(ModelEntityMaterialTest, UiOnlyParametersAppearOnlyForUiActorsAndTheAOMapWinsOverTheNoiseEdge)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    usePbr(false);
    TestModelEntity& e = entity(mesh(), 0);
    // The names are copied into strings while the temporary material is still alive, so the lists
    // outlast it. The two lists differ in "fogParam" alone, which a UI actor gets right after
    // "matWorld".
    const std::vector<std::string> scene = paramNames(*e.createModelMaterial(false, false));
    const std::vector<std::string> ui = paramNames(*e.createModelMaterial(true, false));
    EXPECT_EQ(scene, (std::vector<std::string>{"matWVP", "matVP", "matWorld", "useShadow", "alphaColor",
                                                "multiCalColor", "naturalColor", "customColor", "discardAlpha",
                                                "voxelLightColor", "blockLightColor"}));
    EXPECT_EQ(ui, (std::vector<std::string>{"matWVP", "matVP", "matWorld", "fogParam", "useShadow", "alphaColor",
                                             "multiCalColor", "naturalColor", "customColor", "discardAlpha",
                                             "voxelLightColor", "blockLightColor"}))
        << "fog but no lights for a UI actor without full lighting";

    // With both flags on, "aoSampler" at the head of the list shows which of the two was chosen.
    e.setUseAOMap(true);
    e.setUseNoiseEdge(true);
    const std::vector<std::string> both = paramNames(*e.createModelMaterial(true, true));
    EXPECT_EQ(both, (std::vector<std::string>{"aoSampler", "matWVP", "matWorld", "multiCalColor", "discardAlpha",
                                               "fogParam", "voxelLightColor", "blockLightColor"}));
}

TEST_F(ModelEntityMaterialTest, RenderType7AlphaReadsTheNaturalColour)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& seven = entity(mesh(), 7);
    Ref<Material> material = seven.createModelMaterial(false, true);
    // The parameter points at the w component inside the entity's colour. Setting the colour to
    // 0.25 alpha afterwards therefore shows up in the existing material without a rebuild.
    EXPECT_EQ(material->getShaderParam("alpha").values, &seven.getNaturalColor().w);
    seven.setNaturalColor({1.0f, 1.0f, 1.0f, 0.25f});
    EXPECT_FLOAT_EQ(material->getShaderParamFloat("alpha"), 0.25f) << "bound by address";
}

// Set up at quality level 0, the shared entries lack the scene lights of the ES3 programs: a
// program first used there drew black once the level rose. Each set-up empties the list first.
TEST_F(ModelEntityMaterialTest, SceneParametersAreBoundOncePerProgramAndAgainForAnotherQualityLevel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // This material belongs to the shader program, not to an entity, so the separate entities
    // built below all work on the same parameter list.
    Material* shared = m_pTemplate->getShaderProgram()->getSharedMaterial();
    ASSERT_NE(shared, nullptr);
    // Cleared so that the next build binds the scene parameters itself, whatever was bound before
    // this test.
    shared->paramsInitialised = false;
    Mesh* quad = mesh();
    entity(quad).createRenderable(false, true, 0, -1);
    EXPECT_TRUE(shared->paramsInitialised);
    const std::size_t count = shared->getShaderParamCount();
    EXPECT_TRUE(hasParamNamed(*shared, "texSamplerMapArray"));
    entity(quad).createRenderable(false, true, 0, -1);
    // A second entity at the same level must add nothing, or the shared list would grow with each
    // build.
    EXPECT_EQ(shared->getShaderParamCount(), count);
    // Up, unchanged, then down: "gamma" has to appear at level 1, survive a second build there,
    // and vanish again at level 0.
    for (const std::int32_t level : {1, 1, 0})
    {
        SCOPED_TRACE(level);
        m_pRoot->getRenderSettings().setCurQualityLevel(level);
        entity(quad).createRenderable(false, true, 0, -1);
        EXPECT_EQ(hasParamNamed(*shared, "gamma"), level != 0);
        EXPECT_EQ(hasParamNamed(*shared, "ambientLight.skyColor"), level != 0);
        const std::vector<std::string> names = paramNames(*shared);
        // Finding "viewPos" twice would mean that the list was appended to instead of being
        // emptied and filled again.
        EXPECT_EQ(std::count(names.begin(), names.end(), "viewPos"), 1);
    }
}

TEST_F(ModelEntityMaterialTest, BuildingTurnsTheXrayOffAndVoxelModeKeepsTheTemplatesUnits)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The scene's switch is on, so the false from isXrayOn() below has to come from the entity,
    // whose build also resets the colour to zero.
    m_pScene->setSwitch(SceneManager::SwitchUseXRay, true);
    Mesh* quad = mesh();
    TestModelEntity& e = entity(quad);
    e.setXray(true, {1.0f, 0.0f, 0.0f, 1.0f});
    e.createRenderable(false, true, 0, -1);
    EXPECT_FALSE(e.isXrayOn());
    EXPECT_EQ(e.getXrayColor(), Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(e.isMaterialsDirty());

    Texture* diffuse = whiteTexture("ModelEntityDiffuse");
    Texture* ao = whiteTexture("ModelEntityAO");
    Texture* own = whiteTexture("ModelEntityTemplateUnit");
    // Three distinct textures make the source of each unit visible: the sub-mesh supplies units 0
    // and 1, the template just unit 0.
    quad->getSubMesh(0)->setTexture(0, diffuse);
    quad->getSubMesh(0)->setTexture(1, ao);
    m_pTemplate->setTexture(0, own);
    TestModelEntity& plain = built(quad);
    EXPECT_EQ(plain.getRenderables()[0]->getMaterial()->getTexture(0), diffuse);
    EXPECT_EQ(plain.getRenderables()[0]->getMaterial()->getTexture(1), ao);
    TestModelEntity& voxel = entity(quad);
    // The third argument is 2 here where the builds above pass 0. The sub-mesh's textures are then
    // left out: unit 0 keeps the template's own and unit 1 stays empty, as the template has none
    // there.
    voxel.createRenderable(false, true, 2, -1);
    EXPECT_EQ(voxel.getRenderables()[0]->getMaterial()->getTexture(0), own);
    EXPECT_EQ(voxel.getRenderables()[0]->getMaterial()->getTexture(1), nullptr);
    EXPECT_EQ(voxel.getRenderables()[0]->getMaterial()->getName(), "MaterialVoxelquad.mesh");
    EXPECT_EQ(plain.getRenderables()[0]->getMaterial()->getName(), "MaterialModel-quad.mesh");
    // The template and the sub-mesh still point at these textures, so their units are cleared
    // before the release below.
    m_pTemplate->setTexture(0, nullptr);
    quad->getSubMesh(0)->setTexture(0, nullptr);
    quad->getSubMesh(0)->setTexture(1, nullptr);
    for (Texture* texture : {diffuse, ao, own})
        TextureManager::Instance()->releaseResource(texture, false);
}

TEST_F(ModelEntityMaterialTest, TheMeshsMaterialListParametersAreApplied)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    usePbr(true);
    Mesh* quad = mesh();
    // The four numbers are exact in binary floating point, so the parsed vector can be compared
    // without a tolerance.
    const std::string list = R"({"MtlName":"Q","Params":{"naturalColor":{"type":"VEC4","value":"0.25 0.5 0.75 1"}}})";
    // The list is parsed before the entity is built, because the check looks at the material which
    // that build makes.
    ASSERT_TRUE(quad->parseMtlText(list.data(), list.size(), "quad.matl"));
    TestModelEntity& e = built(quad);
    ASSERT_EQ(e.getRenderables().size(), 1u);
    EXPECT_EQ(e.getRenderables()[0]->getMaterial()->getShaderParamVector4("naturalColor"),
              Vector4(0.25f, 0.5f, 0.75f, 1.0f));
}

// A lightmapped part binds each sub-mesh's material to a lightmap scale and placement of its own,
// by address: a later build over more sub-meshes adds values and leaves the first where they were.
TEST_F(ModelEntityMaterialTest, LightmappedBuildsBindEachSubMeshItsOwnLightmapValuesAtAFixedAddress)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Collects the address bound to one parameter name, one entry per renderable and in their
    // order, so index 0 is the first sub-mesh in both builds.
    const auto bound = [](const TestModelEntity& e, const char* name) {
        std::vector<const void*> values;
        for (Renderable* renderable : e.getRenderables())
            values.push_back(renderable->getMaterial()->getShaderParam(name).values);
        return values;
    };
    Mesh* one = mesh(2, {clipQuad()}, "one.mesh");
    Mesh* three = mesh(2, {clipQuad(), clipQuad(), clipQuad()}, "three.mesh");
    TestModelEntity& part = built(one, 4);
    const char* const names[] = {"LMScale", "LMUV"};
    std::vector<const void*> first[2];
    for (int i = 0; i < 2; ++i)
    {
        first[i] = bound(part, names[i]);
        // Fatal on purpose, since the next line reads element 0.
        ASSERT_EQ(first[i].size(), 1u);
        ASSERT_NE(first[i][0], nullptr) << names[i];
    }

    // Built again over three sub-meshes: the three new renderables replace the first build's, the
    // first sub-mesh's reading the value where it was.
    part.setMeshes(three, nullptr, nullptr);
    part.createRenderable(false, true, 0, -1);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        const std::vector<const void*> values = bound(part, names[i]);
        ASSERT_EQ(values.size(), 3u) << "the three new only";
        // A parameter holds a bare address. Storage that moved its elements while growing from one
        // value to three would leave an earlier binding pointing at freed memory, so the address
        // must be the same as before.
        EXPECT_EQ(values[0], first[i][0]) << "the first sub-mesh's value again";
        // All the values are 0, so comparing them could not reveal sharing; the three pairs of
        // addresses are compared instead.
        EXPECT_NE(values[0], values[1]);
        EXPECT_NE(values[1], values[2]);
        EXPECT_NE(values[0], values[2]);
        for (const void* value : values)
            EXPECT_EQ(*static_cast<const float*>(value), 0.0f) << "readable, as its material reads it";
    }
}

TEST_F(ModelEntityMaterialTest, AMeshReloadRebuildsInPlaceAndFreesWhatItReplaces)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A mesh file, so that the reload reads it again.
    writeGameFile("reload.mesh", meshStream(2, {clipQuad()}));
    // The mesh is owned by m_meshes and the raw pointer just borrows it, which keeps it alive for
    // the entity built on it below.
    m_meshes.push_back(std::make_unique<Mesh>("reload.mesh"));
    Mesh* quad = m_meshes.back().get();
    ASSERT_TRUE(quad->load());
    TestModelEntity& e = built(quad);
    ASSERT_EQ(e.getRenderables().size(), 1u);
    ASSERT_EQ(e.getInputs().size(), 1u);
    e.setUseBloom(true);
    // The queue is filled before the reload so that an entry referring to the old input exists,
    // which the reload then has to drop.
    e.addToBloomQueue();
    ASSERT_EQ(e.getBloomRenderables().size(), 1u);
    // A mark a rebuilt renderable does not carry (its address may well be reused).
    e.getRenderables()[0]->user[0] = &e;
    // Nothing is called on the entity here: the reload itself must reach it and have its
    // renderables rebuilt.
    quad->reload();
    EXPECT_EQ(e.getRenderables()[0]->user[0], nullptr) << "rebuilt";
    // One renderable and input again, not two: the old ones were deleted (ASan sees leaks).
    ASSERT_EQ(e.getRenderables().size(), 1u);
    EXPECT_EQ(e.getInputs().size(), 1u);
    EXPECT_TRUE(e.getBloomRenderables().empty()) << "no copy keeps a deleted input";
    // Queuing again shows that the entity still takes part in bloom after the reload, now with the
    // new input and not the deleted one.
    e.addToBloomQueue();
    ASSERT_EQ(e.getBloomRenderables().size(), 1u);
    EXPECT_EQ(e.getBloomRenderables()[0]->renderInput, e.getInputs()[0]);
}
}

namespace ZEPH
{
TEST_F(ModelEntityMaterialTest, ActorSetUpsBindTheActorParametersInOrder)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* quad = mesh();
    TestModelEntity& three = built(quad, 3);
    // Cleared first, so that the flag found set afterwards can come from nothing but
    // setupActorMaterial.
    three.clearMaterialsDirty();
    three.setupActorMaterial();
    EXPECT_TRUE(three.isMaterialsDirty());
    // Render type 3 takes a short list of five names, where type 0 below takes ten. The whole list
    // is compared, so a parameter left over from the earlier build would fail the test.
    EXPECT_EQ(paramNames(*three.getRenderables()[0]->getMaterial()),
              (std::vector<std::string>{"texSampler", "naturalColor", "litParam", "matWorld", "matWVP"}));

    TestModelEntity& plain = built(quad, 0);
    plain.setupActorMaterial();
    EXPECT_EQ(paramNames(*plain.getRenderables()[0]->getMaterial()),
              (std::vector<std::string>{"texSampler", "texMaskSampler", "darkRadio", "camPos", "naturalColor",
                                        "ambientColor", "colorParams", "litParam", "matWorld", "matWVP"}));
    Texture* second = whiteTexture("ModelEntitySecond");
    // The entity of type 3 moves from its five names to the full eleven: the ten of type 0 plus
    // "texSampler2" for the texture on unit 2.
    three.setupActorMaterialEx(second);
    // A reference into the renderable's current material, so it is read before the shader program
    // is refreshed below.
    const Material& ex = *three.getRenderables()[0]->getMaterial();
    EXPECT_EQ(paramNames(ex), (std::vector<std::string>{"texSampler", "texMaskSampler", "texSampler2", "darkRadio",
                                                         "camPos", "naturalColor", "ambientColor", "colorParams",
                                                         "litParam", "matWorld", "matWVP"}))
        << "every render type takes the full set with the second texture";
    EXPECT_EQ(ex.getTexture(2), second);

    // Without this, the mark left by the set-ups above could hide whether the refresh itself marks
    // the materials. The flag starts out false, so the first call changes nothing and the second
    // one does.
    three.clearMaterialsDirty();
    three.refreshShaderProgram(false);
    EXPECT_FALSE(three.isMaterialsDirty()) << "an unchanged flag does nothing";
    three.refreshShaderProgram(true);
    EXPECT_TRUE(three.isMaterialsDirty());
    TextureManager::Instance()->releaseResource(second, false);
}
}

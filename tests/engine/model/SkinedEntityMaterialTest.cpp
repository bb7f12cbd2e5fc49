/*
 * Checks which materials, inputs and extra passes a skinned entity builds for combinations of
 * render type, CPU or GPU skinning, UI or scene actor, and lighting. The fixture's skin() prepares
 * a one-vertex mesh and an entity over it but does not build it, so that a test can set switches
 * and batch fields before createRenderable reads them. The results are read back as parameter
 * names, bound addresses, buffers and renderable lists. The edge, x-ray and ghost passes draw on
 * the pass templates filled in SetUp. Render settings and scene switches are shared by the
 * entities of a test, so their order of change matters.
 */
#include "tests/engine/model/ModelEntityTestSupport.h"
#include "tests/engine/model/SkinedEntityTestSupport.h"

#include "engine/model/MeshMaterialParams.h"
#include "engine/model/SkinMaterial.h"
#include "engine/model/SkinMaterialVariants.h"
#include "engine/model/SkinPassTemplates.h"
#include "engine/model/SkinedEntity.h"
#include "engine/rendercore/MaterialFile.h"
#include "engine/rendercore/Renderable.h"

#include <cstring>
#include <limits>

namespace ZEPH
{
namespace
{
using namespace SkinedEntityTestSupport;
}

// Keeps alive what the entities point at: skin() hands them plain pointers to the skeleton and the
// mesh, and the fixture holds the owners in its members.
class SkinedEntityMaterialTest : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        ModelEntityTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // One program each: a name made again would replace the program the earlier ones hold.
        int index = 0;
        // Nine slots, so the names run from SkinPassTemplate0 to SkinPassTemplate8.
        for (Ref<Material>* slot : passSlots())
            *slot = templateMaterial(("SkinPassTemplate" + std::to_string(index++)).c_str());
    }

    void TearDown() override
    {
        // Let go here because the fixture's members otherwise live until it is destroyed, which is
        // after the base tear-down has run.
        for (Ref<Material>* slot : passSlots())
            *slot = nullptr;
        // Entities before meshes, since each entity still points at its mesh.
        m_skins.clear();
        m_skinMeshes.clear();
        ModelEntityTest::TearDown();
    }

    // A version-3 skin of one vertex with its GPU buffers, and an entity over it, not yet built.
    SkinedEntity& skin(std::int32_t renderType, bool cpu, bool withSkeleton = true, bool paletted = true)
    {
        const std::vector<SkinVertex> vertices{
            SkinVertex{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}}};
        // With a palette of {0} the mesh is skinned through its own bone list; without one it is
        // the older kind, which some tests need to see that no bone rows are bound.
        m_skinMeshes.push_back(paletted ? makeSkin(vertices, {0}) : makeOldSkin(vertices));
        m_skinMeshes.back()->getSubMesh(0)->createGPUBuffers();
        // The vector holds owning pointers, so a reference returned by an earlier call stays valid
        // when the vector grows.
        m_skins.push_back(std::make_unique<SkinedEntity>(m_pNode.get()));
        SkinedEntity& made = *m_skins.back();
        made.setCpuSkinning(cpu);
        if (withSkeleton)
            made.setSkeleton(m_skeleton.get());
        made.setSkinMeshes(m_skinMeshes.back().get(), nullptr, nullptr);
        made.setMaterial(m_pTemplate);
        made.setRenderType(renderType);
        return made;
    }

    // Needs a built entity: front() on an empty list is undefined, so createRenderable has to come
    // first.
    Material& material(const SkinedEntity& entity) { return *entity.getRenderables().front()->getMaterial(); }

    // The one list used by both SetUp and TearDown, so a slot that is filled is also released. A
    // template missing from it would stay empty for every test.
    std::vector<Ref<Material>*> passSlots()
    {
        SkinPassTemplates& t = m_skinPasses;
        return {&t.skinXray,  &t.skinEdge,   &t.skinEdgeWithDepth,   &t.skinEdgeDepth,  &t.skinGhost,
                &t.staticEdge, &t.staticGhost, &t.staticEdgeWithDepth, &t.staticEdgeDepth};
    }

    SkinPassTemplates m_skinPasses;
    // Outlives the entities: a renderable leaves the queues it is in when it goes.
    RenderQueue m_queue{"SkinTest"};
    // Has two bones although the skins use just bone 0. Declared before the entities, so it is
    // destroyed after them.
    std::unique_ptr<Skeleton> m_skeleton = makeSkeleton(2);
    std::vector<std::unique_ptr<SkinnedMesh>> m_skinMeshes;
    std::vector<std::unique_ptr<SkinedEntity>> m_skins;
};

TEST_F(SkinedEntityMaterialTest, BuildingAgainReplacesTheRenderablesOfTheFirstBuild)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    SkinedEntity& entity = skin(1, false);
    entity.createRenderable(false, true);
    ASSERT_EQ(entity.getRenderables().size(), 1u);
    // Renderables and inputs are separate lists. If the second build added to either, the single
    // sub-mesh would leave 2 entries there.
    entity.createRenderable(false, true);
    EXPECT_EQ(entity.getRenderables().size(), 1u);
    EXPECT_EQ(entity.getInputs().size(), 1u);
}

TEST_F(SkinedEntityMaterialTest, EveryRowBindsItsNamesInOrderForAUiActor)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    // Each table row states when it applies, and the loop puts entity and settings into that
    // state, so a new row is covered without a new test as long as its condition is handled here.
    for (const SkinMaterialVariant& row : skinMaterialVariants())
    {
        SCOPED_TRACE(row.params);
        SkinedEntity& entity = skin(row.renderType, row.cpuSkinning);
        entity.setUseNoiseEdge(row.condition == ModelMaterialVariant::Condition::NoiseEdge);
        // Low lighting is used for the rows that demand it; every other row is built with full
        // lighting.
        const bool full = row.condition != ModelMaterialVariant::Condition::NotFullLighting;
        m_pRoot->getRenderSettings().world().glesVersion = 3;
        // Written for every row, false included, so that a PBR row does not carry its setting into
        // the next one.
        m_pRoot->getRenderSettings().world().enableNewLighting =
            row.condition == ModelMaterialVariant::Condition::PbrAndFullLighting;
        entity.createRenderable(true, full);
        ASSERT_EQ(entity.getRenderables().size(), 1u);
        // Both sides are ordered lists, so a swapped pair of parameters fails just as a missing
        // one does.
        EXPECT_EQ(paramNames(material(entity)), skinMaterialParamNames(row, true));
        EXPECT_EQ(material(entity).getName(), m_pRoot->getRenderSettings().world().enableNewLighting
                                                  ? "MaterialSkinnedEntityES3"
                                                  : "MaterialSkinnedEntity");
    }
}

// A version-4 skin's program is lit the new way at every level: skinned on either side, at either
// lighting, its material binds its transforms, its bones where the GPU skins it, and the actor's
// voxel light.
TEST_F(SkinedEntityMaterialTest, AVersionFourSkinBindsItsTransformsBonesAndVoxelLightEitherWay)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    for (const bool cpu : {false, true})
        for (const bool full : {false, true})
        {
            SCOPED_TRACE(testing::Message() << (cpu ? "CPU" : "GPU") << (full ? ", full lighting" : ""));
            SkinedEntity& entity = skin(1, cpu);
            entity.createRenderable(false, full);
            ASSERT_EQ(entity.getRenderables().size(), 1u);
            const Material& made = material(entity);
            for (const char* name : {"matWVP", "matWorld", "material.roughness", "voxelLightColor", "blockLightColor"})
                EXPECT_TRUE(hasParamNamed(made, name)) << name;
            // Rows are expected exactly when the GPU skins; with CPU skinning the vertices are
            // already in their pose.
            EXPECT_EQ(hasParamNamed(made, "boneMatRows"), !cpu);
        }
}

TEST_F(SkinedEntityMaterialTest, AUiActorOfType6OnTheGpuGetsTheFixedFogAndLightBlocks)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    SkinedEntity& ui = skin(6, false);
    ui.createRenderable(true, true);
    // Bound values are compared by address. This shows that the material points at the shared
    // matrix itself, where a copy with equal numbers would fail.
    EXPECT_EQ(material(ui).findShaderParamValue("litParam"), SkinedEntity::LightingMatrix.m);
    EXPECT_EQ(material(ui).findShaderParamValue("fogParam"), MeshParamWriter::UiFogParams);
    const float* fog = static_cast<const float*>(material(ui).findShaderParamValue("fogParam"));
    // The contents are pinned as well, since the address alone says nothing about them.
    EXPECT_EQ(std::vector<float>(fog, fog + 4), (std::vector<float>{0, 1048576, 0.9f, 1}));

    // The same render type built as a scene actor has neither block, so it is the UI flag that
    // brings them in. The bone rows are bound here to the entity's own array.
    SkinedEntity& scene = skin(6, false);
    scene.createRenderable(false, true);
    EXPECT_FALSE(hasParamNamed(material(scene), "fogParam"));
    EXPECT_FALSE(hasParamNamed(material(scene), "litParam"));
    EXPECT_EQ(material(scene).findShaderParamValue("boneMatRows"), scene.getSubMeshBoneRows(0));
}

TEST_F(SkinedEntityMaterialTest, CpuSkinningBindsNoBoneRowsAndReadsTheSkinBuffers)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    SkinedEntity& cpu = skin(0, true);
    cpu.createRenderable(false, false);
    ASSERT_EQ(cpu.getInputs().size(), 1u);
    EXPECT_FALSE(hasParamNamed(material(cpu), "boneMatRows"));
    // The input must draw from the entity's skin buffer; the sub-mesh's own vertex buffer holds
    // the unposed vertices.
    ASSERT_NE(cpu.getSkinBuffer(0), nullptr);
    EXPECT_EQ(cpu.getInputs().front()->vertexBuffer, cpu.getSkinBuffer(0));
    // Smaller than the 52 bytes of a SkinVertex, so the stride has to change together with the
    // buffer.
    EXPECT_EQ(cpu.getInputs().front()->vertexStride, 32u);

    // An older GPU-skinned mesh without a skeleton has no rows: nothing to bind.
    SkinedEntity& rowless = skin(0, false, false, false);
    rowless.createRenderable(false, false);
    EXPECT_FALSE(hasParamNamed(material(rowless), "boneMatRows"));
}

TEST_F(SkinedEntityMaterialTest, ABatchedSkinSubMeshGivesItsInputTheBatchCopiesAndSlot)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    // Built without a batch type for comparison: its input must have no CPU copy.
    SkinedEntity& unbatched = skin(0, false);
    unbatched.createRenderable(false, false);
    ASSERT_EQ(unbatched.getInputs().size(), 1u);
    EXPECT_EQ(unbatched.getInputs().front()->getCpuVertexCount(), 0u);

    SkinedEntity& batched = skin(0, false);
    // skin() has just appended its mesh, so back() is the one under this entity. The batch fields
    // must be set now, before createRenderable copies from them.
    SubMesh& subMesh = *m_skinMeshes.back()->getSubMesh(0);
    subMesh.m_batchType = 2;
    subMesh.m_lightmapId = 5;
    batched.setDiscardAlpha(0.5f);
    batched.createRenderable(false, false);
    ASSERT_EQ(batched.getInputs().size(), 1u);
    const RenderInput& member = *batched.getInputs().front();
    // The kind 2 and the slot 5 come from the sub-mesh, the threshold from the entity's discard
    // alpha.
    EXPECT_EQ(member.getCurrentBatchKind(), 2);
    EXPECT_EQ(member.batchLightmapSlot, 5);
    EXPECT_FLOAT_EQ(member.batchAlphaTestThreshold, 0.5f);
    // Asserted, because the memcmp below reads that many vertices from both sides.
    ASSERT_EQ(member.getCpuVertexCount(), subMesh.getVertexCount());
    EXPECT_EQ(member.getCpuVertexStride(), subMesh.getVertexStride());
    EXPECT_EQ(member.getCpuIndexCount(), subMesh.getIndexCount());
    EXPECT_EQ(std::memcmp(member.getCpuVertices(), subMesh.vertexData(),
                          std::size_t(subMesh.getVertexStride()) * subMesh.getVertexCount()),
              0);
}

TEST_F(SkinedEntityMaterialTest, EdgeParamIsChosenWhenBound)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    // The two entities differ in the UI flag alone, so the flag accounts for the different value.
    SkinedEntity& ui = skin(0, false);
    ui.setUseNoiseEdge(true);
    ui.createRenderable(true, true);
    SkinedEntity& scene = skin(0, false);
    scene.setUseNoiseEdge(true);
    scene.createRenderable(false, true);
    const auto* uiValue = static_cast<const float*>(material(ui).findShaderParamValue("edgeParam"));
    const auto* sceneValue = static_cast<const float*>(material(scene).findShaderParamValue("edgeParam"));
    // Asserted before the values are read through the pointers; an unbound parameter would be null
    // here.
    ASSERT_NE(uiValue, nullptr);
    ASSERT_NE(sceneValue, nullptr);
    EXPECT_EQ(*uiValue, 0.0f) << "the second value";
    EXPECT_EQ(*sceneValue, 1.0f) << "the first value";
}

TEST_F(SkinedEntityMaterialTest, TheQueueTakesTheChosenLodWithoutChangingTheLists)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    SkinedEntity& entity = skin(0, false);
    entity.createRenderable(false, true);
    // No meshes were given for the other levels, so level 2 has an empty list. The queue still
    // gets one renderable, the one of the base mesh, and the entity's lists stay as they were.
    entity.setLodLevel(2);
    RenderQueue& queue = m_queue;
    entity.addSkinToRenderQueue(&queue);
    EXPECT_EQ(entity.getRenderables().size(), 1u);
    EXPECT_TRUE(entity.getLodRenderables(2).empty());
    entity.addEdgeDepthToQueue(1);
    EXPECT_EQ(queue.getRenderables().size(), 1u) << "edge-with-depth off: nothing for any pass";
}

TEST_F(SkinedEntityMaterialTest, EdgePassesRebuildOnlyOnTheChangesTheyTestFor)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    for (const bool cpu : {false, true})
    {
        SCOPED_TRACE(cpu ? "CPU skinning" : "GPU skinning");
        SkinedEntity& entity = skin(0, cpu);
        entity.createRenderable(false, true);
        const Vector4 red(1, 0, 0, 1);
        entity.setEdge(true, red);
        ASSERT_EQ(entity.getEdgeRenderables().size(), 1u);
        // Kept to tell reuse from rebuilding: the same address after a repeated call means the
        // renderable was left alone.
        const Renderable* first = entity.getEdgeRenderables().front();
        entity.setEdge(true, red);
        EXPECT_EQ(entity.getEdgeRenderables().front(), first) << "the same colour builds once";
        EXPECT_EQ(hasParamNamed(*first->getMaterial(), "boneMatRows"), !cpu);
        // On the CPU path the clone's name carries the mesh name skin.skin, on the GPU path it
        // does not.
        EXPECT_EQ(first->getMaterial()->getName(), cpu ? "MaterialSkinEdge-skin.skin" : "MaterialEdge");
        if (cpu)
        {
            // The outline reads the vertices the entity has skinned, so it follows the pose.
            EXPECT_EQ(first->renderInput->vertexBuffer, entity.getSkinBuffer(0));
        }
        // A new colour replaces the old renderable, so the list stays at one entry.
        entity.setEdge(true, Vector4(0, 1, 0, 1));
        EXPECT_EQ(entity.getEdgeRenderables().size(), 1u);

        // This pass has two lists, one for the colour and one for the depth, each with one entry
        // for the one sub-mesh.
        entity.setEdgeWithDepth(true, red, 0.02f);
        ASSERT_EQ(entity.getEdgeDepthColorRenderables().size(), 1u);
        ASSERT_EQ(entity.getEdgeDepthRenderables().size(), 1u);
        const Renderable* colourPass = entity.getEdgeDepthColorRenderables().front();
        // The width differs by 5e-6, half the threshold, so it counts as unchanged and the same
        // renderable must still be there.
        entity.setEdgeWithDepth(true, red, 0.02f + 5e-6f);
        EXPECT_EQ(entity.getEdgeDepthColorRenderables().front(), colourPass) << "a width change below 1e-5";
        entity.setEdgeWithDepth(false, red, 0.5f);
        EXPECT_FALSE(entity.isEdgeWithDepthOn());
        EXPECT_EQ(entity.getEdgeDepthColorRenderables().size(), 1u) << "off keeps the renderables";

        entity.setEdgeWithDepth(true, red, 0.02f);
        entity.addEdgeDepthToQueue(0);
        entity.addEdgeDepthToQueue(2);
        RenderQueue* edgeWithDepth = m_pScene->getRenderQueue("EdgeWithDepth");
        if (edgeWithDepth != nullptr)
        {
            // A lower bound and not an exact count: the entity of the first loop round is still
            // alive in m_skins, so its renderables may share the scene's queue.
            EXPECT_GE(edgeWithDepth->getRenderables().size(), 2u);
        }
    }
}

TEST_F(SkinedEntityMaterialTest, GhostsKeepTheirCounterOnUnchangedSettingsAndStartWithoutColour)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    for (const bool cpu : {false, true})
    {
        SCOPED_TRACE(cpu ? "CPU skinning" : "GPU skinning");
        SkinedEntity& entity = skin(0, cpu);
        entity.createRenderable(false, true);
        const Vector4 colour(0.5f, 0.5f, 1.0f, 0.8f);
        // The last argument is the number of ghosts, 3 here, and the one before it the frame
        // interval. Each ghost gets one renderable for the single sub-mesh.
        entity.setGhost(true, colour, 2, 3);
        ASSERT_EQ(entity.getGhosts().size(), 3u);
        for (const auto& ghost : entity.getGhosts())
        {
            EXPECT_TRUE(ghost.color == Vector4(0, 0, 0, 0));
            EXPECT_EQ(ghost.renderables.size(), 1u);
        }
        entity.updateSkinFrame(nullptr);
        entity.updateSkinFrame(nullptr);
        EXPECT_EQ(entity.getFrameCounter(), 2u);
        // Ghosts start with an alpha of 0, so fading one that has not been given a colour yet
        // takes it below 0.
        EXPECT_LT(entity.getGhosts()[0].color.w, 0.0f) << "only the alpha drops without a colour reset";
        entity.setGhost(true, colour, 2, 3);
        EXPECT_EQ(entity.getFrameCounter(), 2u) << "unchanged settings";
        // The interval goes from 2 to 3, which counts as a change and starts the counter afresh.
        entity.setGhost(true, colour, 3, 3);
        EXPECT_EQ(entity.getFrameCounter(), 0u);
        // A script's values: a round of 2^32 frames, and a count past the bound.
        entity.setGhost(true, colour, 1 << 30, 4);
        entity.updateSkinFrame(nullptr);
        // The count is cut to MaxGhosts, so a huge request does not turn into that many
        // renderables.
        entity.setGhost(true, colour, 1, std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(entity.getGhosts().size(), std::size_t(ModelEntity::MaxGhosts));
    }
}

TEST_F(SkinedEntityMaterialTest, XrayNeedsTheSceneSwitchAndTheBoneRows)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    SkinedEntity& entity = skin(0, false);
    entity.createRenderable(false, true);
    m_pScene->setSwitch(SceneManager::SwitchUseXRay, false);
    entity.setXray(true, Vector4(0, 1, 0, 1));
    EXPECT_TRUE(entity.getXrayRenderables().empty());
    m_pScene->setSwitch(SceneManager::SwitchUseXRay, true);
    // The very same call again: the first one built nothing because the switch was off, and it
    // must not count as done.
    entity.setXray(true, Vector4(0, 1, 0, 1));
    ASSERT_EQ(entity.getXrayRenderables().size(), 1u);
    const Material& xray = *entity.getXrayRenderables().front()->getMaterial();
    EXPECT_EQ(xray.getName(), "MaterialSkinXray-skin.skin");
    // After what the clone keeps of the template's program.
    const std::vector<std::string> names = paramNames(xray);
    // Asserted so that stepping back three entries from the end stays inside the list.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"matWVP", "boneMatRows", "xrayColor"}));

    // A CPU-skinned mesh older than version 3 has no rows to bind: no x-ray.
    SkinedEntity& rowless = skin(0, true, true, false);
    rowless.createRenderable(false, true);
    rowless.setXray(true, Vector4(0, 1, 0, 1));
    // The two results differ on purpose: the request is remembered as on although nothing could be
    // built for it.
    EXPECT_TRUE(rowless.getXrayRenderables().empty());
    EXPECT_TRUE(rowless.isXrayOn());
}

TEST_F(SkinedEntityMaterialTest, TheNewMaterialSwitchBuildsSkinMaterialsFromTheTemplatesFile)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    writeGameFile("skin_template.vs", TemplateVertex);
    writeGameFile("skin_template.fs", TemplatePixel);
    writeGameFile("skin_template.mtl", R"({"Name": "SkinTemplate", "RenderLevel": 2,
        "Shaders": {"Vertex": "skin_template.vs", "Fragment": "skin_template.fs"}})");
    // The shaders and the description are written first, because Create reads them. The new
    // materials take their configuration from this file and not from the template alone.
    m_pTemplate->materialFile = MaterialFile::Create("skin_template");
    ASSERT_TRUE(m_pTemplate->materialFile);

    // The template already has its file here, so it is the switch alone that keeps the ordinary
    // material class.
    SkinedEntity& classic = skin(0, false);
    classic.createRenderable(false, true);
    ASSERT_EQ(classic.getRenderables().size(), 1u);
    EXPECT_EQ(dynamic_cast<SkinMaterial*>(&material(classic)), nullptr) << "switch off";

    // Stays on for the rest of the test, the fileless template at the end included.
    m_pRoot->getRenderSettings().world().useNewMaterial = true;
    struct Case
    {
        const char* what;
        std::int32_t renderType;
        bool cpu;
        bool uiActor;
        bool fullLighting;
    } cases[] = {{"GPU, full lighting, UI actor", 0, false, true, true},
                 {"CPU, low lighting", 0, true, false, false},
                 {"GPU strip", 6, false, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SkinedEntity& entity = skin(c.renderType, c.cpu);
        entity.createRenderable(c.uiActor, c.fullLighting);
        ASSERT_EQ(entity.getRenderables().size(), 1u);
        // The material comes back as its base class, and the cast gives null for the ordinary
        // kind, so it is asserted before its fields are read.
        auto* made = dynamic_cast<SkinMaterial*>(&material(entity));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getName(), "MaterialSkinnedEntity");
        EXPECT_EQ(made->getModelEntity(), &entity);
        // The program is the one the file holds, shared by the entities and not made again for
        // each.
        EXPECT_EQ(made->getShaderProgram(), m_pTemplate->materialFile->getShaderProgram());
        EXPECT_EQ(made->renderType, c.renderType);
        // The level follows the lighting flag, 0 for full and 1 for low, and not the 2 written in
        // the file.
        EXPECT_EQ(made->getRenderLevel(), c.fullLighting ? 0 : 1);
        EXPECT_EQ(made->uiActor, c.uiActor);
        EXPECT_EQ(made->cpuSkinning, c.cpu);
        EXPECT_EQ(made->lightingMatrixSource, &SkinedEntity::LightingMatrix);
        // The material's own set-up bound its parameters: the palette's one block, or none.
        if (c.cpu)
        {
            EXPECT_FALSE(hasParamNamed(*made, "boneMatRows"));
            EXPECT_EQ(entity.getInputs().front()->vertexBuffer, entity.getSkinBuffer(0));
        }
        else
        {
            // The palette has one entry, so one bone is counted although the skeleton has two. The
            // source and the bound parameter must be the same address as the entity's rows.
            EXPECT_EQ(made->boneRowsSource, entity.getSubMeshBoneRows(0));
            EXPECT_EQ(made->boneCount, 1);
            EXPECT_EQ(made->findShaderParamValue("boneMatRows"), entity.getSubMeshBoneRows(0));
        }
        if (c.renderType == 6)
        {
            EXPECT_EQ(made->findShaderParamValue("litParam"), SkinedEntity::LightingMatrix.m);
        }
    }

    // A template read from no file has nothing to configure them from.
    m_pTemplate->materialFile = nullptr;
    SkinedEntity& fileless = skin(0, false);
    // The switch is still on, so the build does not fall back to the ordinary material: it leaves
    // no renderable.
    fileless.createRenderable(false, true);
    EXPECT_TRUE(fileless.getRenderables().empty());
}
}

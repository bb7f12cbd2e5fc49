#include "tests/engine/model/ModelEntityTestSupport.h"
#include "tests/engine/model/SkinedEntityTestSupport.h"

#include "engine/model/MeshMaterialParams.h"
#include "engine/model/SkinMaterialVariants.h"
#include "engine/model/SkinedEntity.h"
#include "engine/rendercore/Renderable.h"

namespace ZEPH
{
namespace
{
using namespace SkinedEntityTestSupport;
}

class SkinedEntityMaterialTest : public ModelEntityTest
{
protected:
    void TearDown() override
    {
        m_skins.clear();
        m_skinMeshes.clear();
        ModelEntityTest::TearDown();
    }

    // A version-3 skin of one vertex with its GPU buffers, and an entity over it, not yet built.
    SkinedEntity& skin(std::int32_t renderType, bool cpu, bool withSkeleton = true, bool paletted = true)
    {
        const std::vector<SkinVertex> vertices{
            SkinVertex{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}}};
        m_skinMeshes.push_back(paletted ? makeSkin(vertices, {0}) : makeOldSkin(vertices));
        m_skinMeshes.back()->getSubMesh(0)->createGPUBuffers();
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

    Material& material(const SkinedEntity& entity) { return *entity.getRenderables().front()->getMaterial(); }

    std::unique_ptr<Skeleton> m_skeleton = makeSkeleton(2);
    std::vector<std::unique_ptr<SkinnedMesh>> m_skinMeshes;
    std::vector<std::unique_ptr<SkinedEntity>> m_skins;
};

TEST_F(SkinedEntityMaterialTest, EveryRowBindsItsNamesInOrderForAUiActor)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP() << "no EGL";
    for (const SkinMaterialVariant& row : skinMaterialVariants())
    {
        SCOPED_TRACE(row.params);
        SkinedEntity& entity = skin(row.renderType, row.cpuSkinning);
        entity.setUseNoiseEdge(row.condition == ModelMaterialVariant::Condition::NoiseEdge);
        const bool full = row.condition != ModelMaterialVariant::Condition::NotFullLighting;
        m_pRoot->getRenderSettings().world().glesVersion = 3;
        m_pRoot->getRenderSettings().world().enableNewLighting =
            row.condition == ModelMaterialVariant::Condition::PbrAndFullLighting;
        entity.createRenderable(true, full);
        ASSERT_EQ(entity.getRenderables().size(), 1u);
        EXPECT_EQ(paramNames(material(entity)), skinMaterialParamNames(row, true));
        EXPECT_EQ(material(entity).getName(), m_pRoot->getRenderSettings().world().enableNewLighting
                                                  ? "MaterialSkinnedEntityES3"
                                                  : "MaterialSkinnedEntity");
    }
}

TEST_F(SkinedEntityMaterialTest, AUiActorOfType6OnTheGpuGetsTheFixedFogAndLightBlocks)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP() << "no EGL";
    SkinedEntity& ui = skin(6, false);
    ui.createRenderable(true, true);
    EXPECT_EQ(material(ui).findShaderParamValue("litParam"), SkinedEntity::LightingMatrix.m);
    EXPECT_EQ(material(ui).findShaderParamValue("fogParam"), MeshParamWriter::UiFogParams);
    const float* fog = static_cast<const float*>(material(ui).findShaderParamValue("fogParam"));
    EXPECT_EQ(std::vector<float>(fog, fog + 4), (std::vector<float>{0, 1048576, 0.9f, 1}));

    SkinedEntity& scene = skin(6, false);
    scene.createRenderable(false, true);
    EXPECT_FALSE(hasParamNamed(material(scene), "fogParam"));
    EXPECT_FALSE(hasParamNamed(material(scene), "litParam"));
    EXPECT_EQ(material(scene).findShaderParamValue("boneMatRows"), scene.getSubMeshBoneRows(0));
}

TEST_F(SkinedEntityMaterialTest, CpuSkinningBindsNoBoneRowsAndReadsTheSkinBuffers)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP() << "no EGL";
    SkinedEntity& cpu = skin(0, true);
    cpu.createRenderable(false, false);
    ASSERT_EQ(cpu.getInputs().size(), 1u);
    EXPECT_FALSE(hasParamNamed(material(cpu), "boneMatRows"));
    ASSERT_NE(cpu.getSkinBuffer(0), nullptr);
    EXPECT_EQ(cpu.getInputs().front()->vertexBuffer, cpu.getSkinBuffer(0));
    EXPECT_EQ(cpu.getInputs().front()->vertexStride, 32u);

    // An older GPU-skinned mesh without a skeleton has no rows: nothing to bind.
    SkinedEntity& rowless = skin(0, false, false, false);
    rowless.createRenderable(false, false);
    EXPECT_FALSE(hasParamNamed(material(rowless), "boneMatRows"));
}

TEST_F(SkinedEntityMaterialTest, EdgeParamIsChosenWhenBound)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP() << "no EGL";
    SkinedEntity& ui = skin(0, false);
    ui.setUseNoiseEdge(true);
    ui.createRenderable(true, true);
    SkinedEntity& scene = skin(0, false);
    scene.setUseNoiseEdge(true);
    scene.createRenderable(false, true);
    const auto* uiValue = static_cast<const float*>(material(ui).findShaderParamValue("edgeParam"));
    const auto* sceneValue = static_cast<const float*>(material(scene).findShaderParamValue("edgeParam"));
    ASSERT_NE(uiValue, nullptr);
    ASSERT_NE(sceneValue, nullptr);
    EXPECT_EQ(*uiValue, 0.0f) << "the second value";
    EXPECT_EQ(*sceneValue, 1.0f) << "the first value";
}

TEST_F(SkinedEntityMaterialTest, TheQueueTakesTheChosenLodWithoutChangingTheLists)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP() << "no EGL";
    SkinedEntity& entity = skin(0, false);
    entity.createRenderable(false, true);
    entity.setLodLevel(2);
    RenderQueue queue("SkinTest");
    entity.addSkinToRenderQueue(&queue);
    EXPECT_EQ(entity.getRenderables().size(), 1u);
    EXPECT_TRUE(entity.getLodRenderables(2).empty());
    entity.addEdgeDepthToQueue(1);
    EXPECT_EQ(queue.getRenderables().size(), 1u) << "edge-with-depth off: nothing for any pass";
}
}

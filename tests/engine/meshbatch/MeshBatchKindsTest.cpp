/*
 * Checks what the mesh batch renderer builds for each batch kind: pages, big textures, slot
 * materials, entity settings, and when these are kept or replaced. The fixture brings up the root,
 * the media programs and the actor materials, and each case then calls make() for a renderer under
 * a chosen mesh-part switch. Settings live in the root, so a case changes them there and watches
 * the renderer react. Slots are read back through slotOf().
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/actor/ActorManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/root/Root.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "tests/media/shader/MediaShaderTest.h"

#include <memory>
#include <string>

namespace ZEPH
{
namespace
{
// The renderer over the engine's media programs and the actor manager's built-in materials.
class MeshBatchKinds : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        // The root comes first because the settings written below belong to it.
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
        RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().glesVersion = 3;
        settings.world().enableNewLighting = true;
        settings.world().meshPartBatch = true;
        Singleton<ActorManager>::create()->initActorMaterials();
    }
    void TearDown() override
    {
        // Takedown goes from user to owner: the batches with their slot materials, then the
        // current material, then the managers, so nothing the batches hold outlives what it came
        // from.
        batches.reset();
        Material::clearCurrent();
        Singleton<ActorManager>::destroy();
        Singleton<Root>::destroy();
        MediaShaderTest::TearDown();
    }
    void make(bool meshPartBatch)
    {
        // The switch is written before the renderer is constructed and initialized, so the
        // renderer starts under the requested setting.
        m_pRoot->getRenderSettings().world().meshPartBatch = meshPartBatch;
        batches = std::make_unique<MeshBatchRenderer>();
        batches->initialize();
    }
    // Reads from the page's first entry and checks no bounds, so a case must know that the page
    // exists. The reference points into the page and ends with it.
    const TextureSetInfo& slotOf(BatchType type, std::size_t page, std::size_t slot) const
    {
        return (*batches->getPages(type)[page])[0][slot];
    }

    Root* m_pRoot = nullptr;
    std::unique_ptr<MeshBatchRenderer> batches;
};

TEST_F(MeshBatchKinds, PagesFollowTheKindsTable)
{
    struct Case
    {
        BatchType type;
        // Whether the kind is built once the mesh-part switch is on; with the switch off no kind
        // is.
        bool on;
        std::size_t pages;
        // Zero means that the kind's slots must carry no big texture.
        std::uint32_t textureSize;
    };
    const Case cases[] = {
        {BatchType::SceneStaticTP, false, 0, 0},     {BatchType::SceneStatic, false, 0, 0},
        {BatchType::Actor, false, 0, 0},             {BatchType::MeshPartOpaque, true, 3, 2048},
        {BatchType::MeshPartAlphaTest, true, 1, 1024}, {BatchType::MeshPartTransparent, true, 1, 2048},
        {BatchType::Shadow, true, 3, 0},
    };
    for (const bool meshPartBatch : {false, true})
    {
        make(meshPartBatch);
        for (const Case& test : cases)
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(test.type)) + (meshPartBatch ? " on" : " off"));
            // Shadow with the switch on gives true and three pages. Actor gives false in both
            // passes, so its init must return false and leave no pages.
            const bool built = meshPartBatch && test.on;
            EXPECT_EQ(batches->initBatchType(test.type), built);
            const auto& pages = batches->getPages(test.type);
            ASSERT_EQ(pages.size(), built ? test.pages : 0u);
            for (std::size_t page = 0; page < pages.size(); ++page)
            {
                // One entry per page is what lets slotOf() look at index 0 alone.
                ASSERT_EQ(pages[page]->size(), 1u);
                const TextureSetInfo& slot = slotOf(test.type, page, 0);
                if (test.textureSize == 0)
                {
                    EXPECT_EQ(slot.bigTexture, nullptr);
                    // A slot without a texture has no texture name or material binding to compare.
                    continue;
                }
                ASSERT_NE(slot.bigTexture, nullptr);
                EXPECT_EQ(slot.bigTexture->getWidth(), test.textureSize);
                // The name joins the kind's number and the page: kind 3, page 0 gives
                // BigTex_3_0_Diffuse, the literal looked up further down.
                EXPECT_EQ(slot.bigTexture->getName(),
                          ("BigTex_" + std::to_string(static_cast<int>(test.type)) + "_" + std::to_string(page) +
                           "_Diffuse")
                              .c_str());
                ASSERT_TRUE(slot.batchMaterial);
                EXPECT_EQ(slot.batchMaterial->getName(),
                          ("MaterialBatchRenderer_" + std::to_string(static_cast<int>(test.type)) + "_" +
                           std::to_string(page) + "_0_0")
                              .c_str());
                EXPECT_EQ(slot.batchMaterial->getTexture(0), slot.bigTexture);
            }
        }
        if (!meshPartBatch)
        {
            // The pass with the switch off runs first, so a texture found here could not be a
            // leftover of the other pass.
            EXPECT_EQ(TextureManager::Instance()->getByName("BigTex_3_0_Diffuse"), nullptr);
            EXPECT_EQ(batches->getPendingCount(), 0u);
        }
        // make() constructs the new renderer before its assignment deletes the old one, so without
        // this reset the two would overlap in the next pass.
        batches.reset();
    }
}

TEST_F(MeshBatchKinds, PagesAreBuiltOnceUntilTheKindIsDiscarded)
{
    make(true);
    ASSERT_TRUE(batches->initBatchTypeMeshPartOpaque());
    // Page identity is compared by address: a second init must succeed yet keep the same page
    // object.
    const MeshBatchRenderer::Page* first = batches->getPages(BatchType::MeshPartOpaque)[0].get();
    ASSERT_TRUE(batches->initBatchTypeMeshPartOpaque());
    EXPECT_EQ(batches->getPages(BatchType::MeshPartOpaque)[0].get(), first);
    EXPECT_EQ(batches->getPages(BatchType::MeshPartOpaque).size(), 3u);
    ASSERT_TRUE(batches->uninitByBatchType(BatchType::MeshPartOpaque));
    EXPECT_TRUE(batches->getPages(BatchType::MeshPartOpaque).empty());
    EXPECT_EQ(TextureManager::Instance()->getByName("BigTex_3_0_Diffuse"), nullptr);
    ASSERT_TRUE(batches->initBatchTypeMeshPartOpaque());
    // Only the count is checked after the rebuild, since an allocator may hand out the freed
    // page's address again.
    EXPECT_EQ(batches->getPages(BatchType::MeshPartOpaque).size(), 3u);
}

// No kind is initialized here, so the entity set-up must work without pages, and also for
// SceneStatic and Actor, whose init is refused.
TEST_F(MeshBatchKinds, EachKindSetsUpItsBatchEntity)
{
    make(true);
    struct Case
    {
        BatchType type;
        // The slot picks the variant: opaque slot 0 has threshold 0, slot 1 has 0.5. The
        // alpha-test kind gives 0.5 for slots 0 and 7 alike.
        std::int32_t slot;
        std::int32_t renderType;
        const char* namePrefix;
        float brightness;
        float threshold;
        // Set to 1 only for alpha-tested mesh parts; Shadow slot 1 has the 0.5 threshold but
        // weight 0.
        float weight;
    };
    // Mesh-part kinds keep the entity's own brightness.
    const float neutral = ModelEntity().getBrightness().x;
    const Case cases[] = {
        {BatchType::SceneStatic, 0, 0, "batchSceneStatic:", 0.7692308f, 0.0f, 0.0f},
        {BatchType::SceneStatic, 1, 0, "batchSceneStatic:", 0.7692308f, 0.5f, 0.0f},
        {BatchType::Actor, 1, 0, "batchActor:", 0.6f, 0.5f, 0.0f},
        {BatchType::MeshPartOpaque, 0, 8, "batchMeshPart", neutral, 0.0f, 0.0f},
        {BatchType::MeshPartOpaque, 1, 8, "batchMeshPart", neutral, 0.5f, 1.0f},
        {BatchType::MeshPartAlphaTest, 0, 8, "batchMeshPart", neutral, 0.5f, 1.0f},
        {BatchType::MeshPartAlphaTest, 7, 8, "batchMeshPart", neutral, 0.5f, 1.0f},
        {BatchType::MeshPartTransparent, 2, 8, "batchMeshPart", neutral, 0.0f, 0.0f},
        {BatchType::Shadow, 0, 10, "batchShadowMeshPart", neutral, 0.0f, 0.0f},
        {BatchType::Shadow, 1, 10, "batchShadowMeshPart", neutral, 0.5f, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(test.type)) + " slot " + std::to_string(test.slot));
        ModelEntity entity;
        ASSERT_TRUE(batches->setupModelEntity(entity, test.type, "probe", 2, test.slot));
        ASSERT_NE(entity.getMesh(0), nullptr);
        EXPECT_EQ(entity.getMesh(0)->getName(), "probe");
        EXPECT_EQ(entity.getRenderType(), test.renderType);
        EXPECT_EQ(entity.getBatchType(), static_cast<std::int32_t>(test.type));
        EXPECT_EQ(entity.getBatchIndex(), 2);
        ASSERT_TRUE(entity.getMaterial());
        // rfind with position 0 can match only at the start, so a result of 0 means that the name
        // begins with the prefix.
        EXPECT_EQ(std::string(entity.getMaterial()->getName().c_str()).rfind(test.namePrefix, 0), 0u)
            << entity.getMaterial()->getName().c_str();
        EXPECT_FLOAT_EQ(entity.getBrightness().x, test.brightness);
        EXPECT_FLOAT_EQ(entity.getDiscardAlpha(), test.threshold);
        EXPECT_FLOAT_EQ(entity.getBatchAlphaTestWeight(), test.weight);
        // Quality level 0: every kind draws its low-quality variant.
        EXPECT_TRUE(entity.isBatchLowQuality());
        // The set-up gave the entity a new mesh, which the test deletes itself on each round.
        delete entity.getMesh(0);
    }
}

TEST_F(MeshBatchKinds, AQualityChangeRebuildsMeshPartSlotsOncePerChange)
{
    make(true);
    ASSERT_TRUE(batches->initBatchTypeMeshPartOpaque());
    ASSERT_TRUE(batches->initBatchTypeShadow());
    // Plain pointers note which materials the slots hold now, to tell a kept one from a rebuilt
    // one later.
    const Material* opaque = slotOf(BatchType::MeshPartOpaque, 0, 3).batchMaterial.get();
    const Material* shadow = slotOf(BatchType::Shadow, 0, 3).batchMaterial.get();
    // With the quality level unchanged, a refresh must leave the slot's material alone.
    batches->refreshMaterials();
    EXPECT_EQ(slotOf(BatchType::MeshPartOpaque, 0, 3).batchMaterial.get(), opaque);

    m_pRoot->getRenderSettings().setCurQualityLevel(2);
    batches->refreshMaterials();
    const TextureSetInfo& rebuilt = slotOf(BatchType::MeshPartOpaque, 0, 3);
    ASSERT_TRUE(rebuilt.batchMaterial);
    EXPECT_NE(rebuilt.batchMaterial.get(), opaque);
    // The rebuilt material is named with batchMeshPart: in place of the MaterialBatchRenderer_
    // name of a freshly built page, but still binds the page's own big texture.
    EXPECT_EQ(std::string(rebuilt.batchMaterial->getName().c_str()).rfind("batchMeshPart:", 0), 0u);
    EXPECT_EQ(rebuilt.batchMaterial->getTexture(0), rebuilt.bigTexture);
    // The quality change reaches mesh-part slots only; the shadow slot keeps what it had.
    EXPECT_EQ(slotOf(BatchType::Shadow, 0, 3).batchMaterial.get(), shadow);

    const Material* once = rebuilt.batchMaterial.get();
    // The first refresh used up the change, so a second one at the same level must not rebuild
    // again.
    batches->refreshMaterials();
    EXPECT_EQ(slotOf(BatchType::MeshPartOpaque, 0, 3).batchMaterial.get(), once);
}

TEST_F(MeshBatchKinds, UpdateRunsOnlyForEnabledKinds)
{
    make(true);
    ASSERT_TRUE(batches->initBatchTypeMeshPartOpaque());
    EXPECT_TRUE(batches->Update(BatchType::MeshPartOpaque));
    // SceneStatic stays disabled even with mesh-part batching on, and Update reports that by
    // returning false.
    EXPECT_FALSE(batches->Update(BatchType::SceneStatic));
    const TextureSetInfo& slot = slotOf(BatchType::MeshPartOpaque, 0, 0);
    ASSERT_TRUE(slot.batchMaterial);
    // Index 1 is checked here, while the page's big texture is bound at index 0.
    const auto sampler = slot.batchMaterial->getSamplerState(1);
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->getDesc().minFilter, SamplerState::FO_POINT);
    EXPECT_EQ(sampler->getDesc().addrUMode, SamplerState::AM_CLAMP);
    EXPECT_EQ(sampler->getDesc().maxAnisotropy, 16);
}
}
}

// An editor world's parts batched by the editor batcher and drawn through "Scene_Static" on
// headless Mesa, on the low path (the part atlas) and the high path (the part texture array):
// each part shows its material's texture under its colour, the part of material alpha 0.97 is
// batched and the one of 0.5 is left to be drawn on its own.
//
// To regenerate a golden after a deliberate change of the picture: run the test, look at
// build/tests/client/scene/static-batch-editor-<path>.ppm, and if it is right
//     convert build/tests/client/scene/static-batch-editor-<path>.ppm tests/client/scene/golden/static-batch-editor-<path>.png
#include "tests/logic/csg/PrimitiveTestSupport.h"
#include "tests/media/shader/MediaShaderContext.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "client/scene/PartMaterialMapping.h"
#include "client/scene/SceneClient.h"
#include "client/scene/StaticBatchRenderer.h"
#include "engine/config/WorldConfig.h"
#include "engine/image/ImageCodec.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/nodes/AutoStaticBatchShapeAccess.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/AutoStaticBatch.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::Part;
using QUADRON::Shapes;
using V3 = ZEPH::Vector3;

// The helpers run in a fixed order: buildWorld fills m_batcher, drawBatchesWith makes m_pBatches
// from its batches, and drawFrame draws those. The batcher's result can be drawn again by another
// renderer, which is how one world serves both paths.
class StaticBatchGoldenTest : public PrimitiveTest::PrimitiveFixture
{
protected:
    static constexpr std::int32_t kSide = 160;
    static constexpr float kFov = 1.05f;
    // How many pixels may fall outside the 3% tolerance before a golden fails: 40 of 160 x 160 =
    // 25600, about 0.16% of the picture.
    static constexpr double kMostDifferingPixels = 40;
    const glm::vec3 kEye{0.0f, 6.0f, 5.5f};
    const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};

    // Without a renderer this returns early and leaves the scene, camera and frame null, so each
    // test checks the renderer before it touches them.
    void SetUp() override
    {
        PrimitiveFixture::SetUp();
        clientWorld();
        QUADRON::installAutoStaticBatchShapes();
        QUADRON::EngineVersionSetting::setEngineVersion(30000);
        // The table is shared by all parts and is filled before any part is given a material;
        // TearDown clears it again so that later tests don't inherit the entries.
        for (const auto& [name, layer] : QUADRON::PartMaterialMapping::buildBuiltIn())
            Part::materialTextureTable()[ZEPH::String(name.c_str())] = layer;
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        m_context.open();
        if (m_context.renderer() == nullptr)
            return;
        ZEPH::ImageCodec::registerCodecs();
        m_pScene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        m_pScene->initRenderQueueGroup();
        // A grey sky and a white sun from above and behind the camera: the full lighting's
        // defaults are a blue sky and a black sun.
        const float sky[4] = {0.55f, 0.55f, 0.55f, 1.0f};
        const float ground[4] = {0.3f, 0.3f, 0.3f, 1.0f};
        const float sun[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        m_pScene->setAmbientSkyColor(sky);
        m_pScene->setAmbientEquatorColor(ground);
        m_pScene->setDirLightColor(sun);
        // The vector points the way the light travels: down and towards -z, which is also the way
        // the camera at z = 5.5 looks, so the faces it sees are lit.
        m_pScene->setDirLightDir(-0.3f, -1.0f, -0.6f);
        m_pMain = std::make_unique<ZEPH::CameraMain>(ZEPH::Camera::Perspective, false);
        // The eye, target, field of view, far distance of 100 and side are the ones pixelAt
        // projects with. Change them in both places, or the tests sample the wrong pixels.
        TestSupport::aimMainCamera(*m_pMain, V3(kEye.x, kEye.y, kEye.z), V3(kTarget.x, kTarget.y, kTarget.z), kFov,
                                   100.0f, kSide);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
    }

    // Takes things down against the order of SetUp. The batches go before the texture array they
    // sample, and everything that holds graphics objects goes before the context closes. The
    // engine version and the config are process-wide, so both are put back for the next test.
    void TearDown() override
    {
        m_pBatches.reset();
        ZEPH::TextureManager::giveBack(m_pArray);
        m_pFrame.reset();
        m_pMain.reset();
        ZEPH::Material::clearCurrent();
        // Null when SetUp stopped for want of a renderer.
        if (m_pScene != nullptr)
            m_pScene->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::ImageCodec::unregisterCodecs();
        m_context.close();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        Part::materialTextureTable().clear();
        QUADRON::EngineVersionSetting::setEngineVersion(QUADRON::EngineVersionSetting::DefaultEngineVersion);
        PrimitiveFixture::TearDown();
        ZEPH::WorldConfig::ReLoad();
    }

    // A part of the kind at the position with its surfaces built, as the client's build ends.
    Part* builtPart(Shapes shape, const V3& position, const V3& size, const ZEPH::Color& colour, const char* material,
                    float alpha = 1.0f)
    {
        Part* part = addPart(shape, size);
        part->setPosition(position);
        part->setColor(colour);
        part->setMaterialPath(material);
        part->setAlpha(alpha);
        part->buildSurfaces();
        part->finishShapeBuild();
        return part;
    }

    // Plastic red, grass, brick in blue at 0.97, wood in a sphere, and glass at 0.5 left out.
    void buildWorld()
    {
        // The three boxes in this row are 2 wide with centres 2.4 apart, which leaves gaps of 0.4.
        // They are 1 high and centred at y = 0.5, so their tops lie at y = 1, the height at which
        // the test samples its pixels.
        builtPart(Shapes::Box, V3(-2.4f, 0.5f, 0.0f), V3(2, 1, 2), ZEPH::Color(0.9f, 0.15f, 0.1f, 1.0f),
                  "part_suliao.tga");
        builtPart(Shapes::Box, V3(0.0f, 0.5f, 0.0f), V3(2, 1, 2), ZEPH::Color(1, 1, 1, 1), "part_caodi.tga");
        builtPart(Shapes::Box, V3(2.4f, 0.5f, 0.0f), V3(2, 1, 2), ZEPH::Color(0.5f, 0.6f, 1.0f, 1.0f),
                  "part_zhuankuai.tga", 0.97f);
        builtPart(Shapes::Sphere, V3(0.0f, 1.0f, -2.6f), V3(2, 2, 2), ZEPH::Color(1, 0.9f, 0.7f, 1), "part_mutou.tga");
        // Kept so that the test can ask the batcher about this part by its id.
        m_pLeftOut = builtPart(Shapes::Box, V3(0.0f, 0.5f, 2.6f), V3(2, 1, 2), ZEPH::Color(1, 1, 1, 1),
                               "part_boli.tga", 0.5f);
        // The tree is only collected here; rebuild then makes the batches that drawBatchesWith
        // reads, so a part added later needs both steps again.
        m_batcher.addTree(scene->getRoot(), false);
        m_batcher.rebuild();
    }

    // The batcher's batches handed to a renderer of the path, as the client scene's editor path does.
    void drawBatchesWith(bool highPath)
    {
        // The path depends on this config, so it is loaded before the renderer is made.
        ASSERT_TRUE(ZEPH::WorldConfig::Load(highPath ? R"({"glesVersion": 3, "enableNewLighting": true})"
                                                     : R"({"glesVersion": 2, "enableNewLighting": false})"));
        m_pBatches = std::make_unique<QUADRON::StaticBatchRenderer>(1, true);
        // The high path also needs the part texture array: until it is set the renderer stays on
        // the low path, and the check of isHighPath below would fail.
        if (highPath)
        {
            m_pArray = QUADRON::PartMaterialMapping::createTextureArray(QUADRON::PartMaterialMapping::buildBuiltIn(), 3);
            ASSERT_NE(m_pArray, nullptr);
            m_pBatches->setPartTextureArray(m_pArray);
        }
        ASSERT_EQ(m_pBatches->isHighPath(), highPath);
        for (auto& [batchId, batch] : m_batcher.getBatches())
        {
            QUADRON::StaticBatchRender* render = m_pBatches->addRender(
                std::make_unique<QUADRON::StaticBatchRender>(batchId, batch, m_pBatches.get()));
            m_pBatches->addToOctree(render, batch.bounds);
        }
    }

    // The frame from "Scene_Static"; RGBA rows from the bottom.
    std::vector<std::uint8_t> drawFrame()
    {
        // The queue holds plain pointers to the batches' renderables. It is emptied before the
        // pass so that nothing else is drawn, and after it so that no pointer outlives m_pBatches,
        // which the test resets between the paths.
        ZEPH::RenderQueue* queue = m_pScene->getRenderQueue("Scene_Static");
        queue->clearRenderables();
        // This only queues the visible batches; the drawing itself is done by the loop below, once
        // the frame is bound.
        m_pBatches->render(*m_pMain);
        m_pFrame->begin(0.1f, 0.1f, 0.4f, 1.0f);
        m_context.renderer()->restoreDefaultStates();
        m_pFrame->bind();
        for (ZEPH::Renderable* renderable : queue->getRenderables())
            renderable->render(*m_context.renderer());
        queue->clearRenderables();
        return m_pFrame->read();
    }

    // Gives the red, green and blue of the pixel a world point falls on, without alpha. Rows run
    // from the bottom with four bytes a pixel, so pixel (80, 80) starts at (80 * 160 + 80) * 4 =
    // 51520. The point must project inside the frame, as the index isn't checked.
    std::vector<std::uint8_t> pixelAt(const std::vector<std::uint8_t>& rgba, const glm::vec3& point) const
    {
        const glm::ivec2 at = TestSupport::projectedPixel(kEye, kTarget, kFov, 100.0f, kSide, point);
        const std::size_t offset = (std::size_t(at.y) * kSide + std::size_t(at.x)) * 4;
        return {rgba[offset], rgba[offset + 1], rgba[offset + 2]};
    }

    // The frame's rows run from the bottom with alpha, while the golden's run from the top without
    // it, so they are turned round first. The name serves both the golden and the drawn picture
    // kept for looking at.
    void expectGolden(const std::vector<std::uint8_t>& rgba, const std::string& name) const
    {
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_STATIC_BATCH_GOLDENS) + "/" + name + ".png",
                                               std::string(PELORIN_STATIC_BATCH_DRAWN) + "/" + name + ".ppm",
                                               TestSupport::rgbRowsFromTop(rgba, kSide, kSide), kSide, kSide, "3%",
                                               kMostDifferingPixels));
    }

    ZEPH::MediaShaderContext m_context;
    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::SceneManager* m_pScene = nullptr;
    std::unique_ptr<ZEPH::CameraMain> m_pMain;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
    std::unique_ptr<QUADRON::StaticBatchRenderer> m_pBatches;
    // Stays null until a high path is drawn. It belongs to the test, not to the renderer that
    // samples it, and is given back in TearDown.
    ZEPH::Texture* m_pArray = nullptr;
    QUADRON::AutoStaticBatch m_batcher;
    Part* m_pLeftOut = nullptr;
};

TEST_F(StaticBatchGoldenTest, TheEditorBatchersPartsShowTheirMaterialsOnBothPaths)
{
    if (m_context.renderer() == nullptr)
        GTEST_FAIL();
    buildWorld();
    // Five parts were built and the one of alpha 0.5 doesn't count; an empty batch name below
    // means that the part is in no batch.
    EXPECT_EQ(m_batcher.getShapeCount(), 4u);
    EXPECT_EQ(m_batcher.getBatchName(m_pLeftOut->getInstanceID()), "");
    ASSERT_FALSE(m_batcher.getBatches().empty());

    for (const bool high : {false, true})
    {
        SCOPED_TRACE(high ? "high" : "low");
        drawBatchesWith(high);
        const std::vector<std::uint8_t> frame = drawFrame();
        // The clear colour of drawFrame in bytes: 0.1 * 255 = 25.5 rounds to 26, and 0.4 * 255 =
        // 102.
        const std::vector<std::uint8_t> background = {26, 26, 102};
        // The sight line through this point reaches y = 0 at z = 2.02, still clear of the grass
        // box, which ends at z = 1. With the glass part undrawn, only the background can show
        // here.
        EXPECT_EQ(pixelAt(frame, glm::vec3(0.0f, 1.0f, 2.6f)), background) << "the part of alpha 0.5 is not batched";
        const std::vector<std::uint8_t> red = pixelAt(frame, glm::vec3(-2.4f, 1.0f, 0.0f));
        EXPECT_GT(red[0], 2 * red[1]);
        const std::vector<std::uint8_t> grass = pixelAt(frame, glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_GT(grass[1], 60) << "lit, not dark";
        EXPECT_GT(grass[1], grass[2]);
        expectGolden(frame, high ? "static-batch-editor-high" : "static-batch-editor-low");
        // The renderer goes while the config it was made under is still loaded; the next pass
        // loads another.
        m_pBatches.reset();
    }
}

TEST_F(StaticBatchGoldenTest, TheClientSceneHandsItsPartTextureArrayToTheBatches)
{
    if (m_context.renderer() == nullptr)
        GTEST_FAIL();
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"glesVersion": 3, "enableNewLighting": true})"));
    // The quality level and version are set before the scene is made, because the checks below
    // expect its array and its path to be ready straight after construction.
    m_pRoot->getClientSettings().glesVersion = 3;
    m_pRoot->getRenderSettings().setCurQualityLevel(2);
    auto client = std::make_unique<QUADRON::SceneClient>(900, map.get(), world.get());
    ASSERT_NE(client->getPartTextureArray(), nullptr);
    EXPECT_EQ(client->getPartBatchSet()->getPartTextureArray(), client->getPartTextureArray());
    EXPECT_TRUE(client->getPartBatchSet()->isHighPath());
    client.reset();
    // Lets the scene manager finish its pending removals while the graphics context is still open.
    sceneManager.processRemoveList();
}
}

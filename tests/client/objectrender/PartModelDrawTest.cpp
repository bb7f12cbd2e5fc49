// Part models on headless Mesa with the media's programs and the actor manager's part
// materials and queues: the depth writes of their materials, which exist only with a renderer,
// and the project's panel mesh drawn opaque, alpha-tested and translucent over a known background
// through the scene's passes, against golden pictures compared by ImageMagick.
//
// To regenerate a golden <name> after a deliberate change of the picture: run the test, look at
// build/tests/client/objectrender/<name>.ppm, and if it is right
//     convert build/tests/client/objectrender/<name>.ppm tests/client/objectrender/golden/<name>.png
#include "client/objectrender/PartModel.h"
#include "tests/media/shader/MediaSceneTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/actor/ActorManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
using namespace ZEPH;

constexpr std::int32_t Side = 64;
const Color Background(0.25f, 0.5f, 0.75f, 1.0f);

// The media's programs, the root and scene manager, the mesh manager, and the actor manager's
// part materials; the project's panel mesh as "a/b.mesh" in the game folder.
class PartModelDraw : public MediaSceneTest
{
protected:
    void SetUp() override
    {
        MediaSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        const std::filesystem::path game = gameFolder();
        std::filesystem::create_directories(game / "a");
        std::filesystem::copy_file(PELORIN_PART_MESH, game / "a" / "b.mesh",
                                   std::filesystem::copy_options::overwrite_existing);
        RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().meshPartAsyncLoad = false;
        Singleton<MeshManager>::create();
        ActorManager::connectRenderSettings(settings);
        ActorManager* actors = Singleton<ActorManager>::create();
        actors->initActorMaterials();
        actors->initRenderQueues();
    }

    void TearDown() override
    {
        m_pFrame.reset();
        if (m_pPaint != nullptr)
            TextureManager::Instance()->releaseResource(m_pPaint, false);
        Singleton<ActorManager>::destroy();
        Singleton<MeshManager>::destroy();
        MediaSceneTest::TearDown();
    }

    // Two texels side by side, orange and green: filtered and repeated across the panel, pure
    // orange where the first texture coordinate is a quarter, green at three quarters, the two
    // mixed at the edges. The green texel's alpha is given: below 255 it fades towards the orange.
    void paint(PartModel& model, std::uint8_t greenAlpha = 255)
    {
        // The texture's bytes are blue, green, red, alpha.
        const std::uint8_t bgra[8] = {0, 140, 255, 255, 60, 190, 40, greenAlpha};
        Buffer pixels(sizeof(bgra));
        std::memcpy(pixels.getData(), bgra, sizeof(bgra));
        if (m_pPaint != nullptr)
            TextureManager::Instance()->releaseResource(std::exchange(m_pPaint, nullptr), false);
        m_pPaint = TextureManager::Instance()->createManual("PartModelDraw_paint", Texture::TT_2D, PF_RGBA8_UNORM, 6, 2,
                                                            1, 1, 1, pixels, true);
        ASSERT_NE(m_pPaint, nullptr);
        model.getMesh()->getSubMesh(0)->setTexture(0, m_pPaint);
        for (Renderable* renderable : model.getEntity()->getRenderables())
            renderable->getMaterial()->setTexture(0, m_pPaint);
    }

    // A camera in front of the panel and a frame of Side x Side to draw into.
    void aimAtPanel()
    {
        // The engine's front faces wind clockwise as seen: the panel, counter-clockwise from +z,
        // is seen from -z, its first texture coordinate growing to the left.
        TestSupport::aimMainCamera(*m_pScene->getMainCamera(), Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f),
                                   0.9f, 100.0f, Side);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(Side);
    }

    // The model rendered with the colour argb and drawn, against the golden <name>.png.
    ::testing::AssertionResult drawnAsGolden(PartModel& model, std::uint32_t argb, const std::string& name)
    {
        if (!model.render(argb, Matrix4::IDENTITY, nullptr, false, false, false))
            return ::testing::AssertionFailure() << "not rendered";
        return TestSupport::matchesGolden(std::string(PELORIN_PART_MODEL_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_PART_MODEL_DRAWN) + "/" + name + ".ppm",
                                          TestSupport::rgbRowsFromTop(drawFrame(), Side, Side), Side, Side, "3%", 20);
    }

    // What the models queued, drawn by the scene's passes onto the background; RGBA rows from
    // the bottom.
    std::vector<std::uint8_t> drawFrame()
    {
        m_pFrame->begin(Background.r, Background.g, Background.b, Background.a);
        m_pRenderer->restoreDefaultStates();
        m_pFrame->bind();
        m_pScene->renderScene();
        return m_pFrame->read();
    }

    Texture* m_pPaint = nullptr;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};
}

TEST_F(PartModelDraw, AMaterialWritesDepthFromAlphaNineTenthsOn)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    struct Case
    {
        float alpha;
        bool writesDepth;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.95f, true}, Case{0.9f, true}, Case{0.85f, false}})
    {
        SCOPED_TRACE(c.alpha);
        PartModel model("a/b.mesh", PartModel::MeshPartShape, 1, c.alpha, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        const Ref<Material>& material = model.getPartMaterial();
        ASSERT_TRUE(material);
        ASSERT_NE(material->getDepthState(), nullptr);
        EXPECT_EQ(material->getDepthState()->getDesc().writeDepth, c.writesDepth);
        // What the entity draws with carries the same state.
        ASSERT_FALSE(model.getEntity()->getRenderables().empty());
        const Material* drawn = model.getEntity()->getRenderables().front()->getMaterial();
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->getDepthState(), nullptr);
        EXPECT_EQ(drawn->getDepthState()->getDesc().writeDepth, c.writesDepth);
    }
}

// An opaque colour draws the panel over the background; a colour of alpha 128 draws the whole
// panel half over it.
TEST_F(PartModelDraw, APanelDrawnAtItsColourAlpha)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    aimAtPanel();
    struct Case
    {
        std::uint32_t argb;
        const char* golden;
    };
    for (const Case c : {Case{0xFFFFFFFFu, "part-model-opaque"}, Case{0x80FFFFFFu, "part-model-transparent"}})
    {
        SCOPED_TRACE(c.golden);
        PartModel model("a/b.mesh", PartModel::MeshPartShape, 1, 1.0f, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        paint(model);
        EXPECT_TRUE(drawnAsGolden(model, c.argb, c.golden));
    }
}

// A discard alpha of one half cuts the panel where its texture's alpha falls below it: the green
// half, transparent, leaves the background, with a hard edge where the filtered alpha crosses 0.5.
TEST_F(PartModelDraw, APanelDrawnAlphaTested)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    aimAtPanel();
    // The discard alpha reaches the entity through the batching set-up, which runs only with
    // the batching switch on.
    m_pRoot->getRenderSettings().world().meshPartBatch = true;
    PartModel alphaTested("a/b.mesh", PartModel::MeshPartShape, 1, 1.0f, 0.5f);
    ASSERT_TRUE(alphaTested.isEntityBuilt());
    paint(alphaTested, 0);
    ASSERT_EQ(alphaTested.getEntity()->getDiscardAlpha(), 0.5f);
    EXPECT_TRUE(drawnAsGolden(alphaTested, 0xFFFFFFFFu, "part-model-alpha-tested"));
}
}

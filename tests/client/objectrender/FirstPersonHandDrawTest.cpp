// The bare hand through the engine: the mesh "shou.mesh" the build writes, its texture, the
// actor manager's first-person material and the scene's queue "FPV", drawn on headless Mesa
// against golden pictures compared by ImageMagick.
//
// To look at a change of the pictures: run the test, look at the PPMs it leaves in the build
// folder, and convert them to the PNGs in golden/ only once they are right.
#include "tests/media/shader/MediaSceneTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "client/objectrender/FirstPersonHand.h"
#include "client/objectrender/ModelManager.h"
#include "engine/actor/ActorManager.h"
#include "engine/image/ImageCodec.h"
#include "engine/model/MeshManager.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/CameraMain.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Width and height at once: the camera, the offscreen frame and the golden comparison all take it,
// so changing it calls for new golden pictures.
constexpr std::int32_t kSide = 96;

// Builds the engine parts a hand needs on top of the media scene. A null m_pScene means that the
// scene could not be set up; SetUp then stops early, TearDown skips the matching part, and the
// tests fail instead of touching it.
class FirstPersonHandDraw : public ZEPH::MediaSceneTest
{
protected:
    void SetUp() override
    {
        MediaSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        // The settings are filled in before the actor manager is connected to them and builds its
        // materials.
        ZEPH::RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().glesVersion = 3;
        settings.world().enableNewLighting = true;
        settings.setDeferredRendering(false);
        ZEPH::ImageCodec::registerCodecs();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::ActorManager* actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(settings);
        actors->initActorMaterials();
        ZEPH::Singleton<QUADRON::ModelManager>::create();
        ZEPH::CameraMain& camera = *m_pScene->getMainCamera();
        TestSupport::aimMainCamera(camera, ZEPH::Vector3(0.0f, 0.0f, 0.0f), ZEPH::Vector3(0.0f, 0.0f, -1.0f), 1.2f,
                                   100.0f, kSide);
    }

    void TearDown() override
    {
        // The hand goes first, while the managers and the scene it was drawn with still exist.
        m_pHand.reset();
        if (m_pScene != nullptr)
        {
            // Destroyed in the reverse order of their creation in SetUp, and only if SetUp got far
            // enough to create them.
            ZEPH::Singleton<QUADRON::ModelManager>::destroy();
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            ZEPH::ImageCodec::unregisterCodecs();
        }
        MediaSceneTest::TearDown();
    }

    // The holder refers to the fixture's fields instead of copying them, so a test can change
    // m_swingTime later and the same holder sees it. It must not outlive the fixture.
    QUADRON::HandHolder holder()
    {
        return QUADRON::HandHolder::over(m_swingTime, m_swingLength, m_upper, m_base, m_previous, m_dirty);
    }

    // Counts what has gathered since the queue was last cleared, not what a single frame added.
    std::size_t queued() const { return m_pScene->getRenderQueue("FPV")->getRenderables().size(); }

    // The queue "FPV" drawn over the background, RGB rows from the top.
    std::vector<std::uint8_t> drawQueue()
    {
        TestSupport::OffscreenFrame frame(kSide);
        frame.begin(0.35f, 0.55f, 0.3f, 1.0f);
        m_pRenderer->restoreDefaultStates();
        frame.bind();
        ZEPH::RenderQueue* queue = m_pScene->getRenderQueue("FPV");
        queue->renderQueue(false);
        // Emptied after drawing, so that the next queued() counts only the following frame.
        queue->clearRenderables();
        return TestSupport::rgbRowsFromTop(frame.read(), kSide, kSide);
    }

    // One name picks both the golden PNG and the PPM written for the picture just drawn.
    static ::testing::AssertionResult matches(const char* name, const std::vector<std::uint8_t>& rgb)
    {
        return TestSupport::matchesGolden(std::string(PELORIN_HAND_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_HAND_DRAWN) + "/" + name + ".ppm", rgb, kSide, kSide,
                                          "2%", 20);
    }

    // Constructed with the fixture, before SetUp runs, so at that moment the managers do not exist
    // yet.
    std::unique_ptr<QUADRON::FirstPersonHand> m_pHand = std::make_unique<QUADRON::FirstPersonHand>();
    float m_swingTime = 0.0f, m_swingLength = 0.0f;
    // The upper action equals the previous one, so it does not count as a new action that would
    // start a swing.
    ZEPH::String m_upper = "attack7", m_base, m_previous = "attack7";
    bool m_dirty = false;
};
}

TEST_F(FirstPersonHandDraw, TheHandWaitsForItsTextureAndIsDrawnInTheFrameAfterItLoads)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    const std::filesystem::path game = gameFolder();
    // A hand whose texture is not there yet.
    const std::string description =
        R"({"version": 2, "sub_meshes": [{"name": "late", "texture": "late_hand.png", "vertices": [)"
        R"({"position": [0, 0, 0], "uv": [0, 0]}, {"position": [0.1, 0, 0], "uv": [1, 0]},)"
        R"({"position": [0, 0.1, 0], "uv": [0, 1]}], "triangles": [[0, 1, 2]]}]})";
    // The stream is a temporary and closes at the end of this statement, so the description is
    // complete on disk before the mesh writer reads it.
    std::ofstream(game / "late.json") << description;
    ASSERT_EQ(std::system(("python3 '" + std::string(PELORIN_MESH_WRITER) + "' '" + (game / "late.json").string() +
                           "' '" + (game / "shou.mesh").string() + "'")
                              .c_str()),
              0);
    QUADRON::HandHolder h = holder();
    // The second frame shows that a failed first try leaves nothing behind that would be queued
    // later.
    for (int frame = 0; frame < 2; ++frame)
    {
        m_pHand->renderFirstPersonHand(h, 0.0f);
        EXPECT_EQ(queued(), 0u) << "frame " << frame;
    }
    // The texture appears under the name the description asks for. The same hand object then
    // queues itself at the next call, without being made again.
    std::filesystem::copy_file(std::filesystem::path(PELORIN_MEDIA_TEXTURES) / "shou.png", game / "late_hand.png");
    m_pHand->renderFirstPersonHand(h, 0.0f);
    EXPECT_EQ(queued(), 1u);
    m_pScene->getRenderQueue("FPV")->clearRenderables();
}

TEST_F(FirstPersonHandDraw, TheHandAtRestAndMidSwingMatchesItsGoldens)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    // The mesh has to be in the game folder before the first render call, which looks for it
    // there.
    std::filesystem::copy_file(std::filesystem::path(PELORIN_ENGINE_MESH_DIR) / "shou.mesh",
                               std::filesystem::path(gameFolder()) / "shou.mesh");
    QUADRON::HandHolder h = holder();
    m_pHand->renderFirstPersonHand(h, 0.0f);
    ASSERT_EQ(queued(), 1u);
    EXPECT_TRUE(matches("hand_rest", drawQueue()));
    // These reach h through its references. The progress is 1 - 0.5 / 1 = 0.5, the middle of the
    // swing, while the picture before had the length 0 and so the progress 0.
    m_swingLength = 1.0f;
    m_swingTime = 0.5f;
    m_pHand->renderFirstPersonHand(h, 0.0f);
    ASSERT_EQ(queued(), 1u);
    EXPECT_TRUE(matches("hand_mid_swing", drawQueue()));
}

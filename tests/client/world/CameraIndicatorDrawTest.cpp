// The camera indicator drawn by the editor stage on the surfaceless frame buffer: the ten meshes
// the build writes, the engine's programs, the "Editor" camera looking at the cube's front face.
#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"

#include "client/world/CameraIndicator.h"
#include "engine/model/MeshManager.h"
#include "engine/render/Viewport.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/renderstage/EditorRenderStage.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"

#include <filesystem>

namespace QUADRON
{
namespace
{
// The renderer's default viewport; the indicator's square is a quarter of it, 32 x 32 at the
// bottom left of the scene colour target (GL rows count from the bottom).
constexpr std::uint32_t kScreen = 128;
constexpr std::int32_t kSquare = 32;
// The main camera's vertical field of view, which the "Editor" camera takes.
constexpr float kFov = 0.5f;

class CameraIndicatorDrawTest : public ZEPH::HelperDrawTest
{
protected:
    void SetUp() override
    {
        HelperDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeGameFile("RenderQueueDefine.json", ZEPH::renderQueueDefine({"Scene", "Editor"}));
        ASSERT_TRUE(m_pScene->initialize());
        for (const char* name : CameraIndicator::MeshNames)
            std::filesystem::copy_file(std::filesystem::path(PELORIN_ENGINE_MESH_DIR) / name,
                                       std::filesystem::path(m_tree.path()) / "game" / name);
        m_pMeshes = ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::CameraManager::Instance()->getMainCamera()->setFov(kFov);
        m_pRenderer->getDefaultViewport()->resize(0, 0, kScreen, kScreen);
        ASSERT_NE(targets().createRenderTarget(ZEPH::RTI_LDRSceneColorMap, ZEPH::RTCF_Fixed, float(kScreen),
                                               float(kScreen), 1, ZEPH::PF_RGBA8_UNORM, ZEPH::PF_UNKNOWN,
                                               ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false, false, false),
                  nullptr);
    }

    void TearDown() override
    {
        m_pIndicator.reset();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        HelperDrawTest::TearDown();
    }

    // The scene colour cleared to the background, then one indicator update and the stage.
    void drawFrame(const ZEPH::Color& background)
    {
        targets().beginRenderTarget(ZEPH::RTI_LDRSceneColorMap, true, background, true, 1.0f, false, 0);
        targets().endRenderTarget(ZEPH::RTI_LDRSceneColorMap);
        m_pIndicator->update();
        ZEPH::EditorRenderStage stage;
        ASSERT_TRUE(stage.initialize());
        // With nothing queued the stage leaves the frame alone and sets no viewport.
        const bool queued = !m_pScene->getRenderQueue("Editor")->getRenderables().empty();
        stage.render();
        if (queued)
        {
            EXPECT_EQ(stage.getViewport().getWidth(), std::uint32_t(kSquare));
        }
        EXPECT_TRUE(m_pScene->getRenderQueue("Editor")->getRenderables().empty()) << "drawn and emptied";
        // Read back from the target.
        targets().beginRenderTarget(ZEPH::RTI_LDRSceneColorMap, false, ZEPH::Color(), false, 1.0f, false, 0);
    }

    ZEPH::MeshManager* m_pMeshes = nullptr;
    std::unique_ptr<CameraIndicator> m_pIndicator;
};
}

TEST_F(CameraIndicatorDrawTest, TheIndicatorProgramTakesTheVertexColourAndTheTint)
{
    expectProgramInterface(CameraIndicatorPart::ProgramName,
                           {{"inPosition", GL_FLOAT_VEC3}, {"inColor", GL_FLOAT_VEC4}, {"matWVP", GL_FLOAT_MAT4},
                            {"customColor", GL_FLOAT_VEC4}});
}

TEST_F(CameraIndicatorDrawTest, TheCubesFrontFaceFillsTheMiddleOfItsSquareAndNothingIsDrawnOutside)
{
    m_pIndicator = std::make_unique<CameraIndicator>();
    for (int part = 0; part < CameraIndicator::PartCount; ++part)
        EXPECT_TRUE(m_pIndicator->getPart(CameraIndicator::PartIndex(part)).isDrawable())
            << CameraIndicator::MeshNames[std::size_t(part)];
    drawFrame(ZEPH::Color(0.2f, 0.4f, 0.6f, 1.0f));
    // The viewer at yaw 0 and pitch 0 puts the camera at (0, 0, 5) looking at the cube, whose
    // front face (z = 0.5, 4.5 in front of it) is the blue (70, 110, 230) of its vertices under
    // the opaque white tint. Its half side 0.5 covers 0.5 / 4.5 / tan(0.25) = 0.435 of the
    // square's half of 16 pixels: 7 either way of the middle, pixels 9 to 22.
    EXPECT_TRUE(pixelIs(kSquare / 2, kSquare / 2, {70, 110, 230, 255}));
    EXPECT_TRUE(pixelIs(10, 22, {70, 110, 230, 255}));
    EXPECT_TRUE(pixelIs(22, 10, {70, 110, 230, 255}));
    // The background (51, 102, 153) beyond the square: right of it, above it, far away.
    EXPECT_TRUE(pixelIs(kSquare + 2, kSquare / 2, {51, 102, 153}));
    EXPECT_TRUE(pixelIs(kSquare / 2, kSquare + 2, {51, 102, 153}));
    EXPECT_TRUE(pixelIs(kScreen - 1, kScreen - 1, {51, 102, 153}));
}

TEST_F(CameraIndicatorDrawTest, TheHoveredFaceLightsItsMiddleInTranslucentGold)
{
    m_pIndicator = std::make_unique<CameraIndicator>();
    // The square's middle, in window pixels from the top of the 128-pixel screen.
    m_pIndicator->setMousePosition(ZEPH::Vector2(16.0f, float(kScreen) - 16.0f));
    drawFrame(ZEPH::Color(0.2f, 0.4f, 0.6f, 1.0f));
    ASSERT_EQ(m_pIndicator->getHoverHighlight(), &m_pIndicator->getPart(CameraIndicator::FaceHighlight));
    // The white quad of half side 0.25 just before the face, tinted (1, 0.84375, 0.0859375) at
    // 0.7 over the blue (70, 110, 230):
    //   (0.7 * 255 + 0.3 * 70, 0.7 * 215.2 + 0.3 * 110, 0.7 * 21.9 + 0.3 * 230) = (199.5, 183.6, 84.3)
    // over 3.5 pixels either way of the middle; the rest of the face stays blue.
    EXPECT_TRUE(pixelIs(kSquare / 2, kSquare / 2, {200, 184, 84}));
    EXPECT_TRUE(pixelIs(10, 22, {70, 110, 230, 255}));
}

TEST_F(CameraIndicatorDrawTest, AnIndicatorGoneBeforeTheStageLeavesNothingQueued)
{
    m_pIndicator = std::make_unique<CameraIndicator>();
    m_pIndicator->update();
    const ZEPH::RenderQueue& queue = *m_pScene->getRenderQueue("Editor");
    EXPECT_FALSE(queue.getRenderables().empty());
    m_pIndicator.reset();
    EXPECT_TRUE(queue.getRenderables().empty());
}

TEST_F(CameraIndicatorDrawTest, AHiddenIndicatorQueuesNothing)
{
    m_pIndicator = std::make_unique<CameraIndicator>();
    m_pIndicator->setShowOrNot(false);
    drawFrame(ZEPH::Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_TRUE(pixelIs(kSquare / 2, kSquare / 2, {51, 102, 153}));
}
}

// Scene UIs drawn as world panels through the tess manager's world passes on surfaceless Mesa,
// each a TaharezLook frame with a label drawn by the GUI manager into its own target: on top, a
// panel shows over a grey pure-colour block standing between it and the camera, and in the world
// the block hides its middle; a facing panel shows its face from any view; the nearer of two
// panels on top is drawn over the farther; a changed layout shows, and a scaled panel keeps its
// size on the screen. The quad's vertex buffer is read back as the pass draws it.
//
// To regenerate a golden after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/sceneui/<name>.ppm, and if it is right
//     convert build-sanitize/tests/client/sceneui/<name>.ppm tests/client/sceneui/golden/<name>.png
#include "tests/client/sceneui/SceneUIClientFixture.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/PureColorBlockRenderer.h"
#include "engine/tesspass/TessRenderables.h"

#include <CEGUI/GUIContext.h>

#include <GLES3/gl3.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr std::int32_t ViewWidth = 240;
constexpr std::int32_t ViewHeight = 160;
constexpr float Clear[3] = {0.25f, 0.35f, 0.5f};
constexpr float Grey = 0.6f;

struct DrawnVertex
{
    ZEPH::Vector3 position;
    std::uint32_t colour;
    float u, v;
};

// The quad's four vertices as its GL buffer holds them.
std::vector<DrawnVertex> drawnVertices(const ZEPH::StandardRenderable& quad)
{
    const auto* buffer = static_cast<const ZEPH::GLES2GPUBuffer*>(quad.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->getGLHandle());
    const auto* bytes = static_cast<const std::uint8_t*>(
        glMapBufferRange(GL_ARRAY_BUFFER, 0, ZEPH::StandardRenderable::QuadBytes, GL_MAP_READ_BIT));
    std::vector<DrawnVertex> vertices(4);
    for (std::size_t i = 0; bytes != nullptr && i < vertices.size(); ++i)
    {
        const std::uint8_t* at = bytes + i * ZEPH::StandardRenderable::VertexStride;
        float position[3];
        std::memcpy(position, at, 12);
        vertices[i].position = ZEPH::Vector3(position[0], position[1], position[2]);
        std::memcpy(&vertices[i].colour, at + 12, 4);
        std::memcpy(&vertices[i].u, at + 16, 4);
        std::memcpy(&vertices[i].v, at + 20, 4);
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertices;
}
}

class SceneUIDrawTest : public SceneUIClientFixture
{
protected:
    static constexpr std::uint32_t FrameId = TargetId + 1;

    void SetUp() override
    {
        SceneUIClientFixture::SetUp();
        if (m_pRenderer == nullptr)
            return;
        ASSERT_NE(m_pRenderer->getRenderTargetManager()->createRenderTarget(
                      FrameId, ZEPH::RTCF_Fixed, float(ViewWidth), float(ViewHeight), 1, ZEPH::PF_RGBA8_UNORM,
                      ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false, false, false),
                  nullptr);
        // A panel's face is its -z side: the side a camera looking along +z sees, its +right edge
        // on the left of the screen.
        ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
        camera.setDirection(ZEPH::Vector3(0, 0, 1));
        camera.setWidth(ViewWidth);
        camera.setHeight(ViewHeight);
        camera.setAspectRatio(float(ViewWidth) / float(ViewHeight));
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.update();
        ZEPH::PureColorBlockRenderer::setBlockLodColor(Grey, Grey, Grey);
    }

    void TearDown() override
    {
        if (m_pBlock != nullptr)
            m_pTess->destroyPureColorBlockRenderable(m_pBlock);
        ZEPH::PureColorBlockRenderer::setBlockLodColor(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
        SceneUIClientFixture::TearDown();
    }

    // A TaharezLook frame of 200 x 100 pixels with the title and a label in its client area.
    CEGUI::Window* framedLabel(const char* title = "Pelorin")
    {
        useLibraryData();
        EXPECT_TRUE(m_pManager->loadSchemeFile("TaharezLook.scheme", ""));
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        CEGUI::Window* frame = windows.createWindow("TaharezLook/FrameWindow", "Panel");
        frame->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
        frame->setText(title);
        CEGUI::Window* label = windows.createWindow("TaharezLook/Label", "Label");
        label->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
        label->setText("Scene UI");
        frame->addChild(label);
        return frame;
    }

    // A cube of the block colour and the side centred at the point, its faces wound outwards.
    void placeBlock(const ZEPH::Vector3& centre, float side)
    {
        m_pBlock = m_pTess->createPureColorBlockRenderable();
        m_pBlock->setMaxQuads(6);
        m_pBlock->beginPolygon();
        const auto corner = [&](int x, int y, int z) {
            return centre + ZEPH::Vector3(float(x) - 0.5f, float(y) - 0.5f, float(z) - 0.5f) * side;
        };
        const ZEPH::Vector3 faces[6][4] = {
            {corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1)},
            {corner(1, 0, 0), corner(0, 0, 0), corner(0, 1, 0), corner(1, 1, 0)},
            {corner(1, 0, 1), corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1)},
            {corner(0, 0, 0), corner(0, 0, 1), corner(0, 1, 1), corner(0, 1, 0)},
            {corner(0, 1, 1), corner(1, 1, 1), corner(1, 1, 0), corner(0, 1, 0)},
            {corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1)},
        };
        float* out = reinterpret_cast<float*>(m_pBlock->getBlocks());
        for (const auto& face : faces)
            for (const ZEPH::Vector3& point : face)
            {
                *out++ = point.x;
                *out++ = point.y;
                *out++ = point.z;
            }
        m_pBlock->setCount(6);
    }

    // One frame: the manager's GUI drawing (the scene UIs' contexts into their targets), the visible
    // scene UIs' quads queued as the world-window step does, then the world passes into the frame;
    // RGB rows from the top.
    std::vector<std::uint8_t> drawFrame()
    {
        deliverUpdates();
        m_pManager->injectTimePulse(16.0f);
        m_pManager->renderGUI();
        ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
        std::vector<GUI::RegisteredSceneUI*> visible;
        m_pManager->collectVisibleSceneUIs(visible, camera);
        for (GUI::RegisteredSceneUI* sceneUI : visible)
            sceneUI->render();
        if (m_pBlock != nullptr)
            m_pTess->addPureColorBlockRenderable(m_pBlock);
        m_pRenderer->getRenderTargetManager()->beginRenderTarget(
            FrameId, true, ZEPH::Color(Clear[0], Clear[1], Clear[2], 1.0f), true, 1.0f, false, 0);
        m_pTess->endRender1(nullptr, false);
        m_pTess->endRender2(nullptr);
        std::vector<std::uint8_t> rgba(std::size_t(ViewWidth) * ViewHeight * 4);
        glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        m_pTess->clearRenderQueues();
        return TestSupport::rgbRowsFromTop(rgba, ViewWidth, ViewHeight);
    }

    // Against the golden of the name, the picture kept under the drawn name.
    static ::testing::AssertionResult matches(const std::string& golden, const std::vector<std::uint8_t>& rgb,
                                              const std::string& drawn = "")
    {
        return TestSupport::matchesGolden(std::string(PELORIN_SCENE_UI_GOLDENS) + "/" + golden + ".png",
                                          std::string(PELORIN_SCENE_UI_DRAWN) + "/" + (drawn.empty() ? golden : drawn) +
                                              ".ppm",
                                          rgb, ViewWidth, ViewHeight, "3%", 20);
    }

    static std::array<int, 3> pixel(const std::vector<std::uint8_t>& rgb, std::int32_t x, std::int32_t y)
    {
        const std::size_t at = (std::size_t(y) * ViewWidth + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }

    ZEPH::PureColorBlockRenderable* m_pBlock = nullptr;
};

TEST_F(SceneUIDrawTest, APanelOnTopShowsInFrontOfABlockAndOneInTheWorldIsHiddenBehindIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SceneUIClient& ui = make();
    ui.setPosition(ZEPH::Vector3(0, 0, 4));
    ui.setLayoutWindow(framedLabel());
    placeBlock(ZEPH::Vector3(0.0f, -0.1f, 2.5f), 0.5f);
    const std::int32_t centreX = ViewWidth / 2, centreY = ViewHeight / 2;
    const std::array<int, 3> grey{int(Grey * 255 + 0.5f), int(Grey * 255 + 0.5f), int(Grey * 255 + 0.5f)};

    const std::vector<std::uint8_t> behind = drawFrame();
    EXPECT_EQ(ui.getMaterialKind(), SceneUIClient::MaterialKindInWorld);
    EXPECT_EQ(pixel(behind, centreX, centreY), grey) << "the block hides the panel";
    EXPECT_TRUE(matches("scene-ui-behind-block", behind));

    ui.setIsTop(true);
    const std::vector<std::uint8_t> onTop = drawFrame();
    EXPECT_EQ(ui.getMaterialKind(), SceneUIClient::MaterialKindTop);
    EXPECT_NE(pixel(onTop, centreX, centreY), grey) << "the panel is drawn over the block";
    EXPECT_TRUE(matches("scene-ui-on-top", onTop));
}

TEST_F(SceneUIDrawTest, TheQuadAsDrawnHoldsThePanelCornersAndFollowsAMove)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SceneUIClient& ui = make();
    ui.setPosition(ZEPH::Vector3(1.0f, 0.5f, 6.0f));
    ui.setRotation(ZEPH::Vector3(0, 30, 0));
    ui.setLayoutWindow(framedLabel());
    // 200 x 100 pixels: half sizes 1 and 0.5; turned 30 degrees about y, right is (cos, 0, -sin).
    const auto expectDrawn = [&ui](const ZEPH::Vector3& centre) {
        const ZEPH::Vector3 right = ZEPH::Vector3(0.8660254f, 0.0f, -0.5f);
        const ZEPH::Vector3 up(0.0f, 0.5f, 0.0f);
        const DrawnVertex expected[4] = {{centre + right + up, 0xFFFFFFFFu, 0.0f, 1.0f},
                                         {centre + right - up, 0xFFFFFFFFu, 0.0f, 0.0f},
                                         {centre - right - up, 0xFFFFFFFFu, 1.0f, 0.0f},
                                         {centre - right + up, 0xFFFFFFFFu, 1.0f, 1.0f}};
        ASSERT_NE(ui.getQuad(), nullptr);
        ASSERT_NE(ui.getQuad()->vertexBuffer, nullptr);
        EXPECT_EQ(ui.getQuad()->quadCount, 1u);
        const std::vector<DrawnVertex> drawn = drawnVertices(*ui.getQuad());
        for (std::size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE("vertex " + std::to_string(i));
            EXPECT_NEAR(drawn[i].position.x, expected[i].position.x, 1e-5f);
            EXPECT_NEAR(drawn[i].position.y, expected[i].position.y, 1e-5f);
            EXPECT_NEAR(drawn[i].position.z, expected[i].position.z, 1e-5f);
            EXPECT_EQ(drawn[i].colour, expected[i].colour);
            EXPECT_EQ(drawn[i].u, expected[i].u);
            EXPECT_EQ(drawn[i].v, expected[i].v);
        }
    };
    drawFrame();
    expectDrawn(ZEPH::Vector3(1.0f, 0.5f, 6.0f));
    // Moved: the one-quad buffer is rewritten in place, and what it holds is the new place.
    const ZEPH::GPUBuffer* filled = ui.getQuad()->vertexBuffer;
    ui.setPosition(ZEPH::Vector3(-1.0f, 0.0f, 7.0f));
    drawFrame();
    EXPECT_EQ(ui.getQuad()->vertexBuffer, filled);
    expectDrawn(ZEPH::Vector3(-1.0f, 0.0f, 7.0f));
}

TEST_F(SceneUIDrawTest, APanelFacingTheCameraShowsItsFaceUnmirroredWhereverTheViewTurns)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SceneUIClient& ui = make();
    ui.setIsFaceCamera(true);
    ui.setLayoutWindow(framedLabel());
    struct Case
    {
        const char* name;
        float yaw, pitch;
        std::int32_t personView;
    };
    // Yaw 0 looks along +z, a positive pitch looks down; the front view of person view 2 looks
    // back along the player's view.
    const Case cases[] = {
        {"straight on", 0.0f, 0.0f, 0},
        {"turned 90", 90.0f, 0.0f, 0},
        {"turned -135 looking down 30", -135.0f, 30.0f, 0},
        {"front view, turned 60 looking up 20", 60.0f, -20.0f, 2},
    };
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float yaw = c.yaw * 0.01745329f, pitch = c.pitch * 0.01745329f;
        ZEPH::Vector3 look(-std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw));
        if (c.personView == 2)
            look = -look;
        view() = {c.pitch, c.yaw, c.personView};
        camera->setDirection(look);
        camera->update();
        ui.setPosition(look * 4.0f);
        // Seen before the frame, as the last frame's render would have seen it: the placement
        // runs from the queue, a frame behind the render that tracks the view.
        ui.trackCameraAndParent(camera);
        // The same picture from every side: the panel's face, its title on the left.
        EXPECT_TRUE(matches("scene-ui-facing", drawFrame(), "scene-ui-facing-" + std::to_string(index++)));
    }
}

TEST_F(SceneUIDrawTest, OfTwoPanelsOnTopTheNearerIsDrawnOverTheFarther)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The nearer one first in id order, so that the order drawn is the distance's.
    SceneUIClient& nearer = make();
    SceneUIClient& farther = make();
    nearer.setPosition(ZEPH::Vector3(-0.6f, -0.3f, 4.0f));
    farther.setPosition(ZEPH::Vector3(0.6f, 0.3f, 5.0f));
    for (SceneUIClient* ui : {&nearer, &farther})
        ui->setIsTop(true);
    nearer.setLayoutWindow(framedLabel("Near"));
    farther.setLayoutWindow(framedLabel("Far"));
    EXPECT_TRUE(matches("scene-ui-top-pair", drawFrame()));
}

TEST_F(SceneUIDrawTest, ThePanelShowsItsLayoutsChangesAndKeepsItsPictureThroughAScreenResize)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SceneUIClient& ui = make();
    ui.setPosition(ZEPH::Vector3(0, 0, 4));
    CEGUI::Window* frame = framedLabel();
    ui.setLayoutWindow(frame);
    const std::vector<std::uint8_t> first = drawFrame();
    EXPECT_EQ(drawFrame(), first) << "nothing changed";
    frame->getChild("Label")->setText("Changed");
    const std::vector<std::uint8_t> changed = drawFrame();
    EXPECT_NE(changed, first);
    EXPECT_TRUE(matches("scene-ui-changed", changed));
    // The manager's resize sizes the target again: the picture drawn next is the layout's, not an
    // emptied texture, and the quad taken out of its queue is queued again.
    m_pManager->onSize(FrameWidth, FrameHeight);
    EXPECT_TRUE(matches("scene-ui-changed", drawFrame(), "scene-ui-resized"));
}

TEST_F(SceneUIDrawTest, APanelScaledWithTheDistanceKeepsItsSizeOnTheScreen)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SceneUIClient& ui = make();
    ui.setUIScaleMode(1);
    ui.setLayoutWindow(framedLabel());
    int index = 0;
    for (const float distance : {4.0f, 8.0f, 13.5f})
    {
        SCOPED_TRACE(distance);
        ui.setPosition(ZEPH::Vector3(0, 0, distance));
        // From the first frame on, the first one included: the camera need not have been seen yet.
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_TRUE(matches("scene-ui-scaled", drawFrame(),
                                "scene-ui-scaled-" + std::to_string(index) + "-" + std::to_string(frame)));
        ++index;
    }
}
}

// A scene UI's editor outline drawn by the client debug drawer on surfaceless Mesa: in an editor
// world, a panel turned about y, 3 units down -z, outlined in its four lines of 0x1AFFA9, against
// a golden picture; outside an editor, or out of range, nothing is drawn.
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/sceneui/scene-ui-outline.ppm, and if it is right
//     convert build-sanitize/tests/client/sceneui/scene-ui-outline.ppm tests/client/sceneui/golden/scene-ui-outline.png
#include "client/sceneui/SceneUIClient.h"
#include "tests/client/debug/DebugDrawFrameFixture.h"
#include "tests/logic/instance/DeferredSignalQueue.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/scene/Camera.h"
#include "logic/world/World.h"

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr std::int32_t Side = 96;

class SceneUIOutlineTest : public DebugDrawFrameFixture
{
protected:
    void SetUp() override
    {
        DebugDrawFrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
        camera.setWidth(Side);
        camera.setHeight(Side);
        camera.update();
        m_pWorld = std::make_unique<World>("outline");
        m_queue.install();
        m_pUI = std::make_unique<SceneUIClient>();
        m_pUI->setSize(ZEPH::Vector2(2.0f, 1.0f));
        m_pUI->setRangeDistance(100.0f);
        m_pUI->setPosition(ZEPH::Vector3(0.0f, 0.0f, -3.0f));
        m_pUI->setRotation(ZEPH::Vector3(0.0f, 55.0f, 0.0f));
        m_queue.deliver();
    }

    void TearDown() override
    {
        if (m_pUI != nullptr)
            m_pUI->markRemoved();
        m_pUI.reset();
        m_pWorld.reset();
        DebugDrawFrameFixture::TearDown();
    }

    // The outline asked for, then the debug drawing's frame; RGB rows from the top.
    std::vector<std::uint8_t> drawOutline()
    {
        beginTarget(Side, ZEPH::Color(0.0f, 0.0f, 0.0f, 1.0f));
        m_pUI->renderOutline();
        drawFrame();
        std::vector<std::uint8_t> rgba(std::size_t(Side) * Side * 4);
        glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::rgbRowsFromTop(rgba, Side, Side);
    }

    static std::size_t litPixels(const std::vector<std::uint8_t>& rgb)
    {
        std::size_t lit = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            lit += rgb[i] != 0 || rgb[i + 1] != 0 || rgb[i + 2] != 0;
        return lit;
    }

    std::unique_ptr<World> m_pWorld;
    InstanceTest::DeferredSignalQueue m_queue;
    std::unique_ptr<SceneUIClient> m_pUI;
};
}

TEST_F(SceneUIOutlineTest, AnEditorWorldOutlinesThePanelInItsColourAndNoOtherWorldDoes)
{
    m_pWorld->setEditor(true);
    const std::vector<std::uint8_t> outlined = drawOutline();
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_SCENE_UI_GOLDENS) + "/scene-ui-outline.png",
                                           std::string(PELORIN_SCENE_UI_DRAWN) + "/scene-ui-outline.ppm", outlined,
                                           Side, Side, "3%", 10));
    // Every lit pixel is the outline's colour.
    for (std::size_t i = 0; i < outlined.size(); i += 3)
        if (outlined[i] != 0 || outlined[i + 1] != 0 || outlined[i + 2] != 0)
        {
            ASSERT_EQ(outlined[i], 0x1A) << "pixel " << i / 3;
            ASSERT_EQ(outlined[i + 1], 0xFF) << "pixel " << i / 3;
            ASSERT_EQ(outlined[i + 2], 0xA9) << "pixel " << i / 3;
        }
    EXPECT_GT(litPixels(outlined), 0u);

    m_pUI->setRangeDistance(2.5f);
    m_queue.deliver();
    EXPECT_EQ(litPixels(drawOutline()), 0u) << "out of range";
    m_pUI->setRangeDistance(100.0f);
    m_queue.deliver();
    m_pWorld->setEditor(false);
    EXPECT_EQ(litPixels(drawOutline()), 0u) << "not an editor world";
}
}

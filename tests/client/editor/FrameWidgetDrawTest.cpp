// A frame widget of the bounded frame renderer drawn through the line pass on the GL context of
// the tests: the faint and bright boxes of a 3 x 2 x 2 frame and its two corner cubes, compared
// with golden/pc_frame.png, written from the drawn picture after a look at it.
#include "client/editor/PCFrameWidgetRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "tests/engine/tesspass/TessPassTestSupport.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include <memory>
#include <string>

namespace ZEPH
{
namespace
{
// Draws one frame from the shared bounded renderer into an offscreen target and compares the
// pixels. The fixture aims the base's camera and makes the tess manager and the target; the test
// makes the frame, lets the renderer build its line renderables, queues them in a line pass and
// reads the target back. The renderer instance outlives the test, so teardown empties it while the
// tess manager still exists.
constexpr std::int32_t kSide = 256;

class FrameWidgetDrawTest : public TessPassTest
{
protected:
    void SetUp() override
    {
        TessPassTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        Singleton<TessManager>::create();
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
        Camera& camera = *m_camera;
        camera.setPosition(Vector3(7.0f, 6.0f, 9.0f));
        // The aim is the middle of the drawn box, which runs from (0, 0, 0) to (3, 2, 2).
        camera.setDirection((Vector3(1.5f, 1.0f, 1.0f) - Vector3(7.0f, 6.0f, 9.0f)).normalisedCopy());
        camera.setUp(Vector3::UNIT_Y);
        camera.setFov(0.8f);
        camera.setWidth(kSide);
        camera.setHeight(kSide);
        camera.setAspectRatio(1.0f);
        camera.update();
    }
    void TearDown() override
    {
        // The target is made after the tess manager, so a null pointer here means that SetUp
        // returned early and neither of them needs undoing.
        if (m_pFrame != nullptr)
        {
            QUADRON::PCFrameWidgetRenderer& pc = QUADRON::PCFrameWidgetRenderer::instance();
            pc.clear();
            pc.deleteFrame(0);
            m_pFrame.reset();
            Singleton<TessManager>::destroy();
        }
        TessPassTest::TearDown();
    }

    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};

TEST_F(FrameWidgetDrawTest, AFrameWithItsCornerCubes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    QUADRON::PCFrameWidgetRenderer& pc = QUADRON::PCFrameWidgetRenderer::instance();
    std::int32_t id = 0;
    // Both corners name cells, and the far cell is included: 0 to 2 gives three cells in x, 0 to 1
    // gives two in y and z.
    ASSERT_TRUE(pc.newFrame({0, 0, 0}, {2, 1, 1}, id));
    ASSERT_TRUE(pc.render(0.0f, 0.0f));
    LineRenderQueue pass;
    prepare(pass, program("Tess_Line"), TessVertexLayouts::coloured());
    for (LineRenderable* lines : pc.getUsedLineRenderables())
    {
        ASSERT_NE(lines->vertexBuffer, nullptr);
        pass.addRenderable(lines);
    }
    m_pFrame->begin(0.1f, 0.1f, 0.1f, 1.0f);
    m_pRenderer->restoreDefaultStates();
    m_pFrame->bind();
    pass.render(nullptr);
    const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(m_pFrame->read(), kSide, kSide);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_EDITOR_GOLDENS) + "/pc_frame.png",
                                           std::string(PELORIN_EDITOR_DRAWN) + "/pc_frame.ppm", rgb, kSide, kSide,
                                           "1%", 40));
}
}
}

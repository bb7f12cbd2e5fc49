/*
 * Checks the small cube that shows the viewer's direction and turns it when clicked. The fixture
 * tests set the viewer's angles, update the indicator so that its camera follows, and mostly
 * project a cube point through that camera to find where to press and release. A click sets target
 * angles, and later updates move the viewer towards them, so tests update again before they read
 * the viewer. The viewer object has to exist before the indicator updates. The last test checks a
 * single part without the fixture.
 */
#include "client/world/CaIndicatorInputHandler.h"
#include "client/world/CameraIndicator.h"
#include "client/world/Quadron.h"
#include "client/world/bindings/CameraIndicatorScriptClass.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace QUADRON
{
namespace
{
// An indicator over an 800 x 600 main viewport (its own 150 x 150 at the top left), turning the
// viewer of a client world object.
class CameraIndicatorTest : public ::testing::Test
{
protected:
    // Mouse points count y from the top and the viewport from the bottom, so both point helpers
    // subtract from this. It has to equal the height given to setMainViewport, or the computed
    // points miss the cube.
    static constexpr float WindowHeight = 600.0f;

    void SetUp() override
    {
        m_pQuadron = ZEPH::Singleton<Quadron>::replace(20.0f);
        m_pIndicator = std::make_unique<CameraIndicator>();
        m_pIndicator->setMainViewport(ZEPH::Viewport(0, 0, 800, 600));
    }

    void TearDown() override
    {
        // The indicator goes first, while the viewer it turns still exists.
        m_pIndicator.reset();
        ZEPH::Singleton<Quadron>::destroy();
    }

    // Both ends get the same angles, so nothing is left to interpolate. The closing update brings
    // the indicator camera to these angles, which windowPointOf needs before it projects.
    void setViewer(float yaw, float pitch)
    {
        m_pQuadron->viewerTo.yaw = m_pQuadron->viewerFrom.yaw = yaw;
        m_pQuadron->viewerTo.pitch = m_pQuadron->viewerFrom.pitch = pitch;
        m_pIndicator->update();
    }

    // Where a point of the cube is in the window, through the indicator camera.
    ZEPH::Vector2 windowPointOf(const ZEPH::Vector3& point) const
    {
        // Dividing by w gives -1..1, and (n + 1) / 2 turns that into a share of the viewport. An x
        // of 0 lands 75 from the left edge of a viewport 150 wide.
        const ZEPH::Vector4 clip =
            m_pIndicator->getCamera()->getViewProjectionMatrix().transform(ZEPH::Vector4(point.x, point.y, point.z, 1.0f));
        const ZEPH::Viewport& viewport = m_pIndicator->getViewport();
        const float x = float(viewport.getLeft()) + (clip.x / clip.w + 1.0f) * 0.5f * float(viewport.getWidth());
        const float fromBottom = float(viewport.getTop()) + (clip.y / clip.w + 1.0f) * 0.5f * float(viewport.getHeight());
        return ZEPH::Vector2(x, WindowHeight - fromBottom);
    }

    // The window point of (u, v) of the indicator viewport, v from its bottom.
    ZEPH::Vector2 viewportPoint(float u, float v) const
    {
        // Unlike windowPointOf this leaves out the viewport's left and top, so it holds while both
        // are 0. With 150 x 150, (0.19, 0.5) becomes (28.5, 525).
        const ZEPH::Viewport& viewport = m_pIndicator->getViewport();
        return ZEPH::Vector2(u * float(viewport.getWidth()), WindowHeight - v * float(viewport.getHeight()));
    }

    // The press has to be taken; the result is the release's answer alone. Both use one point,
    // because a release elsewhere is no click.
    bool click(const ZEPH::Vector2& at)
    {
        EXPECT_TRUE(m_pIndicator->onMouseDown(at));
        return m_pIndicator->onMouseUp(at);
    }

    // Not owned here: the singleton holds it until TearDown.
    Quadron* m_pQuadron = nullptr;
    std::unique_ptr<CameraIndicator> m_pIndicator;
};
}

TEST_F(CameraIndicatorTest, TheEditorCameraAndViewportFollowTheMainView)
{
    const ZEPH::Camera* camera = m_pIndicator->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getName(), "Editor");
    EXPECT_FLOAT_EQ(camera->getNearClip(), 2.0f);
    EXPECT_FLOAT_EQ(camera->getFarClip(), 30.0f);
    EXPECT_EQ(CameraIndicator::Instance(), m_pIndicator.get());
    setViewer(0.0f, 0.0f);
    EXPECT_EQ(m_pIndicator->getViewport().getWidth(), 150u);
    EXPECT_EQ(m_pIndicator->getViewport().getHeight(), 150u);
    // At yaw and pitch 0 the camera stands 5 from the cube's centre, so the front face at z 0.5 is
    // 4.5 away, between the clip distances 2 and 30.
    EXPECT_NEAR(camera->getPosition().z, 5.0f, 1e-4f);
    const CameraIndicatorPart& face = m_pIndicator->getPart(CameraIndicator::FaceHighlight);
    EXPECT_FLOAT_EQ(face.getColour().g, 0.84375f);
    EXPECT_FLOAT_EQ(face.getColour().a, 0.7f);
    EXPECT_FLOAT_EQ(m_pIndicator->getPart(CameraIndicator::Cube).getColour().a, 1.0f);
}

TEST_F(CameraIndicatorTest, TheFrontFaceCentreTurnsTheViewerToYawZeroATenthAFrame)
{
    setViewer(30.0f, 0.0f);
    // False is the release's answer, not a missed click: click checks the press itself, and the
    // targets below show that a turn began.
    EXPECT_FALSE(click(windowPointOf(ZEPH::Vector3(0.0f, 0.0f, 0.5f)))) << "the slide screen is not locked";
    EXPECT_FLOAT_EQ(m_pIndicator->getTargetYaw(), 0.0f);
    EXPECT_FLOAT_EQ(m_pIndicator->getTargetPitch(), 0.0f);
    EXPECT_FALSE(m_pIndicator->isRotateOver());

    // 30 x 0.9^n falls to 1 degree after n = 33 turns; the next update finds it done.
    const int turns = int(std::ceil(std::log(1.0f / 30.0f) / std::log(0.9f)));
    // 32 turns leave 1.03 degrees and 33 leave 0.93. The cap of 100 keeps a turn that never ends
    // from hanging the test.
    int updates = 0;
    while (!m_pIndicator->isRotateOver() && updates < 100)
    {
        m_pIndicator->update();
        ++updates;
        if (updates == 1)
        {
            EXPECT_NEAR(m_pQuadron->viewerTo.yaw, 27.0f, 1e-4f);
        }
    }
    EXPECT_EQ(updates, turns + 1);
    EXPECT_NEAR(m_pQuadron->viewerTo.yaw, 30.0f * std::pow(0.9f, float(turns)), 1e-3f);
    EXPECT_EQ(m_pQuadron->viewerFrom.yaw, m_pQuadron->viewerTo.yaw) << "no interpolation of the viewer's own";
    EXPECT_LE(std::fabs(m_pQuadron->viewerTo.yaw), 1.0f);
}

TEST_F(CameraIndicatorTest, TheTopFaceCentreLooksDownWithoutReachingNinety)
{
    // At pitch 45 the camera is above the cube and sees the top face; at pitch 0 the front face
    // would hide it.
    setViewer(0.0f, 45.0f);
    click(windowPointOf(ZEPH::Vector3(0.0f, 0.5f, 0.0f)));
    EXPECT_FLOAT_EQ(m_pIndicator->getTargetPitch(), 89.99f);
    EXPECT_FLOAT_EQ(m_pIndicator->getTargetYaw(), 0.0f);
}

TEST_F(CameraIndicatorTest, APressReleasedElsewhereTurnsNothing)
{
    setViewer(30.0f, 0.0f);
    const ZEPH::Vector2 front = windowPointOf(ZEPH::Vector3(0.0f, 0.0f, 0.5f));
    EXPECT_TRUE(m_pIndicator->onMouseDown(front));
    EXPECT_TRUE(m_pIndicator->getPart(CameraIndicator::Cube).isPressed());
    // Three pixels off is enough to refuse the release, and it also drops the press, so coming
    // back to the exact point does not help.
    EXPECT_FALSE(m_pIndicator->onMouseUp(ZEPH::Vector2(front.x + 3.0f, front.y)));
    EXPECT_FALSE(m_pIndicator->onMouseUp(front)) << "the press was forgotten";
    // A turn started by either release would move the yaw from 30 to 27 in the first update.
    for (int i = 0; i < 5; ++i)
        m_pIndicator->update();
    EXPECT_FLOAT_EQ(m_pQuadron->viewerTo.yaw, 30.0f);
    EXPECT_FALSE(m_pIndicator->onMouseDown(ZEPH::Vector2(400.0f, 300.0f))) << "outside the indicator";
}

TEST_F(CameraIndicatorTest, FromYaw350ToZeroTheTurnGoesThrough360)
{
    // Zero is 10 degrees ahead through 360 but 350 degrees back. The target becomes 360 and the
    // first tenth gives 350 + 1 = 351; heading straight for 0 would give 315.
    setViewer(350.0f, 0.0f);
    click(windowPointOf(ZEPH::Vector3(0.0f, 0.0f, 0.5f)));
    m_pIndicator->update();
    EXPECT_FLOAT_EQ(m_pIndicator->getTargetYaw(), 360.0f);
    EXPECT_NEAR(m_pQuadron->viewerTo.yaw, 351.0f, 1e-3f);
}

TEST_F(CameraIndicatorTest, HiddenItNeitherUpdatesNorAnswers)
{
    setViewer(30.0f, 0.0f);
    const ZEPH::Vector2 front = windowPointOf(ZEPH::Vector3(0.0f, 0.0f, 0.5f));
    // The click leaves a turn to yaw 0 pending. Hiding freezes it: an update that still ran would
    // bring 30 down to 27.
    click(front);
    m_pIndicator->setShowOrNot(false);
    m_pIndicator->update();
    EXPECT_FLOAT_EQ(m_pQuadron->viewerTo.yaw, 30.0f);
    EXPECT_FALSE(m_pIndicator->onMouseDown(front));
    EXPECT_FALSE(m_pIndicator->onMouseUp(front));
}

TEST_F(CameraIndicatorTest, ScriptsGetTheAnswersAsTheIntegersOneAndZero)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    openCameraIndicatorScriptClass(lua.getState());
    const auto eval = [&](const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); };
    setViewer(30.0f, 0.0f);
    const ZEPH::Vector2 front = windowPointOf(ZEPH::Vector3(0.0f, 0.0f, 0.5f));
    // The point is pasted into the script as a Lua table. Press and release share this text, so
    // the rounding of to_string cannot part them.
    const std::string at = "{x = " + std::to_string(front.x) + ", y = " + std::to_string(front.y) + "}";
    ASSERT_EQ(TestSupport::runLua(lua.getState(), "i = CameraIndicator.Instance()"), "");
    // This presses twice, once for the type and once for the value, and the second press is
    // answered like the first.
    EXPECT_EQ(eval("math.type(i:onMouseDown(" + at + ")) .. ' ' .. i:onMouseDown(" + at + ")"), "integer 1");
    EXPECT_EQ(eval("math.type(i:onMouseUp(" + at + "))"), "integer");
    // The view turns from 30 degrees now: not over, and the 0 a Lua test takes as true.
    EXPECT_EQ(eval("i:isRotateOver()"), "0");
    EXPECT_EQ(eval("(i:isRotateOver() and 'taken') or 'not taken'"), "taken");

    ASSERT_EQ(TestSupport::runLua(lua.getState(), "i:setShowOrNot(false)"), "");
    EXPECT_EQ(eval("i:onMouseDown(" + at + ") .. ' ' .. i:onMouseUp(" + at + ")"), "0 0");

    m_pIndicator.reset();
    EXPECT_EQ(eval("CameraIndicator.Instance()"), "nil");
}

TEST_F(CameraIndicatorTest, TheLeftArrowAddsAQuarterTurnOfYaw)
{
    setViewer(0.0f, 0.0f);
    const ZEPH::Vector2 arrow = viewportPoint(0.19f, 0.5f);
    // The hover comes before the click: the next update reads this position, shows the arrows and
    // lights the one under it.
    m_pIndicator->setMousePosition(arrow);
    m_pIndicator->update();
    ASSERT_TRUE(m_pIndicator->areArrowsShown()) << "looking along z with no turn running";
    EXPECT_TRUE(m_pIndicator->getPart(CameraIndicator::TriangleHighlight).isVisible());
    click(arrow);
    EXPECT_FLOAT_EQ(m_pIndicator->getTargetYaw(), 90.0f);
    EXPECT_FLOAT_EQ(m_pIndicator->getTargetPitch(), 0.0f);
    EXPECT_FALSE(m_pIndicator->isRotateOver());
}

// Scripts set the viewer's angles freely: an arrow click snapped a pitch past the int range, or
// no number at all, through an integer conversion.
TEST_F(CameraIndicatorTest, AnArrowClickSnapsAnyPitchAScriptSet)
{
    // From far past the top or the bottom the left arrow's quarter turn levels the view; no
    // number snaps to level, where the arrow leaves the pitch.
    for (const float pitch : {1e10f, -1e10f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(pitch);
        // The editor camera is the indicator's: the old one goes first.
        m_pIndicator.reset();
        m_pIndicator = std::make_unique<CameraIndicator>();
        m_pIndicator->setMainViewport(ZEPH::Viewport(0, 0, 800, 600));
        setViewer(0.0f, pitch);
        const ZEPH::Vector2 left = viewportPoint(0.19f, 0.5f);
        m_pIndicator->setMousePosition(left);
        m_pIndicator->update();
        ASSERT_TRUE(m_pIndicator->getPart(CameraIndicator::TriangleHighlight).isVisible());
        click(left);
        // Through a camera that is no number the cube's own pick may turn the yaw after the arrow.
        EXPECT_TRUE(std::isfinite(m_pIndicator->getTargetYaw()));
        // The pitch is compared exactly for all three inputs, since it is what the snap decides;
        // the yaw only has to be a number.
        EXPECT_FLOAT_EQ(m_pIndicator->getTargetPitch(), 0.0f);
    }
}

TEST_F(CameraIndicatorTest, HoveringHighlightsTheFaceEdgeOrCorner)
{
    setViewer(30.0f, 30.0f);
    struct Case
    {
        ZEPH::Vector3 point;
        CameraIndicator::PartIndex highlight;
    };
    // The cube reaches 0.5 from its centre. On the front face a point near that limit in neither x
    // nor y picks the face, in one of them an edge, in both a corner: (0, 0.45) is near in y
    // alone, (-0.45, 0.45) in both.
    const Case cases[] = {{{0.0f, 0.0f, 0.5f}, CameraIndicator::FaceHighlight},
                          {{0.0f, 0.45f, 0.5f}, CameraIndicator::Edge},
                          {{-0.45f, 0.45f, 0.5f}, CameraIndicator::Corner}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.highlight);
        m_pIndicator->setMousePosition(windowPointOf(c.point));
        m_pIndicator->update();
        EXPECT_EQ(m_pIndicator->getHoverHighlight(), &m_pIndicator->getPart(c.highlight));
    }
    m_pIndicator->setMousePosition(ZEPH::Vector2(400.0f, 300.0f));
    m_pIndicator->update();
    EXPECT_EQ(m_pIndicator->getHoverHighlight(), nullptr);
}

TEST_F(CameraIndicatorTest, TheInputHandlerCopiesMovingTouchesAndConsumesNothing)
{
    // The handler is given no indicator; its effect shows on the one SetUp made. It answers false
    // even for the move whose position it passes on.
    CaIndicatorInputHandler handler;
    TouchScreenInput touch;
    touch.subtype = TouchScreenInput::Begin;
    touch.touches.push_back({1, ZEPH::Vector2(10.0f, 520.0f)});
    EXPECT_FALSE(handler.handleTouch(touch));
    touch.subtype = TouchScreenInput::Move;
    EXPECT_FALSE(handler.handleTouch(touch));
    setViewer(0.0f, 0.0f);
    // (10, 520) is inside the indicator, so the moving touch showed the arrows.
    EXPECT_TRUE(m_pIndicator->areArrowsShown());
    MouseInput mouse;
    EXPECT_FALSE(handler.handleMouse(mouse));
}
}

// A part without the engine's mesh manager draws nothing, but keeps its colours and anchor.
TEST(CameraIndicatorPart, HighlightSelectionAnchorAndMoveTest)
{
    using QUADRON::CameraIndicatorPart;
    CameraIndicatorPart part("modeld_indicator_cube.mesh", ZEPH::Vector3(1.0f, 1.0f, 1.0f),
                             ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    struct Case
    {
        const char* what;
        void (*apply)(CameraIndicatorPart&);
        ZEPH::Color expected;
    };
    // The rows run in order on one part. "plain" shows the alpha coming back after the highlight,
    // and the second selection shows that the colour is set, not multiplied: 0.84375 squared would
    // be about 0.71.
    const Case cases[] = {
        {"highlighted", [](CameraIndicatorPart& p) { p.setHighlight(true); }, ZEPH::Color(1.0f, 1.0f, 1.0f, 0.7f)},
        {"plain", [](CameraIndicatorPart& p) { p.setHighlight(false); }, ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)},
        {"selected", [](CameraIndicatorPart& p) { p.applySelectColor(); },
         ZEPH::Color(1.0f, 0.84375f, 0.0859375f, 1.0f)},
        {"selected again", [](CameraIndicatorPart& p) { p.applySelectColor(); },
         ZEPH::Color(1.0f, 0.84375f, 0.0859375f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.apply(part);
        EXPECT_EQ(part.getColour(), c.expected);
    }
    part.setScreenAnchor(ZEPH::Vector2(12.0f, 34.0f));
    // True keeps the anchor; false drops it and zeroes the coordinates, as the y of 34 shows.
    part.clearScreenAnchor(true);
    EXPECT_TRUE(part.isScreenAnchorSet());
    EXPECT_EQ(part.getScreenAnchor().x, 12.0f);
    part.clearScreenAnchor(false);
    EXPECT_FALSE(part.isScreenAnchorSet());
    EXPECT_EQ(part.getScreenAnchor().y, 0.0f);
    const QUADRON::SweepResult sweep = CameraIndicatorPart::testMove(ZEPH::Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(sweep.collided);
    EXPECT_EQ(sweep.moveRatio, 1.0f);
}

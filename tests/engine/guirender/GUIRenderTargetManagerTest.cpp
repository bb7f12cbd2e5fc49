// The GUI's render targets: slots and ids, the messages of misuse, nesting begin/end pairs and a
// GUI drawn into a target.
#include "GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/debug/CPUTimer.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/Camera.h"
#include "engine/texture/Texture.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// Adds the GUI's render target manager to the GUI fixture and reads back the three things a
// begin/end pair may change: the engine's current target, the GL viewport and the GUI's screen
// size. The tests compare these before, inside and after a pair. The manager and the engine share
// one id space: a GUI target made through m_pTargets is found under the same id in
// engineTargets().
class GUIRenderTargetManagerTest : public GUIRenderTest
{
protected:
    // An engine target below the GUI's ids.
    static constexpr std::uint32_t EngineTarget = 20;

    // The base goes first, since it makes the renderer, the GUI and the engine target that the
    // tests rely on. Without a renderer the base returns early and the test body still runs, which
    // is why every test begins by checking m_pRenderer.
    void SetUp() override
    {
        GUIRenderTest::SetUp();
        m_pTargets = Singleton<GUIRenderTargetManager>::create();
    }
    // Reverse order of SetUp: the manager goes while the renderer and the GUI still exist.
    void TearDown() override
    {
        Singleton<GUIRenderTargetManager>::destroy();
        GUIRenderTest::TearDown();
    }

    // Dereferences m_pRenderer, so it may be called only after a test's null check.
    RenderTargetManager& engineTargets() { return *m_pRenderer->getRenderTargetManager(); }
    std::vector<GLint> viewport()
    {
        // GL_VIEWPORT yields four integers: x, y, width and height. Comparing all four also
        // catches a moved origin.
        GLint box[4] = {};
        glGetIntegerv(GL_VIEWPORT, box);
        return {box, box + 4};
    }
    // The lines logged under the manager's name, with the function that logged them.
    std::vector<std::string> managerLines()
    {
        // Called for its effect on m_logged, which the loop below reads; the returned texts are
        // not needed here.
        loggedTexts();
        std::vector<std::string> lines;
        for (const Platform::LogMessage& message : m_logged)
        {
            if (message.fileName == "GUIRenderTargetManager")
                lines.push_back(std::string(message.function) + ": " + message.text);
        }
        return lines;
    }
    float guiWidth()
    {
        float width = 0.0f, height = 0.0f;
        gui().GetScreenSize(width, height);
        return width;
    }

    GUIRenderTargetManager* m_pTargets = nullptr;
};

TEST_F(GUIRenderTargetManagerTest, SlotsGiveIdsInOrderAndAFreedSlotIsTakenAgain)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A slot index is the id minus FirstId. With 512 slots and FirstId 27 the ids run from 27 to
    // 538, and filling them all makes the next creation return -1.
    for (std::int32_t id = GUIRenderTargetManager::FirstId; id <= GUIRenderTargetManager::LastId; ++id)
        ASSERT_EQ(m_pTargets->CreateRenderTarget(4.0f, 4.0f, 1, false), id);
    EXPECT_FALSE(m_pTargets->HasFreeSlot());
    EXPECT_EQ(m_pTargets->CreateRenderTarget(4.0f, 4.0f, 1, false), -1);
    m_pTargets->DestroyRenderTarget(30);
    EXPECT_TRUE(m_pTargets->HasFreeSlot());
    EXPECT_EQ(engineTargets().findRenderTarget(30), nullptr);
    EXPECT_EQ(m_pTargets->CreateRenderTarget(8.0f, 8.0f, 1, true), 30);
    const RenderTarget* made = engineTargets().findRenderTarget(30);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getWidth(), 8u);
    // Sampled as the back-culling GUI material samples.
    EXPECT_EQ(made->getColourTexture(0)->getSamplerState(), material(GUIMaterial_CullBack)->getSamplerState(0));
    // The whole list is compared, so the successful creations must log nothing under the manager's
    // name; a new message there breaks this test.
    EXPECT_EQ(managerLines(),
              (std::vector<std::string>{
                  "CreateRenderTarget: create gui render target failed, allocate id failed, MAX_GUI_RT_COUNT: 512",
                  "DestroyRenderTarget: destroy gui render target succeeded, 30"}));
}

TEST_F(GUIRenderTargetManagerTest, IdsOutsideTheGUIRangeAreRefusedWithTheirSlotIndex)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // 26 and 539 lie one step outside either end of the range: 26 - 27 = -1 and 539 - 27 = 512.
    // 100 is within the range but its slot is empty, and the list below expects no line for it.
    m_pTargets->DestroyRenderTarget(26);
    m_pTargets->DestroyRenderTarget(539);
    m_pTargets->DestroyRenderTarget(100);
    m_pTargets->BeginRenderTarget(26, 8, 8);
    // Begun through the engine, not the manager, so EndRenderTarget meets a current target that is
    // not the GUI's: 20 - 27 gives the index -7 in its message.
    engineTargets().beginRenderTarget(EngineTarget, false, Color(), false, 1.0f, false, 0);
    m_pTargets->EndRenderTarget();
    EXPECT_EQ(engineTargets().getCurrentTarget(), EngineTarget) << "nothing changes";
    EXPECT_EQ(managerLines(),
              (std::vector<std::string>{
                  "DestroyRenderTarget: GUIRenderTargetManager::DestroyRenderTarget  failed, GUI rt index is bigger "
                  "than cout! nindex: -1",
                  "DestroyRenderTarget: GUIRenderTargetManager::DestroyRenderTarget  failed, GUI rt index is bigger "
                  "than cout! nindex: 512",
                  "BeginRenderTarget: GUIRenderTargetManager::BeginRenderTarget  failed, GUI rt index is bigger than "
                  "cout! nindex: -1",
                  "EndRenderTarget: GUIRenderTargetManager::EndRenderTarget  failed, GUI rt index is bigger than "
                  "cout! nindex: -7"}));
}

TEST_F(GUIRenderTargetManagerTest, SizesWithoutAreaAndUnknownModesAreRefused)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        float width;
        float height;
        std::int32_t mode;
    };
    // Two sizes without area under a mode that is otherwise accepted, then two modes outside the
    // accepted ones with a good size. Each must return -1 and leave no engine target behind under
    // the first id.
    for (const Case& c : {Case{0.0f, 8.0f, 1}, Case{8.0f, -1.0f, 1}, Case{8.0f, 8.0f, 3}, Case{8.0f, 8.0f, -1}})
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(m_pTargets->CreateRenderTarget(c.width, c.height, c.mode, false), -1);
        EXPECT_EQ(engineTargets().findRenderTarget(GUIRenderTargetManager::FirstId), nullptr);
    }
    EXPECT_TRUE(logged("create gui render target failed, 27"));
    const std::int32_t id = m_pTargets->CreateRenderTarget(8.0f, 8.0f, 1, false);
    ASSERT_EQ(id, GUIRenderTargetManager::FirstId) << "the slot stayed free";
    beginTarget(Color(0, 0, 0, 1));
    // A width of zero is refused at begin too, even for a target that exists: the current target
    // and the GUI's size stay as beginTarget and SetUp left them.
    m_pTargets->BeginRenderTarget(id, 0, 8);
    EXPECT_EQ(engineTargets().getCurrentTarget(), TargetId);
    EXPECT_EQ(guiWidth(), float(Size));
}

TEST_F(GUIRenderTargetManagerTest, BeginningAnEmptySlotChangesNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    beginTarget(Color(0, 0, 0, 1));
    const std::vector<GLint> before = viewport();
    // 40 is a valid id, slot 13, but nothing was created there. This takes a different path from
    // an id out of range and has its own message.
    m_pTargets->BeginRenderTarget(40, 8, 8);
    EXPECT_EQ(engineTargets().getCurrentTarget(), TargetId);
    EXPECT_EQ(viewport(), before);
    EXPECT_EQ(guiWidth(), float(Size));
    EXPECT_TRUE(logged("GUIRenderTargetManager::BeginRenderTarget failed, no gui render target 40"));
}

TEST_F(GUIRenderTargetManagerTest, PairsNestAndRestoreWhatWasCurrent)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The three targets measure 24, 16 and 8, so the viewport alone tells which of them is in
    // force at each step.
    ASSERT_NE(engineTargets().createRenderTarget(EngineTarget, RTCF_Fixed, 24.0f, 24.0f, 1, PF_RGBA8_UNORM,
                                                  PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, false, false, false, false,
                                                  false),
              nullptr);
    const std::int32_t a = m_pTargets->CreateRenderTarget(16.0f, 16.0f, 1, false);
    const std::int32_t b = m_pTargets->CreateRenderTarget(8.0f, 8.0f, 1, false);
    engineTargets().beginRenderTarget(EngineTarget, true, Color(0, 0, 0, 1), false, 1.0f, false, 0);

    m_pTargets->BeginRenderTarget(a, 16, 16);
    EXPECT_EQ(engineTargets().getCurrentTarget(), std::uint32_t(a));
    m_pTargets->BeginRenderTarget(b, 8, 8);
    EXPECT_EQ(engineTargets().getCurrentTarget(), std::uint32_t(b));
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 8, 8}));
    EXPECT_EQ(guiWidth(), 8.0f);
    // The camera sits at the middle of the GUI's width: 8 / 2 = 4 here, and Size / 2 once both
    // pairs are closed.
    EXPECT_FLOAT_EQ(gui().GetGUICamera()->getPosition().x, 4.0f) << "the cameras follow the target's size";

    m_pTargets->EndRenderTarget();
    EXPECT_EQ(engineTargets().getCurrentTarget(), std::uint32_t(a));
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 16, 16}));
    EXPECT_EQ(guiWidth(), 16.0f);

    // The outermost end restores two separate sizes: the viewport returns to the engine target's
    // 24, while the GUI returns to the screen size it had before the first begin.
    m_pTargets->EndRenderTarget();
    EXPECT_EQ(engineTargets().getCurrentTarget(), EngineTarget);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 24, 24}));
    EXPECT_EQ(guiWidth(), float(Size));
    EXPECT_FLOAT_EQ(gui().GetGUICamera()->getPosition().x, Size / 2.0f);
}

// No viewport of zero size is applied: the back buffer, begun again, keeps its own.
TEST_F(GUIRenderTargetManagerTest, AZeroScreenSizeKeepsTheViewportOfTheTargetBegunAgain)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::int32_t a = m_pTargets->CreateRenderTarget(16.0f, 16.0f, 1, false);
    engineTargets().beginRenderTarget(RTI_DefaultBackBuffer, false, Color(), false, 1.0f, false, 0);
    m_pTargets->BeginRenderTarget(a, 16, 16);
    // Without a GUI system the screen has no size to go back to.
    Singleton<GUISystem>::destroy();
    // The end still makes the back buffer current again and logs the missing size, but leaves the
    // viewport at Width by Height as the back buffer's own begin set it.
    m_pTargets->EndRenderTarget();
    EXPECT_EQ(engineTargets().getCurrentTarget(), std::uint32_t(RTI_DefaultBackBuffer));
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, Width, Height}));
    EXPECT_TRUE(logged("GUIRenderTargetManager::EndRenderTarget() ERROR, the screen size is 0!"));
}

// A script may turn the CPU timer on and begin its target at a new size every frame: the labels
// the timer keeps stop at their limit.
TEST_F(GUIRenderTargetManagerTest, TimerLabelsOfViewportsStopAtTheirLimit)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::int32_t id = m_pTargets->CreateRenderTarget(16.0f, 16.0f, 1, false);
    CPUTimer::SetEnabled(true);
    CPUTimer::StartNewFrame(0);
    ASSERT_TRUE(CPUTimer::IsActive());
    // Every pass uses a new width, so twice as many distinct sizes are begun as there may be
    // labels. The target itself stays 16 by 16: the size given to begin need not match the one it
    // was created with.
    for (std::int32_t side = 1; side <= 2 * std::int32_t(GUIRenderTargetManager::MaxTimerLabels); ++side)
    {
        m_pTargets->BeginRenderTarget(id, side, 8);
        m_pTargets->EndRenderTarget();
    }
    // The timer's state is static and outlives the fixture, so it is switched off and emptied
    // before the test ends. The label count is read after that and must still stand at the limit,
    // as clearing the records does not touch it.
    CPUTimer::SetEnabled(false);
    CPUTimer::StartNewFrame(1);
    CPUTimer::ClearRecords();
    EXPECT_EQ(m_pTargets->TimerLabelCount(), GUIRenderTargetManager::MaxTimerLabels);
}

TEST_F(GUIRenderTargetManagerTest, AGUIDrawnIntoATargetReadsBackAsItsGolden)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* white = plainTexture(255, 255, 255, 255);
    const std::int32_t id = m_pTargets->CreateRenderTarget(float(Size), float(Size), 1, false);
    // Drawn at another size first, as a window of the screen would be.
    gui().SetScreenSize(64, 48);
    beginTarget(Color(0, 0, 0, 1));
    m_pTargets->BeginRenderTarget(id, Size, Size);
    // Inset by 4 at the left and top, with a different colour at each corner, so a flipped or
    // shifted picture differs from the golden. The last corner is half transparent and blends with
    // what lies beneath.
    quad(Rect(4, 4, 28, 28), ColourRect(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 0.5f)),
         white, material(GUIMaterial_CullNone));
    gui().Render(GUIRenderManager::Render_Immediate);
    // The pixels are read from the target now bound, so this must come after Render and before
    // EndRenderTarget, which would bind the outer target again.
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_GOLDENS) + "/corners.png",
                                           std::string(PELORIN_GUI_DRAWN) + "/target-corners.ppm", readTarget(), Size,
                                           Size, "2%", 0));
    m_pTargets->EndRenderTarget();
    EXPECT_EQ(engineTargets().getCurrentTarget(), TargetId);
    float width = 0.0f, height = 0.0f;
    gui().GetScreenSize(width, height);
    // 64 by 48 is the size set just before the pair, not the one from SetUp: the end restores what
    // was current at begin.
    EXPECT_EQ(width, 64.0f);
    EXPECT_EQ(height, 48.0f);
}
}

/*
 * Checks how the GUI system turns a screen size into a logic size and converts points and
 * rectangles between the two. The fixture sets a 1280 × 720 design size and hands the system a
 * fake root link; OnSized() then works out the logic size that the conversions use. The letter box
 * and the blend switch are asked of the link, so tests steer them through its fields. Refused
 * design sizes and zero sides must leave earlier results alone. The last test checks that the
 * system and a touch forget a window once it is destroyed.
 */
#include "engine/gui/TouchManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace ZEPH
{
namespace
{
// A root whose fixed aspect and real height a test sets.
class FakeRootLink final : public GUIRootLink
{
public:
    bool isFixedAspect() const override { return fixedAspect; }
    std::uint32_t getRealHeight() const override { return realHeight; }
    bool getEnableUIRenderStageBlend() const override { return blend; }
    std::uint32_t getFrameTime() const override { return 16; }

    // Read when the system asks, not copied at OnSized(): switching this off changes the letter
    // box at once.
    bool fixedAspect = false;
    std::uint32_t realHeight = 0;
    bool blend = false;
};

class GUISystemSizeTest : public GUIWindowFixture
{
protected:
    GUISystemSizeTest()
    {
        m_pSystem = Singleton<GUISystem>::create();
        m_pSystem->setStandardCoordinate(Vector2(1280.0f, 720.0f));
        m_pSystem->SetRootLink(&m_link);
    }
    // The system goes in the destructor's body, before the member m_link ends, so it does not
    // outlive the link it points to.
    ~GUISystemSizeTest() override { Singleton<GUISystem>::destroy(); }

    GUISystem* m_pSystem = nullptr;
    FakeRootLink m_link;
};
}

TEST_F(GUISystemSizeTest, TheLogicSizeKeepsOneDesignSideAndFollowsTheScreensShape)
{
    struct Case
    {
        std::uint32_t width, height, logicWidth, logicHeight;
    };
    // The smaller of the two ratios of screen to design sets the scale. For 2560 × 1080 they are 2
    // and 1.5, so the height stays 720 and the width is 2560 / 1.5, cut to 1706. For 1024 × 768
    // they are 0.8 and about 1.07, so the width stays 1280 and the height becomes 768 / 0.8 = 960.
    // A portrait screen is measured against the design turned on its side, 720 × 1280.
    const Case cases[] = {
        {1920, 1080, 1280, 720}, {1024, 768, 1280, 960},  {2560, 1080, 1706, 720},
        {1080, 1920, 720, 1280}, {1000, 1000, 1280, 1280}, {1280, 720, 1280, 720},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        m_pSystem->OnSized(c.width, c.height);
        EXPECT_EQ(m_pSystem->GetScreenWidth(), c.width);
        EXPECT_EQ(m_pSystem->GetScreenHeight(), c.height);
        EXPECT_EQ(m_pSystem->GetLogicWidth(), c.logicWidth);
        EXPECT_EQ(m_pSystem->GetLogicHeight(), c.logicHeight);
        float width = 0.0f;
        float height = 0.0f;
        GUIRenderManager::Instance()->GetScreenSize(width, height);
        EXPECT_EQ(width, float(c.logicWidth)) << "the render manager draws in the logic size";
        EXPECT_EQ(height, float(c.logicHeight));
    }
}

TEST_F(GUISystemSizeTest, WithoutAdaptationOrForASceneRootOfKindOneTheLogicSizeIsTheScreenSize)
{
    GUIWindow* sceneRoot = make("scene");
    // Kind one takes the screen size as it is; the plain window below, sized the same way, is
    // adapted to 1280.
    sceneRoot->SetSceneRootKind(1);
    m_pSystem->OnSized1(1920, 1080, sceneRoot);
    EXPECT_EQ(m_pSystem->GetLogicWidth(), 1920u);
    EXPECT_EQ(m_pSystem->GetLogicHeight(), 1080u);

    m_pSystem->OnSized1(1920, 1080, make("plain"));
    EXPECT_EQ(m_pSystem->GetLogicWidth(), 1280u);

    m_pSystem->setAdateSize(false);
    m_pSystem->OnSized(1024, 768);
    EXPECT_EQ(m_pSystem->GetLogicWidth(), 1024u);
    EXPECT_EQ(m_pSystem->GetLogicHeight(), 768u);
}

// A script's design size that no screen can be fitted to (not a number, infinite, out of the int
// range, no side, or past the largest texture) is refused: the design and the logic size stay.
TEST_F(GUISystemSizeTest, ADesignSizeNoScreenFitsIsRefused)
{
    // Installed before the first refusal, so that the messages can be counted afterwards.
    LogCapture::install();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Vector2 refused[] = {{nan, 720.0f},      {1280.0f, nan},     {infinity, 720.0f}, {1.0e30f, 1.0e30f},
                               {-1280.0f, 720.0f}, {0.0f, 0.0f},       {1280.0f, 0.5f},    {20000.0f, 720.0f}};
    for (const Vector2& design : refused)
    {
        SCOPED_TRACE(testing::Message() << design.x << " x " << design.y);
        m_pSystem->setStandardCoordinate(design);
        // The design set by the fixture is still in place after each refusal, so no case depends
        // on the one before it.
        EXPECT_EQ(m_pSystem->getStandardCoordinate(), Vector2(1280.0f, 720.0f));
        m_pSystem->OnSized(1920, 1080);
        EXPECT_EQ(m_pSystem->GetLogicWidth(), 1280u);
        EXPECT_EQ(m_pSystem->GetLogicHeight(), 720u);
    }
    EXPECT_GT(LogCapture::countContaining("GUISystem setStandardCoordinate: design size"), 0);
    // A refusal does not block later calls. The ratios are 2 and 1.6875, so the height keeps the
    // design's 640.
    m_pSystem->setStandardCoordinate(Vector2(960.0f, 640.0f));
    m_pSystem->OnSized(1920, 1080);
    EXPECT_EQ(m_pSystem->GetLogicHeight(), 640u);
}

TEST_F(GUISystemSizeTest, AZeroScreenKeepsTheLogicSizeAndConvertsNothing)
{
    m_pSystem->OnSized(1920, 1080);
    // The logic size worked out for 1920 × 1080 stays, though the screen size itself does become
    // zero.
    m_pSystem->OnSized(0, 0);
    EXPECT_EQ(m_pSystem->GetScreenWidth(), 0u);
    EXPECT_EQ(m_pSystem->GetScreenHeight(), 0u);
    EXPECT_EQ(m_pSystem->GetLogicWidth(), 1280u);
    EXPECT_EQ(m_pSystem->GetLogicHeight(), 720u);

    // Arbitrary values that show whether the output was written. With a zero side the forms with
    // an output parameter leave it alone, and the forms that return a value give the zero vector.
    Vector2 untouched(7.0f, 9.0f);
    m_pSystem->AdaptPositionEx(Vector2(100.0f, 100.0f), untouched);
    EXPECT_EQ(untouched, Vector2(7.0f, 9.0f));
    EXPECT_EQ(m_pSystem->AdaptPosition(Vector2(100.0f, 100.0f)), Vector2(0.0f, 0.0f));

    // Puts in a logic width of zero directly, since OnSized(0, 0) above left the logic size as it
    // was. This direction divides by the logic size.
    m_pSystem->SetSizes(1920, 1080, 0, 720);
    m_pSystem->LogicPositinToScreenPosition(Vector2(10.0f, 10.0f), untouched);
    EXPECT_EQ(untouched, Vector2(7.0f, 9.0f));
    EXPECT_EQ(m_pSystem->LogicPositionToScreenPosition(Vector2(10.0f, 10.0f)), Vector2(0.0f, 0.0f));
}

TEST_F(GUISystemSizeTest, AdaptSizeBringsAWindowIntoTheDesignRangeKeepingItsShape)
{
    struct Case
    {
        std::uint32_t width, height, outWidth, outHeight;
    };
    // 800 × 600 is too small and grows by 960 / 800 = 1.2 to 960 × 720; 1920 × 1080 is too large
    // and shrinks by 1280 / 1920 to 1280 × 720. The other three are in range and come back
    // unchanged.
    const Case cases[] = {
        {800, 600, 960, 720}, {1920, 1080, 1280, 720}, {1280, 800, 1280, 800},
        {960, 640, 960, 640}, {1024, 768, 1024, 768},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        GUISystem::AdaptSize(c.width, c.height, width, height);
        EXPECT_EQ(width, c.outWidth);
        EXPECT_EQ(height, c.outHeight);
    }
    std::uint32_t width = 5;
    std::uint32_t height = 6;
    GUISystem::AdaptSize(0, 600, width, height);
    EXPECT_EQ(width, 5u) << "a zero side is not divided by";
    EXPECT_EQ(height, 6u);
}

TEST_F(GUISystemSizeTest, TheLetterBoxCentresATallerWindowAndCutsAWiderOne)
{
    m_link.fixedAspect = true;
    m_link.realHeight = 1000;
    m_pSystem->OnSized(1280, 720);
    // Half the height left over: (1000 - 720) / 2. The scale is 1 here, so the round trips below
    // come back exactly.
    EXPECT_EQ(m_pSystem->GetLetterBoxOffset(), 140);
    EXPECT_EQ(m_pSystem->AdaptPosition(Vector2(640.0f, 140.0f)), Vector2(640.0f, 0.0f));
    EXPECT_EQ(m_pSystem->ScreenPositionToLogicPosition(Vector2(640.0f, 140.0f)), Vector2(640.0f, 0.0f));
    Vector2 unboxed;
    m_pSystem->AdaptPositionEx(Vector2(640.0f, 140.0f), unboxed);
    EXPECT_EQ(unboxed, Vector2(640.0f, 140.0f)) << "the Ex form has no letter box";
    for (const Vector2& screen : {Vector2(0.0f, 140.0f), Vector2(333.0f, 500.0f), Vector2(1279.0f, 859.0f)})
        EXPECT_EQ(m_pSystem->LogicPositionToScreenPosition(m_pSystem->ScreenPositionToLogicPosition(screen)), screen);

    // A scaled fit: 1920 x 1080 shown in a 1920 x 1200 window.
    m_link.realHeight = 1200;
    m_pSystem->OnSized(1920, 1080);
    EXPECT_EQ(m_pSystem->GetLetterBoxOffset(), 60);
    // The scale is now 1.5, and dividing by it rounds: 1919 / 1.5 has no exact float, hence the
    // tolerance.
    for (const Vector2& screen : {Vector2(0.0f, 60.0f), Vector2(333.0f, 500.0f), Vector2(1919.0f, 1139.0f)})
    {
        const Vector2 back = m_pSystem->LogicPositionToScreenPosition(m_pSystem->ScreenPositionToLogicPosition(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
    }

    m_link.realHeight = 1080;
    m_pSystem->OnSized(2560, 1440);
    // A negative difference is not halved: 1080 - 1440 = -360. The whole surplus is cut off at the
    // top, so logic row 0 lies 360 pixels above the window.
    EXPECT_EQ(m_pSystem->GetLetterBoxOffset(), -360);
    EXPECT_EQ(m_pSystem->LogicPositionToScreenPosition(Vector2(0.0f, 0.0f)), Vector2(0.0f, -360.0f));

    // No new OnSized() is needed, as the offset is worked out when it is asked for.
    m_link.fixedAspect = false;
    EXPECT_EQ(m_pSystem->GetLetterBoxOffset(), 0);
}

TEST_F(GUISystemSizeTest, ALogicRectangleBecomesScreenPixelsUnlessTheUIStageBlends)
{
    m_pSystem->OnSized(1920, 1080);
    Rect screen;
    m_pSystem->LogicRectToScreenRect(Rect(100.0f, 50.0f, 400.0f, 250.0f), screen);
    // The scale is 1920 / 1280 = 1.5 for every side: 100 becomes 150 and 250 becomes 375. With the
    // blend on, the rectangle passes through unscaled.
    EXPECT_EQ(screen, Rect(150.0f, 75.0f, 600.0f, 375.0f));
    m_link.blend = true;
    m_pSystem->LogicRectToScreenRect(Rect(100.0f, 50.0f, 400.0f, 250.0f), screen);
    EXPECT_EQ(screen, Rect(100.0f, 50.0f, 400.0f, 250.0f));
}

TEST_F(GUISystemSizeTest, ADestroyedWindowLeavesEveryFieldThatPointedAtIt)
{
    GUIWindow* root = make("root");
    m_pSystem->SetRootWindow(root);
    m_pSystem->SetActiveEditBox(root);
    m_pSystem->SetDraggingWindow(root);
    EXPECT_TRUE(m_pSystem->SetDragCapture(root));
    GUIWindow* other = make("other");
    // Moves the edit box field from the root to another window, so that destroying the root has
    // one field it must not clear.
    m_pSystem->SetActiveEditBox(other);
    TouchManager* touches = Singleton<TouchManager>::create();
    Touch* touch = touches->createTouch(7, Touch::TypeGUI, 0);
    // The touch belongs to the manager, so its window is checked before the manager is destroyed.
    touch->setWindow(root);
    m_pManager->DestroyGUIWindow(root);
    EXPECT_EQ(touch->getWindow(), nullptr) << "no touch routes to it";
    Singleton<TouchManager>::destroy();
    EXPECT_EQ(m_pSystem->GetRootWindow(), nullptr);
    EXPECT_EQ(m_pSystem->GetDraggingWindow(), nullptr);
    EXPECT_EQ(m_pSystem->GetDragCapture(), nullptr);
    EXPECT_EQ(m_pSystem->GetActiveEditBox(), other) << "only what pointed at the window is cleared";
    m_pManager->DestroyGUIWindow(other);
    EXPECT_EQ(m_pSystem->GetActiveEditBox(), nullptr);
}
}

// Alpha, the key-frame action over a subtree, the rolling number and what a frame's update skips.
#include "engine/gui/EventArgs.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guiwindow/GUIAction.h"
#include "tests/engine/guiwindow/GUIWindowFontFixture.h"

#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// GoogleTest builds a new fixture object for each test, so the event counter starts at zero every
// time and one test's events can't reach another's.
class GUIWindowUpdate : public GUIWindowFontFixture
{
protected:
    // Counts the window's "UIActionEnd" events.
    int* countActionEnds(GUIWindow* window)
    {
        // The handler adds to the fixture's member and returns true, since the raised count is
        // above zero. The returned pointer lets a test read the live count later. Two windows
        // counted in one test would add to the same number.
        window->subscribeEvent("UIActionEnd", [this](EventArgs&) { return ++m_nActionEnds > 0; });
        return &m_nActionEnds;
    }
    // The window's text becomes the one given, through a finished one-step roll.
    static void showText(GUIWindow* window, const char* text)
    {
        // With one step the first text shown is already the target, and the updates below only
        // bring the roll to its end. That leaves the window holding a known number from which the
        // next roll starts.
        window->SetTextWithJump(text, false, 1, 100);
        // The bound of four makes a roll that doesn't end fail at the assertion below instead of
        // hanging the test.
        for (int i = 0; i < 4 && window->IsJumping(); ++i)
            window->Update(100);
        // A failed ASSERT leaves just this helper, and the calling test runs on with the failure
        // recorded.
        ASSERT_FALSE(window->IsJumping());
        ASSERT_EQ(std::string(window->GetText().c_str()), text);
    }
    static GUIAction* slideBy100()
    {
        // The tests hand the action to playAction and don't delete it themselves.
        auto* action = new GUIAction();
        // The arguments are position, rotation, scale, alpha and time. From x 0 at time 0 to x 100
        // at time 1000, half the time gives x 50.
        action->addKeyFrame(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1), 1.0f, 0);
        action->addKeyFrame(Vector3(100, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1), 1.0f, 1000);
        return action;
    }

    int m_nActionEnds = 0;
};
}

TEST_F(GUIWindowUpdate, AlphaReachesTheSubtreeOnTheColourStepsWithinItsTolerance)
{
    GUIWindow* root = make("root");
    GUIWindow* child = makeChild(root, "child", 0, 0, 10, 10);
    GUIWindow* grandchild = makeChild(child, "grandchild", 0, 0, 5, 5);
    root->SetDrawColor(Color(1, 1, 1, 1));

    root->SetAlpha(0.5f);
    // The window keeps 0.5 as its alpha, but the draw colour holds a whole step: 0.5 * 255 is
    // 127.5 and becomes 127.
    EXPECT_EQ(root->GetDrawColor(), Color(1, 1, 1, 127 / 255.0f));
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(grandchild->GetAlpha(), 0.5f);
    EXPECT_EQ(grandchild->GetDrawColor().a, 127 / 255.0f);

    // A change of 0.00001 lies within the tolerance, so nothing is stored and both windows still
    // hold exactly 0.5.
    root->SetAlpha(0.50001f);
    EXPECT_EQ(root->GetAlpha(), 0.5f);
    EXPECT_EQ(child->GetAlpha(), 0.5f);

    struct Case
    {
        float given;
        float stored;
    };
    // Values outside 0 to 1 are cut to the nearer end. Each case is far from the value before it
    // (0.5, 1, 0, 0.25), so the tolerance doesn't swallow the change.
    for (const Case& each : {Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.25f}})
    {
        SCOPED_TRACE(each.given);
        root->SetAlpha(each.given);
        EXPECT_EQ(root->GetAlpha(), each.stored);
        EXPECT_EQ(grandchild->GetAlpha(), each.stored);
    }
    // Red, green and blue go onto the 1/255 steps too.
    root->SetDrawColor(Color(0.3f, 2.0f, -1.0f, 1.0f));
    // 0.3 * 255 is 76.5 and comes out as 77, while 2.0 is cut to 1 and -1.0 to 0.
    root->SetAlpha(1.0f);
    EXPECT_EQ(root->GetDrawColor(), Color(77 / 255.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(GUIWindowUpdate, AnActionInterpolatesItsFramesAndEndsOnTheUpdateAfterTheLast)
{
    GUIWindow* root = make("root");
    GUIWindow* owner = makeChild(root, "owner", 0, 0, 100, 100);
    GUIWindow* child = makeChild(owner, "child", 10, 10, 20, 20);
    const int* ends = countActionEnds(owner);
    // The second argument asks for the action to end itself once it has finished; the next test
    // passes false.
    owner->playAction(slideBy100(), true);
    EXPECT_TRUE(child->isPlayingAction());

    // The first update of 500 still shows time 0, so the three updates show times 0, 500 and 1000.
    // The updates go to the root to show that they reach the owner through the tree.
    for (const float x : {0.0f, 50.0f, 100.0f})
    {
        SCOPED_TRACE(x);
        root->Update(500);
        // Element 12 of the matrix is the shift along x.
        EXPECT_FLOAT_EQ(owner->getActionMatrix()[12], x);
        // The child shares the owner's transform.
        EXPECT_FLOAT_EQ(child->getActionMatrix()[12], x);
        // Even the update that shows the last frame at x 100 raises no event, so the final pose is
        // seen for one update before the action goes.
        EXPECT_EQ(*ends, 0);
    }
    root->Update(500);
    EXPECT_EQ(*ends, 1);
    EXPECT_EQ(owner->getAction(), nullptr);
    EXPECT_FALSE(owner->isPlayingAction());
    EXPECT_FALSE(child->isPlayingAction());
    // Once the action has ended the subtree is back at its untransformed place, not left at the
    // last frame.
    EXPECT_EQ(child->getActionMatrix(), Matrix4::IDENTITY);
}

TEST_F(GUIWindowUpdate, AnActionNotEndedOnFinishKeepsItsLastPoseAndEndActionDoesNothing)
{
    GUIWindow* owner = make("owner");
    owner->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 100));
    const int* ends = countActionEnds(owner);
    owner->playAction(slideBy100(), false);
    // Six updates of 500 go well past the last frame at 1000 and past the fourth update, on which
    // the same action would end if it were asked to.
    for (int i = 0; i < 6; ++i)
        owner->Update(500);
    EXPECT_EQ(*ends, 0);
    EXPECT_TRUE(owner->isPlayingAction());
    EXPECT_FLOAT_EQ(owner->getActionMatrix()[12], 100.0f);
    // For such an action endAction changes nothing: no event is raised, the action stays set and
    // the shift stays at 100.
    owner->endAction();
    EXPECT_EQ(*ends, 0);
    EXPECT_NE(owner->getAction(), nullptr);
    EXPECT_FLOAT_EQ(owner->getActionMatrix()[12], 100.0f);
}

TEST_F(GUIWindowUpdate, AnActionTurnsAndScalesTheSubtreeAboutTheOwnersCentre)
{
    GUIWindow* owner = make("owner");
    owner->SetArea(UDim(0, 100), UDim(0, 100), UDim(0, 100), UDim(0, 100));
    GUIWindow* child = makeChild(owner, "child", 0, 0, 20, 20);
    auto* action = new GUIAction();
    action->addKeyFrame(Vector3(0, 0, 0), Vector3(0, 0, 90), Vector3(2, 2, 1), 0.5f, 0);
    owner->playAction(action, true);
    // One update is enough, because the single frame stands at time 0. It is also the last frame,
    // so a further update would end the action and take the pose away.
    owner->Update(10);
    // The child's top-left corner (100, 100) lies 50 left of and above the centre (150, 150):
    // doubled and turned a quarter from x towards y.
    const Vector3 corner = child->getActionMatrix().transformAffine(Vector3(100, 100, 0));
    // The offset (-50, -50) doubles to (-100, -100), the quarter turn makes it (100, -100), and
    // adding the centre (150, 150) gives (250, 50). The tolerance allows for the rounding of the
    // turn's sine and cosine.
    EXPECT_NEAR(corner.x, 250.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 50.0f, 1e-3f);
    // The frame's alpha is the owner's, and so its subtree's.
    EXPECT_FLOAT_EQ(owner->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0.5f);
}

TEST_F(GUIWindowUpdate, AScaleAroundTheCentreIsSharedByTheSubtree)
{
    GUIWindow* owner = make("owner");
    owner->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 50));
    GUIWindow* child = makeChild(owner, "child", 0, 0, 10, 10);
    // No update or action is needed for the scale to show in the matrices. The centre is (50, 25),
    // so the corner (0, 0) moves to 50 - 2 * 50 = -50 and 25 - 2 * 25 = -25.
    owner->SetScale(Vector3(2, 2, 1));
    EXPECT_EQ(child->getActionMatrix(), owner->getActionMatrix());
    const Vector3 corner = owner->getActionMatrix().transformAffine(Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(corner.x, -50.0f);
    EXPECT_FLOAT_EQ(corner.y, -25.0f);
}

TEST_F(GUIWindowUpdate, TheRollingNumberStepsOncePerIntervalAndEndsOnTheTarget)
{
    GUIWindow* window = make("score");
    showText(window, "Score 10");
    // From 10 to 50 in four steps is 10 a step, and the first step is shown at once, before any
    // update.
    window->SetTextWithJump("Score 50", false, 4, 100);
    EXPECT_STREQ(window->GetText().c_str(), "Score 20");
    // An update of 100 only reaches the interval of 100, so a step comes on every second one:
    // updates 2, 4 and 6. The target stands from update 6, yet the roll counts as running until
    // update 8.
    const char* shown[] = {"Score 20", "Score 30", "Score 30", "Score 40", "Score 40", "Score 50", "Score 50", "Score 50"};
    for (int update = 0; update < 8; ++update)
    {
        SCOPED_TRACE(update + 1);
        EXPECT_TRUE(window->IsJumping());
        window->Update(100);
        EXPECT_STREQ(window->GetText().c_str(), shown[update]);
    }
    EXPECT_FALSE(window->IsJumping());
}

TEST_F(GUIWindowUpdate, StepsThatComeToNothingTakeOneAndPercentagesShowTwoDecimals)
{
    GUIWindow* window = make("score");
    showText(window, "10");
    // A step count below one is taken as one, so the target appears at once. The roll is not
    // updated to its end here, and the next call relies on the step it leaves over.
    window->SetTextWithJump("50", false, -20, 100);
    EXPECT_STREQ(window->GetText().c_str(), "50");
    // A negative interval is the default one, not a roll that never ends. The step left of the
    // last roll joins the two: 5000 to 50 hundredths in three.
    window->SetTextWithJump("x 0.5 %", true, 2, -5);
    // 50 is 5000 hundredths and the target 0.5 is 50. The difference of -4950 over three steps is
    // -1650, so the first text shows 3350, which is 33.50.
    EXPECT_STREQ(window->GetText().c_str(), "x 33.50 %");
    for (int i = 0; i < 6 && window->IsJumping(); ++i)
        window->Update(50);
    EXPECT_FALSE(window->IsJumping());
    EXPECT_STREQ(window->GetText().c_str(), "x 0.50 %");
}

// A script's handler of the text change may destroy the window and clean the dead pool: the roll
// then writes nothing more to it, whether it started the roll, stepped it or ended it (in an
// update a script called outside the frame).
TEST_F(GUIWindowUpdate, ARollingNumberWhoseTextChangeFreesTheWindowGoesNoFurther)
{
    struct Case
    {
        const char* label;
        const char* target;
        std::int16_t steps;
        // Shown before the handler is subscribed; null: subscribed before the roll starts.
        const char* shownFirst;
    };
    // A new window rolls from 0 in whole numbers. 50 in four steps is 12 a step, so 12 is the
    // first text and the next step frees the window. 10 in three steps is 3 a step, so the steps
    // stop at 9 and the closing change to 10 is the one that frees it.
    const Case cases[] = {
        {"started", "7", 1, nullptr},
        {"stepped", "50", 4, "12"},
        {"ended off the steps", "10", 3, "9"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.label);
        GUIWindow* window = make("score");
        if (each.shownFirst == nullptr)
            freeOn(*window, "WindowTextChanged", *window);
        window->SetTextWithJump(each.target, false, each.steps, 100);
        if (each.shownFirst != nullptr)
        {
            for (int i = 0; i < 10 && std::string(window->GetText().c_str()) != each.shownFirst; ++i)
                window->Update(100);
            ASSERT_STREQ(window->GetText().c_str(), each.shownFirst);
            freeOn(*window, "WindowTextChanged", *window);
        }
        // The live count is checked before each use of the pointer, because the window may already
        // be gone, in the first case even before this loop.
        for (int i = 0; i < 10 && m_pManager->GetLiveWindowCount() != 0; ++i)
            window->Update(100);
        EXPECT_EQ(m_pManager->GetLiveWindowCount(), 0u);
    }
}

TEST_F(GUIWindowUpdate, InvisibleWindowsAndTheirSubtreesAreNotUpdated)
{
    GUIWindow* root = make("root");
    GUIWindow* child = makeChild(root, "child", 0, 0, 10, 10);
    child->SetTextWithJump("7", false, 1, 10);
    root->SetVisible(false);
    for (int i = 0; i < 3; ++i)
        root->Update(100);
    // The roll serves as a probe: three updates of 100 would have ended it, as they do below once
    // the root is visible.
    EXPECT_TRUE(child->IsJumping());
    root->SetVisible(true);
    for (int i = 0; i < 3; ++i)
        root->Update(100);
    EXPECT_FALSE(child->IsJumping());
}

TEST_F(GUIWindowUpdate, ADeferredTextChangeWaitsForTheLayoutToBeRead)
{
    GUIWindow* window = make("label");
    int changes = 0;
    window->subscribeEvent("WindowTextChanged", [&changes](EventArgs&) { return ++changes > 0; });
    window->SetTextChangePending();
    {
        // While this object lives the manager counts as loading a layout, and the update leaves
        // the pending change alone. The inner block ends its life before the next updates.
        const GUIWindowManager::LoadingLayoutScope loading(*m_pManager);
        window->Update(16);
        EXPECT_EQ(changes, 0);
    }
    // The first update raises the event and clears the pending mark, so the second adds nothing to
    // the count.
    window->Update(16);
    window->Update(16);
    EXPECT_EQ(changes, 1);
}

// Without fonts no window is updated.
TEST_F(GUIWindowFixture, AWindowWithoutItsFontIsNotUpdated)
{
    GUIWindow* window = make("fontless");
    window->SetTextWithJump("7", false, 1, 10);
    for (int i = 0; i < 3; ++i)
        window->Update(100);
    // The same roll ends within three such updates when the fixture has fonts, so one still
    // running shows that the updates did nothing.
    EXPECT_TRUE(window->IsJumping());
}

namespace
{
// Counts its font changes; made and deleted by the test itself.
class FontCountingWindow : public GUIWindow
{
public:
    FontCountingWindow() : GUIWindow(GUIWindowTypes::DefaultWindow, "fitted") {}
    // Calls made while the base constructor runs don't reach this override, so the count covers
    // changes after construction.
    void OnFontChanged() override { ++fontChanges; }
    int fontChanges = 0;
};
}

TEST_F(GUIWindowUpdate, AShrinkingFontStepsDownTheFamilyUntilTheTextKeepsToOneLine)
{
    const GUIString text("Hello world");
    GUIFont* large = m_pFonts->GetFont("HT16");
    GUIFont* small = m_pFonts->GetFont("HT14");
    const float wide = large->GetStringWidth(text);
    const float narrow = small->GetStringWidth(text);
    // The gap of more than 2 keeps the width halfway between the two clear of both: the large font
    // can't fit on one line and the small one can.
    ASSERT_LT(narrow + 2.0f, wide);
    struct Case
    {
        const char* minFont;
        GUIFont* chosen;
        int changes;
    };
    // With HT14 as the smallest font allowed there is one step down to take. With HT16 there is
    // none, so the font stays although the text is too wide.
    for (const Case& each : {Case{"HT14", small, 1}, Case{"HT16", large, 0}})
    {
        SCOPED_TRACE(each.minFont);
        FontCountingWindow window;
        window.SetArea(UDim(0, 0), UDim(0, 0), UDim(0, (wide + narrow) * 0.5f), UDim(0, 40));
        window.SetProperty("Text", text);
        window.SetProperty("MinFont", each.minFont);
        // The switch is set last, when area, text and smallest font are in place, so one refit
        // decides the font.
        window.SetProperty("AutoShrinkFont", "true");
        EXPECT_EQ(window.GetFont(), each.chosen);
        EXPECT_EQ(window.fontChanges, each.changes);
    }
}

// A resize refits the font only of a window that shrinks its font: the narrowing of a window
// without the switch keeps its font, and one with it steps down as the property set would.
TEST_F(GUIWindowUpdate, AResizeRefitsTheFontOnlyWithTheShrinkSwitch)
{
    const GUIString text("Hello world");
    GUIFont* large = m_pFonts->GetFont("HT16");
    GUIFont* small = m_pFonts->GetFont("HT14");
    const float wide = large->GetStringWidth(text);
    const float narrow = small->GetStringWidth(text);
    ASSERT_LT(narrow + 2.0f, wide);
    for (const bool shrink : {true, false})
    {
        SCOPED_TRACE(shrink);
        FontCountingWindow window;
        // With 20 to spare the text fits in the large font, so setting the switch changes nothing
        // and a later change can come only from the new width.
        window.SetArea(UDim(0, 0), UDim(0, 0), UDim(0, wide + 20.0f), UDim(0, 40));
        window.SetProperty("Text", text);
        window.SetProperty("MinFont", "HT14");
        window.SetProperty("AutoShrinkFont", shrink ? "true" : "false");
        EXPECT_EQ(window.GetFont(), large);
        window.SetWidth(UDim(0, (wide + narrow) * 0.5f));
        EXPECT_EQ(window.GetFont(), shrink ? small : large);
        EXPECT_EQ(window.fontChanges, shrink ? 1 : 0);
    }
}

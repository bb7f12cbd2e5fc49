/*
 * Checks two text widgets: the multi-line edit's input event and caret, and the log's store of
 * lines, its dragging and the slide after a release. The log's lines move between the top and
 * bottom of its content rectangle, and each DrawSelf call advances the slide by one step, so the
 * tests pass time by drawing. Fired events are gathered by the recorder, and take() hands them
 * over and starts afresh.
 */
#include "engine/guifont/GUIFont.h"
#include "engine/guiwidget/GUIInputBox.h"
#include "engine/guiwidget/GUIMultiLineEdit.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFontFixture.h"

#include <limits>
#include <string>

namespace
{
using namespace ZEPH;

class GUITextLogTest : public GUIWindowFontFixture
{
protected:
    GUITextLogTest() { registerWidgetTypes(); }

    template <typename Widget>
    Widget* widget(const char* type, float height)
    {
        // The type doubles as the window's name, which is why recorded events begin with
        // "MultilineEdit:".
        auto* made = dynamic_cast<Widget*>(make(type, type));
        EXPECT_NE(made, nullptr);
        made->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, height));
        // Drops what creating and placing the widget fired, so a test sees only its own events.
        GUIEventRecorder::take();
        return made;
    }
    // Frames until the slide stops, at most a hundred.
    static int framesToStop(GUIInputBox& log)
    {
        int frames = 0;
        // The limit keeps a slide that never stops from hanging the test; the count of 100 then
        // fails the callers that check it.
        while (log.IsBouncing() && frames < 100)
        {
            log.DrawSelf();
            ++frames;
        }
        return frames;
    }

    GUIEventRecorder m_recorder;
};

TEST_F(GUITextLogTest, TheMultiLineEditFiresNoTextChangeAndPutsTheCaretAtTheEndOfItsLastLine)
{
    auto* edit = widget<GUIMultiLineEdit>("MultilineEdit", 100);
    edit->SetWidth(UDim(0, 60));
    GUIEventRecorder::take();
    edit->OnInputText("one two three four five six", 0);
    EXPECT_EQ(GUIEventRecorder::take(), "MultilineEdit:EditTextInput");
    const auto& lines = edit->GetRenderText().GetTextStringList();
    ASSERT_GT(lines.size(), 1u);
    // The caret is measured along the last wrapped line alone, not along the whole text.
    EXPECT_FLOAT_EQ(edit->GetCaretX(), edit->GetFont()->GetTextExtent(lines.back(), 1.0f));
    EXPECT_FLOAT_EQ(edit->GetHorizontalScroll(), 0.0f);
}

TEST_F(GUITextLogTest, TheLogKeepsItsNewestFiftyLinesAndAnEmptyTextOnlyInitialises)
{
    auto* log = widget<GUIInputBox>("InputBox", 300);
    log->ADDText("");
    EXPECT_TRUE(log->IsInitialised());
    EXPECT_TRUE(log->GetLines().empty());
    // With a height of 300 the content runs from 20 to 270, so 20 are kept free at the top and 30
    // at the bottom.
    EXPECT_FLOAT_EQ(log->GetContentRect().top, 20.0f);
    EXPECT_FLOAT_EQ(log->GetContentRect().bottom, 270.0f);
    // The texts "0" to "50" are one more than the log holds, so "0" drops out and "1" becomes the
    // oldest.
    for (int i = 0; i < 51; ++i)
        log->ADDText(std::to_string(i).c_str());
    ASSERT_EQ(log->GetLines().size(), 50u);
    EXPECT_EQ(log->GetLines().front()->text, GUIString("1"));
    EXPECT_EQ(log->GetLines().back()->text, GUIString("50"));
    EXPECT_LT(log->GetLines().front()->y, log->GetLines().back()->y) << "the newest at the bottom";
}

// A script may size or place the log anywhere, not-a-number included: its counts of lines and
// characters stay inside the integers, and the log still takes its lines.
TEST_F(GUITextLogTest, ALogOfAnySizeCountsItsLinesInsideTheIntegers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float position;
        float size;
    };
    // The values near 3e38 are finite floats but far outside the integer range, so a plain
    // conversion of a line count would not hold them.
    for (const Case& c : {Case{nan, 300}, Case{0, nan}, Case{0, 3e38f}, Case{-3e38f, 300}})
    {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.size));
        auto* log = widget<GUIInputBox>("InputBox", 300);
        log->SetArea(UDim(0, c.position), UDim(0, c.position), UDim(0, c.size), UDim(0, c.size));
        log->ADDText("a line");
        EXPECT_EQ(log->GetLines().size(), 1u);
        // Each pass uses the same window name, so the old log is destroyed and freed before the
        // next is made.
        m_pManager->DestroyGUIWindow(log);
        m_pManager->CleanDeadPool();
    }
}

TEST_F(GUITextLogTest, WithFewerLinesThanFitADragMovesNothingAndNoSlideFollows)
{
    auto* log = widget<GUIInputBox>("InputBox", 300);
    log->ADDText("only");
    const float y = log->GetLines().back()->y;
    log->TouchDown(Vector2(50, 100), 1);
    log->TouchMove(Vector2(50, 60), 1);
    EXPECT_FLOAT_EQ(log->GetLines().back()->y, y);
    // A release starts the slide even when nothing moved, so one frame is counted below and not
    // zero.
    log->TouchUp(Vector2(50, 60), 1);
    EXPECT_EQ(framesToStop(*log), 1) << "the first slide step stops it";
    EXPECT_FLOAT_EQ(log->GetLines().back()->y, y);
}

TEST_F(GUITextLogTest, AfterAReleaseTheLinesReachTheirEdgeInAtMostFifteenFramesAndStopOnIt)
{
    auto* log = widget<GUIInputBox>("InputBox", 120);
    for (int i = 0; i < 20; ++i)
        log->ADDText(("line " + std::to_string(i)).c_str());
    // Without more lines than fit, a drag would move nothing, as the test before shows, and the
    // checks below would mean little.
    ASSERT_GT(static_cast<int>(log->GetLines().size()), log->GetVisibleLines());
    const Rect content = log->GetContentRect();
    // Dragged up: the newest line leaves the bottom edge.
    log->TouchDown(Vector2(50, 80), 1);
    log->TouchMove(Vector2(50, 50), 1);
    // y grows downwards, so a smaller y than the bottom edge means that the drag of 30 pixels
    // lifted the newest line.
    ASSERT_LT(log->GetLines().back()->y, content.bottom);
    log->TouchUp(Vector2(50, 50), 1);
    EXPECT_LE(framesToStop(*log), 16) << "fifteen steps, then the frame that sees it arrived";
    EXPECT_FLOAT_EQ(log->GetLines().back()->y, content.bottom);

    // Dragged far down: the oldest line comes below the top edge.
    for (int sweep = 0; sweep < 8; ++sweep)
    {
        // No release comes between the sweeps, so their distances add up and no slide pulls the
        // lines back.
        log->TouchDown(Vector2(50, content.top + 1), 1);
        log->TouchMove(Vector2(50, content.bottom - 1), 1);
    }
    const float oldest = log->GetLines().front()->y;
    ASSERT_GT(oldest, content.top);
    // With the gap now at the top, the slide settles the other way: the oldest line returns to the
    // top edge.
    log->TouchUp(Vector2(50, 50), 1);
    framesToStop(*log);
    EXPECT_FLOAT_EQ(log->GetLines().front()->y, content.top);
}
}

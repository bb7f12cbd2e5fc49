/*
 * Tests GUIBubbleContain, its extended form and GUICell through the window manager. A bubble made
 * by addItem starts below the bottom edge; its target is its own height plus that of the newer
 * bubbles below it. UpdateSelf raises bubbles toward their targets once the timer shared by the
 * class has passed StepMilliseconds, and positions are checked after DrawSelf. GetBubbles lists
 * the oldest first. Much of the code destroys windows from inside event handlers, so the order of
 * DestroyGUIWindow, which takes a window out of use, and CleanDeadPool, which frees it, matters.
 */
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwidget/GUICell.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/engine/guiwidget/BubbleAimChecks.h"
#include "tests/engine/guiwindow/GUIWindowFontFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// The scripts' event hook while it lives: heard, when set, hears the window of every event fired.
struct ScriptEventHook
{
    // Static because the installed lambda captures nothing and has to find it without an instance.
    static inline std::function<void(GUIWindow*)> heard;
    // Initialised before the constructor body runs, so it holds the earlier callback and not the
    // one installed there.
    EventSet::GlobalEventFunction before = EventSet::GlobalEventCallback;
    ScriptEventHook()
    {
        EventSet::GlobalEventCallback = [](EventSet* set, const GUIString&, EventArgs&) {
            // The cast gives null for an event set that is not a window, so handlers must check
            // for it.
            if (heard)
                heard(dynamic_cast<GUIWindow*>(set));
        };
    }
    ~ScriptEventHook()
    {
        EventSet::GlobalEventCallback = before;
        // The stored function often refers to locals of a test and must not outlive them.
        heard = nullptr;
    }
    // A copy would put the earlier callback back a second time, and too soon.
    ScriptEventHook(const ScriptEventHook&) = delete;
    ScriptEventHook& operator=(const ScriptEventHook&) = delete;
};

class GUIBubbleCellTest : public GUIWindowFontFixture
{
protected:
    // Has to come before container(), which makes its windows by type name.
    GUIBubbleCellTest() { registerWidgetTypes(); }

    template <typename Container = GUIBubbleContain>
    Container* container(const char* name, const char* type = "BubbleContain")
    {
        auto* made = dynamic_cast<Container*>(make(name, type));
        EXPECT_NE(made, nullptr);
        // The height of 300 puts the bottom edge at y 300, the base of the position checks below.
        made->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 300));
        // The class timer may hold another test's milliseconds: an empty step clears it.
        made->UpdateSelf(GUIBubbleContain::StepMilliseconds + 1);
        return made;
    }
    static float backHeight(const ElemInfo& bubble) { return bubble.background->GetPixelSize().y; }
    // Each pass hands over one millisecond more than a step needs, so it makes exactly one step
    // whatever the constant is, provided the timer was empty before.
    static void steps(GUIBubbleContain& bubbles, int count)
    {
        for (int i = 0; i < count; ++i)
            bubbles.UpdateSelf(GUIBubbleContain::StepMilliseconds + 1);
    }
    // A step and a draw a frame, as a window is updated and drawn.
    static void frames(GUIBubbleContain& bubbles, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            steps(bubbles, 1);
            bubbles.DrawSelf();
        }
    }
};

TEST_F(GUIBubbleCellTest, ASecondBubbleRaisesTheFirstByItsOwnHeight)
{
    GUIBubbleContain* bubbles = container("bubbles");
    bubbles->addItem("first", false);
    ASSERT_EQ(bubbles->GetBubbles().size(), 1u);
    // Read from the laid out background rather than written down, so the test does not depend on
    // the font's line height.
    const float first = backHeight(bubbles->GetBubbles()[0]);
    EXPECT_GT(first, 0.0f);
    EXPECT_FLOAT_EQ(bubbles->GetBubbles()[0].target, first);
    EXPECT_FLOAT_EQ(bubbles->GetBubbles()[0].background->GetPosition().y.offset, first + 300.0f)
        << "made below the bottom edge";

    bubbles->addItem("second", true);
    const float second = backHeight(bubbles->GetBubbles()[1]);
    EXPECT_FLOAT_EQ(second, first + 10.0f) << "a tall bubble";
    // With 24 and 34 pixel bubbles this is 58: the older one has to clear the newer one below it.
    EXPECT_FLOAT_EQ(bubbles->GetBubbles()[0].target, first + second);
    EXPECT_FLOAT_EQ(bubbles->GetBubbles()[1].target, second);

    // 21 pixels is short of either target, so both bubbles are still rising and no clamping hides
    // the speed.
    steps(*bubbles, 3);
    bubbles->DrawSelf();
    const ElemInfo& older = bubbles->GetBubbles()[0];
    EXPECT_FLOAT_EQ(older.rise, 21.0f) << "7 pixels a step";
    EXPECT_FLOAT_EQ(older.background->GetPosition().y.offset, 300.0f - 21.0f);
}

TEST_F(GUIBubbleCellTest, WithoutAStayTimeTheOldestStaysUntilOvertaken)
{
    GUIBubbleContain* bubbles = container("bubbles");
    bubbles->setSpeedAndStayTime(100.0f, 0);
    bubbles->addItem("first", false);
    // Far more steps than a rise of one bubble height takes, so the bubble has long been resting
    // when it is checked.
    steps(*bubbles, 40);
    ASSERT_EQ(bubbles->GetBubbles().size(), 1u);
    EXPECT_EQ(bubbles->GetBubbles()[0].state, ElemInfo::Arrived);
    bubbles->addItem("same height", false);
    steps(*bubbles, 40);
    EXPECT_EQ(bubbles->GetBubbles().size(), 2u) << "a bubble of its height does not overtake it";

    GUIBubbleContain* other = container("other");
    // A separate container, since the first has to keep its two bubbles for the stay time check
    // further down.
    other->setSpeedAndStayTime(100.0f, 0);
    other->addItem("first", false);
    steps(*other, 40);
    other->addItem("taller", true);
    steps(*other, 40);
    ASSERT_EQ(other->GetBubbles().size(), 1u) << "a taller bubble overtakes it";
    EXPECT_EQ(other->GetBubbles()[0].background->GetChildByIndex(0)->GetText(), GUIString("taller"));

    // With a stay time the oldest goes once it has stayed: it has, for 80 steps.
    bubbles->setSpeedAndStayTime(100.0f, 500);
    // The newer bubble has had 40 steps of its own by now, yet one step removes just the oldest.
    steps(*bubbles, 1);
    ASSERT_EQ(bubbles->GetBubbles().size(), 1u);
    EXPECT_EQ(bubbles->GetBubbles()[0].background->GetChildByIndex(0)->GetText(), GUIString("same height"));
}

TEST_F(GUIBubbleCellTest, RightAlignedTextsTurnWordWrapOffForLaterBubbles)
{
    GUIBubbleContain* bubbles = container("bubbles");
    bubbles->addItem("wrapped", false);
    // Left is set first to show that it leaves word wrap on and that the change comes from Right.
    bubbles->SetProperty("TextHorzAlignment", "Left");
    EXPECT_TRUE(bubbles->IsTextWordWrap());
    bubbles->SetProperty("TextHorzAlignment", "Right");
    EXPECT_FALSE(bubbles->IsTextWordWrap());
    GUIString alignment;
    EXPECT_TRUE(bubbles->GetProperty("TextHorzAlignment", alignment));
    EXPECT_EQ(alignment, GUIString("Right"));
    bubbles->addItem("one line", false);
    const auto textOf = [](const ElemInfo& bubble) {
        return dynamic_cast<GUIStaticText*>(bubble.background->GetChildByIndex(0));
    };
    ASSERT_NE(textOf(bubbles->GetBubbles()[1]), nullptr);
    // The alignment reaches bubbles made after it was set. The earlier one keeps its wrapping
    // text.
    EXPECT_FALSE(textOf(bubbles->GetBubbles()[0])->IsAllShowOneLine());
    EXPECT_TRUE(textOf(bubbles->GetBubbles()[1])->IsAllShowOneLine());
    EXPECT_EQ(textOf(bubbles->GetBubbles()[1])->GetRenderText().GetTextHorzAlign(), 2);

    bubbles->SetProperty("BubbleItemBackImage", "set/back");
    GUIString image;
    EXPECT_TRUE(bubbles->GetProperty("BubbleItemBackImage", image));
    EXPECT_EQ(image, GUIString("set/back"));
}

TEST_F(GUIBubbleCellTest, ContainersOfOneClassStepOnOneSharedTimer)
{
    GUIBubbleContain* first = container("first");
    GUIBubbleContain* second = container("second");
    auto* extended = container<GUIBubbleContainEx>("extended", "BubbleContainEx");
    first->addItem("a", false);
    second->addItem("b", false);
    // 40 ms is not enough for a step, but it stays in the shared timer.
    first->UpdateSelf(40);
    EXPECT_FLOAT_EQ(first->GetBubbles()[0].rise, 0.0f);
    // Goes into the other class's timer. If it were shared, 40 + 40 = 80 ms would have set off the
    // step here and not in the next call.
    extended->UpdateSelf(40);
    // The container whose update takes the timer past the mark is the one that steps. The 40 ms
    // given to the first container are spent on the second's bubbles.
    second->UpdateSelf(20);
    EXPECT_FLOAT_EQ(second->GetBubbles()[0].rise, 7.0f) << "60 ms of the class passed";
    first->UpdateSelf(40);
    EXPECT_FLOAT_EQ(first->GetBubbles()[0].rise, 0.0f) << "the step reset the timer for both";
    first->UpdateSelf(20);
    EXPECT_FLOAT_EQ(first->GetBubbles()[0].rise, 7.0f);
    // The extended timer reaches 60 ms and steps, which must not move a bubble of the plain class.
    extended->UpdateSelf(20);
    EXPECT_FLOAT_EQ(first->GetBubbles()[0].rise, 7.0f) << "the extended class has a timer of its own";
}

// Each background copies the image name, so a name longer than any image or file has would be
// copied once a bubble: refused by either setter, with the stored name kept.
TEST_F(GUIBubbleCellTest, AnImageNamePastItsBoundIsRefusedAndTheStoredOneKept)
{
    GUIBubbleContain* bubbles = container("bubbles");
    // The bubble exists before any name is set, so the checks also cover a setter passing the name
    // on to backgrounds already made.
    bubbles->addItem("a", false);
    const auto backImage = [bubbles] {
        return dynamic_cast<const GUIStaticImage&>(*bubbles->GetBubbles()[0].background).GetImageName();
    };
    // The bound is inclusive: a name of exactly this length is accepted, and one unit more is
    // refused.
    const std::string longest(GUIBubbleContain::MaxItemBackImageUnits, 'i');
    bubbles->setItemBackImageName(longest.c_str());
    EXPECT_EQ(backImage(), GUIString(longest.c_str()));
    const GUIString tooLong((longest + "i").c_str());
    for (const auto& set : std::initializer_list<std::function<void()>>{
             [&] { bubbles->setItemBackImageName(tooLong); },
             [&] { bubbles->SetProperty("BubbleItemBackImage", tooLong); }})
    {
        set();
        GUIString stored;
        EXPECT_TRUE(bubbles->GetProperty("BubbleItemBackImage", stored));
        EXPECT_EQ(stored, GUIString(longest.c_str()));
        EXPECT_EQ(backImage(), GUIString(longest.c_str()));
    }
}

TEST_F(GUIBubbleCellTest, ABackgroundDestroyedElsewhereTakesItsBubbleAlong)
{
    GUIBubbleContain* bubbles = container("bubbles");
    bubbles->addItem("gone", false);
    bubbles->addItem("kept", false);
    // Goes through the manager and not the container, which therefore has to notice by itself that
    // the background is gone.
    m_pManager->DestroyGUIWindow(bubbles->GetBubbles()[0].background);
    m_pManager->CleanDeadPool();
    ASSERT_EQ(bubbles->GetBubbles().size(), 1u);
    EXPECT_EQ(bubbles->GetBubbles()[0].background->GetChildByIndex(0)->GetText(), GUIString("kept"));
    // The background has been freed by now, so stepping and drawing would touch dead memory if its
    // entry were still in the list.
    steps(*bubbles, 5);
    bubbles->DrawSelf();
}

// A bubble that goes out of turn (a script destroyed its background, or the script binding gave it
// up past the memory limit) no longer raises the older ones: they drop to where the bubbles below
// them end. A bubble given up while it is made raises none.
TEST_F(GUIBubbleCellTest, ABubbleGoneOutOfTurnLetsTheOlderOnesDropToTheirPlaces)
{
    const ScriptEventHook hook;
    struct Case
    {
        const char* label;
        // Starts from three resting bubbles of 24 pixels with targets 72, 48 and 24, and has to
        // end with three again.
        std::function<void(GUIBubbleContain&)> takeOne;
        // A line of the fixture's font is 24 pixels; a tall bubble is 10 more.
        std::vector<float> targets;
    };
    const Case cases[] = {
        {"the newest bubble's background destroyed",
         [this](GUIBubbleContain& bubbles) {
             bubbles.addItem("newest", true);
             frames(bubbles, 5);
             // With the tall bubble the targets were 106, 82, 58 and 34. Without it the other
             // three come down by its 34 pixels.
             m_pManager->DestroyGUIWindow(bubbles.GetBubbles().back().background);
         },
         {72.0f, 48.0f, 24.0f}},
        {"a middle bubble's background destroyed",
         [this](GUIBubbleContain& bubbles) {
             bubbles.addItem("newest", true);
             frames(bubbles, 5);
             // Index 1 is "b". Only "a", above it, drops by 24, from 106 to 82, while the two
             // below keep 58 and 34.
             m_pManager->DestroyGUIWindow(bubbles.GetBubbles()[1].background);
         },
         {82.0f, 58.0f, 34.0f}},
        {"a bubble given up while it is made",
         [this](GUIBubbleContain& bubbles) {
             bool destroyed = false;
             ScriptEventHook::heard = [&](GUIWindow* window) {
                 // The flag lets the handler act once, because destroying the window may fire
                 // further events that come back here. The name test picks the bubble's background
                 // out of all the windows heard.
                 if (destroyed || window == nullptr || std::strstr(window->GetName().c_str(), "_Bubb_Back_") == nullptr)
                     return;
                 destroyed = true;
                 m_pManager->DestroyGUIWindow(window);
             };
             bubbles.addItem("given up", true);
             // Cleared here because the function refers to the local flag, which ends with this
             // call.
             ScriptEventHook::heard = nullptr;
             EXPECT_TRUE(destroyed);
         },
         {72.0f, 48.0f, 24.0f}},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.label);
        GUIBubbleContain* bubbles = container("bubbles");
        bubbles->setSpeedAndStayTime(100.0f, 0);
        for (const char* text : {"a", "b", "c"})
            bubbles->addItem(text, false);
        frames(*bubbles, 5);
        each.takeOne(*bubbles);
        m_pManager->CleanDeadPool();
        ASSERT_EQ(bubbles->GetBubbles().size(), 3u);
        // Checked before any further step: the targets are already corrected when the bubble is
        // gone, and the frames that follow merely carry out the move.
        EXPECT_EQ(BubbleAimChecks::targetsOf(*bubbles), each.targets);
        frames(*bubbles, 5);
        for (const ElemInfo& bubble : bubbles->GetBubbles())
        {
            EXPECT_EQ(bubble.state, ElemInfo::Arrived);
            // The older bubbles have to move down to get here. With a target of 72 the background
            // rests at y 228.
            EXPECT_FLOAT_EQ(bubble.background->GetPosition().y.offset, 300.0f - bubble.target);
        }
        // Each round makes a container of the same name and counts on an empty bubble list.
        m_pManager->DestroyGUIWindow(bubbles);
        m_pManager->CleanDeadPool();
    }
}

// A going bubble's background tells its destruction to its subscribers and to the scripts' event
// hook, which may destroy the other bubbles or the container, and free it, during the step.
TEST_F(GUIBubbleCellTest, AGoingBubblesHandlerThatDestroysTheOthersOrTheContainerEndsTheStep)
{
    struct Case
    {
        const char* label;
        // Tells the handler to destroy the whole container, and free it, while its own UpdateSelf
        // is still running.
        bool container;
    };
    for (const Case each : {Case{"the other bubbles", false}, Case{"the container, then the dead pool", true}})
    {
        SCOPED_TRACE(each.label);
        GUIBubbleContain* bubbles = container("bubbles");
        for (const char* text : {"a", "b", "c"})
            bubbles->addItem(text, false);
        // Shorter than a bubble: every bubble leaves at the next step, the newest first.
        bubbles->SetHeight(UDim(0, 10));
        // Copied beforehand, because the list itself goes away with the container in the second
        // case.
        std::vector<GUIWindow*> backs;
        for (const ElemInfo& bubble : bubbles->GetBubbles())
            backs.push_back(bubble.background);
        // Subscribed on the newest bubble, the first to leave, so the two older ones are still in
        // the list when the handler runs.
        const GUIEvent::Connection heard =
            backs.back()->subscribeEvent("WindowDestroy", [&](EventArgs&) {
                if (each.container)
                {
                    m_pManager->DestroyGUIWindow(bubbles);
                    m_pManager->CleanDeadPool();
                }
                else
                {
                    m_pManager->DestroyGUIWindow(backs[0]);
                    m_pManager->DestroyGUIWindow(backs[1]);
                }
                return true;
            });
        steps(*bubbles, 1);
        // After the second case the container has been freed, so the pointer must not be used.
        if (!each.container)
        {
            EXPECT_TRUE(bubbles->GetBubbles().empty());
        }
        m_pManager->CleanDeadPool();
        // The window may already be freed, so the pointer serves only as a value to ask the
        // manager about.
        EXPECT_FALSE(m_pManager->IsLive(backs[0]));
    }
}

// A new bubble's windows fire events as they are set up, which reach the scripts' event hook: a
// script destroying the container, the new text or the new background there and cleaning the dead
// pool frees nothing while the bubble is made, and leaves no bubble (nor a freed child).
TEST_F(GUIBubbleCellTest, AScriptDestroyingTheContainerOrANewWindowWhileABubbleIsMadeLeavesNoBubble)
{
    const ScriptEventHook hook;
    struct Case
    {
        const char* label;
        // The part of the name that selects the window whose first event triggers the destruction.
        // The container case also waits for the text, by which time the bubble is partly built.
        const char* heardWindow;
        bool container;
    };
    for (const Case each : {Case{"the container", "_Bubb_Text_", true}, Case{"the new text", "_Bubb_Text_", false},
                            Case{"the new background", "_Bubb_Back_", false}})
    {
        SCOPED_TRACE(each.label);
        GUIBubbleContain* bubbles = container("bubbles");
        bool destroyed = false;
        ScriptEventHook::heard = [&](GUIWindow* window) {
            if (destroyed || window == nullptr || std::strstr(window->GetName().c_str(), each.heardWindow) == nullptr)
                return;
            // Set before destroying, so that events fired by the destruction do not enter this
            // branch again.
            destroyed = true;
            m_pManager->DestroyGUIWindow(each.container ? bubbles : window);
            // Cleaning here, in the middle of addItem, must not free the windows addItem still
            // works on. The clean at the end of the round comes once it has returned.
            m_pManager->CleanDeadPool();
        };
        bubbles->addItem("made", false);
        ScriptEventHook::heard = nullptr;
        ASSERT_TRUE(destroyed);
        // In the container case the window was destroyed by the handler, so neither its bubbles
        // nor its children are looked at.
        if (!each.container)
        {
            EXPECT_TRUE(bubbles->GetBubbles().empty());
            EXPECT_EQ(bubbles->GetChildCount(), 0);
            m_pManager->DestroyGUIWindow(bubbles);
        }
        m_pManager->CleanDeadPool();
    }
}

TEST_F(GUIBubbleCellTest, TheExtendedContainerMakesItsTemplatesTreeWithoutAttachingIt)
{
    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"bubblegame"};
    tree.write("game/item.json", R"({"Dialog": {"Window": {"Type": "StaticImage", "Name": "back",
        "Window": [{"Type": "StaticText", "Name": "text"}]}}})");
    auto* extended = container<GUIBubbleContainEx>("extended", "BubbleContainEx");
    GUIWindow* item = extended->addItem("hello", "item.json");
    ASSERT_NE(item, nullptr);
    // The root takes its name from the text, not the "back" given in the template.
    EXPECT_NE(std::string(item->GetName().c_str()).find("hello_Bubb_BackEx_"), std::string::npos);
    // The tree is returned detached: the container neither parents nor lists it, so placing it is
    // left to the caller.
    EXPECT_EQ(item->GetParent(), nullptr);
    EXPECT_EQ(extended->GetChildCount(), 0);
    EXPECT_TRUE(extended->GetBubbles().empty());
    EXPECT_EQ(extended->addItem("x", "../outside.json"), nullptr) << "a template outside the game";
}

TEST_F(GUIBubbleCellTest, TheCellSkipsQuadsWithoutAnImagesetAndMovesTheOthersByTheAction)
{
    GUIImageset* set = GUIImagesetManager::Instance()->CreateManual("cellset", 64);
    ASSERT_NE(set, nullptr);
    auto* cell = dynamic_cast<GUICell*>(make("cell", "Cell"));
    ASSERT_NE(cell, nullptr);
    cell->SetArea(UDim(0, 100), UDim(0, 50), UDim(0, 40), UDim(0, 40));
    ImageBuffer drawn;
    drawn.imageset = set;
    // By their coordinates the corners run top left, bottom right, bottom left, top right, and
    // they are relative to the cell. The one at (10, 10) lands on (110, 60) for a cell at (100,
    // 50).
    drawn.corners = {Vector3(0, 0, 0), Vector3(10, 10, 0), Vector3(0, 10, 0), Vector3(10, 0, 0)};
    ImageBuffer skipped = drawn;
    // It goes first in the vertex data, so drawing that stopped at a missing imageset would leave
    // no record at all.
    skipped.imageset = nullptr;
    cell->SetVertexData({skipped, drawn});
    // Each DrawSelf appends to this list, so it is cleared before each draw to make the record
    // count belong to that draw alone.
    GUIRenderManager::DrawList& front = GUIRenderManager::Instance()->GetFrontList();
    auto& records = front.records;
    front.clear();
    cell->DrawSelf();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].corners[QC_BOTTOM_RIGHT].x, 110.0f) << "window to screen";
    EXPECT_FLOAT_EQ(records[0].corners[QC_BOTTOM_RIGHT].y, 60.0f);

    front.clear();
    cell->SetScale(Vector3(2, 2, 1));
    cell->DrawSelf();
    ASSERT_EQ(records.size(), 1u);
    // Twice as far from the window's centre (120, 70).
    EXPECT_FLOAT_EQ(records[0].corners[QC_TOP_LEFT].x, 80.0f);
    // The top left corner was at (100, 50), 20 left of and 20 above the centre, and 40 away on
    // both axes after scaling. The bottom right x goes from 110 to 120 - 2 * 10 = 100.
    EXPECT_FLOAT_EQ(records[0].corners[QC_TOP_LEFT].y, 30.0f);
    EXPECT_FLOAT_EQ(records[0].corners[QC_BOTTOM_RIGHT].x, 100.0f);
    // The drawn quads hold the set's texture: given back while its manager lives.
    front.clear();
}
}

/*
 * Drives the grid view, scroll card, input box, scene map and bubble containers from Lua and
 * checks the effect on the C++ widgets behind them. A test makes a widget under the root window,
 * publishes it as a script global, runs script calls on it and then reads the state back through
 * either side. Widgets and script names therefore refer to the same live objects, and destroying a
 * window on one side is visible on the other. The bubble tests also set a memory limit on the
 * script state and compare its native charge before and after.
 */
#include "GUIScriptFixture.h"

#include "BindingNames.h"

#include "client/bindings/GUIListWidgetScriptClasses.h"
#include "client/bindings/GUIValueScriptClasses.h"
#include "client/bindings/GUIWidgetScriptClasses.h"
#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwidget/GUIGridView.h"
#include "engine/guiwidget/GUIInputBox.h"
#include "engine/guiwidget/GUISceneMap.h"
#include "engine/guiwidget/GUIScrollCard.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/engine/guiwidget/BubbleAimChecks.h"
#include "tests/support/LuaEval.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Shared by the fixture's suite setup and by the name test, which is a plain TEST without the
// fixture and so has to register the classes itself.
void addListWidgetClasses()
{
    GameClient::registerGUIScriptClasses();
    for (void (*open)(lua_State*) :
         {&GameClient::openWindowEventArgsScriptClass, &GameClient::openGUIGridViewScriptClass, &GameClient::openGUIScrollCardScriptClass,
          &GameClient::openGUIInputBoxScriptClass, &GameClient::openGUISceneMapScriptClass,
          &GameClient::openGUIMutualNonoverlappingGroupScriptClass})
        ScriptTest::addSuiteClass(open);
    registerWidgetTypes();
}

TEST(GUIListWidgetScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addListWidgetClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_LIST_WIDGETS_NAMES_FILE), IsEmpty());
}

// Widgets of the real window factory under the root window, each a script global of its name.
class GUIListWidgetScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite() { addListWidgetClasses(); }

    // The window gets the same name in the GUI and in the script. The cast gives null when the
    // factory's window for `type` is not a Widget, so the two arguments must agree.
    template <typename Widget>
    Widget* widget(const char* name, const char* type, float w = 120, float h = 40)
    {
        auto* made = dynamic_cast<Widget*>(makeChild(root, name, 10, 10, w, h, type));
        setWindow(name, made);
        return made;
    }
    // Returns a reference to the fixture's one counter, not a count: it keeps moving as events
    // fire, the caller may set it back to 0, and a second subscription in the same test would add
    // to the same number. The handler captures the fixture.
    int& countFirings(GUIWindow* window, const GUIString& eventName)
    {
        connections.push_back(window->subscribeEvent(eventName, [this](EventArgs&) {
            ++firings;
            return true;
        }));
        return firings;
    }

    int firings = 0;
    std::vector<GUIEvent::Connection> connections;
};

TEST_F(GUIListWidgetScript, ANewGridViewHasNoItemsUntilItsContainerIsAsked)
{
    GUIGridView* grid = widget<GUIGridView>("grid", "GridView");
    EXPECT_EQ(eval("grid:GetItemCount()"), "0");
    EXPECT_EQ(eval("tostring(grid:GetItem(0))"), "nil");
    // Asking for the count and for an item did not make the container as a side effect; only
    // getContainerWindow below does.
    EXPECT_EQ(grid->GetChildCount(), 0);

    run("box = grid:getContainerWindow()");
    EXPECT_EQ(eval("box:GetName()"), "grid-Container");
    EXPECT_EQ(grid->GetChildByIndex(0)->GetType(), GUIWindowTypes::MutualNonoverlappingGroup);
    EXPECT_EQ(eval("getmetatable(box) == GUIMutualNonoverlappingGroup"), "true");
    EXPECT_EQ(eval("grid:GetItemCount()"), "0");
    // Made once.
    run("grid:getContainerWindow()");
    EXPECT_EQ(grid->GetChildCount(), 1);
}

TEST_F(GUIListWidgetScript, WithHiddenItemsAddItemPlacesOnlyTheNewItemAtItsCell)
{
    GUIGridView* grid = widget<GUIGridView>("grid", "GridView", 400, 400);
    // The arguments are the horizontal gap 4, the vertical gap 6 and 3 columns.
    run("grid:HasItemHidden(true) grid:InitConfig(4, 6, 3)");
    for (int i = 0; i < 5; ++i)
    {
        GUIWindow* item = makeChild(root, ("item" + std::to_string(i)).c_str(), 0, 0, 30, 20);
        // The global `item` is replaced on each pass, so the script line stays the same while the
        // window it adds is new.
        setWindow("item", item);
        run("grid:AddItem(item)");
        SCOPED_TRACE(i);
        // x = (gap + width) * (n mod 3) + gap, y = (n div 3) * (gap + height) + gap.
        EXPECT_EQ(eval("grid:GetItem(" + std::to_string(i) + "):GetName()"), "item" + std::to_string(i));
        const Rect area = item->GetUnclippedOuterRect();
        const Rect box = grid->getContainerWindow()->GetUnclippedOuterRect();
        // Items are 30 by 20, so a column step is 34 and a row step 26. Item 4 is in column 1, row
        // 1, and lands at x = 34 + 4 = 38, y = 26 + 6 = 32 from the container's corner. The
        // division i / 3 has to stay in integers to give the row.
        EXPECT_FLOAT_EQ(area.left - box.left, 34.0f * static_cast<float>(i % 3) + 4.0f);
        EXPECT_FLOAT_EQ(area.top - box.top, static_cast<float>(i / 3) * 26.0f + 6.0f);
    }
    EXPECT_EQ(eval("grid:GetItemCount()"), "5");
}

TEST_F(GUIListWidgetScript, InitConfigWithNoColumnsChangesNothing)
{
    widget<GUIGridView>("grid", "GridView");
    // Sets the values that must survive: vertical gap 5 and 2 columns. A refused call that still
    // stored its gaps would show up as 9 in GetVInterval.
    run("grid:InitConfig(3, 5, 2)");
    for (const char* columns : {"0", "-1"})
    {
        SCOPED_TRACE(columns);
        run(std::string("grid:InitConfig(7, 9, ") + columns + ")");
        EXPECT_EQ(eval("grid:GetRowSize()"), "2");
        EXPECT_EQ(eval("grid:GetVInterval()"), "5.0");
    }
}

TEST_F(GUIListWidgetScript, ScrollOffsetsFollowTheEnabledDirection)
{
    GUIGridView* grid = widget<GUIGridView>("grid", "GridView", 100, 50);
    for (int i = 0; i < 6; ++i)
    {
        setWindow("item", makeChild(root, ("item" + std::to_string(i)).c_str(), 0, 0, 90, 30));
        run("grid:AddItem(item)");
    }
    run("grid:SetScrollOffset(-20)");
    EXPECT_EQ(eval("grid:GetScrollOffset()"), "-20.0");

    // Both directions off: no offset moves, the items are laid out again all the same.
    run("grid:SetvScorllMoveAble(false) grid:SethScorllMoveAble(false)");
    GUIWindow* first = grid->GetItem(0);
    // Moves the first item off its cell by hand, so that the check below can tell a new layout
    // from none.
    first->SetPosition(UVector2(UDim(0, 55), UDim(0, 55)));
    run("grid:SetScrollOffset(-40)");
    EXPECT_EQ(eval("grid:GetScrollOffset()"), "0.0");
    EXPECT_NE(first->GetPosition().x.offset, 55.0f);

    // With vertical scrolling off the horizontal offset answers.
    run("grid:SethScorllMoveAble(true) grid:SetScrollOffset(-7)");
    EXPECT_EQ(eval("grid:GetScrollOffset()"), "-7.0");
    run("grid:SetvScorllMoveAble(true)");
    // The vertical offset is still the -20 set at the start: neither the -40 sent with both
    // directions off nor the -7 that went to the horizontal offset touched it.
    EXPECT_EQ(eval("grid:GetScrollOffset()"), "-20.0");
    EXPECT_EQ(eval("grid:GetMinScrollOffset() < 0"), "true");
}

TEST_F(GUIListWidgetScript, RemoveItemWithTrueDestroysTheWindowThroughTheManager)
{
    GUIGridView* grid = widget<GUIGridView>("grid", "GridView");
    setWindow("kept", makeChild(root, "kept", 0, 0, 10, 10));
    setWindow("gone", makeChild(root, "gone", 0, 0, 10, 10));
    run("grid:AddItem(kept) grid:AddItem(gone)");
    run("grid:RemoveItem(kept, false) grid:RemoveItem(gone, true)");
    EXPECT_EQ(eval("grid:GetItemCount()"), "0");
    // The pool is emptied before the handles are tried, so `gone` is tested after its window has
    // really been deleted, while `kept`, removed with false, still answers.
    m_pManager->CleanDeadPool();
    EXPECT_EQ(eval("kept:GetName()"), "kept");
    EXPECT_THAT(failure("gone:GetName()"), HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_EQ(grid->GetItemCount(), 0);
    EXPECT_THAT(failure("grid:RemoveItem(nil, true)"), HasSubstr("no class at first argument"));
}

TEST_F(GUIListWidgetScript, ResetPosAndSetOffsetRunTheGridViewsOwnOperations)
{
    // Overrides the two virtual operations and appends each call to one string, so the comparison
    // covers the order and the arguments as well as the fact that they were called.
    struct Recorder : GUIGridView
    {
        using GUIGridView::GUIGridView;
        void ResetPos() override { calls += "reset;"; }
        void SetOffset(float x, float y) override { calls += std::to_string(int(x)) + "," + std::to_string(int(y)) + ";"; }
        std::string calls;
    };
    Recorder recorder(GUIWindowTypes::GridView, "recorder");
    setWindow("recorder", &recorder);
    // A class scripts do not know: its window answers to the grid view's names by the dot form.
    run("GUIGridView.ResetPos(recorder) GUIGridView.SetOffset(recorder, 3, 4)");
    EXPECT_EQ(recorder.calls, "reset;3,4;");
}

// Adds a row of three cards, each also a script global under its own name, to the list widget
// fixture.
struct ScrollCardScript : GUIListWidgetScript
{
    // Three cards: index 0 is the card added last ("c").
    GUIScrollCard* threeCards()
    {
        auto* cards = widget<GUIScrollCard>("cards", "ScrollCard", 300, 100);
        for (const char* name : {"a", "b", "c"})
        {
            setWindow(name, makeChild(root, name, 0, 0, 60, 80));
            run(std::string("cards:AddCard(") + name + ")");
        }
        return cards;
    }
};

TEST_F(ScrollCardScript, AnIndexAtTheCardCountChangesNothing)
{
    GUIScrollCard* cards = threeCards();
    // Puts both the selected and the target index at 1, a known start that differs from 0 and from
    // the index refused below.
    run("cards:ResetCardPos(1)");
    const Rect before = cards->GetCard(0)->GetUnclippedOuterRect();
    // With three cards the valid indices are 0 to 2, so 3 is the first one past the end.
    run("cards:ResetCardPos(3) cards:ScrollToCard(3, 100)");
    EXPECT_EQ(eval("cards:GetSelectCardIndex() .. ',' .. cards:GetTargetCardIndex()"), "1,1");
    EXPECT_FALSE(cards->IsAnimating());
    EXPECT_EQ(cards->GetCard(0)->GetUnclippedOuterRect(), before);
}

TEST_F(ScrollCardScript, AClickOnACardFiresScrollCardClickOnceAndADragNone)
{
    GUIScrollCard* cards = threeCards();
    int& clicks = countFirings(cards, WidgetEvent::ScrollCardClick);
    // As a handler receives them: the GUI's own arguments, not a script's copy.
    WindowEventArgs args(cards->GetCard(1), 0);
    LUA_REGISTER::ObjectConversion<WindowEventArgs>::push(lua.getState(), &args);
    lua_setglobal(lua.getState(), "args");
    // The touch moves 60 pixels and is not yet released, which makes it a drag: the click handler
    // still answers true but fires no event.
    run("cards:TouchDown({x = 100, y = 50}, 1) cards:TouchMove({x = 160, y = 50}, 1)");
    EXPECT_EQ(eval("cards:handleCardClicked(args)"), "true");
    EXPECT_EQ(clicks, 0);

    run("cards:TouchUp({x = 100, y = 50}, 1)");
    // Cleared after the touch ends, so the count of 1 below comes from the handler call alone.
    clicks = 0;
    EXPECT_EQ(eval("cards:handleCardClicked(args)"), "true");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(eval("cards:GetTargetCardIndex()"), "1");
    EXPECT_THAT(failure("cards:handleCardClicked(nil)"), HasSubstr("no class at first argument"));
}

// The bubbles a script adds are the container's windows until they go: each is charged to the
// script's state with its text and its copies of the image name, so a loop adding them to a
// container whose bubbles never go stops at the limit, and the charge goes with the container.
TEST_F(GUIListWidgetScript, BubblesAScriptAddsAreChargedToItsStateUntilTheyGo)
{
    GUIBubbleContain* bubbles = widget<GUIBubbleContain>("bubbles", "BubbleContain", 200, 300);
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    // The image name and the text are made before the charge is read, so the loop's growth is
    // measured from a state that already holds them.
    run("bubbles:setSpeedAndStayTime(0, 0) bubbles:setItemBackImageName(string.rep('i', 256)) "
        "text = string.rep('t', 1000)");
    const std::size_t charged = bounds.nativeBytesInUse();
    constexpr std::size_t Room = std::size_t(1) << 20;
    // Leaves exactly 1 MiB above what is in use now. The loop cannot finish within it: 5000 texts
    // of 1000 characters need at least 5,000,000 bytes, against 1,048,576.
    bounds.setMemoryLimit(bounds.bytesInUse() + charged + Room);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 5000 do bubbles:addItem(text, i % 2 == 0) end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    // What one bubble holds at the least: two windows, its 1000 characters of text and its copies
    // of the image name. Multiplied by the bubbles that were let in, it must fit in the room
    // given.
    const std::size_t bubbleBytes =
        2 * sizeof(GUIWindow) + 1000 * sizeof(GUIString::value_type) + GUIBubbleContain::ItemBackImageBytesHeld;
    EXPECT_LE(bubbles->GetBubbles().size() * bubbleBytes, Room);
    EXPECT_EQ(bubbles->GetChildCount(), static_cast<std::int32_t>(bubbles->GetBubbles().size()))
        << "the refused bubble went";
    // One more refused by its own charge: made and gone again, it raises none of the older ones.
    const std::size_t before = bubbles->GetBubbles().size();
    // Half a bubble of room is left, so the next one is sure to be refused by its own charge and
    // not by something the script allocates in a long loop.
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + bubbleBytes / 2);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "bubbles:addItem(text, true)"), "not enough memory");
    EXPECT_EQ(bubbles->GetBubbles().size(), before);
    // Without a font a bubble's text is 0 tall, so of the bubbles the loop added only the tall
    // ones (every second: k odd) are 10 pixels; bubble k aims at the tall ones from it to the newest.
    std::vector<float> targets;
    // Both divisions are whole-number ones. With 5 bubbles the tall ones are k = 1 and 3, and the
    // targets are 20, 20, 10, 10, 0. Had the refused bubble pushed the others up, the values would
    // be larger.
    for (std::size_t k = 0; k < before; ++k)
        targets.push_back(10.0f * static_cast<float>(before / 2 - k / 2));
    EXPECT_EQ(BubbleAimChecks::targetsOf(*bubbles), targets);
    bounds.setMemoryLimit(0);
    m_pManager->DestroyGUIWindow(bubbles);
    m_pManager->CleanDeadPool();
    EXPECT_EQ(bounds.nativeBytesInUse(), charged);
}

// The extended container's addItem makes its template's tree and leaves it to the window manager,
// the script given nothing: each tree is charged to the script's state until destroyed.
TEST_F(GUIListWidgetScript, TemplateBubblesAScriptHasMadeAreChargedToItsStateUntilDestroyed)
{
    // The template is a tree of two windows, an image with a text inside it, so each addItem makes
    // more than one window to account for.
    tree.write("game/item.json", R"({"Dialog": {"Window": {"Type": "StaticImage", "Name": "back",
        "Window": [{"Type": "StaticText", "Name": "text"}]}}})");
    widget<GUIBubbleContainEx>("extended", "BubbleContainEx");
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    const std::size_t charged = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + charged + (std::size_t(1) << 20));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 5000 do extended:addItem('n', 'item.json', '', false) end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    // A template that cannot be found makes the call return no values at all, not nil, and raises
    // no error.
    EXPECT_EQ(eval("select('#', extended:addItem('n', 'missing.json', '', false))"), "0");
    bounds.setMemoryLimit(0);
    // Destroying only the container would not be enough here, since the trees belong to the window
    // manager. The charge is compared once all windows are gone and the dead pool is empty.
    m_pManager->DestroyAllGUIWindows();
    m_pManager->CleanDeadPool();
    EXPECT_EQ(bounds.nativeBytesInUse(), charged);
}

TEST_F(GUIListWidgetScript, TheFirstLineMeasuresTheInputBoxAsInitDoes)
{
    GUIInputBox* measured = widget<GUIInputBox>("measured", "InputBox", 200, 120);
    GUIInputBox* added = widget<GUIInputBox>("added", "InputBox", 200, 120);
    // Only `measured` is initialised explicitly. `added` gets its text without Init, so the equal
    // sizes below show that the first line did the same measuring.
    run("measured:Init() added:ADDText('hello')");
    EXPECT_TRUE(added->IsInitialised());
    EXPECT_EQ(added->GetContentRect(), measured->GetContentRect());
    EXPECT_EQ(eval("added:GetHeight() == measured:GetHeight() and added:GetWidth() == measured:GetWidth()"), "true");
    EXPECT_EQ(added->GetVisibleLines(), measured->GetVisibleLines());
    EXPECT_EQ(added->GetLines().size(), 1u);
}

TEST_F(GUIListWidgetScript, ATapOnTheMiddleOfAnInitialisedSceneMapGivesBackItsCentre)
{
    GUISceneMap* map = widget<GUISceneMap>("map", "SceneMap", 120, 40);
    // The image is 400 by 300 and the centre given, (200, 150), is its middle. The view is only
    // 120 by 40, so the map is larger than what it shows.
    run("map:InitSceneMap('set:map', 400, 300, {x = 200, y = 150})");
    ASSERT_NE(map->GetMapImage(), nullptr);
    EXPECT_EQ(map->GetMapImage()->GetPixelSize(), Vector2(400, 300));
    // A tap on the middle of the view lands on the centre given.
    const Rect area = map->GetUnclippedOuterRect();
    const float x = (area.left + area.right) / 2.0f;
    const float y = (area.top + area.bottom) / 2.0f;
    const std::string at = "{x = " + std::to_string(x) + ", y = " + std::to_string(y) + "}";
    // Down and up use the same point, so the touch counts as a tap and does not drag the map.
    run("map:TouchDown(" + at + ", 1) map:TouchUp(" + at + ", 1)");
    run("target = map:GetTargetPosition()");
    // The half-pixel tolerance allows for the coordinates passing through decimal text on the way
    // into the script and back out.
    EXPECT_NEAR(std::stof(eval("target.x")), 200.0f, 0.5f);
    EXPECT_NEAR(std::stof(eval("target.y")), 150.0f, 0.5f);
    run("map:SetIcon({x = 10, y = 10}, 'set:icon', {x = 8, y = 8}) map:ResetAllWindow()");
    // The only icon set is found at index 0, and its window's name carries the map's own name and
    // that index.
    ASSERT_NE(map->GetIconWindow(0), nullptr);
    EXPECT_EQ(map->GetIconWindow(0)->GetName(), "map_sceneMap_0");
}
}

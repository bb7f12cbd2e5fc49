/*
 * Drives the scroll widgets' Lua bindings with short scripts and compares the outcome with the
 * widgets' state, read back through eval or through the C++ getters. The classes and widget types
 * are registered once for the suite, before a test makes its first widget. Each test then makes
 * its widgets with the window factory, publishes them as script globals and calls them by those
 * names. Script and C++ therefore act on the same objects, and a position set from one side can be
 * checked from the other.
 */
#include "GUIScriptFixture.h"

#include "BindingNames.h"

#include "client/bindings/GUIImageScriptClass.h"
#include "client/bindings/GUIScrollWidgetScriptClasses.h"
#include "client/bindings/InputBoxScriptClass.h"
#include "client/bindings/GUITextInputScriptClasses.h"
#include "client/bindings/GUIWidgetScriptClasses.h"
#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIIrregular.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIListHorizontalBox.h"
#include "engine/guiwidget/GUIScrollablePane.h"
#include "engine/guiwidget/GUITableView.h"
#include "engine/guiwidget/GUIWidgetTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Opens the classes on top of the common GUI registration, then registers the widget types that
// let the factory make "List", "PageView" and the like. StaticText is among them because a test
// needs a valid window of the wrong class.
void addScrollWidgetClasses()
{
    GameClient::registerGUIScriptClasses();
    for (void (*open)(lua_State*) :
         {&GameClient::openGUIStaticTextScriptClass, &GameClient::openGUIScrollablePaneScriptClass,
          &GameClient::openGUIScrolledContainerScriptClass, &GameClient::openGUIPageViewScriptClass,
          &GameClient::openGUITableViewScriptClass, &GameClient::openGUIImageScriptClass,
          &GameClient::openGUIMultiLineEditScriptClass, &GameClient::openEditBoxImplWinScriptClass,
          &GameClient::openInputBoxScriptClass})
        ScriptTest::addSuiteClass(open);
    registerWidgetTypes();
}

TEST(GUIScrollWidgetScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addScrollWidgetClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_SCROLL_WIDGETS_NAMES_FILE), IsEmpty());
}

// Widgets of the real window factory under the root window, each a script global of its name.
class GUIScrollWidgetScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite() { addScrollWidgetClasses(); }

    // The cast gives null when the factory's class for the type name is not a Widget. Callers use
    // the result unchecked, so the template argument and the type string must agree.
    template <typename Widget = GUIWindow>
    Widget* widget(const char* name, const char* type, float w, float h)
    {
        auto* made = dynamic_cast<Widget*>(makeChild(root, name, 10, 10, w, h, type));
        setWindow(name, made);
        return made;
    }
    // Reads only the pixel part of the position, measured from the parent; a relative scale would
    // not show up here.
    static float pixelY(const GUIWindow* window) { return window->GetYPosition().offset; }
    // A window of the size that belongs to no parent.
    GUIWindow* loose(const char* name, float w, float h)
    {
        // The window is made under the root like the others and then detached. It stays alive and
        // keeps its script global, so a later non-null parent can only come from the call under
        // test.
        GUIWindow* window = widget(name, "DefaultWindow", w, h);
        root->RemoveChildWindow1(window);
        return window;
    }
};

TEST_F(GUIScrollWidgetScript, AListMadeByNewIsNoHandleAndNilIsNoWindow)
{
    widget<GUIListBox>("list", "List", 100, 200);
    run("own = GUIListBox.new(box:GetType(), 'own')");
    EXPECT_THAT(failure("own:AddItem(box, false)"), HasSubstr("type does not match. stack index 1"));
    // A nil argument is reported differently from an object of the wrong class, so the two
    // messages are checked apart.
    EXPECT_THAT(failure("list:AddItem(nil, true)"), HasSubstr("no class at first argument"));
    // A window of another class is no list, though its handle is good.
    widget("text", "StaticText", 40, 10);
    EXPECT_THAT(failure("GUIListBox.GetItemCount(text)"), HasSubstr("type does not match. stack index 1"));
}

TEST_F(GUIScrollWidgetScript, AVerticalListStacksItemsWithItsIntervalWhateverTheFlag)
{
    GUIListBox* list = widget<GUIListBox>("list", "List", 100, 200);
    GUIWindow* a = widget("a", "DefaultWindow", 40, 10);
    GUIWindow* b = widget("b", "DefaultWindow", 40, 20);
    GUIWindow* c = widget("c", "DefaultWindow", 40, 30);
    // The interval waits for the next layout on the vertical list.
    run("list:SetInterval(5) list:AddItem(a, false) list:AddItem(b, true) list:AddItem1(c, false, -1)");
    // Each top is the previous top plus that item's height plus the interval: 0, then 0 + 10 + 5 =
    // 15, then 15 + 20 + 5 = 40. The container ends at 40 + 30 = 70, with no interval after the
    // last item.
    EXPECT_EQ(pixelY(a), 0.0f);
    EXPECT_EQ(pixelY(b), 15.0f);
    EXPECT_EQ(pixelY(c), 40.0f);
    EXPECT_EQ(list->getContainerWindow()->GetPixelSize().y, 70.0f);
    EXPECT_EQ(eval("list:getContainerWindow():GetName()"), "list_Container");
    // Items are indexed from 0, and the -1 given to AddItem1 put c at the end.
    EXPECT_EQ(eval("list:GetItem(2):GetName()"), "c");

    // The same height, or a new interval, moves nothing until the next layout.
    a->SetYPosition(UDim(0, 99));
    run("list:SetItemHeight(30) list:SetInterval(0)");
    EXPECT_EQ(pixelY(a), 99.0f);
    run("list:LayoutChild()");
    // With the interval now 0, b follows a's own 10 pixels. An applied item height of 30 would
    // have put it at 30.
    EXPECT_EQ(pixelY(b), 10.0f);
    // The three items need 60 pixels of the 200 there are, so nothing can be scrolled.
    EXPECT_EQ(eval("list:GetMinScrollOffset() == 0"), "true");
}

TEST_F(GUIScrollWidgetScript, AnEmptyListIgnoresIndexesAndOverflowGivesANegativeMinimum)
{
    widget<GUIListBox>("list", "List", 100, 50);
    EXPECT_EQ(eval("tostring(list:GetItem(0))"), "nil");
    run("list:DeleteItem(-1) list:DeleteItem(0)");
    EXPECT_EQ(eval("list:GetItemCount()"), "0");
    widget("tall", "DefaultWindow", 40, 80);
    // Index -1 does not mean the last item to DeleteItem: the count stays 1.
    run("list:AddItem(tall, true) list:DeleteItem(-1)");
    EXPECT_EQ(eval("list:GetItemCount()"), "1");
    // The minimum is the list's height less its content's: 50 - 80 = -30.
    EXPECT_EQ(eval("list:GetMinScrollOffset() == -30"), "true");
}

TEST_F(GUIScrollWidgetScript, AHorizontalBackgroundIsTheItemWidthOrTheItemsOwn)
{
    GUIListHorizontalBox* row = widget<GUIListHorizontalBox>("row", "ListHorizontal", 300, 40);
    GUIWindow* fixed = loose("fixed", 20, 10);
    GUIWindow* own = loose("own", 20, 10);
    run("row:SetItemWidth(50) row:SetItemNormalImage('set/normal') row:AddItem(fixed, true) row:AddItem(own, false)");
    EXPECT_EQ(row->GetItemWidth(), 50.0f);
    // The row puts each item inside a background window, and it is the background's width that the
    // flag decides: true takes the item width of 50, false the item's own 20.
    ASSERT_NE(fixed->GetParent(), nullptr);
    ASSERT_NE(own->GetParent(), nullptr);
    EXPECT_EQ(fixed->GetParent()->GetPixelSize().x, 50.0f);
    EXPECT_EQ(own->GetParent()->GetPixelSize().x, 20.0f);
    EXPECT_THAT(std::string(own->GetParent()->GetName().c_str()), HasSubstr("row_Item_Back_"));

    // Unlike the vertical list's, the interval lays out at once.
    const float before = fixed->GetParent()->GetXPosition().offset + own->GetParent()->GetXPosition().offset;
    run("row:SetInterval(7)");
    // Two items have one gap between them, so only the second background moves, by 7. Adding both
    // positions makes the check independent of which one comes first.
    EXPECT_EQ(fixed->GetParent()->GetXPosition().offset + own->GetParent()->GetXPosition().offset, before + 7.0f);
    EXPECT_EQ(eval("GUIListHorizontalBox.SetTouchByParent"), "nil");
}

TEST_F(GUIScrollWidgetScript, EachHorizontalAddKeepsItsOwnBackgroundCounter)
{
    widget<GUIListHorizontalBox>("row", "ListHorizontal", 300, 40);
    GUIWindow* items[] = {loose("i0", 20, 10), loose("i1", 20, 10), loose("i2", 20, 10), loose("i3", 20, 10)};
    // The flags are crossed on purpose: AddItem and AddItem1 each get one true and one false, so
    // the numbering can only follow the method. Each method counts 0, 1 for itself, and two
    // backgrounds in one row may therefore share a name.
    run("row:SetItemNormalImage('set/normal') row:AddItem(i0, true) row:AddItem1(i1, false, 0) row:AddItem(i2, false)"
        " row:AddItem1(i3, true, 0)");
    const char* expected[] = {"row_Item_Back_0", "row_Item_Back_0", "row_Item_Back_1", "row_Item_Back_1"};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(items[i]->GetParent(), nullptr);
        EXPECT_STREQ(items[i]->GetParent()->GetName().c_str(), expected[i]) << i;
    }
}

TEST_F(GUIScrollWidgetScript, APaneClampsItsOffsetToItsContainer)
{
    widget<GUIScrollablePane>("pane", "ScrollablePane", 100, 100);
    // There is no content to scroll yet, so -50 is brought back to 0.
    run("pane:SetHoriScrollOffset(-50)");
    EXPECT_EQ(eval("pane:GetHoriScrollOffset() == 0"), "true");
    run("pane:InitializeContainer() content = pane:GetContainer()");
    EXPECT_EQ(eval("content:GetName()"), "pane_auto_container");
    EXPECT_EQ(eval("getmetatable(content) == GUIScrolledContainer"), "true");
    // The x of 10 that widget() gives is set back to 0, so the content spans 0 to 300. In a pane
    // of 100 the offset may then run from 100 - 300 = -200 up to 0, and both ends are tried below.
    loose("wide", 300, 20)->SetXPosition(UDim(0, 0));
    run("pane:AddItem(wide) pane:SetHoriScrollOffset(10)");
    EXPECT_EQ(eval("pane:GetHoriScrollOffset() == 0"), "true");
    run("pane:SetHoriScrollOffset(-1000)");
    EXPECT_EQ(eval("pane:GetHoriScrollOffset() == -200"), "true");
}

TEST_F(GUIScrollWidgetScript, PagesArriveAsAnArrayAndTurnOnlyWhenThereAreAny)
{
    widget("view", "PageView", 100, 50);
    run("view:NextPage() view:PreviousPage()");
    EXPECT_EQ(eval("view:GetPagesCount()"), "0");
    widget("p1", "DefaultWindow", 10, 10);
    widget("p2", "DefaultWindow", 10, 10);
    run("view:AddPages({p1, p2})");
    EXPECT_EQ(eval("view:GetPagesCount()"), "2");
    EXPECT_EQ(eval("view:GetPageByIndex(1):GetName()"), "p2");
    // Pages count from 0, so with two pages index 2 is just past the end and gives nil, not an
    // error.
    EXPECT_EQ(eval("tostring(view:GetPageByIndex(2))"), "nil");
    // One bad element fails the whole call. The index in the message is that of the array
    // argument, counted after self, and not the element's place in the array.
    EXPECT_THAT(failure("view:AddPages({p1, box:GetType()})"), HasSubstr("type does not match. stack index 2"));
    EXPECT_THAT(failure("view:AddPages({p1, 5})"), HasSubstr("no class at first argument"));
    run("view:DeleteAllPages() view:NextPage() view:PreviousPage()");
    EXPECT_EQ(eval("view:GetPagesCount()"), "0");
}

TEST_F(GUIScrollWidgetScript, InRadioModeAnOpenHeadersToggleClosesItAndLeavesTheOthersClosed)
{
    GUITableView* table = widget<GUITableView>("table", "TableView", 100, 200);
    GUIWindow* first = widget("first", "DefaultWindow", 100, 20);
    widget("second", "DefaultWindow", 100, 20);
    run("a = table:AddHeader(first) b = table:AddHeader(second) table:SetIsRadio(true)");
    // Leaves section 0 as the only open one. The check below guards that start, since a toggle on
    // a closed section would test opening instead.
    table->SetSectionOpen(1, false);
    ASSERT_TRUE(table->IsSectionOpen(0));
    WindowEventArgs args(first);
    // The event is fired by hand on the header, a DefaultWindow, to stand for the user's toggle.
    // Radio mode allows at most one open section here, not exactly one: both end up closed.
    first->fireEvent(GUIString("CheckStateChanged"), args);
    EXPECT_FALSE(table->IsSectionOpen(0));
    EXPECT_FALSE(table->IsSectionOpen(1));
    EXPECT_EQ(eval("table:GetSectionCount()"), "2");
}

TEST_F(GUIScrollWidgetScript, CellsAddedInARowStackUnderTheirHeader)
{
    widget<GUITableView>("table", "TableView", 100, 200);
    GUIWindow* header = loose("header", 100, 20);
    GUIWindow* first = loose("first", 100, 10);
    GUIWindow* second = loose("second", 100, 15);
    // The last call names section 1, which does not exist. It must be ignored: the header keeps
    // its place at 0 and its parent.
    run("table:AddHeader(header) table:AddCell(0, first) table:AddCell(0, second) table:AddCell(1, header)");
    EXPECT_EQ(pixelY(header), 0.0f);
    // The cells start below the header's 20 pixels, and the second adds the first one's 10 to
    // reach 30.
    EXPECT_EQ(pixelY(first), 20.0f);
    EXPECT_EQ(pixelY(second), 30.0f);
    EXPECT_EQ(header->GetParent(), first->GetParent());
}

TEST_F(GUIScrollWidgetScript, RatioPointsAppendAndTheCentreFollowsTheWindowUnlessCustom)
{
    widget<GUIIrregular>("shape", "Irregular", 100, 50);
    run("shape:SetRatioPoints({{x = 1, y = 1}})");
    EXPECT_EQ(eval("#shape:GetPoints()"), "1");
    // A ratio of 1 means half the window's size, so (1, 1) in a 100 by 50 window becomes (50, 25).
    EXPECT_EQ(eval("string.format('%g,%g,%g', shape:GetPoints()[1].x, shape:GetPoints()[1].y, shape:GetPoints()[1].z)"),
              "50,25,0");
    run("shape:SetRatioPoints({{x = 1, y = 1}})");
    EXPECT_EQ(eval("#shape:GetPoints()"), "2");

    run("shape:DrawSelf() c = shape:GetCenter()");
    // Drawing recomputes the centre as position plus half the size: 10 + 50 = 60 and 10 + 25 = 35.
    EXPECT_EQ(eval("string.format('%g,%g', c.x, c.y)"), "60,35");
    // Draws twice so that a custom centre overwritten by either draw would be noticed.
    run("shape:SetUseCustomCenter(true) shape:SetCenter({x = 1, y = 2, z = 0}) shape:DrawSelf() shape:DrawSelf()");
    EXPECT_EQ(eval("string.format('%g,%g', shape:GetCenter().x, shape:GetCenter().y)"), "1,2");
}

// An array's length is the script's own number: one that no array could have (only "__len"
// claims it) is refused before anything is sized or looped over by it, and the widget keeps
// what it had.
TEST_F(GUIScrollWidgetScript, ArraysLongerThanAnyScriptCouldHoldAreRefused)
{
    widget("view", "PageView", 100, 50);
    widget<GUIIrregular>("shape", "Irregular", 100, 50);
    // The shape gets one real point first, so that "keeps what it had" is checked on something
    // other than an empty widget.
    run("shape:SetRatioPoints({{x = 1, y = 1}}) huge = setmetatable({}, {__len = function() return 2^40 end})");
    for (const char* call : {"view:AddPages(huge)", "shape:SetPoints(huge)", "shape:SetRatioPoints(huge)"})
    {
        SCOPED_TRACE(call);
        EXPECT_THAT(failure(call), HasSubstr("elements is refused"));
    }
    EXPECT_EQ(eval("view:GetPagesCount()"), "0");
    EXPECT_EQ(eval("#shape:GetPoints()"), "1");
}
}

/*
 * Registers the scrolling widgets with Lua: two item lists, a scrollable pane and its container, a
 * page view and a table view. Each open function makes a class_def linked to "GUIWindow", binds
 * the widget's own members, and leaves the repeated names to shared helpers. bindItemListRows
 * serves both lists and itself calls bindPropertyRows and bindTouchRows, so the lists end with
 * that single call while the other classes call the helpers they need. The small wrappers adapt
 * script calls whose arguments or results do not match the C++ members.
 */
#include "client/bindings/GUIScrollWidgetScriptClasses.h"

#include "client/bindings/GUIWidgetBinding.h"

#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIListHorizontalBox.h"
#include "engine/guiwidget/GUIPageView.h"
#include "engine/guiwidget/GUIScrollablePane.h"
#include "engine/guiwidget/GUIScrolledContainer.h"
#include "engine/guiwidget/GUITableView.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace GameClient
{
namespace
{
using LUA_REGISTER::class_def;
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIItemList;
using ZEPH::GUIListBox;
using ZEPH::GUIListHorizontalBox;
using ZEPH::GUIWindow;

// The touch handlers and the frame update, bound again to reach the widget's overrides.
template <typename Widget>
void bindTouchRows(class_def<Widget>& widget)
{
    // The member pointers name GUIWindow, yet a call through them is dispatched virtually and runs
    // the override of the widget at hand. Widget only decides which class table receives the rows.
    widget.method("MotionRelease", &GUIWindow::MotionRelease)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .method("TouchUp", &GUIWindow::TouchUp)
        .function("UpdateSelf", &walkingUpdateSelf);
}

// A list's container, or none with nil.
template <typename List>
int setContainerWindow(lua_State* L)
{
    // Self is read as the concrete list type, so each list class gets its own instance of this
    // function.
    LUA_REGISTER::readSelf<List>(L)->setContainerWindow(optionalWindow(L, 2));
    return 0;
}

// What both lists answer alike: their items, selection, images, scroll and container.
template <typename List>
void bindItemListRows(class_def<List>& list)
{
    // These members all belong to GUIItemList, the base the two lists share, so a change there
    // shows in both script classes. Adding items is left out because the two lists bind "AddItem"
    // and "AddItem1" differently.
    list.method("RemoveItem", &GUIItemList::RemoveItem)
        .method("DeleteItem", &GUIItemList::DeleteItem)
        .method("ClearAllItem", &GUIItemList::ClearAllItem)
        .method("GetItemCount", &GUIItemList::GetItemCount)
        .method("GetItem", &GUIItemList::GetItem)
        .method("LayoutChild", &GUIItemList::LayoutChild)
        .method("SetItemNormalImage", &GUIItemList::SetItemNormalImage)
        .method("SetItemSelectImage", &GUIItemList::SetItemSelectImage)
        .method("SetSelectItem", &GUIItemList::SetSelectItem)
        .method("UnSelectAll", &GUIItemList::UnSelectAll)
        .method("IsBlinkSelect", &GUIItemList::IsBlinkSelect)
        .method("SetBlinkSelect", &GUIItemList::SetBlinkSelect)
        .method("SetMoveAble", &GUIItemList::SetMoveAble)
        .method("SetAllowScroll", &GUIItemList::SetAllowScroll)
        .method("GetScrollOffset", &GUIItemList::GetScrollOffset)
        .method("SetScrollOffset", &GUIItemList::SetScrollOffset)
        .method("GetMinScrollOffset", &GUIItemList::GetMinScrollOffset)
        .method("ResetScroll", &GUIItemList::ResetScroll)
        .method("ResetPos", &GUIItemList::ResetPos)
        .method("GetVirtualListOffset", &GUIItemList::GetVirtualListOffset)
        .method("SetVirtualListOffset", &GUIItemList::SetVirtualListOffset)
        .method("EnableVirtualList", &GUIItemList::EnableVirtualList)
        .method("getContainerWindow", &GUIItemList::getContainerWindow)
        .function("setContainerWindow", &setContainerWindow<List>)
        .method("OnEndDraw", &GUIWindow::OnEndDraw);
    // Callers of this helper must not repeat the property and touch rows; they are bound here for
    // both lists.
    bindPropertyRows(list);
    bindTouchRows(list);
}

// The flag after the item changes nothing on the vertical list.
void addListItem(GUIListBox* list, GUIWindow* item, bool) { list->AddItem(item); }
// The unnamed bool still takes up a script argument. In list:AddItem1(item, true, 2) the item is
// at slot 2, true at 3 and the index at 4, so the list receives the item and 2. Dropping the
// parameter would make true be read as the index.
void insertListItem(GUIListBox* list, GUIWindow* item, bool, std::int32_t index) { list->AddItem1(item, index); }
// The inserted slot is as wide as its item whatever the flag says.
void insertRowItem(GUIListHorizontalBox* list, GUIWindow* item, bool, std::int32_t index) { list->AddItem1(item, index); }

// (self, {page, ...}): each element checked as a window where the array stands, at index 2.
int addPages(lua_State* L)
{
    // The slot of the script's first argument after self; the loop below reuses it for each page
    // in turn.
    constexpr int ArrayIndex = 2;
    // Anything but a table raises an argument error here, before the length is read.
    luaL_checktype(L, ArrayIndex, LUA_TTABLE);
    // Slot 2 is about to be overwritten, so a second reference to the table is kept on top. Only
    // the reference is copied, not the contents.
    lua_pushvalue(L, ArrayIndex);
    // An absolute index, which stays right while the loop pushes and pops above it; a negative one
    // would shift with each push.
    const int array = lua_gettop(L);
    const lua_Integer count = LUA_REGISTER::readArrayLength(L, array, "GUIPageView:AddPages");
    std::vector<GUIWindow*> pages;
    // The length comes from the script, so the memory set aside up front is capped. The cap does
    // not limit the pages: the loop still runs to count and the vector grows when it must.
    pages.reserve(static_cast<std::size_t>(std::clamp<lua_Integer>(count, 0, LUA_REGISTER::MaxReservedElements)));
    for (lua_Integer i = 1; i <= count; ++i)
    {
        lua_geti(L, array, i);
        // Pops the element into slot 2, so the stack is equally high after each round however long
        // the array is. For three pages, slot 2 holds the first, then the second, then the third.
        lua_replace(L, ArrayIndex);
        // Reading from slot 2 lets a wrong element be reported as the argument the script passed,
        // not as some inner stack position.
        pages.push_back(LUA_REGISTER::ObjectConversion<GUIWindow>::read(L, ArrayIndex));
    }
    // Nothing is added until the whole array has been read: if the third element is no window, the
    // error leaves the first two out of the view as well. Pages are passed on in array order.
    LUA_REGISTER::readSelf<ZEPH::GUIPageView>(L)->AddPages(pages);
    return 0;
}

// (self) -> container or nil, with the class table of its own class, else "GUIScrolledContainer".
int paneContainer(lua_State* L)
{
    GUIWindow* container = LUA_REGISTER::readSelf<ZEPH::GUIScrollablePane>(L)->GetContainer();
    if (container == nullptr)
    {
        // An explicit nil, so that a script gets one result whether or not there is a container.
        lua_pushnil(L);
        return 1;
    }
    // The proxy is typed as a plain GUIWindow, so by itself it says nothing of the container's own
    // class. It has to exist before the next call can give it a class table.
    LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::RestrictedHandleProxy<GUIWindow>>(L, container);
    // The class is looked up by the object's runtime name, so a container of a derived class can
    // answer with its own members.
    LUA_REGISTER::ProxyImpl::attachClassTable(L, LUA_REGISTER::ProxyImpl::dynamicClassName(container),
                                              "GUIScrolledContainer");
    return 1;
}
}

// Both ways to add an item pass through wrappers, because scripts send a flag that the vertical
// list's members do not take.
void openGUIListBoxScriptClass(lua_State* L)
{
    class_def<GUIListBox> list("GUIListBox", L);
    list.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUIListBox>)
        .function("AddItem", &FunctionCall<&addListItem>::call)
        .function("AddItem1", &FunctionCall<&insertListItem>::call)
        .method("GetItemHeight", &GUIListBox::GetItemHeight)
        .method("SetItemHeight", &GUIListBox::SetItemHeight)
        .method("SetInterval", &GUIListBox::SetInterval)
        .method("SetTouchByParent", &GUIListBox::SetTouchByParent);
    bindItemListRows(list);
}

// "AddItem" is bound directly, so its arguments reach the horizontal list as the script gave them;
// only "AddItem1" goes through a wrapper that drops the flag.
void openGUIListHorizontalBoxScriptClass(lua_State* L)
{
    class_def<GUIListHorizontalBox> list("GUIListHorizontalBox", L);
    list.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUIListHorizontalBox>)
        .method("AddItem", &GUIListHorizontalBox::AddItem)
        .function("AddItem1", &FunctionCall<&insertRowItem>::call)
        .method("RestChildVisible", &GUIListHorizontalBox::RestChildVisible)
        .method("SetContainerAlignment", &GUIListHorizontalBox::SetContainerAlignment)
        .method("GetItemWidth", &GUIListHorizontalBox::GetItemWidth)
        .method("SetItemWidth", &GUIListHorizontalBox::SetItemWidth)
        .method("SetInterval", &GUIListHorizontalBox::SetInterval);
    bindItemListRows(list);
}

// "GetContainer" goes through paneContainer, which picks the class table for the result; the other
// entries in the chain are bound straight to members.
void openGUIScrollablePaneScriptClass(lua_State* L)
{
    using ZEPH::GUIScrollablePane;
    class_def<GUIScrollablePane> pane("GUIScrollablePane", L);
    pane.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUIScrollablePane>)
        .method("InitializeContainer", &GUIScrollablePane::InitializeContainer)
        .method("InitializePos", &GUIScrollablePane::InitializePos)
        .method("AddItem", &GUIScrollablePane::AddItem)
        .method("ClearAllItem", &GUIScrollablePane::ClearAllItem)
        .function("GetContainer", &paneContainer)
        .method("GetHoriScrollOffset", &GUIScrollablePane::GetHoriScrollOffset)
        .method("GetVertScrollOffset", &GUIScrollablePane::GetVertScrollOffset)
        .method("SetHoriScrollOffset", &GUIScrollablePane::SetHoriScrollOffset)
        .method("SetVertScrollOffset", &GUIScrollablePane::SetVertScrollOffset)
        .method("SetHoriScrollEnable", &GUIScrollablePane::SetHoriScrollEnable)
        .method("SetVertScrollEnable", &GUIScrollablePane::SetVertScrollEnable)
        .method("OnEndDraw", &GUIWindow::OnEndDraw);
    bindPropertyRows(pane);
    bindTouchRows(pane);
}

// This name is also the fallback that paneContainer passes as a string, so the two must be changed
// together. It is the one class here without the touch rows.
void openGUIScrolledContainerScriptClass(lua_State* L)
{
    using ZEPH::GUIScrolledContainer;
    class_def<GUIScrolledContainer> container("GUIScrolledContainer", L);
    container.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUIScrolledContainer>)
        .method("OnResizeContainer", &GUIScrolledContainer::OnResizeContainer)
        .method("OnChildAdd", &GUIWindow::OnChildAdd)
        .method("OnChildRemove", &GUIWindow::OnChildRemove);
    bindPropertyRows(container);
}

// Pages can be added singly with "AddNewPage" or as one array with "AddPages"; the array form
// needs addPages to turn the Lua table into a vector of windows.
void openGUIPageViewScriptClass(lua_State* L)
{
    using ZEPH::GUIPageView;
    class_def<GUIPageView> view("GUIPageView", L);
    view.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUIPageView>)
        .method("AddNewPage", &GUIPageView::AddNewPage)
        .function("AddPages", &addPages)
        .method("DeleteAllPages", &GUIPageView::DeleteAllPages)
        .method("GetPagesCount", &GUIPageView::GetPagesCount)
        .method("GetPageByIndex", &GUIPageView::GetPageByIndex)
        .method("JumpToPage", &GUIPageView::JumpToPage)
        .method("NextPage", &GUIPageView::NextPage)
        .method("PreviousPage", &GUIPageView::PreviousPage)
        .method("SetConfigInfo", &GUIPageView::SetConfigInfo);
    bindPropertyRows(view);
    bindTouchRows(view);
}

// No entry of this chain needs an adapter: apart from the constructor, each is a direct member
// binding. "UpdateSelf" and the touch handlers come from bindTouchRows, so a change to that helper
// reaches this class too.
void openGUITableViewScriptClass(lua_State* L)
{
    using ZEPH::GUITableView;
    class_def<GUITableView> view("GUITableView", L);
    view.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUITableView>)
        .method("AddHeader", &GUITableView::AddHeader)
        .method("AddCell", &GUITableView::AddCell)
        .method("GetSectionCount", &GUITableView::GetSectionCount)
        .method("SetSectionOpen", &GUITableView::SetSectionOpen)
        .method("SetIsRadio", &GUITableView::SetIsRadio)
        .method("ClearAllSections", &GUITableView::ClearAllSections)
        .method("LayoutSections", &GUITableView::LayoutSections)
        .method("OnEndDraw", &GUIWindow::OnEndDraw);
    bindPropertyRows(view);
    bindTouchRows(view);
}
}

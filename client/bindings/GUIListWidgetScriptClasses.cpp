/*
 * Registers five container widgets with Lua, one open function per class. Each function follows
 * the same path: a class_def is made under the script name, linked to "GUIWindow", filled by one
 * chain of bindings, and finished by bindPropertyRows. Entries added with method call a C++
 * member, while those added with function are handed a function of their own that works on the Lua
 * stack. The bubble container's addItem is the one entry with its own logic here: it compares the
 * container before and after the call to find which windows to charge to the script.
 */
#include "client/bindings/GUIListWidgetScriptClasses.h"

#include "client/bindings/GUIWidgetBinding.h"
#include "client/bindings/GUIWindowScriptCharge.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwidget/GUIGridView.h"
#include "engine/guiwidget/GUIInputBox.h"
#include "engine/guiwidget/GUISceneMap.h"
#include "engine/guiwidget/GUIScrollCard.h"
#include "engine/guiwindow/HandleSystem.h"
#include "engine/script/class_def.h"

#include <cstdint>

namespace GameClient
{
namespace
{
using LUA_REGISTER::class_def;
using ZEPH::GUIBubbleContain;
using ZEPH::GUIGridView;
using ZEPH::GUIWindow;

// The id of the newest bubble's background, 0 for none: ids are never reused.
std::int32_t newestBubbleId(const GUIBubbleContain& bubbles)
{
    // An id is compared where a pointer would not do: the memory of a destroyed background can be
    // handed out again, so a new bubble could sit at the old one's address and look unchanged.
    return bubbles.GetBubbles().empty() ? 0 : bubbles.GetBubbles().back().background->getId();
}

// GUIBubbleContain:addItem (self, text, tall): the bubble's windows, which the container keeps
// until the bubble goes, are charged as made, the background also at its copies of the image name
// at their bound, whatever name the container gives it later. A bubble the call gave up (its
// events ran a script that took its windows away) leaves no newer one; one a script added
// meanwhile is charged by its own call, and charging it again changes nothing.
int addBubbleChargingItsWindows(lua_State* L)
{
    // Self is read here, ahead of the bound call, because the state before the call is needed for
    // the comparison; the bound call then reads the same stack slots itself.
    const GUIBubbleContain* bubbles = LUA_REGISTER::readSelf<GUIBubbleContain>(L);
    // The handle is taken while the pointer is known to be good. After the call it is the only way
    // to ask whether the container still exists, since the pointer itself cannot tell.
    const std::uint32_t handle = bubbles->GetHandle();
    const std::int32_t newestBefore = newestBubbleId(*bubbles);
    // The bound member leaves its return values on the stack and gives their count, which is kept
    // until the charge is made.
    const int results = WindowMember<&GUIBubbleContain::addItem>::bound(L);
    // The call may have destroyed the container (a handler of its bubble's events).
    bubbles = static_cast<const GUIBubbleContain*>(ZEPH::HandleSystem::resolve(handle));
    // The null test must come first, as the right side reads the container. With newest id 7
    // before the call and 9 after it, the background of 9 is charged; with 7 both times nothing
    // is.
    if (bubbles != nullptr && newestBubbleId(*bubbles) != newestBefore)
        chargeWindowsMade(L, bubbles->GetBubbles().back().background, GUIBubbleContain::ItemBackImageBytesHeld);
    // Lua takes this many values from the top of the stack as the results, so any step added after
    // the bound call must leave the stack as it found it.
    return results;
}
}

// The quoted names are what scripts call, so they are kept letter for letter, "SetvScorllMoveAble"
// included; respelling one breaks the scripts that use it.
void openGUIGridViewScriptClass(lua_State* L)
{
    // A named object, not a temporary, so that bindPropertyRows can add to the same class once the
    // chain has ended.
    class_def<GUIGridView> gridView("GUIGridView", L);
    gridView.parent<GUIWindow>("GUIWindow")
        .method("AddItem", &GUIGridView::AddItem)
        .method("AddItem1", &GUIGridView::AddItem1)
        .method("AddPosOffset", &GUIGridView::AddPosOffset)
        .constructor(&newWidget<GUIGridView>)
        .method("GetVScrollOffset", &GUIGridView::GetVScrollOffset)
        .method("GetItem", &GUIGridView::GetItem)
        .method("GetItemCount", &GUIGridView::GetItemCount)
        .method("GetRowSize", &GUIGridView::GetRowSize)
        .method("HasItemHidden", &GUIGridView::HasItemHidden)
        .method("SetAutoColumnCount", &GUIGridView::SetAutoColumnCount)
        .method("InitConfig", &GUIGridView::InitConfig)
        .method("MotionRelease", &GUIWindow::MotionRelease)
        .method("OnEndDraw", &GUIWindow::OnEndDraw)
        .method("RemoveAllItems", &GUIGridView::RemoveAllItems)
        .method("RemoveItem", &GUIGridView::RemoveItem)
        .method("ResetPos", &GUIGridView::ResetPos)
        .method("SetOffset", &GUIGridView::SetOffset)
        .function("SetItemAlignment", truncatedSetter<GUIGridView, &GUIGridView::SetItemAlignment>)
        .method("SetMoveAble", &GUIGridView::SetMoveAble)
        .method("SetvScorllMoveAble", &GUIGridView::SetvScorllMoveAble)
        .method("SethScorllMoveAble", &GUIGridView::SethScorllMoveAble)
        .method("SetMoveByParent", &GUIGridView::SetMoveByParent)
        // Each of these four once: a second binding of one name to the same member would only
        // overwrite the first.
        .method("ResetScroll", &GUIGridView::ResetScroll)
        .method("SetScrollOffset", &GUIGridView::SetScrollOffset)
        .method("GetScrollOffset", &GUIGridView::GetScrollOffset)
        .method("GetMinScrollOffset", &GUIGridView::GetMinScrollOffset)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .method("TouchUp", &GUIWindow::TouchUp)
        .function("UpdateSelf", &walkingUpdateSelf)
        .method("getContainerWindow", &GUIGridView::getContainerWindow)
        .method("SetVirtualListOffset", &GUIGridView::SetVirtualListOffset)
        .method("GetVirtualListOffset", &GUIGridView::GetVirtualListOffset)
        .method("GoLastScroll", &GUIGridView::GoLastScroll)
        .method("GetVInterval", &GUIGridView::GetVInterval)
        .method("EnableVirtualList", &GUIGridView::EnableVirtualList);
    // Runs after the chain. As a later binding of a name overwrites an earlier one, a property row
    // that shares a name with a member above would take its place.
    bindPropertyRows(gridView);
}

// Two script names differ from their C++ members: "GetSelectCardIndex" calls GetCurrentIndex and
// "GetTargetCardIndex" calls GetTargetIndex. Search for both spellings when changing either
// member.
void openGUIScrollCardScriptClass(lua_State* L)
{
    using ZEPH::GUIScrollCard;
    class_def<GUIScrollCard> scrollCard("GUIScrollCard", L);
    scrollCard.parent<GUIWindow>("GUIWindow")
        .method("AddCard", &GUIScrollCard::AddCard)
        .method("ClearAllCard", &GUIScrollCard::ClearAllCard)
        .constructor(&newWidget<GUIScrollCard>)
        .method("GetSelectCardIndex", &GUIScrollCard::GetCurrentIndex)
        .method("GetTargetCardIndex", &GUIScrollCard::GetTargetIndex)
        .method("MotionRelease", &GUIWindow::MotionRelease)
        .method("ResetCardPos", &GUIScrollCard::ResetCardPos)
        .method("ScrollToCard", &GUIScrollCard::ScrollToCard)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .method("TouchUp", &GUIWindow::TouchUp)
        .function("UpdateSelf", &walkingUpdateSelf)
        .method("handleCardClicked", &GUIScrollCard::handleCardClicked);
    bindPropertyRows(scrollCard);
}

// "addItem" has to stay bound to the charging function. Binding GUIBubbleContain::addItem directly
// would still make bubbles, but their windows would not be charged by this path.
void openGUIBubbleContainScriptClass(lua_State* L)
{
    class_def<GUIBubbleContain> bubbleContain("GUIBubbleContain", L);
    bubbleContain.parent<GUIWindow>("GUIWindow")
        .method("AddChild_impl", &GUIBubbleContain::AddChild_impl)
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIBubbleContain>)
        .function("UpdateSelf", &walkingUpdateSelf)
        .function("addItem", &addBubbleChargingItsWindows)
        .method("setItemBackImageName", &GUIBubbleContain::setItemBackImageName)
        .method("setOverlap", &GUIBubbleContain::setOverlap)
        .method("setSpeedAndStayTime", &GUIBubbleContain::setSpeedAndStayTime);
    bindPropertyRows(bubbleContain);
}

// This chain names no "UpdateSelf", unlike the four other classes here, which bind
// walkingUpdateSelf under that name.
void openGUIInputBoxScriptClass(lua_State* L)
{
    using ZEPH::GUIInputBox;
    class_def<GUIInputBox> inputBox("GUIInputBox", L);
    inputBox.parent<GUIWindow>("GUIWindow")
        .method("ADDText", &GUIInputBox::ADDText)
        .method("ClearList", &GUIInputBox::ClearList)
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIInputBox>)
        .method("GetHeight", &GUIInputBox::GetHeight)
        .method("GetWidth", &GUIInputBox::GetWidth)
        .method("Init", &GUIInputBox::Init)
        .method("SetMoveAble", &GUIInputBox::SetMoveAble)
        .method("SetNormalImage", &GUIInputBox::SetNormalImage)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .method("TouchUp", &GUIWindow::TouchUp);
    bindPropertyRows(inputBox);
}

// The touch handlers are given as GUIWindow members but called on the scene map, so virtual
// dispatch picks its overrides. "MotionRelease" is not among the names bound in this chain.
void openGUISceneMapScriptClass(lua_State* L)
{
    using ZEPH::GUISceneMap;
    class_def<GUISceneMap> sceneMap("GUISceneMap", L);
    sceneMap.parent<GUIWindow>("GUIWindow")
        .method("ClearAllIcon", &GUISceneMap::ClearAllIcon)
        .constructor(&newWidget<GUISceneMap>)
        .method("GetTargetPosition", &GUISceneMap::GetTargetPosition)
        .method("InitSceneMap", &GUISceneMap::InitSceneMap)
        .method("ResetAllWindow", &GUISceneMap::ResetAllWindow)
        .method("SetCenterPostion", &GUISceneMap::SetCenterPostion)
        .method("SetIcon", &GUISceneMap::SetIcon)
        .method("SetScale", &GUISceneMap::SetScale)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .method("TouchUp", &GUIWindow::TouchUp)
        .function("UpdateSelf", &walkingUpdateSelf);
    bindPropertyRows(sceneMap);
}
}

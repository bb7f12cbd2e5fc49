/*
 * Registers GUIWindow as a Lua class and supplies the glue for members that a plain binding does
 * not fit: rectangles as number arrays, truncated codes, values handed over by address, optional
 * arguments. A call runs from the class table into a small C function, which reads its arguments
 * first and the window at index 1 last, then calls the member and pushes the result. Members that
 * take texts run inside a charging wrapper, which reserves memory before the body and settles it
 * afterwards. No state is kept here between calls. The readers outside the anonymous namespace can
 * be shared with other bindings.
 */
#include "client/bindings/GUIWindowScriptClass.h"

#include "client/bindings/GUIWindowScriptCharge.h"
#include "client/bindings/TruncatedNumber.h"
#include "client/bindings/WalkingStep.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/GUIStringScript.h"
#include "engine/gui/Touch.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guiwindow/GUIAction.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/ValProxy.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "engine/texture/Texture.h"

#include "rapidjson/document.h"

#include <lua.hpp>

#include <cstdint>
#include <utility>

namespace GameClient
{
namespace
{
using LUA_REGISTER::LuaValue;
using ZEPH::GUIString;
using ZEPH::GUIWindow;

// The window is looked up from index 1 on each use and the pointer is not kept between calls,
// because a window may be destroyed while a script still holds its handle. Bodies under
// chargingWindowTexts look it up a second time: the reserve step has read it already, but passes
// only the handle and a byte count on to the settle step.
GUIWindow* self(lua_State* L) { return LUA_REGISTER::readSelf<GUIWindow>(L); }

// A code argument (alignments, material slots): the number truncated toward zero to 32 bits.
std::int32_t readCode(lua_State* L, int idx)
{
    // Truncation drops the fraction whatever the sign, so 2.9 gives 2 and -2.9 gives -2; a floor
    // would turn the second into -3. The cast then narrows the result to the type the setters
    // take.
    return static_cast<std::int32_t>(LuaValue<TruncatedNumber>::read(L, idx));
}

// The getter is a template argument, so each instantiation is a plain lua_CFunction that can go
// straight into the class table, with no upvalue to carry the member pointer. One body therefore
// serves all the rectangle getters, and a new one needs only a registration line.
template <auto Getter>
int pushRectArray(lua_State* L)
{
    // The rectangle is held by value, so pushing the array, which allocates in Lua, does not
    // depend on the window any more.
    const ZEPH::Rect rect = (self(L)->*Getter)();
    // The order is left, top, right, bottom, the same that readRectArray expects. A rectangle from
    // 10, 20 to 110, 70 reaches the script as 10, 20, 110, 70: the last two are edges, not a width
    // and a height.
    LUA_REGISTER::pushFloat4Array(L, rect.left, rect.top, rect.right, rect.bottom);
    return 1;
}

// (self, child, newName, index): an absent index appends.
int addChildWindow(lua_State* L)
{
    // All three arguments are converted before the parent is touched, so an error raised by one of
    // them leaves the window tree as it was. The child is required: nil is not turned into a null
    // window here, unlike in optionalWindow.
    GUIWindow* child = LUA_REGISTER::ObjectConversion<GUIWindow>::read(L, 2);
    const GUIString name = LuaValue<GUIString>::read(L, 3);
    // An explicit nil counts as absent, so a script can pass it in place of leaving the argument
    // out. Both become -1, which the member cannot tell from a -1 the script passed itself, while
    // 0 goes through as a real index.
    const auto index = lua_isnoneornil(L, 4) ? -1 : LuaValue<std::int32_t>::read(L, 4);
    self(L)->AddChildWindow(child, name, index);
    return 0;
}

// Area values are handed out as copies the script owns; it reads nothing of them.
int getArea(lua_State* L)
{
    // As the script gets a copy, changing its fields does not move the window; the new area has to
    // be given back through one of the setters.
    LUA_REGISTER::pushValProxy(L, self(L)->GetArea());
    return 1;
}

int getPosition(lua_State* L)
{
    LUA_REGISTER::pushValProxy(L, self(L)->GetPosition());
    return 1;
}

// (self, area by address)
int setArea2(lua_State* L)
{
    // No copy is made: the setter is given the very object the script passed. That object stays at
    // index 2 of the Lua stack during the call, which keeps it from being collected meanwhile.
    const ZEPH::URect* area = LUA_REGISTER::ProxyDataToCpp<ZEPH::URect>(L, 2);
    self(L)->SetArea2(*area);
    return 0;
}

// (self, rectangle array)
int setPierceArea(lua_State* L)
{
    // The four numbers are copied out of the table, so a script may reuse or change the table
    // after the call without affecting the window.
    const ZEPH::Rect area = readRectArray(L, 2);
    self(L)->setPierceArea(area);
    return 0;
}

// Serves both alignments and setMaterial. These go through readCode instead of a direct method
// binding so that a fractional number from a script is truncated as described there. The parameter
// type admits only members that take one std::int32_t and return nothing, so a setter of another
// shape fails to compile.
template <void (GUIWindow::*Setter)(std::int32_t)>
int setCode(lua_State* L)
{
    // Read before the window, so a bad code raises before any member is called.
    const std::int32_t code = readCode(L, 2);
    (self(L)->*Setter)(code);
    return 0;
}

// (self, data by address): the import's own result is not the script's.
int importJSONData(lua_State* L)
{
    // The wrapper counts only string arguments, and this one is an object, so the reserve step
    // adds 0 bytes for it. The texts the import brings are seen afterwards: if the window held 300
    // bytes before and 900 after, the settle step checks the charge against 900 and resizes it
    // when it no longer follows. A refusal at that point raises after the import has taken effect.
    const rapidjson::Value* data = LUA_REGISTER::ProxyDataToCpp<rapidjson::Value>(L, 2);
    self(L)->ImportJSONData(*data);
    return 0;
}

// Arguments are (self, prefix, data by address). The wrapper reserves for the prefix alone: "row_"
// has raw length 4 and counts as one map entry plus 4 character units. What the data adds to the
// window is again left to the settle step.
int importTemplateData(lua_State* L)
{
    const GUIString prefix = LuaValue<GUIString>::read(L, 2);
    const rapidjson::Value* data = LUA_REGISTER::ProxyDataToCpp<rapidjson::Value>(L, 3);
    self(L)->ImportTemplateData(prefix, *data);
    return 0;
}

int getMaterial(lua_State* L)
{
    // The material is pushed as a Ref, through the conversion for that type, and not as a bare
    // pointer. A window may have no material, which is the case insertShaderParam tests for.
    LuaValue<ZEPH::Ref<ZEPH::Material>>::push(L, self(L)->getMaterial());
    return 1;
}

// A parameter without a material would be bound to nothing: the script hears false and the
// window keeps no value it could later bind unasked.
template <typename Value, auto Insert>
int insertShaderParam(lua_State* L)
{
    // The name is a string argument, so the charging wrapper has already counted its length before
    // this body runs.
    const ZEPH::String name = LuaValue<ZEPH::String>::read(L, 2);
    const Value value = LuaValue<Value>::read(L, 3);
    // Looked up once and kept, since both the material test and the insertion must concern the
    // same window.
    GUIWindow* window = self(L);
    // The && keeps Insert from being called without a material. With one, the script gets the
    // result of Insert, so false can mean either a missing material or an insertion that was
    // turned down.
    lua_pushboolean(L, window->getMaterial() != nullptr && (window->*Insert)(name, value));
    return 1;
}

// (windowType, name): a detached window owned by the value returned and charged to the script's
// state; no handle reaches it.
int newWindow(lua_State* L)
{
    // A constructor call has no window yet, so the arguments start at index 1 and not at 2 as in
    // the members above.
    const ZEPH::GUIWindowType type = readGUIWindowType(L, 1);
    const GUIString name = LuaValue<GUIString>::read(L, 2);
    // The helper builds the window from the type and name, and its return value is passed on as
    // the number of Lua results.
    return LUA_REGISTER::pushChargedNew<GUIWindow>(L, type, name);
}
}

// Counterpart of pushRectArray: an array produced by one of the rectangle getters can be read back
// here unchanged.
ZEPH::Rect readRectArray(lua_State* L, int idx)
{
    const auto values = LUA_REGISTER::readFloat4Array(L, idx);
    return {values[0], values[1], values[2], values[3]};
}

GUIWindow* optionalWindow(lua_State* L, int idx)
{
    // Only nil and a missing argument give null, and callers must be ready for it. Any other
    // value, false included, goes to the window conversion and is not quietly taken as "no
    // window".
    return lua_isnoneornil(L, idx) ? nullptr : LUA_REGISTER::ObjectConversion<GUIWindow>::read(L, idx);
}

// Update and UpdateSelf are bound through WalkingStep and not as direct methods like the other
// frame notifications. A binding that exposes either of them can use these functions to keep the
// same behaviour.
int walkingUpdate(lua_State* L)
{
    return WalkingStep<&GUIWindow::Update>::call(L);
}

int walkingUpdateSelf(lua_State* L)
{
    return WalkingStep<&GUIWindow::UpdateSelf>::call(L);
}

// The type must arrive as a proxy object of the class registered for GUIWindowType; the number
// behind it is not accepted in its place.
ZEPH::GUIWindowType readGUIWindowType(lua_State* L, int idx)
{
    const LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, idx);
    // Null stands for two failures, a value that is no proxy and a proxy of an unrelated class, so
    // both end in the same type error below.
    const void* type =
        proxy != nullptr ? proxy->castTo(LUA_REGISTER::ClassInfo::of<ZEPH::GUIWindowType>()) : nullptr;
    // The dereference after this test relies on the raise not returning.
    if (type == nullptr)
        LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, idx);
    // Returned by value, so the result does not depend on how long the script keeps its object.
    return *static_cast<const ZEPH::GUIWindowType*>(type);
}

// The quoted names are what scripts look up, so changing one breaks its callers even if the C++
// member stays. Entries use .method when the usual conversions are enough and .function for a
// ready lua_CFunction. For texts that need charging, chargingWindowTextsMember counts the const
// GUIString& parameters of a member, and chargingWindowTexts counts strings on the stack around a
// handwritten function. Clone needs neither, as it charges the new children and settles the texts
// itself. Binding a charged setter with .method would let its texts grow without being checked
// against the state's limit.
void openGUIWindowScriptClass(lua_State* L)
{
    // Neither parent names a script class: the links are written, nothing is inherited.
    LUA_REGISTER::class_def<GUIWindow>("GUIWindow", L)
        .parent<ZEPH::AllocatedObject<>>("ObjectAlloc")
        .parent<ZEPH::EventSet>("EventSet")
        .constructor(&newWindow)
        // Window tree.
        .function("AddChildWindow", &addChildWindow)
        .method("RemoveChildWindow", &GUIWindow::RemoveChildWindow)
        .method("RemoveChildWindow1", &GUIWindow::RemoveChildWindow1)
        .method("CleanupChildren", &GUIWindow::CleanupChildren)
        .method("GetChildCount", &GUIWindow::GetChildCount)
        .method("GetChildByIndex", &GUIWindow::GetChildByIndex)
        .method("GetChildByName", &GUIWindow::GetChildByName)
        .method("child", &GUIWindow::child)
        .method("GetChildAtPosition", &GUIWindow::GetChildAtPosition)
        .method("IsHit", &GUIWindow::IsHit)
        .method("GetTargetChildAtPosition", &GUIWindow::GetTargetChildAtPosition)
        .method("GetParent", &GUIWindow::GetParent)
        .method("SetParent", &GUIWindow::SetParent)
        .method("IsAncestor", &GUIWindow::IsAncestor)
        .method("GetTouchableParent", &GUIWindow::GetTouchableParent)
        .method("GetInScroll", &GUIWindow::GetInScroll)
        .method("SetThisWindowDialog", &GUIWindow::SetThisWindowDialog)
        .method("getAncestor", &GUIWindow::getAncestor)
        .method("GetOwnerDialogName", &GUIWindow::GetOwnerDialogName)
        .function("Clone", &cloneChargingTheClones)
        // Draw list and stacking.
        .method("AddWindowToDrawList", &GUIWindow::AddWindowToDrawList)
        .method("RemoveWindowFromDrawList", &GUIWindow::RemoveWindowFromDrawList)
        .method("GetDrawlistCount", &GUIWindow::GetDrawlistCount)
        .method("GetChildByIndexInDrawlist", &GUIWindow::GetChildByIndexInDrawlist)
        .method("MoveBack", &GUIWindow::MoveBack)
        .method("MoveFront", &GUIWindow::MoveFront)
        .method("ShowOnTop", &GUIWindow::ShowOnTop)
        .method("GetLevel", &GUIWindow::GetLevel)
        .method("SetLevel", &GUIWindow::SetLevel)
        .method("IsAlwaysOnTop", &GUIWindow::IsAlwaysOnTop)
        .method("SetAlwaysOnTop", &GUIWindow::SetAlwaysOnTop)
        // Identity and user data.
        .method("GetName", &GUIWindow::GetName)
        .function("SetName", chargingWindowTextsMember<&GUIWindow::SetName>)
        .method("GetType", &GUIWindow::GetType)
        .method("GetTypeStr", &GUIWindow::GetTypeStr)
        .method("GetTypeString", &GUIWindow::GetTypeString)
        .method("getId", &GUIWindow::getId)
        .method("GetUserData", &GUIWindow::GetUserData)
        .method("SetUserData", &GUIWindow::SetUserData)
        .method("GetUserData2", &GUIWindow::GetUserData2)
        .method("SetUserData2", &GUIWindow::SetUserData2)
        .method("getStringUserData", &GUIWindow::getStringUserData)
        .function("setStringUserData", chargingWindowTextsMember<&GUIWindow::setStringUserData>)
        .method("GetLuaEventList", &GUIWindow::GetLuaEventList)
        .method("IsOutputLuaVariables", &GUIWindow::IsOutputLuaVariables)
        .method("IsDestroy", &GUIWindow::IsDestroy)
        .method("GetImageName", &GUIWindow::GetImageName)
        // Area, size and rectangles.
        .function("GetArea", &getArea)
        .method("SetArea", &GUIWindow::SetArea)
        .method("SetArea1", &GUIWindow::SetArea1)
        .function("SetArea2", &setArea2)
        .function("GetPosition", &getPosition)
        .method("SetPosition", &GUIWindow::SetPosition)
        .method("SetSize", &GUIWindow::SetSize)
        .method("GetXPosition", &GUIWindow::GetXPosition)
        .method("GetYPosition", &GUIWindow::GetYPosition)
        .method("SetXPosition", &GUIWindow::SetXPosition)
        .method("SetYPosition", &GUIWindow::SetYPosition)
        .method("GetWidth", &GUIWindow::GetWidth)
        .method("GetHeight", &GUIWindow::GetHeight)
        .method("SetWidth", &GUIWindow::SetWidth)
        .method("SetHeight", &GUIWindow::SetHeight)
        .method("GetPixelSize", &GUIWindow::GetPixelSize)
        .method("GetHorizontalAlignment", &GUIWindow::GetHorizontalAlignment)
        .method("GetVerticalAlignment", &GUIWindow::GetVerticalAlignment)
        .function("SetHorizontalAlignment", &setCode<&GUIWindow::SetHorizontalAlignment>)
        .function("SetVerticalAlignment", &setCode<&GUIWindow::SetVerticalAlignment>)
        .method("IsAutoSize", &GUIWindow::IsAutoSize)
        .method("SetAutoSize", &GUIWindow::SetAutoSize)
        .function("GetUnclippedOuterRect", &pushRectArray<&GUIWindow::GetUnclippedOuterRect>)
        .function("GetRenderArea", &pushRectArray<&GUIWindow::GetRenderArea>)
        .function("GetClippedOuterRect", &pushRectArray<&GUIWindow::GetClippedOuterRect>)
        .function("GetScreenRenderArea", &pushRectArray<&GUIWindow::GetScreenRenderArea>)
        .function("GetHitTestRect", &pushRectArray<&GUIWindow::GetHitTestRect>)
        .method("NotifyScreenAreaChanged", &GUIWindow::NotifyScreenAreaChanged)
        .method("Invalidate1", &GUIWindow::Invalidate1)
        .method("ToAbsolute", &GUIWindow::ToAbsolute)
        .method("ToReletive", &GUIWindow::ToReletive)
        .method("ChangeAllChildToAbsolute", &GUIWindow::ChangeAllChildToAbsolute)
        .method("ChangeAllChildToReletive", &GUIWindow::ChangeAllChildToReletive)
        .method("IsClipChild", &GUIWindow::IsClipChild)
        .method("SetClipChild", &GUIWindow::SetClipChild)
        .function("setPierceArea", &setPierceArea)
        .method("SetStretchOffset", &GUIWindow::SetStretchOffset)
        // Appearance and text.
        .method("GetAlpha", &GUIWindow::GetAlpha)
        .method("SetAlpha", &GUIWindow::SetAlpha)
        .method("GetBackgroundColor", &GUIWindow::GetBackgroundColor)
        .method("SetBackgroundColor", &GUIWindow::SetBackgroundColor)
        .method("GetDrawColor", &GUIWindow::GetDrawColor)
        .method("SetDrawColor", &GUIWindow::SetDrawColor)
        .method("GetRotate", &GUIWindow::GetRotate)
        .method("SetRotate", &GUIWindow::SetRotate)
        .method("GetRotateX", &GUIWindow::GetRotateX)
        .method("SetRotateX", &GUIWindow::SetRotateX)
        .method("GetRotateY", &GUIWindow::GetRotateY)
        .method("SetRotateY", &GUIWindow::SetRotateY)
        .method("SetScale", &GUIWindow::SetScale)
        .method("GetText", &GUIWindow::GetText)
        .function("SetText", chargingWindowTextsMember<&GUIWindow::SetText>)
        .function("SetTextWithJump", chargingWindowTextsMember<&GUIWindow::SetTextWithJump>)
        .method("GetFont", &GUIWindow::GetFont)
        .method("SetFont", &GUIWindow::SetFont)
        .method("IsVisible", &GUIWindow::IsVisible)
        .method("SetVisible", &GUIWindow::SetVisible)
        // State flags.
        .method("IsActive", &GUIWindow::IsActive)
        .method("SetActive", &GUIWindow::SetActive)
        .method("IsEnabled", &GUIWindow::IsEnabled)
        .method("setEnabled", &GUIWindow::setEnabled)
        .method("IsTouchable", &GUIWindow::IsTouchable)
        .method("SetTouchable", &GUIWindow::SetTouchable)
        .method("SetTouchPierce", &GUIWindow::SetTouchPierce)
        .method("IsMultiClicked", &GUIWindow::IsMultiClicked)
        .method("SetMultiClicked", &GUIWindow::SetMultiClicked)
        .method("SetParentTouch", &GUIWindow::SetParentTouch)
        .method("SetSoundEnable", &GUIWindow::SetSoundEnable)
        .method("isEnableDrag", &GUIWindow::isEnableDrag)
        .method("setEnableDrag", &GUIWindow::setEnableDrag)
        .method("isDragging", &GUIWindow::isDragging)
        .method("setDragging", &GUIWindow::setDragging)
        .method("isEnableLongTouch", &GUIWindow::isEnableLongTouch)
        .method("setEnableLongTouch", &GUIWindow::setEnableLongTouch)
        .method("setBelongWhitelist", &GUIWindow::setBelongWhitelist)
        .method("setScrollClick", &GUIWindow::setScrollClick)
        .method("setEnableSilpOutOfBounds", &GUIWindow::setEnableSilpOutOfBounds)
        // Properties and layout data.
        .function("SetProperty", chargingWindowTextsMember<&GUIWindow::SetProperty>)
        .method("GetProperty", &GUIWindow::GetProperty)
        .method("GetPropertyString", &GUIWindow::GetPropertyString)
        .method("GetPropertyType", &GUIWindow::GetPropertyType)
        .method("GetPropertyList", &GUIWindow::GetPropertyList)
        .method("GetAllProperties", &GUIWindow::GetAllProperties)
        .function("ImportJSONData", chargingWindowTexts<&importJSONData>)
        .function("ImportTemplateData", chargingWindowTexts<&importTemplateData>)
        .method("ExportJSONData", &GUIWindow::ExportJSONData)
        // Input.
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .method("TouchUp", &GUIWindow::TouchUp)
        .method("MotionRelease", &GUIWindow::MotionRelease)
        .method("onDragging", &GUIWindow::onDragging)
        .method("onDragEnd", &GUIWindow::onDragEnd)
        .method("onLongTouchStart", &GUIWindow::onLongTouchStart)
        .method("onLongTouchEnd", &GUIWindow::onLongTouchEnd)
        // Frame notifications.
        .function("Update", &walkingUpdate)
        .function("UpdateSelf", &walkingUpdateSelf)
        .method("Render", &GUIWindow::Render)
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .method("DrawBackground", &GUIWindow::DrawBackground)
        .method("OnBeforeDraw", &GUIWindow::OnBeforeDraw)
        .method("OnEndDraw", &GUIWindow::OnEndDraw)
        .method("OnMoved", &GUIWindow::OnMoved)
        .method("OnSized", &GUIWindow::OnSized)
        .method("OnParentSized", &GUIWindow::OnParentSized)
        .method("OnTextChanged", &GUIWindow::OnTextChanged)
        .method("OnFontChanged", &GUIWindow::OnFontChanged)
        .method("OnChildAdd", &GUIWindow::OnChildAdd)
        .method("OnChildRemove", &GUIWindow::OnChildRemove)
        // Effects and sounds.
        .method("SetEffectName", &GUIWindow::SetEffectName)
        .method("PrepareEffect", &GUIWindow::PrepareEffect)
        .method("PlayEffect", &GUIWindow::PlayEffect)
        .method("PlayEffect1", &GUIWindow::PlayEffect1)
        .method("UnprepareEffect", &GUIWindow::UnprepareEffect)
        .method("SetEffectOffset", &GUIWindow::SetEffectOffset)
        .method("SetEffectRotate", &GUIWindow::SetEffectRotate)
        .method("SetEffectScale", &GUIWindow::SetEffectScale)
        .method("PlaySound", &GUIWindow::PlaySound)
        .method("PlaySoundForWndOpen", &GUIWindow::PlaySoundForWndOpen)
        .method("PlaySoundForWndClose", &GUIWindow::PlaySoundForWndClose)
        // Key-frame actions.
        .method("playAction", &GUIWindow::playAction)
        .method("endAction", &GUIWindow::endAction)
        .method("getAction", &GUIWindow::getAction)
        .method("isPlayingAction", &GUIWindow::isPlayingAction)
        .method("setChildPlayAction", &GUIWindow::setChildPlayAction)
        .method("getActionMatrix", &GUIWindow::getActionMatrix)
        .method("SetActionMatrixScale", &GUIWindow::SetActionMatrixScale)
        // Materials and shader parameters.
        .function("setMaterial", &setCode<&GUIWindow::setMaterial>)
        .function("getMaterial", &getMaterial)
        .method("bindProgram", &GUIWindow::bindProgram)
        .function("insertShaderParam1f",
                  chargingWindowTexts<&insertShaderParam<float, &GUIWindow::insertShaderParam1f>>)
        .function("insertShaderParam4f",
                  chargingWindowTexts<&insertShaderParam<ZEPH::Vector4, &GUIWindow::insertShaderParam4f>>)
        .method("modifyShaderParam1f", &GUIWindow::modifyShaderParam1f)
        .method("modifyShaderParam4f", &GUIWindow::modifyShaderParam4f)
        .method("getMaskTexture", &GUIWindow::getMaskTexture)
        .method("getMaskTextureName", &GUIWindow::getMaskTextureName)
        .method("setMaskTextureName", &GUIWindow::setMaskTextureName);
}
}

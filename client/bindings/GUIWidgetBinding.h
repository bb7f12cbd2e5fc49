#pragma once

#include "client/bindings/GUIWindowScriptCharge.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <cstdint>
#include <utility>

// What every engine GUI widget's script class shares: its constructor entry, its property rows
// and its setters of codes that arrive truncated.
namespace GameClient
{
// (type, name) with a dot: a detached widget of the engine allocator, owned by the value and
// charged to the script's state. The class table passed by a colon is no userdata and gets the
// no-class error.
template <typename Widget>
int newWidget(lua_State* L)
{
    LUA_REGISTER::ProxyImpl::check(L, 1);
    const ZEPH::GUIWindowType type = readGUIWindowType(L, 1);
    const ZEPH::GUIString name = LUA_REGISTER::LuaValue<ZEPH::GUIString>::read(L, 2);
    return LUA_REGISTER::pushChargedNew<Widget>(L, type, name);
}

// The window's property protocol, bound again so that each widget answers with its own.
template <typename Widget>
void bindPropertyRows(LUA_REGISTER::class_def<Widget>& widget)
{
    widget.method("GetProperty", &ZEPH::GUIWindow::GetProperty)
        .method("GetPropertyList", &ZEPH::GUIWindow::GetPropertyList)
        .method("GetPropertyType", &ZEPH::GUIWindow::GetPropertyType)
        .function("SetProperty", chargingWindowTextsMember<&ZEPH::GUIWindow::SetProperty>);
}

namespace WidgetBindingDetail
{
template <typename Object, void (Object::*Setter)(std::int32_t)>
void setTruncated(Object* object, TruncatedNumber code)
{
    (object->*Setter)(static_cast<std::int32_t>(code));
}
}

// Alignments, modes and flags arrive truncated toward zero, not by the integer rule; a virtual
// setter runs the object's own override.
template <typename Object, void (Object::*Setter)(std::int32_t)>
constexpr lua_CFunction truncatedSetter =
    &LUA_REGISTER::CallDetail::FunctionCall<&WidgetBindingDetail::setTruncated<Object, Setter>>::call;
}

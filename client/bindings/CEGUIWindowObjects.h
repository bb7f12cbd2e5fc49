#pragma once

#include "engine/script/ClassInfo.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/ProxyPush.h"

#include <CEGUI/Element.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/Window.h>

#include <lua.hpp>

#include <type_traits>

// How the GUI library's elements cross to scripts. Every binding of an element class includes
// this header, so that one conversion serves them all.
namespace GameClient
{
// Whether the library still holds the window: one its window manager made and has not destroyed,
// or one a script made and has not dropped. Only the address is compared, never read.
bool isLiveWindow(const CEGUI::Window* window);

// A bare window made for a script, owned by the value pushed on the stack (class "CEGUIWindow").
// Nil, making nothing, while the library does not run.
void pushScriptOwnedWindow(lua_State* L, const CEGUI::String& type, const CEGUI::String& name);

// The window address a proxy at idx holds, live or not (what isAlive asks about); null for a proxy
// of no window. Not a userdata raises the no-class error.
const CEGUI::Window* readWindowAddress(lua_State* L, int idx);

// A GUI context lent with the class "CEGUIContext", nil for null: the library's context is never
// copied, since a copy destroyed would act on the live root window and tooltip.
void pushLentContext(lua_State* L, CEGUI::GUIContext* context);

// The element at idx by the pointer conversion, refused with "access object by invalid handle.
// stack index %d" when it is a window the library no longer holds.
void* readLiveElement(lua_State* L, int idx, const LUA_REGISTER::ClassInfo& target);
}

namespace LUA_REGISTER
{
// Elements travel as plain pointers with the class table of their most derived type (its
// type-name entry), else that of the class they are pushed as; a proxy of a window is checked to
// be live before the window is used, as self and as argument.
template <typename T>
struct ObjectConversion<T, std::enable_if_t<std::is_base_of_v<CEGUI::Element, T>>>
{
    static T* read(lua_State* L, int idx)
    {
        return static_cast<T*>(GameClient::readLiveElement(L, idx, ClassInfo::of<T>()));
    }

    static T* tryRead(lua_State* L, int idx)
    {
        ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        if (proxy == nullptr)
            return nullptr;
        void* window = proxy->castTo(ClassInfo::of<CEGUI::Window>());
        if (window != nullptr && !proxy->ownsObject() && !GameClient::isLiveWindow(static_cast<CEGUI::Window*>(window)))
            return nullptr;
        return static_cast<T*>(proxy->castTo(ClassInfo::of<T>()));
    }

    // An element that is a window goes as a window, so that its proxy can be checked.
    static void push(lua_State* L, T* object)
    {
        if constexpr (std::is_base_of_v<CEGUI::Window, T>)
            pushPtrProxy(L, object);
        else if (auto* window = dynamic_cast<CEGUI::Window*>(object))
            pushPtrProxy(L, window);
        else
            pushPtrProxy(L, object);
    }
};
}

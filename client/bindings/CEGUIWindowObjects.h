#pragma once

#include "client/bindings/CEGUIImageObjects.h"
#include "client/bindings/LentProxyKind.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/HandleProxyCache.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/ProxyPush.h"

#include <CEGUI/Element.h>
#include <CEGUI/EventSet.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/PropertySet.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowRenderer.h>

#include <lua.hpp>

#include <cstdint>
#include <exception>
#include <type_traits>

// How the GUI library's elements cross to scripts. Every binding of an element class includes
// this header, so that one conversion serves them all.
namespace GameClient
{
// Whether the library still holds the window: one its window manager made and has not destroyed,
// or one a script made and has not dropped. Only the address is compared, never read.
bool isLiveWindow(const CEGUI::Window* window);

// How many windows have stopped being live (the managers' destroyed ones, the scripts' dropped
// ones): a window found live stays live while this is unchanged, so a check repeated on the same
// window compares the count instead of asking the library.
std::uint64_t endedWindowCount();

// A lent window keeps the serial its window had when pushed: a window made later at the same
// address has another, so an old proxy never reaches the new window.
class LentWindowProxyBase : public LentProxyKind<LentWindowProxyBase>
{
public:
    std::uint64_t windowSerial() const { return m_nWindowSerial; }
    // Kept at the push, so that the live check needs no cast of the object.
    const CEGUI::Window* window() const { return m_pWindow; }
    // The ended-window count when the window was last found live; no count before the first check.
    std::uint64_t foundLiveAt() const { return m_nFoundLiveAt; }
    void noteFoundLive(std::uint64_t endedCount) const { m_nFoundLiveAt = endedCount; }

protected:
    template <typename T>
    explicit LentWindowProxyBase(T* window)
        : LentProxyKind(window), m_pWindow(window), m_nWindowSerial(window->getSerial())
    {
    }

private:
    const CEGUI::Window* m_pWindow;
    std::uint64_t m_nWindowSerial;
    mutable std::uint64_t m_nFoundLiveAt = UINT64_MAX;
};

template <typename T>
class LentWindowProxy final : public LentWindowProxyBase
{
public:
    explicit LentWindowProxy(T* window) : LentWindowProxyBase(window) {}

private:
    // The base keeps the window as the library's base class; it was pushed as a T.
    DeclaredPointer declared() const override { return declaredAs(static_cast<const T*>(window())); }
};

// The cache of lent proxies of windows pushed as T.
template <typename T>
inline const LUA_REGISTER::HandleProxyCache LentWindowCache;

// Nil for null; else a lent proxy with the class table of the window's dynamic type, else that
// of T. Each state keeps one proxy per window and T while a script holds it (keyed by address,
// and taken again only for the window with its serial), so a window returned again costs a
// lookup instead of a new userdata.
template <typename T>
void pushLentWindow(lua_State* L, T* window)
{
    if (window == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    const LUA_REGISTER::HandleProxyCache& cache = LentWindowCache<T>;
    const auto address = static_cast<lua_Integer>(reinterpret_cast<std::uintptr_t>(window));
    const bool found = cache.find(L, address);
    if (found)
    {
        const auto* kept = static_cast<const LentWindowProxyBase*>(LUA_REGISTER::ProxyImpl::fromStack(L, -1));
        if (kept != nullptr && kept->windowSerial() == window->getSerial())
            return;
        // The address names a newer window: its old proxy stays the destroyed window's.
        lua_pop(L, 1);
    }
    LUA_REGISTER::ProxyImpl::create<LentWindowProxy<T>>(L, window);
    LUA_REGISTER::ProxyImpl::attachClassTable(L, LUA_REGISTER::ProxyImpl::dynamicClassName(window),
                                              LUA_REGISTER::ClassInfo::of<T>().className());
    if (found)
        cache.keepAfresh(L, address);
    else
        LUA_REGISTER::HandleProxyCache::keep(L, address);
}

// Whether what the proxy holds may be used: anything but a window, a script's own window, or a
// live window with the serial the proxy was given. Nothing of a dead window is read.
bool reachesLiveWindow(const LUA_REGISTER::ProxyImpl& proxy);

// A window renderer lent with the window that holds it. The window destroys its renderer with
// itself and when it is given another, so the proxy keeps the window and its serial and reaches
// the renderer only while that window is live and still holds it.
class LentRendererProxyBase : public LentProxyKind<LentRendererProxyBase>
{
public:
    bool reachesLiveRenderer() const;

protected:
    template <typename T>
    LentRendererProxyBase(T* renderer, const CEGUI::Window* window)
        : LentProxyKind(renderer), m_pRenderer(renderer), m_pWindow(window), m_nWindowSerial(window->getSerial())
    {
    }
    const CEGUI::WindowRenderer* renderer() const { return m_pRenderer; }

private:
    const CEGUI::WindowRenderer* m_pRenderer;
    const CEGUI::Window* m_pWindow;
    std::uint64_t m_nWindowSerial;
};

template <typename T>
class LentRendererProxy final : public LentRendererProxyBase
{
public:
    LentRendererProxy(T* renderer, const CEGUI::Window* window) : LentRendererProxyBase(renderer, window) {}

private:
    DeclaredPointer declared() const override { return declaredAs(static_cast<const T*>(renderer())); }
};

// The renderer at idx as a T, refused with "access object by invalid handle. stack index %d" once
// its window is gone or holds another renderer; a value that is no renderer of T raises the proxy
// errors.
void* readLiveRenderer(lua_State* L, int idx, const LUA_REGISTER::ClassInfo& target);

// The library's own message of its exceptions (what() puts the exception's name and source
// position before it); null for any other exception.
const char* libraryExceptionMessage(const std::exception& exception);

// A bare window made for a script, owned by the value pushed on the stack (class "CEGUIWindow").
// Nil, making nothing, while the library does not run.
void pushScriptOwnedWindow(lua_State* L, const CEGUI::String& type, const CEGUI::String& name);

// The window address a proxy at idx holds (what isAlive asks about); null for a proxy of no
// window or of a window the address no longer names. Not a userdata raises the no-class error.
const CEGUI::Window* readWindowAddress(lua_State* L, int idx);

// A GUI context lent with the class "CEGUIContext", nil for null: the library's context is never
// copied, since a copy destroyed would act on the live root window and tooltip. A script that
// keeps it past the context's end gets "access object by invalid handle. stack index %d".
void pushLentContext(lua_State* L, CEGUI::GUIContext* context);

// A copy of an element's cached rectangle, owned by its script value. The copy computes through
// its element, so the element's window (and its serial) is kept to refuse a destroyed one.
class CachedRectCopyProxy final : public LUA_REGISTER::ProxyImpl
{
public:
    explicit CachedRectCopyProxy(const CEGUI::Element::CachedRectf& rect);
    bool ownsObject() const override { return true; }
    CEGUI::Element::CachedRectf& rect() { return m_rect; }
    // Whether the element may still be read: a live window with the kept serial (an element that
    // is no window cannot be asked about and counts as live).
    bool reachesLiveElement() const;

private:
    DeclaredPointer declared() const override { return declaredAs(&m_rect); }

    CEGUI::Element::CachedRectf m_rect;
    const CEGUI::Window* m_pWindow;
    std::uint64_t m_nWindowSerial;
};

// The element at idx by the pointer conversion, refused with "access object by invalid handle.
// stack index %d" when it is a window the library no longer holds. fromWindow, when the class read
// is one every window is, gives its object from a window directly.
void* readLiveElement(lua_State* L, int idx, const LUA_REGISTER::ClassInfo& target, void* (*fromWindow)(CEGUI::Window*));
}

namespace LUA_REGISTER
{
// A cached rectangle leaves as an owned copy of class "CEGUIElementCachedRectf".
template <>
struct LuaValue<CEGUI::Element::CachedRectf>
{
    static void push(lua_State* L, const CEGUI::Element::CachedRectf& rect)
    {
        ProxyImpl::create<GameClient::CachedRectCopyProxy>(L, rect);
        ProxyImpl::attachClassTable(L, "CEGUIElementCachedRectf", "CEGUIElementCachedRectf");
    }
};

// Window renderers travel lent with their window (nil for one that no window holds), with the
// class table of their most derived type, else that of the class they are pushed as.
template <typename T>
struct ObjectConversion<T, std::enable_if_t<std::is_base_of_v<CEGUI::WindowRenderer, T>>>
{
    static T* read(lua_State* L, int idx)
    {
        return static_cast<T*>(GameClient::readLiveRenderer(L, idx, ClassInfo::of<T>()));
    }

    static T* tryRead(lua_State* L, int idx)
    {
        ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        if (proxy == nullptr || proxy->handleClassKey() != GameClient::LentRendererProxyBase::key() ||
            !static_cast<const GameClient::LentRendererProxyBase*>(proxy)->reachesLiveRenderer())
            return nullptr;
        return static_cast<T*>(proxy->castTo(ClassInfo::of<T>()));
    }

    static void push(lua_State* L, T* renderer)
    {
        const CEGUI::Window* window = renderer != nullptr ? renderer->getWindow() : nullptr;
        if (window == nullptr)
        {
            lua_pushnil(L);
            return;
        }
        ProxyImpl::create<GameClient::LentRendererProxy<T>>(L, renderer, window);
        ProxyImpl::attachClassTable(L, ProxyImpl::dynamicClassName(renderer), ClassInfo::of<T>().className());
    }
};

// The library's classes whose objects may be windows: the elements, and the property and event
// sets every element is.
template <typename T>
inline constexpr bool MayBeCEGUIWindow = std::is_base_of_v<CEGUI::Element, T> || std::is_same_v<T, CEGUI::PropertySet> ||
                                         std::is_same_v<T, CEGUI::EventSet>;

// Elements travel as plain pointers with the class table of their most derived type (its
// type-name entry), else that of the class they are pushed as; a proxy of a window is checked to
// be live before the window is used, as self and as argument, whichever of these classes reads it.
template <typename T>
struct ObjectConversion<T, std::enable_if_t<MayBeCEGUIWindow<T>>>
{
    static T* read(lua_State* L, int idx)
    {
        void* (*fromWindow)(CEGUI::Window*) = nullptr;
        if constexpr (std::is_base_of_v<T, CEGUI::Window>)
            fromWindow = [](CEGUI::Window* window) -> void* { return static_cast<std::remove_cv_t<T>*>(window); };
        return static_cast<T*>(GameClient::readLiveElement(L, idx, ClassInfo::of<T>(), fromWindow));
    }

    static T* tryRead(lua_State* L, int idx)
    {
        ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        if (proxy == nullptr)
            return nullptr;
        if (!GameClient::reachesLiveWindow(*proxy))
            return nullptr;
        return static_cast<T*>(proxy->castTo(ClassInfo::of<T>()));
    }

    // An element that is a window goes as a window, so that its proxy can be checked.
    static void push(lua_State* L, T* object)
    {
        if constexpr (std::is_base_of_v<CEGUI::Window, T>)
            GameClient::pushLentWindow(L, object);
        else if (auto* window = dynamic_cast<CEGUI::Window*>(object))
            GameClient::pushLentWindow(L, window);
        else
            pushPtrProxy(L, object);
    }
};
}

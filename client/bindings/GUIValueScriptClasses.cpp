/*
 * Registers the small GUI value classes with a Lua state: coordinate conversions, event arguments,
 * event subscriptions and two default records. The converter forms whose script shape differs from
 * the engine's go through adapter templates, which rebuild the engine type from an array on the
 * way in and flatten rectangles on the way out. The event argument classes share one constructor
 * template that differs only in its list of trailing field types. Subscription values are built in
 * pushBoundSlot, whether native code hands one out or a script copies one it has.
 */
#include "client/bindings/GUIValueScriptClasses.h"


#include "engine/gui/EventArgs.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/guiwidget/CWin32InputBox.h"
#include "engine/guiwindow/CoordConverter.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <utility>

namespace GameClient
{
namespace
{
using LUA_REGISTER::class_def;
using ZEPH::CoordConverter;
using ZEPH::GUIWindow;

// A unified value given as the array {scale, offset}; a missing element is 0.
struct UDimArray
{
    // The wrapper gives the array form a C++ type of its own, so its LuaValue reading leaves the
    // conversion of a bare UDim untouched.
    ZEPH::UDim value;
};
}
}

// A specialization has to stand in a namespace enclosing LUA_REGISTER, so GameClient is closed
// before it and reopened after; it must also precede the first binding that reads a UDimArray.
template <>
struct LUA_REGISTER::LuaValue<GameClient::UDimArray>
{
    // A value Lua cannot index raises Lua's indexing error.
    static GameClient::UDimArray read(lua_State* L, int idx)
    {
        GameClient::UDimArray dim;
        // Lua arrays count from 1: {0.5, 12} gives scale 0.5 and offset 12, while {0.5} gives
        // scale 0.5 and offset 0.
        getTableNumber(L, idx, 1, dim.value.scale);
        getTableNumber(L, idx, 2, dim.value.offset);
        return dim;
    }
};

namespace GameClient
{
namespace
{
using RectArray = std::array<float, 4>;

// The element order is part of the script interface, and plainRect reads its argument in the same
// order; change both together.
RectArray toArray(const ZEPH::Rect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// The converter is a template argument, not a parameter, so each instantiation is a plain function
// whose address staticFunction can take in turn.
template <ZEPH::Rect (*Convert)(const GUIWindow&, const ZEPH::URect&)>
RectArray unifiedRect(const GUIWindow& window, const ZEPH::URect& rect)
{
    return toArray(Convert(window, rect));
}

// The script's {10, 20, 110, 70} becomes left 10, top 20, right 110, bottom 70 before Convert sees
// it.
template <ZEPH::Rect (*Convert)(const GUIWindow&, const ZEPH::Rect&)>
RectArray plainRect(const GUIWindow& window, RectArray rect)
{
    return toArray(Convert(window, {rect[0], rect[1], rect[2], rect[3]}));
}

template <float (*Convert)(const GUIWindow&, const ZEPH::UDim&)>
float unifiedScalar(const GUIWindow& window, UDimArray dim)
{
    return Convert(window, dim.value);
}

// (window) with a dot: arguments naming the window, the remaining fields zero or null.
template <typename Args, typename... Empty>
int newEventArgs(lua_State* L)
{
    GUIWindow* window = LUA_REGISTER::ObjectConversion<GUIWindow>::read(L, 1);
    // Each type in Empty contributes one value-initialized argument after the window, so the list
    // must follow the order of Args' constructor parameters: <uint64, float, float> passes window,
    // 0, 0.0f, 0.0f.
    return LUA_REGISTER::pushChargedNew<Args>(L, window, Empty{}...);
}

// A script's value of a slot: one share of its counted connection. The slot itself is never
// copied, so its subscriber is released exactly once, by whichever share goes last.
class BoundSlotProxy final : public LUA_REGISTER::ProxyImpl
{
public:
    // The base is initialized before the member, so connection.get() is read while the parameter
    // still holds the slot, before the move empties it.
    explicit BoundSlotProxy(ZEPH::GUIEvent::Connection connection)
        : ProxyImpl(connection.get())
        , m_connection(std::move(connection))
    {
    }
    bool ownsObject() const override { return true; }
    const ZEPH::GUIEvent::Connection& connection() const { return m_connection; }

private:
    DeclaredPointer declared() const override { return declaredAs(m_connection.get()); }

    // Non-empty in every proxy pushBoundSlot makes, since it turns an empty connection into nil
    // first.
    ZEPH::GUIEvent::Connection m_connection;
};

// (slot) with a dot: another value of the same subscription.
int newBoundSlot(lua_State* L)
{
    // Another kind of proxy may pass check but carries no counted connection to share, so the cast
    // gives null and the argument is refused as a type mismatch.
    const auto* source = dynamic_cast<const BoundSlotProxy*>(LUA_REGISTER::ProxyImpl::check(L, 1));
    if (source == nullptr)
        LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, 1);
    pushBoundSlot(L, source->connection());
    return 1;
}
}

void openCoordConverterScriptClass(lua_State* L)
{
    // Forms 2, 3, X and Y need an adapter for their script shape; the others bind the converter
    // itself.
    class_def<CoordConverter>("CoordConverter", L)
        .staticFunction<&CoordConverter::screenToWindow>("screenToWindow")
        .staticFunction<&CoordConverter::screenToWindow1>("screenToWindow1")
        .staticFunction<&unifiedRect<&CoordConverter::screenToWindow2>>("screenToWindow2")
        .staticFunction<&plainRect<&CoordConverter::screenToWindow3>>("screenToWindow3")
        .staticFunction<&unifiedScalar<&CoordConverter::screenToWindowX>>("screenToWindowX")
        .staticFunction<&CoordConverter::screenToWindowX1>("screenToWindowX1")
        .staticFunction<&unifiedScalar<&CoordConverter::screenToWindowY>>("screenToWindowY")
        .staticFunction<&CoordConverter::screenToWindowY1>("screenToWindowY1")
        .staticFunction<&CoordConverter::windowToScreen>("windowToScreen")
        .staticFunction<&CoordConverter::windowToScreen1>("windowToScreen1")
        .staticFunction<&unifiedRect<&CoordConverter::windowToScreen2>>("windowToScreen2")
        .staticFunction<&plainRect<&CoordConverter::windowToScreen3>>("windowToScreen3")
        .staticFunction<&unifiedScalar<&CoordConverter::windowToScreenX>>("windowToScreenX")
        .staticFunction<&CoordConverter::windowToScreenX1>("windowToScreenX1")
        .staticFunction<&unifiedScalar<&CoordConverter::windowToScreenY>>("windowToScreenY")
        .staticFunction<&CoordConverter::windowToScreenY1>("windowToScreenY1");
}

void openWindowEventArgsScriptClass(lua_State* L)
{
    class_def<ZEPH::WindowEventArgs>("WindowEventArgs", L)
        .parent<ZEPH::EventArgs>("EventArgs")
        .constructor(&newEventArgs<ZEPH::WindowEventArgs>);
}

void openMouseEventArgsScriptClass(lua_State* L)
{
    class_def<ZEPH::MouseEventArgs>("MouseEventArgs", L)
        .parent<ZEPH::WindowEventArgs>("WindowEventArgs")
        .constructor(&newEventArgs<ZEPH::MouseEventArgs, std::uint64_t, float, float>);
}

void openTouchEventArgsScriptClass(lua_State* L)
{
    // The touch pointer starts null, so a handler given arguments a script made finds no touch in
    // them.
    class_def<ZEPH::TouchEventArgs>("TouchEventArgs", L)
        .parent<ZEPH::WindowEventArgs>("WindowEventArgs")
        .constructor(&newEventArgs<ZEPH::TouchEventArgs, ZEPH::Touch*>);
}

void openEditInputArgsScriptClass(lua_State* L)
{
    class_def<ZEPH::EditInputArgs>("EditInputArgs", L)
        .parent<ZEPH::WindowEventArgs>("WindowEventArgs")
        .constructor(&newEventArgs<ZEPH::EditInputArgs, std::int32_t>);
}

void openBoundSlotScriptClass(lua_State* L)
{
    class_def<ZEPH::BoundSlot>("BoundSlot", L)
        .constructor(&newBoundSlot)
        .method("connected", &ZEPH::BoundSlot::connected)
        .method("disconnect", &ZEPH::BoundSlot::disconnect);
}

void pushBoundSlot(lua_State* L, ZEPH::GUIEvent::Connection connection)
{
    if (!connection)
    {
        lua_pushnil(L);
        return;
    }
    LUA_REGISTER::ProxyImpl::create<BoundSlotProxy>(L, std::move(connection));
    // attachClassTable is told only the class name, so it has to follow create directly, while the
    // new value is the one on the stack.
    LUA_REGISTER::ProxyImpl::attachClassTable(L, LUA_REGISTER::ClassInfo::of<ZEPH::BoundSlot>().className());
}

void openFontBufferScriptClass(lua_State* L)
{
    class_def<ZEPH::FontBuffer>("FontBuffer", L).constructor<>();
}

void openInputBoxParamScriptClass(lua_State* L)
{
    class_def<ZEPH::WIN32INPUTBOX_PARAM>("WIN32INPUTBOX_PARAM", L).constructor<>();
}
}

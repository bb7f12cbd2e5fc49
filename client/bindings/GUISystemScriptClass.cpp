/*
 * Exposes the GUI system singleton to Lua scripts: its set-up, coordinates, windows, touch input,
 * callbacks and script module. Members that fit the binder go straight to the native class, and
 * adapters handle the rest by reading the stack themselves or by changing argument types, argument
 * order or results. Some adapters also protect the running GUI: a repeated set-up leaves the
 * managers alone, destruction is refused, and a callback setter accepts only nil or a value its
 * own getter gave out. The sets of callbacks given out are the one state kept here between calls.
 */
#include "client/bindings/GUISystemScriptClass.h"

#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/ScriptModule.h"
#include "engine/gui/Touch.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/log/Log.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <cstdint>
#include <set>

namespace GameClient
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUISystem;
using ZEPH::GUIWindow;
using ZEPH::Touch;
using ZEPH::Vector2;
using ZEPH::Vector3;

GUISystem* guiSystem() { return GUISystem::Instance(); }

// (self, width, height, luaState): the state is a proxy the native set-up has no use for.
int initialize(lua_State* L)
{
    GUISystem* system = LUA_REGISTER::readSelf<GUISystem>(L);
    const auto width = LUA_REGISTER::LuaValue<std::uint32_t>::read(L, 2);
    const auto height = LUA_REGISTER::LuaValue<std::uint32_t>::read(L, 3);
    // A proxy that owns its object is refused; the state must come as a plain pointer. The check
    // runs on each call, even when the managers already exist, and before Initialize, so a refused
    // call leaves the system untouched. luaL_error does not return.
    if (LUA_REGISTER::ProxyImpl::check(L, 4)->ownsObject())
        luaL_error(L, "ProxyDataToCpp error: need pure ptr get shared_ptr");
    // Once made, the managers stay: a second set would destroy the window manager, and every
    // window with it, under the scripts that still hold them.
    if (system->GetWindowManager() == nullptr)
        system->Initialize(width, height);
    // A later call succeeds quietly without effect: after Initialize with 1280 by 720, a second
    // one with 1920 by 1080 does not pass its size on.
    return 0;
}

// The engine root makes the GUI and ends it at shut-down. A script's end would delete the window
// manager and every window under the layout, walk or handler that called it, and under the
// scripts that still hold them: refused.
int refuseDestroy(lua_State* L)
{
    // Called for its check of self; the pointer is not needed. The refusal is logged rather than
    // raised, so the calling script carries on.
    LUA_REGISTER::readSelf<GUISystem>(L);
    ZEPH_LOG_ERROR("GUISystem:Destroy: the engine ends the GUI, not a script");
    return 0;
}

// The forms that answer through an output argument: the script's copy is dropped.
void adaptPositionEx(GUISystem* system, Vector2 screen, Vector2)
{
    // The native call needs a variable to write to. The script's second vector arrives by value,
    // so writing into it would not reach the script either, and nothing is returned.
    Vector2 logic(0.0f, 0.0f);
    system->AdaptPositionEx(screen, logic);
}
void logicPositinToScreenPosition(GUISystem* system, Vector2 logic, Vector2)
{
    Vector2 screen(0.0f, 0.0f);
    system->LogicPositinToScreenPosition(logic, screen);
}
int logicRectToScreenRect(lua_State* L)
{
    // Reads the stack by hand because the rectangle comes as a table. A third argument, the
    // script's output rectangle, is not even read, unlike in the two vector forms above.
    GUISystem* system = LUA_REGISTER::readSelf<GUISystem>(L);
    const ZEPH::Rect logic = readRectArray(L, 2);
    ZEPH::Rect screen{0.0f, 0.0f, 0.0f, 0.0f};
    system->LogicRectToScreenRect(logic, screen);
    return 0;
}
// The native function is static, but scripts call it on the system, so the first parameter takes
// up self. The last two numbers stand where the native outputs are and are dropped.
void adaptSize(GUISystem*, std::uint32_t width, std::uint32_t height, std::uint32_t, std::uint32_t)
{
    std::uint32_t outWidth = 0;
    std::uint32_t outHeight = 0;
    GUISystem::AdaptSize(width, height, outWidth, outHeight);
}

// The handler is a template argument, so this one adapter yields a separate plain function for
// each of the down, move, up and cancel entries. It turns the script's phase number into the int32
// the native handlers take.
template <void (GUISystem::*Handler)(Touch*, std::int32_t)>
void handleTouch(GUISystem* system, Touch* touch, TruncatedNumber phase)
{
    (system->*Handler)(touch, static_cast<std::int32_t>(phase));
}

// A callback is an opaque value: a getter hands out the address as a light userdata and
// remembers it, and a setter takes back only nil or an address handed out before, so a script
// can never make the GUI call an address of its own choosing.
template <typename Callback, Callback (GUISystem::*Get)() const, void (GUISystem::*Set)(Callback)>
struct CallbackAccess
{
    // Each instantiation has its own set, so the two callback kinds stay apart: a value obtained
    // from GetHyperlinkCallback alone is refused by SetRenderHitTextCallback. Nothing is removed
    // from a set, so a script can read a callback, clear it and later put the same value back.
    static std::set<Callback>& handedOut()
    {
        static std::set<Callback> s_callbacks;
        return s_callbacks;
    }
    static int get(lua_State* L)
    {
        const Callback callback = (LUA_REGISTER::readSelf<GUISystem>(L)->*Get)();
        // A missing callback becomes nil, which the setter accepts, so whatever a getter returns
        // can be handed back. Null therefore does not enter the set.
        if (callback == nullptr)
        {
            lua_pushnil(L);
            return 1;
        }
        // Recorded before the script receives the value, since the setter will look for it here.
        // Reading the same callback twice changes nothing in a set.
        handedOut().insert(callback);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(callback));
        return 1;
    }
    static int set(lua_State* L)
    {
        GUISystem* system = LUA_REGISTER::readSelf<GUISystem>(L);
        // A call without an argument clears the callback just as an explicit nil does.
        if (lua_isnoneornil(L, 2))
        {
            (system->*Set)(nullptr);
            return 0;
        }
        // The type test must come first: lua_touserdata also returns an address for a full
        // userdata, which would then be taken for a callback.
        if (lua_islightuserdata(L, 2))
        {
            const auto callback = reinterpret_cast<Callback>(lua_touserdata(L, 2));
            // The address is only compared here, not called. One that is not in the set falls
            // through to the error below, the same as a string, a number or a table.
            if (handedOut().count(callback) != 0)
            {
                (system->*Set)(callback);
                return 0;
            }
        }
        // Raised as a Lua error instead of being ignored, so the script learns that the callback
        // in place has not changed.
        return luaL_error(L, "GUISystem: a callback must be nil or a value a callback getter gave");
    }
};
using HyperlinkCallbackAccess = CallbackAccess<GUISystem::HyperlinkCallback, &GUISystem::GetHyperlinkCallback,
                                               &GUISystem::SetHyperlinkCallback>;
using RenderHitTextCallbackAccess =
    CallbackAccess<GUISystem::RenderHitTextCallback, &GUISystem::GetRenderHitTextCallback,
                   &GUISystem::SetRenderHitTextCallback>;

int getScriptModule(lua_State* L)
{
    LUA_REGISTER::pushPtrProxy(L, LUA_REGISTER::readSelf<GUISystem>(L)->GetScriptModule());
    return 1;
}
int setScriptModule(lua_State* L)
{
    GUISystem* system = LUA_REGISTER::readSelf<GUISystem>(L);
    // Nil or a missing argument detaches the module. Anything else must convert to a script
    // module, and the conversion happens before the system is called.
    system->SetScriptModule(lua_isnoneornil(L, 2) ? nullptr : LUA_REGISTER::ProxyDataToCpp<ZEPH::ScriptModule>(L, 2));
    return 0;
}

// Scene and world windows take their arguments in the script's order, position before
// rotation; the native call lists rotation first. Their success is not the script's.
void createSceneWindow(GUISystem* system, ZEPH::String name, GUIWindow* window, float width, float height,
                       Vector3 position, Vector3 rotation, std::int32_t mode)
{
    // Position and rotation have the same type, so the compiler would not notice a wrong order. A
    // script's position (1, 2, 3) and rotation (0, 90, 0) must reach the native call as (0, 90,
    // 0), then (1, 2, 3).
    system->CreateSceneWindow(name, window, width, height, rotation, position, mode);
}
void createWorldWindow(GUISystem* system, ZEPH::String name, GUIWindow* window, float width, float height,
                       Vector3 position, Vector3 rotation, std::int32_t mode)
{
    // The same swap as for scene windows. This adapter is registered as both CreateWorldWindow and
    // BindWorldWindow, so a change here alters the two script names together.
    system->CreateWorldWindow(name, window, width, height, rotation, position, mode);
}
void createHeadWorldWindow(GUISystem* system, ZEPH::String name, std::int32_t id, GUIWindow* window, float width,
                           float height, Vector3 offset)
{
    // There is no rotation here, so the arguments keep the script's order. The adapter returns
    // nothing, which keeps the three window creators alike for scripts.
    system->CreateHeadWorldWindow(name, id, window, width, height, offset);
}
}

void openGUISystemScriptClass(lua_State* L)
{
    // No constructor is registered, so a script gets the system through Instance. Entries added
    // with method bind a native member directly, those with function take a raw Lua function, and
    // FunctionCall turns a typed adapter into one. An entry whose adapter swaps, drops or checks
    // something must not be turned into a direct binding. The misspelt names are part of what
    // scripts call and have to stay as they are.
    LUA_REGISTER::class_def<GUISystem>("GUISystem", L)
        .staticFunction<&guiSystem>("Instance")
        // Set-up and frame.
        .function("Initialize", &initialize)
        .function("Destroy", &refuseDestroy)
        .method("UpdateGUI", &GUISystem::UpdateGUI)
        .method("RenderGUI", &GUISystem::RenderGUI)
        // Sizes.
        .method("OnSized", &GUISystem::OnSized)
        .method("OnSized1", &GUISystem::OnSized1)
        .method("GetScreenWidth", &GUISystem::GetScreenWidth)
        .method("GetScreenHeight", &GUISystem::GetScreenHeight)
        .method("GetLogicWidth", &GUISystem::GetLogicWidth)
        .method("GetLogicHeight", &GUISystem::GetLogicHeight)
        .method("setStandardCoordinate", &GUISystem::setStandardCoordinate)
        .method("setAdateSize", &GUISystem::setAdateSize)
        // Coordinates.
        .method("AdaptPosition", &GUISystem::AdaptPosition)
        .method("LogicPositionToScreenPosition", &GUISystem::LogicPositionToScreenPosition)
        .method("ScreenPositionToLogicPosition", &GUISystem::ScreenPositionToLogicPosition)
        .method("WorldPostionToScreen", &GUISystem::WorldPostionToScreen)
        .function("AdaptPositionEx", &FunctionCall<&adaptPositionEx>::call)
        .function("LogicPositinToScreenPosition", &FunctionCall<&logicPositinToScreenPosition>::call)
        .function("LogicRectToScreenRect", &logicRectToScreenRect)
        .function("AdaptSize", &FunctionCall<&adaptSize>::call)
        // Windows.
        .method("GetRootWindow", &GUISystem::GetRootWindow)
        .method("SetRootWindow", &GUISystem::SetRootWindow)
        .method("GetActiveEditBox", &GUISystem::GetActiveEditBox)
        .method("SetActiveEditBox", &GUISystem::SetActiveEditBox)
        .method("SetDraggingWindow", &GUISystem::SetDraggingWindow)
        .method("NotifyWindowDestroy", &GUISystem::NotifyWindowDestroy)
        .method("GetTargetGUIWindow", &GUISystem::GetTargetGUIWindow)
        // Touch input.
        .function("handleTouchDown", &FunctionCall<&handleTouch<&GUISystem::handleTouchDown>>::call)
        .function("handleTouchMove", &FunctionCall<&handleTouch<&GUISystem::handleTouchMove>>::call)
        .function("handleTouchUp", &FunctionCall<&handleTouch<&GUISystem::handleTouchUp>>::call)
        .function("handleTouchCancel", &FunctionCall<&handleTouch<&GUISystem::handleTouchCancel>>::call)
        .method("getHitTestOffset", &GUISystem::getHitTestOffset)
        .method("setHitTestOffset", &GUISystem::setHitTestOffset)
        // Rendering switches.
        .method("getEnableRender", &GUISystem::getEnableRender)
        .method("setEnableRender", &GUISystem::setEnableRender)
        .method("setClipCustomRenderTaskByWindowSize", &GUISystem::setClipCustomRenderTaskByWindowSize)
        // Resources and texts.
        .method("GetFocusImage", &GUISystem::GetFocusImage)
        .method("GetScrollThumbImage", &GUISystem::GetScrollThumbImage)
        .method("GetUnderLineImageName", &GUISystem::GetUnderLineImageName)
        .method("GetHyperLinkClickColor", &GUISystem::GetHyperLinkClickColor)
        .method("setCurrentLanguage", &GUISystem::setCurrentLanguage)
        // Callbacks and script module.
        .function("GetHyperlinkCallback", &HyperlinkCallbackAccess::get)
        .function("SetHyperlinkCallback", &HyperlinkCallbackAccess::set)
        .function("GetRenderHitTextCallback", &RenderHitTextCallbackAccess::get)
        .function("SetRenderHitTextCallback", &RenderHitTextCallbackAccess::set)
        .function("GetScriptModule", &getScriptModule)
        .function("SetScriptModule", &setScriptModule)
        // Head windows.
        .method("CanCreateHeadWindow", &GUISystem::CanCreateHeadWindow)
        .method("CreateHeadWindow", &GUISystem::CreateHeadWindow)
        .method("RemoveHeadWindow", &GUISystem::RemoveHeadWindow)
        .method("SetHeadWindowOffset", &GUISystem::SetHeadWindowOffset)
        .method("SetHeadWindowSize", &GUISystem::SetHeadWindowSize)
        // Scene windows.
        .function("CreateSceneWindow", &FunctionCall<&createSceneWindow>::call)
        .method("RemoveSceneWindow", &GUISystem::RemoveSceneWindow)
        .method("RemoveSceneWindowRender", &GUISystem::RemoveSceneWindowRender)
        // World windows.
        .function("CreateWorldWindow", &FunctionCall<&createWorldWindow>::call)
        .function("BindWorldWindow", &FunctionCall<&createWorldWindow>::call)
        .method("RemoveWorldWindow", &GUISystem::RemoveWorldWindow)
        .method("UnbindWorldWindow", &GUISystem::UnbindWorldWindow)
        // Head world windows.
        .function("CreateHeadWorldWindow", &FunctionCall<&createHeadWorldWindow>::call)
        .method("RemoveHeadWorldWindow", &GUISystem::RemoveHeadWorldWindow)
        .method("SetHeadWorldWindowOffset", &GUISystem::SetHeadWorldWindowOffset)
        .method("SetHeadWorldWindowSize", &GUISystem::SetHeadWorldWindowSize)
        .method("set2DBillBoardPosition", &GUISystem::set2DBillBoardPosition);
}
}

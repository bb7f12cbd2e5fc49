#include "client/bindings/GUIWindowScriptCharge.h"

#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ObjectConversion.h"

#include <cstddef>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace GameClient
{
namespace
{
using LUA_REGISTER::NativeCharge;
using ZEPH::GUIWindow;

constexpr NativeCharge::EndedBy EndedByWindow = NativeCharge::EndedBy::Owner;

// What a change of one of a window's charges came to.
enum class WindowChargeStep
{
    Admitted,
    Refused,
    // A collection the change ran freed the window: its charge went with the change.
    WindowFreed,
};

// The window's charge which resized to bytes. Growing may run a full collection whose finalisers
// may destroy the window and free it at once (cleaning the dead pool): the charge changes apart
// from the window and goes back only to a window still there.
WindowChargeStep resizeWindowCharge(lua_State* L, GUIWindow& window, NativeCharge& (GUIWindow::*which)(),
                                    std::size_t bytes)
{
    const ZEPH::TouchEventWatch watch(&window);
    NativeCharge apart = std::move((window.*which)());
    const bool admitted = apart.resize(L, bytes, EndedByWindow);
    if (!watch.windowKept())
        return WindowChargeStep::WindowFreed;
    (window.*which)() = std::move(apart);
    return admitted ? WindowChargeStep::Admitted : WindowChargeStep::Refused;
}

// A window at index 1 that its charge's collection freed is refused as any freed handle is.
[[noreturn]] void raiseWindowFreed(lua_State* L)
{
    luaL_error(L, "access object by invalid handle. stack index %d", 1);
    // luaL_error does not return; its declaration does not say so.
    __builtin_unreachable();
}

// False past the limit. A window that a collection in its charge freed has nothing left to charge.
bool chargeTree(lua_State* L, GUIWindow& window, std::size_t holdsBeyond = 0)
{
    const ZEPH::TouchEventWatch watch(&window);
    for (const auto& [which, bytes] : {std::pair(&GUIWindow::ScriptMadeCharge, sizeof(GUIWindow) + holdsBeyond),
                                       std::pair(&GUIWindow::ScriptTextCharge, window.ScriptHeldBytes())})
        if (const WindowChargeStep step = resizeWindowCharge(L, window, which, bytes); step != WindowChargeStep::Admitted)
            return step == WindowChargeStep::WindowFreed;
    for (std::int32_t i = 0; i < window.GetChildCount(); ++i)
    {
        if (GUIWindow* child = window.GetChildByIndex(i); child != nullptr && !chargeTree(L, *child))
            return false;
        if (!watch.windowKept())
            return true;
    }
    return true;
}

void releaseTree(GUIWindow& window)
{
    window.ScriptMadeCharge().release();
    window.ScriptTextCharge().release();
    for (std::int32_t i = 0; i < window.GetChildCount(); ++i)
        if (GUIWindow* child = window.GetChildByIndex(i))
            releaseTree(*child);
}

// Past the limit what the call made goes again, uncharged, and the script hears the refusal.
[[noreturn]] void refuseWindowsMade(lua_State* L, std::span<GUIWindow* const> made)
{
    ZEPH::GUIWindowManager* manager = ZEPH::GUIWindowManager::Instance();
    for (GUIWindow* window : made)
    {
        // A collection while they were charged may have freed some.
        if (manager == nullptr || !manager->IsLive(window))
            continue;
        releaseTree(*window);
        manager->DestroyGUIWindow(window);
    }
    NativeCharge::raiseNotEnoughMemory(L);
}
}

void chargeWindowsMade(lua_State* L, GUIWindow* made, std::size_t rootHoldsBeyond)
{
    if (made != nullptr && !chargeTree(L, *made, rootHoldsBeyond))
        refuseWindowsMade(L, std::span(&made, 1));
}

void chargeWindowsResult(lua_State* L)
{
    chargeWindowsMade(L, LUA_REGISTER::ObjectConversion<GUIWindow>::tryRead(L, -1));
}

int cloneChargingTheClones(lua_State* L)
{
    GUIWindow* window = LUA_REGISTER::readSelf<GUIWindow>(L);
    std::unordered_set<const GUIWindow*> children;
    for (std::int32_t i = 0; i < window->GetChildCount(); ++i)
        children.insert(window->GetChildByIndex(i));
    const std::uint32_t handle = window->GetHandle();
    const int results = WindowMember<&GUIWindow::Clone>::bound(L);
    window = ZEPH::HandleSystem::resolve(handle);
    if (window == nullptr)
        return results;
    std::vector<GUIWindow*> clones;
    for (std::int32_t i = 0; i < window->GetChildCount(); ++i)
        if (GUIWindow* child = window->GetChildByIndex(i); child != nullptr && !children.contains(child))
            clones.push_back(child);
    ZEPH::GUIWindowManager* manager = ZEPH::GUIWindowManager::Instance();
    for (std::size_t i = 0; i < clones.size(); ++i)
        // A collection while the last was charged may have freed the rest.
        if (manager != nullptr && manager->IsLive(clones[i]) && !chargeTree(L, *clones[i]))
            refuseWindowsMade(L, std::span(clones).subspan(i));
    settleWindowTexts(L, {handle, 0});
    return results;
}

void growGivenTextsCharge(lua_State* L, GUIWindow& window, std::size_t mayHold)
{
    switch (resizeWindowCharge(L, window, &GUIWindow::ScriptTextCharge, mayHold))
    {
    case WindowChargeStep::Admitted:
        return;
    case WindowChargeStep::Refused:
        NativeCharge::raiseNotEnoughMemory(L);
    case WindowChargeStep::WindowFreed:
        raiseWindowFreed(L);
    }
}

void followHeldTexts(lua_State* L, GUIWindow& window, std::size_t holds)
{
    if (resizeWindowCharge(L, window, &GUIWindow::ScriptTextCharge, holds) == WindowChargeStep::Refused)
        NativeCharge::raiseNotEnoughMemory(L);
}

WindowTextsReserved reserveWindowTexts(lua_State* L)
{
    GUIWindow* window = LUA_REGISTER::readSelf<GUIWindow>(L);
    std::size_t given = 0;
    for (int i = 2; i <= lua_gettop(L); ++i)
        if (lua_type(L, i) == LUA_TSTRING)
            given += givenTextBytes(lua_rawlen(L, i));
    reserveGivenTexts(L, *window, given);
    return {window->GetHandle(), given};
}

void settleWindowTexts(lua_State* L, WindowTextsReserved reserved)
{
    // The call may have destroyed the window (a handler of its text's change).
    GUIWindow* window = ZEPH::HandleSystem::resolve(reserved.handle);
    if (window != nullptr)
        settleGivenTexts(L, *window, reserved.givenBytes);
}
}

/*
 * Checks how GUISystem behaves when scripts call it: which values cross between Lua and C++, which
 * calls are refused, and what state is left behind. The first test builds its own Lua state and
 * creates and destroys the system itself. The others take both from the fixture and reach them
 * through its script globals, such as sys, wm, root and box. Many checks set something on one side
 * and read it on the other, so a binding that only appears to work from Lua is caught.
 */
#include "GUIScriptFixture.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwindow/GUIWindowManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ZEPH;

// Uses no fixture, because it has to look at Instance() before any system exists.
TEST(GUISystemScriptClass, InstanceIsNilUntilTheSystemExistsThenANewUserdataForOneObject)
{
    GameClient::registerGUIScriptClasses();
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    lua_State* L = lua.getState();
    EXPECT_EQ(TestSupport::evalLua(L, "GUISystem.Instance()"), "nil");
    Singleton<GUISystem>::create();
    EXPECT_EQ(TestSupport::evalLua(L, "type(GUISystem.Instance())"), "userdata");
    // Each Instance() call wraps the system in a fresh userdata, so scripts cannot compare the
    // results by identity. They still reach one object: the offset set through one wrapper is read
    // through another.
    EXPECT_EQ(TestSupport::evalLua(L, "rawequal(GUISystem.Instance(), GUISystem.Instance())"), "false");
    EXPECT_EQ(TestSupport::runLua(L, "GUISystem.Instance():setHitTestOffset(3)"), "");
    EXPECT_EQ(TestSupport::evalLua(L, "GUISystem.Instance():getHitTestOffset()"), "3.0");
    // Collecting every proxy leaves the system alone.
    EXPECT_EQ(TestSupport::runLua(L, "collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(GUISystem::Instance()->getHitTestOffset(), 3.0f);
    Singleton<GUISystem>::destroy();
}

class GUISystemScript : public GUIScriptFixture
{
};

TEST_F(GUISystemScript, TheOutputArgumentFormsGiveNothingWhateverTheirArguments)
{
    const char* const calls[] = {
        "sys:AdaptPositionEx({x = 10, y = 20}, {x = 0, y = 0})",
        "sys:AdaptPositionEx({x = 10, y = 20})",
        "sys:LogicPositinToScreenPosition({x = 10, y = 20}, {x = 0, y = 0})",
        "sys:LogicPositinToScreenPosition('a', 3)",
        "sys:LogicRectToScreenRect({1, 2, 3, 4}, {0, 0, 0, 0})",
        "sys:LogicRectToScreenRect({}, {})",
        "sys:AdaptSize(2000, 1000, 0, 0)",
        "sys:AdaptSize(0, 0, 0, 0)",
    };
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        // select('#') counts the returned values, which tells a call that returns nothing from one
        // that returns nil, counted as 1. Wrong or missing arguments must not raise either.
        EXPECT_EQ(eval("select('#', " + std::string(call) + ")"), "0");
    }
    // The value forms do answer.
    EXPECT_EQ(eval("type(sys:LogicPositionToScreenPosition({x = 10, y = 20}))"), "table");
}

TEST_F(GUISystemScript, TheTargetWindowIsTheOneUnderThePointAndNoneUnderAHiddenRoot)
{
    EXPECT_EQ(eval("sys:GetTargetGUIWindow({x = 110, y = 105}):GetName()"), "box");
    EXPECT_EQ(eval("sys:GetTargetGUIWindow({x = 500, y = 500})"), "nil");
    // Only the root is hidden; box's own visibility is not touched, so the search has to respect a
    // hidden parent.
    run("root:SetVisible(false)");
    EXPECT_EQ(eval("sys:GetTargetGUIWindow({x = 110, y = 105})"), "nil");
}

TEST_F(GUISystemScript, TheHitTestOffsetWidensEveryWindowsHit)
{
    run("sys:setHitTestOffset(8)");
    EXPECT_EQ(eval("sys:getHitTestOffset()"), "8.0");
    struct Case
    {
        const char* point;
        const char* hit;
    };
    // box spans x 100..150, y 100..120.
    const Case cases[] = {{"{x = 93, y = 110}", "true"},  {"{x = 157, y = 110}", "true"}, {"{x = 120, y = 127}", "true"},
                          {"{x = 91, y = 110}", "false"}, {"{x = 159, y = 110}", "false"}, {"{x = 120, y = 129}", "false"}};
    // An offset of 8 stretches the hit area to x 92..158 and down to y 128. The points lie one
    // pixel to either side of those edges: 93 and 157 hit, 91 and 159 miss.
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.point);
        EXPECT_EQ(eval(std::string("box:IsHit(") + each.point + ")"), each.hit);
    }
}

TEST_F(GUISystemScript, WindowsAndTheirForgettingCrossByHandle)
{
    run("sys:SetActiveEditBox(box) sys:SetDraggingWindow(box)");
    EXPECT_EQ(eval("sys:GetActiveEditBox():GetName()"), "box");
    // One notice clears both roles the window holds, the active edit box and the dragged window,
    // and leaves the root window in place.
    run("sys:NotifyWindowDestroy(box)");
    EXPECT_EQ(eval("sys:GetActiveEditBox()"), "nil");
    EXPECT_EQ(system->GetDraggingWindow(), nullptr);
    EXPECT_EQ(eval("sys:GetRootWindow():GetName()"), "RootWindow");
}

TEST_F(GUISystemScript, EveryReturnOfAWindowIsOneValueThatRaisesOnceTheWindowIsGone)
{
    // Both points lie inside box. Unlike the system's wrappers, a window comes back as the same
    // Lua value each time, so identity comparison works.
    run("a = sys:GetTargetGUIWindow({x = 110, y = 105}) b = sys:GetTargetGUIWindow({x = 140, y = 115})");
    EXPECT_EQ(eval("rawequal(a, b) and rawequal(a, box)"), "true");
    // Destroying only moves the window to the dead pool; cleaning the pool frees it. The other
    // script references are dropped first, so a alone is left to show what a stale value does.
    run("wm:DestroyGUIWindow(box) wm:CleanDeadPool() box = nil b = nil collectgarbage()");
    EXPECT_THAT(failure("a:GetName()"), ::testing::HasSubstr("access object by invalid handle. stack index 1"));
    // The window made next in the freed slot is another value.
    run("c = wm:CreateGUIWindow1('DefaultWindow', 'next')");
    EXPECT_EQ(eval("tostring(rawequal(c, a)) .. ' ' .. c:GetName()"), "false next");
}

TEST_F(GUISystemScript, CallbacksAreOpaqueValuesThatOnlyComeBackAsGiven)
{
    EXPECT_EQ(eval("sys:GetRenderHitTextCallback()"), "nil");
    EXPECT_EQ(eval("sys:GetScriptModule()"), "nil");
    // Static, so that the lambda can use it without a capture; only a captureless lambda converts
    // to a plain function pointer.
    static int calls = 0;
    system->SetRenderHitTextCallback([] { ++calls; });
    const GUISystem::RenderHitTextCallback set = system->GetRenderHitTextCallback();
    // cb holds the callback while the system's own is cleared with nil, so setting it again below
    // proves the value survived the trip through Lua.
    run("cb = sys:GetRenderHitTextCallback() sys:SetRenderHitTextCallback(nil)");
    EXPECT_EQ(system->GetRenderHitTextCallback(), nullptr);
    run("sys:SetRenderHitTextCallback(cb)");
    EXPECT_EQ(system->GetRenderHitTextCallback(), set);
    // Neither a Lua function nor another object becomes a native callback.
    for (const char* value : {"function() end", "box", "Touch.new(0, 0)", "sys"})
    {
        SCOPED_TRACE(value);
        EXPECT_NE(failure(std::string("sys:SetRenderHitTextCallback(") + value + ")"), "");
        EXPECT_NE(failure(std::string("sys:SetHyperlinkCallback(") + value + ")"), "");
        // A refused value must not clear or replace what was set before: the first callback stays,
        // and the hyperlink one, never set, stays null.
        EXPECT_EQ(system->GetRenderHitTextCallback(), set);
        EXPECT_EQ(system->GetHyperlinkCallback(), nullptr);
    }
}

TEST_F(GUISystemScript, TheAliasesAreOneOperationUnderTwoNames)
{
    // For functions rawequal is true only when both names hold the very same function value, not
    // two that act alike.
    EXPECT_EQ(eval("rawequal(GUISystem.CreateWorldWindow, GUISystem.BindWorldWindow)"), "true");
    EXPECT_EQ(eval("rawequal(GUIWindowManager.LoadWindowFromJSON, GUIWindowManager.LoadWindowFromFile)"), "true");
}

TEST_F(GUISystemScript, InitializeWantsALentUserdataAtItsThirdArgument)
{
    EXPECT_NE(failure("sys:Initialize(64, 64)").find("no class at first argument"), std::string::npos);
    EXPECT_NE(failure("sys:Initialize(64, 64, 5)").find("no class at first argument"), std::string::npos);
    // This third argument is an object, but one the script owns. Initialize takes only a lent one,
    // hence a different message from the two calls above.
    EXPECT_NE(failure("sys:Initialize(64, 64, Touch.new(0, 0))").find("ProxyDataToCpp error: need pure ptr get shared_ptr"),
              std::string::npos);
    // Shows that none of the refused calls got as far as initializing the system.
    EXPECT_EQ(system->GetWindowManager(), nullptr);
}

// The engine ends its GUI: a script's Destroy, whether from a window's size handler while the
// window is laid out or at any other time, is refused and leaves every manager and window.
TEST_F(GUISystemScript, AScriptCannotEndTheGUIUnderTheEngine)
{
    // The refusal raises no script error, so failure() gives an empty string; only the log tells
    // of it.
    box->subscribeEvent("SizeChanged", [this](EventArgs&) {
        EXPECT_EQ(failure("sys:Destroy()"), "");
        return true;
    });
    // Box grows from 50 by 20 to 60 by 30. The size has to change, or SizeChanged would not fire
    // and the handler would not run.
    run("box:SetArea({0, 100}, {0, 100}, {0, 60}, {0, 30})");
    run("sys:Destroy()");
    EXPECT_EQ(GUIWindowManager::Instance(), m_pManager);
    EXPECT_TRUE(m_pManager->IsLive(box));
    EXPECT_EQ(eval("box:GetName()"), "box");
    EXPECT_TRUE(logged("GUISystem:Destroy: the engine ends the GUI, not a script"));
}
}

/*
 * Calls setters from Lua on windows, widgets, a touch, a gizmo and the switch board, and reads the
 * result back through the C++ getters. The fixture opens the script classes, makes the objects and
 * publishes them as Lua globals, so a check needs one line of script. One test walks a table of
 * calls that each change one value; the other follows a touch through several points, where the
 * result depends on the calls before.
 */
#include "client/bindings/EngineObjectScriptClasses.h"
#include "client/bindings/GUIScriptClasses.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIListHorizontalBox.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using namespace ZEPH;

// Fills in the two overrides with no behaviour, so that a gizmo can be made whose setters are
// those of the base class.
class StillGizmo : public GizmoTransformBase
{
public:
    bool touchBegin(const Vector2& /*screen*/) override { return false; }
    void render(float /*partialTick*/) override {}
};

// The plain setters as scripts call them, on objects the scripts see as globals.
class ScriptSetterTable : public GUIWindowFixture
{
protected:
    ScriptSetterTable()
    {
        // The GUI system is created before the first window, and the script classes are opened
        // before an object is pushed under them.
        system = Singleton<GUISystem>::create();
        lua.init();
        lua_State* L = lua.getState();
        GameClient::openGUIScriptClasses(L);
        GameClient::openRenderExperimentSwitchScriptClass(L);
        GameClient::openGizmoScriptClasses(L);
        window = make("win");
        LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, window);
        lua_setglobal(L, "win");
        // The windows below are asked for by type name, so the types are registered first.
        registerWidgetTypes();
        // dynamic_cast gives null if make returns a window of another type than the name asks for.
        list = dynamic_cast<GUIListBox*>(make("list", "List"));
        row = dynamic_cast<GUIListHorizontalBox*>(make("row", "ListHorizontal"));
        bubbles = dynamic_cast<GUIBubbleContainEx*>(make("bubbles", "BubbleContainEx"));
        LUA_REGISTER::ObjectConversion<GUIListBox>::push(L, list);
        lua_setglobal(L, "list");
        LUA_REGISTER::ObjectConversion<GUIListHorizontalBox>::push(L, row);
        lua_setglobal(L, "row");
        LUA_REGISTER::ObjectConversion<GUIBubbleContainEx>::push(L, bubbles);
        lua_setglobal(L, "bubbles");
        // The touch and the gizmo are members of the fixture: scripts get their addresses and do
        // not own them.
        LUA_REGISTER::ObjectConversion<Touch>::push(L, &touch);
        lua_setglobal(L, "touch");
        LUA_REGISTER::ObjectConversion<GizmoTransformBase>::push(L, &gizmo);
        lua_setglobal(L, "gizmo");
    }
    // The switch board lives as long as the process: the next test meets it as this one found it.
    ~ScriptSetterTable() override
    {
        *RenderExperimentSwitch::Instance() = m_switches;
        Singleton<GUISystem>::destroy();
    }

    void run(const std::string& code)
    {
        lua_State* L = lua.getState();
        // A failing script ends this function but not the calling test; the message printed is the
        // one Lua left on top of the stack.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    // Copied while the fixture is built, before a script can change a switch, and written back
    // whole by the destructor.
    const RenderExperimentSwitch m_switches = *RenderExperimentSwitch::Instance();
    GUISystem* system = nullptr;
    GUIWindow* window = nullptr;
    GUIListBox* list = nullptr;
    GUIListHorizontalBox* row = nullptr;
    GUIBubbleContainEx* bubbles = nullptr;
    Touch touch;
    StillGizmo gizmo;
    // Declared last and so destroyed first: the touch and the gizmo outlive the Lua state whose
    // globals point at them.
    LUA_REGISTER::LuaEngine lua;
};

TEST_F(ScriptSetterTable, EachSetterStoresItsArgumentInItsMember)
{
    RenderExperimentSwitch& switches = *RenderExperimentSwitch::Instance();
    // One row of the table: a script call, and a check that must be false before the call and true
    // after it.
    struct Case
    {
        const char* call;
        std::function<bool()> stored;
    };
    // The rows share their objects, so a row must not be made true by an earlier one, and its
    // value must differ from the default. That is why scroll click and gizmo visibility are set to
    // false. The lambdas capture by reference and read the member when they are called. The
    // rotation is compared within 1e-6 to allow for float rounding: 90 degrees about y gives a y
    // part of sin 45°, about 0.7071.
    const Case cases[] = {
        {"win:setEnableDrag(true)", [&] { return window->isEnableDrag(); }},
        {"win:setDragging(true)", [&] { return window->isDragging(); }},
        {"win:setEnableLongTouch(true)", [&] { return window->isEnableLongTouch(); }},
        {"win:setBelongWhitelist(true)", [&] { return window->IsBelongWhitelist(); }},
        // On by default.
        {"win:setScrollClick(false)", [&] { return !window->IsScrollClick(); }},
        {"win:setEnableSilpOutOfBounds(true)", [&] { return window->IsEnableSlipOutOfBounds(); }},
        {"win:setPierceArea({1, 2, 3, 4})",
         [&] { return window->getPierceArea() == Rect(1, 2, 3, 4); }},
        {"win:setStringUserData('héllo')", [&] { return window->getStringUserData() == "héllo"; }},
        {"GUISystem.Instance():setCurrentLanguage('fr')",
         [&] { return system->GetCurrentLanguage() == "fr"; }},
        {"GUISystem.Instance():setStandardCoordinate({x = 1280, y = 720})",
         [&] { return system->getStandardCoordinate() == Vector2(1280, 720); }},
        {"GUISystem.Instance():setHitTestOffset(2.5)", [&] { return system->getHitTestOffset() == 2.5f; }},
        {"list:setContainerWindow(win)", [&] { return list->getContainerWindow() == window; }},
        {"row:setContainerWindow(win)", [&] { return row->getContainerWindow() == window; }},
        // Through the class it derives from.
        {"bubbles:setOverlap(true)", [&] { return bubbles->isOverlap(); }},
        {"touch:setWindow(win)", [&] { return touch.getWindow() == window; }},
        {"touch:setLongTouchFlag(true)", [&] { return touch.getLongTouchFlag(); }},
        {"touch:setScrollCancelFlag(true)", [&] { return touch.getScrollCancelFlag(); }},
        {"touch:setIndex(7)", [&] { return touch.getIndex() == 7; }},
        {"gizmo:setPosition({x = 1, y = 2, z = 3})", [&] { return gizmo.getPosition() == Vector3(1, 2, 3); }},
        {"gizmo:setVisible(false)", [&] { return !gizmo.isVisible(); }},
        // Degrees to the quaternion (cos 45°, 0, sin 45°, 0).
        {"gizmo:setRotationXYZ({x = 0, y = 90, z = 0})",
         [&] { return std::fabs(gizmo.getRotation().y - std::sin(3.14159265f / 4)) < 1e-6f; }},
        {"RenderExperimentSwitch.Instance():setDrawCallDisabled(true)", [&] { return switches.isDrawCallDisabled(); }},
        {"RenderExperimentSwitch.Instance():setMinimumGeometry(true)", [&] { return switches.isMinimumGeometry(); }},
        {"RenderExperimentSwitch.Instance():setColorBlendDisabled(true)", [&] { return switches.isColorBlendDisabled(); }},
        {"RenderExperimentSwitch.Instance():setZTestDisabled(true)", [&] { return switches.isZTestDisabled(); }},
        {"RenderExperimentSwitch.Instance():setZWriteDisabled(true)", [&] { return switches.isZWriteDisabled(); }},
        {"RenderExperimentSwitch.Instance():setUseSmallTexture(true)", [&] { return switches.isUseSmallTexture(); }},
        {"RenderExperimentSwitch.Instance():setUseSmallViewport(true)", [&] { return switches.isUseSmallViewport(); }},
        {"RenderExperimentSwitch.Instance():setUseSimpleVS(true)", [&] { return switches.isUseSimpleVS(); }},
        {"RenderExperimentSwitch.Instance():setUseSimpleFS(true)", [&] { return switches.isUseSimpleFS(); }},
        {"RenderExperimentSwitch.Instance():setUseSmallVBO(true)", [&] { return switches.isUseSmallVBO(); }},
        {"RenderExperimentSwitch.Instance():setClearColorDisabled(true)", [&] { return switches.isClearColorDisabled(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Without this check a setter that does nothing would pass wherever the default already
        // equals the argument.
        EXPECT_FALSE(c.stored());
        run(c.call);
        EXPECT_TRUE(c.stored());
    }
}

TEST_F(ScriptSetterTable, ATouchIsMarkedMovedOncePastTheThresholdAndKeepsTheMark)
{
    Touch fresh;
    LUA_REGISTER::ObjectConversion<Touch>::push(lua.getState(), &fresh);
    lua_setglobal(lua.getState(), "fresh");
    // The first point becomes the start point, so its distance is zero.
    run("fresh:setTouchPoint({x = 100, y = 100}, 5)");
    EXPECT_FALSE(fresh.isMoved());
    EXPECT_EQ(fresh.getStartPoint(), Vector2(100, 100));
    // Exactly the threshold away is not past it.
    run("fresh:setTouchPoint({x = 105, y = 100}, 5)");
    EXPECT_FALSE(fresh.isMoved());
    // The previous point is that of the call before, not the new one at 105.
    EXPECT_EQ(fresh.getPrevPoint(), Vector2(100, 100));
    // The distance counts from the start point: 106 is 6 away from 100 and so past 5, though it is
    // 1 away from the previous point at 105.
    run("fresh:setTouchPoint({x = 106, y = 100}, 5)");
    EXPECT_TRUE(fresh.isMoved());
    // Back at the start the distance is zero again, yet neither the mark nor the start point is
    // reset.
    run("fresh:setTouchPoint({x = 100, y = 100}, 5)");
    EXPECT_TRUE(fresh.isMoved());
    EXPECT_EQ(fresh.getStartPoint(), Vector2(100, 100));
}
}

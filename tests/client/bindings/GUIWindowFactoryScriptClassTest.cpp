/*
 * Registers Lua functions as window creators on the process-wide GUIWindowFactory and checks the
 * windows, nils and errors that come back. A creator runs when either the factory or the window
 * manager is asked for its type. A registration belongs to the Lua state that made it: restarting
 * or closing that state removes it from the shared registry, while those of other states stay. The
 * registry outlives each test, so every test works with a type named after itself.
 */
#include "GUIScriptFixture.h"
#include "GlobalProxyObject.h"

#include "client/bindings/GUIWindowFactoryScriptClass.h"
#include "engine/guiwindow/GUIWindowFactory.h"
#include "engine/script/LuaDebug.h"
#include "engine/script/ProxyPush.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;

// Lua window creators on the process-wide factory. Each test registers a type of its own; the
// scripts see it as "panelType", the built-in plain type as "plain", and count the script
// exception reports in "reports".
class GUIWindowFactoryScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite() { ScriptTest::addSuiteClass(&GameClient::openGUIWindowFactoryScriptClass); }

    GUIWindowFactoryScript()
    {
        // The switch is static and would outlast the fixture, so the destructor turns it back on
        // for later tests. Calls of showErrorMessage are still expected while it is off.
        LUA_REGISTER::LuaDebug::setReportEnabled(false);
        setGlobals();
    }
    ~GUIWindowFactoryScript() override { LUA_REGISTER::LuaDebug::setReportEnabled(true); }

    // Kept apart from the constructor because a restarted engine has a new state without these
    // globals. The state is fetched on each call for the same reason.
    void setGlobals()
    {
        lua_State* L = lua.getState();
        LUA_REGISTER::pushValProxy(L, GUIWindowType(typeName()));
        lua_setglobal(L, "panelType");
        LUA_REGISTER::pushValProxy(L, GUIWindowTypes::DefaultWindow);
        lua_setglobal(L, "plain");
        // "reports" stays nil until the first report, which the "or 0" allows for.
        run("wm = GUIWindowManager.Instance() factory = GUIWindowFactory.Instance()"
            " function showErrorMessage(text) reports = (reports or 0) + 1 lastReport = text end");
    }
    // The type of the running test.
    static const char* typeName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // Asks the C++ registry directly, so the answer needs no working Lua state.
    static bool registered() { return GUIWindowFactory::Instance().registry().count(GUIWindowType(typeName())) != 0; }
};

TEST_F(GUIWindowFactoryScript, ALuaCreatorReceivesTheTypeAndNameAndItsWindowIsMade)
{
    // The added "!" proves that the window came from this function. It asks for the plain type,
    // since asking the manager for panelType here would call the creator again without end.
    run("factory:registerWindowType(panelType, function(type, name) seenType, seenName = type, name"
        " return wm:CreateGUIWindow(plain, name .. '!') end)");
    EXPECT_EQ(eval("factory:create(panelType, 'panel'):GetName()"), "panel!");
    EXPECT_EQ(eval("seenName"), "panel");
    const GUIWindowType* seen = globalProxyObject<GUIWindowType>(lua.getState(), "seenType");
    ASSERT_NE(seen, nullptr);
    EXPECT_STREQ(seen->name, typeName());
    // The value is the script's own: kept past the call, it still reads the type.
    run("collectgarbage()");
    EXPECT_STREQ(globalProxyObject<GUIWindowType>(lua.getState(), "seenType")->name, typeName());
    // The window manager makes windows of the type through the same creator.
    EXPECT_EQ(eval("wm:CreateGUIWindow(panelType, 'other'):GetName()"), "other!");
}

TEST_F(GUIWindowFactoryScript, AFailingCreatorOrOneWithoutAWindowGivesNil)
{
    // One creator serves every case: it raises while mode is 'raise', and otherwise returns
    // whatever mode holds, so the loop below only has to change that global.
    run("mode = 'raise' factory:registerWindowType(panelType, function(type, name)"
        " if mode == 'raise' then error('no panel today') end return mode end)");
    EXPECT_EQ(eval("factory:create(panelType, 'panel')"), "nil");
    EXPECT_EQ(eval("reports"), "1");
    EXPECT_THAT(eval("lastReport"), HasSubstr("no panel today"));
    for (const char* result : {"5", "'text'", "nil"})
    {
        SCOPED_TRACE(result);
        run(std::string("mode = ") + result);
        EXPECT_EQ(eval("factory:create(panelType, 'panel')"), "nil");
    }
    // Still the one report from the raised error: a result that is no window gives nil without
    // being reported.
    EXPECT_EQ(eval("reports"), "1");
}

TEST_F(GUIWindowFactoryScript, ASecondCreatorForATypeIsALuaError)
{
    run("factory:registerWindowType(panelType, function() end)");
    EXPECT_THAT(failure("factory:registerWindowType(panelType, function() end)"),
                HasSubstr(std::string("duplicate creators are registered for ") + typeName()));
    // The built-in plain type already has a creator, so a script cannot replace it.
    EXPECT_THAT(failure("factory:registerWindowType(plain, function() end)"),
                HasSubstr("duplicate creators are registered for DefaultWindow"));
    EXPECT_NE(failure("factory:registerWindowType(panelType, 'not a function')"), "");
    // The colon call puts the factory at index 1, so the type is argument 2; a type's name as text
    // is not accepted in its place.
    EXPECT_THAT(failure("factory:create('DefaultWindow', 'x')"), HasSubstr("type does not match. stack index 2"));
}

TEST_F(GUIWindowFactoryScript, ARestartedEngineFindsTheTypeUnregistered)
{
    run("factory:registerWindowType(panelType, function(type, name) return wm:CreateGUIWindow(plain, name) end)");
    ASSERT_TRUE(registered());
    // Initialising the running engine again replaces its state, and the creator goes with the old
    // one. The globals must be set again before any script line uses them.
    lua.init();
    setGlobals();
    EXPECT_FALSE(registered());
    // The factory raises an error for a type without a creator, whereas the manager makes a plain
    // window and logs it.
    EXPECT_THAT(failure("factory:create(panelType, 'panel')"), HasSubstr("invalid map<K, T> key"));
    // The window manager falls back to a plain window, as for any type without a creator.
    EXPECT_EQ(eval("wm:CreateGUIWindow(panelType, 'fallback'):GetTypeStr()"), "DefaultWindow");
    EXPECT_TRUE(logged("made as DefaultWindow"));
    // The new state may register the type again.
    run("factory:registerWindowType(panelType, function(type, name) return wm:CreateGUIWindow(plain, 'again') end)");
    EXPECT_EQ(eval("factory:create(panelType, 'x'):GetName()"), "again");
}

TEST_F(GUIWindowFactoryScript, AStatesCloseRemovesOnlyItsOwnCreators)
{
    run("factory:registerWindowType(panelType, function(type, name) return wm:CreateGUIWindow(plain, name) end)");
    // Declared outside the block because the lookup after the second state has closed needs the
    // name too.
    const std::string otherName = std::string(typeName()) + "Other";
    {
        // The end of this block destroys the second engine, which closes its state and should take
        // only "otherType" out of the registry.
        LUA_REGISTER::LuaEngine other;
        other.init();
        LUA_REGISTER::pushValProxy(other.getState(), GUIWindowType(otherName.c_str()));
        lua_setglobal(other.getState(), "otherType");
        ASSERT_EQ(TestSupport::runLua(other.getState(),
                                      "GUIWindowFactory.Instance():registerWindowType(otherType, function() end)"),
                  "");
        EXPECT_EQ(GUIWindowFactory::Instance().registry().count(GUIWindowType(otherName.c_str())), 1u);
    }
    EXPECT_EQ(GUIWindowFactory::Instance().registry().count(GUIWindowType(otherName.c_str())), 0u);
    EXPECT_TRUE(registered());
    // Calling the creator shows more than the registry entry does: the function in the first state
    // can still be run.
    EXPECT_EQ(eval("factory:create(panelType, 'kept'):GetName()"), "kept");
}
}

#include "client/bindings/GUIScriptClasses.h"
#include "client/script/UiEventHook.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/GUISystem.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ZEPH;

// A script loads a layout of the game folder and puts it under the GUI system's root window.
class GUIScriptClasses : public GUIWindowFixture
{
protected:
    GUIScriptClasses()
    {
        GameClient::registerGUIScriptClasses();
        system = Singleton<GUISystem>::create();
        root = make("RootWindow");
        system->SetRootWindow(root);
        lua.init();
        tree.write("game/Page.json", R"({"Dialog": {"Window": {"Type": "DefaultWindow", "Name": "Page",
            "Window": [{"Type": "DefaultWindow", "Name": "Bar"}]}}})");
    }
    ~GUIScriptClasses() override { Singleton<GUISystem>::destroy(); }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    void run(const std::string& code)
    {
        lua_State* L = lua.getState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"scriptgame"};
    GUISystem* system = nullptr;
    GUIWindow* root = nullptr;
    LUA_REGISTER::LuaEngine lua;
};
}

TEST_F(GUIScriptClasses, AScriptLoadsALayoutUnderTheRootWindow)
{
    run(R"(page = GUIWindowManager.Instance():LoadWindowFromJSON("Page.json")
           GUISystem.Instance():GetRootWindow():AddChildWindow(page, "", -1))");
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetChildByIndex(0)->GetName(), "Page");
    EXPECT_EQ(root->GetChildByIndex(0)->GetChildByIndex(0)->GetName(), "Bar");
    EXPECT_EQ(eval("GUIWindowManager.Instance():LoadWindowFromFile(\"Missing.json\")"), "nil");
    // A layout outside the game's folders is never read for a script.
    tree.write("outside/Page.json", fileBytes(tree.str("game/Page.json").c_str()));
    for (const std::string& name : {std::string(tree.str("outside/Page.json").c_str()), std::string("../outside/Page.json")})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(eval("GUIWindowManager.Instance():LoadWindowFromFile(\"" + name + "\")"), "nil");
    }

    // A window destroyed under the script's hold is refused, not reached.
    m_pManager->DestroyGUIWindow(root->GetChildByIndex(0));
    m_pManager->CleanDeadPool();
    EXPECT_EQ(eval("GUISystem.Instance():GetRootWindow():AddChildWindow(page, \"\", -1)").rfind("error: ", 0), 0u);
    EXPECT_EQ(root->GetChildCount(), 0);
}

// With the window class bound, a GUI event's windows reach "ui_event" as script windows.
TEST_F(GUIScriptClasses, UiEventsHandWindowsToScriptsAsTheirScriptObjects)
{
    const GameClient::UiEventScriptObjects& objects = GameClient::UiEventScriptObjects::current();
    ASSERT_NE(objects.windowOf, nullptr);
    ASSERT_NE(objects.pushWindow, nullptr);
    EXPECT_EQ(objects.windowOf(root), root);
    EventSet notAWindow;
    EXPECT_EQ(objects.windowOf(&notAWindow), nullptr);
    lua_State* L = lua.getState();
    objects.pushWindow(L, root);
    lua_setglobal(L, "pushed");
    EXPECT_EQ(eval("type(pushed) == 'userdata' and pushed.AddChildWindow ~= nil"), "true");
}

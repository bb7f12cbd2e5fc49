#pragma once

#include "SuiteScriptRegistrations.h"

#include "client/bindings/GUIScriptClasses.h"
#include "engine/gui/GUISystem.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The engine GUI's script classes on a renderer-less GUI system whose root window holds one
// window "box" at (100, 100) 50 x 20; a game folder, a writable folder and the script globals
// "sys" (the GUI system), "wm" (the window manager), "root" and "box".
class GUIScriptFixture : public GUIWindowFixture
{
protected:
    // The engine root before the game's resource folders, so that they stay the current ones.
    struct WritableRoot
    {
        explicit WritableRoot(const std::string& folder)
        {
            std::filesystem::create_directories(folder);
            ZEPH::Singleton<ZEPH::Root>::create()->setWriteablePath(folder.c_str());
        }
        ~WritableRoot() { ZEPH::Singleton<ZEPH::Root>::destroy(); }
    };

    GUIScriptFixture()
    {
        LogCapture::install();
        GameClient::registerGUIScriptClasses();
        system = ZEPH::Singleton<ZEPH::GUISystem>::create();
        root = make("RootWindow");
        system->SetRootWindow(root);
        box = makeChild(root, "box", 100, 100, 50, 20);
        lua.init();
        setWindow("root", root);
        setWindow("box", box);
        run("sys = GUISystem.Instance() wm = GUIWindowManager.Instance()");
    }
    ~GUIScriptFixture() override { ZEPH::Singleton<ZEPH::GUISystem>::destroy(); }

    void setWindow(const char* name, ZEPH::GUIWindow* window)
    {
        LUA_REGISTER::ObjectConversion<ZEPH::GUIWindow>::push(lua.getState(), window);
        lua_setglobal(lua.getState(), name);
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    // The error a chunk raises, "" when it runs.
    std::string failure(const std::string& code) { return TestSupport::runLua(lua.getState(), code); }
    void run(const std::string& code) { ASSERT_EQ(failure(code), ""); }
    std::string writable(const std::string& name = "") const { return tree.path() + "/writable/" + name; }
    static bool logged(const std::string& text) { return LogCapture::countContaining(text) > 0; }

    TempFolder tree;
    WritableRoot writableRoot{writable()};
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    ZEPH::FileResourceManager files{"scriptgame"};
    ZEPH::GUISystem* system = nullptr;
    ZEPH::GUIWindow* root = nullptr;
    ZEPH::GUIWindow* box = nullptr;
    LUA_REGISTER::LuaEngine lua;
};

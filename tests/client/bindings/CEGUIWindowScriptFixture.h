#pragma once

#include "SuiteScriptRegistrations.h"

#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/script/LuaEngine.h"
#include "tests/support/LuaEval.h"
#include "tests/third_party/cegui/NullSystem.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Font.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/WindowManager.h>

#include <gtest/gtest.h>

#include <string>

// The GUI library on its Null renderer as the GUI manager starts it (a default context whose
// root is a "DefaultWindow"), with the project's fixture fonts as the default font group, and a
// Lua state whose global "root" is the root window. Classes are registered by the test before
// the state opens (open()).
class CEGUIWindowScriptFixture : public ::testing::Test
{
protected:
    CEGUIWindowScriptFixture() : system(&provider)
    {
        CEGUI::Exception::setStdErrEnabled(false);
        provider.setResourceGroupDirectory("fonts", std::string(PELORIN_MEDIA_ROOT) + "/Media/CEGUI/fonts/");
        CEGUI::Font::setDefaultResourceGroup("fonts");
        root = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "root");
        context().setRootWindow(root);
    }
    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    void open()
    {
        lua.init();
        global("root", root);
    }
    void global(const char* name, CEGUI::Window* window)
    {
        LUA_REGISTER::ObjectConversion<CEGUI::Window>::push(lua.getState(), window);
        lua_setglobal(lua.getState(), name);
    }
    CEGUI::Window* make(const char* type, const char* name, CEGUI::Window* parent)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        parent->addChild(window);
        return window;
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    std::string failure(const std::string& code) { return TestSupport::runLua(lua.getState(), code); }
    void run(const std::string& code) { ASSERT_EQ(failure(code), "") << code; }
    // The error a one-line chunk raises, as Lua places it: the chunk's position, then message.
    static std::string raisedBy(const std::string& code, const std::string& message)
    {
        return "[string \"" + code + "\"]:1: " + message;
    }

    CEGUI::DefaultResourceProvider provider;
    NullSystem system;
    CEGUI::Window* root = nullptr;
    // Closed first: the script's own windows are released while the library runs.
    LUA_REGISTER::LuaEngine lua;
};

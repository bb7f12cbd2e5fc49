#include "client/bindings/GUIScriptClasses.h"

#include "client/script/UiEventHook.h"
#include "engine/gui/GUISystem.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace GameClient
{
namespace
{
using ZEPH::GUIWindow;
using ZEPH::GUIWindowManager;

GUIWindowManager* windowManager() { return GUIWindowManager::Instance(); }
ZEPH::GUISystem* guiSystem() { return ZEPH::GUISystem::Instance(); }

ZEPH::GUIString guiText(lua_State* L, int idx)
{
    const ZEPH::String text = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, idx);
    return ZEPH::GUIString().assign(text.data(), text.size());
}

// (self, fileName) -> window or nil
int loadWindowFromFile(lua_State* L)
{
    GUIWindowManager* manager = LUA_REGISTER::readSelf<GUIWindowManager>(L);
    const ZEPH::String name = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
    // A game's script names layouts of its own folders, never a file elsewhere on the disk.
    GUIWindow* window = ZEPH::ResourcePath::isContainedName(name, "GUIWindowManager:LoadWindowFromFile")
                            ? manager->LoadWindowFromFile(name)
                            : nullptr;
    LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, window);
    return 1;
}

// (self) -> window or nil
int getRootWindow(lua_State* L)
{
    LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, LUA_REGISTER::readSelf<ZEPH::GUISystem>(L)->GetRootWindow());
    return 1;
}

// (self, child, newName, index)
int addChildWindow(lua_State* L)
{
    GUIWindow* window = LUA_REGISTER::readSelf<GUIWindow>(L);
    GUIWindow* child = LUA_REGISTER::ObjectConversion<GUIWindow>::read(L, 2);
    const auto index = static_cast<std::int32_t>(luaL_optinteger(L, 4, -1));
    window->AddChildWindow(child, guiText(L, 3), index);
    return 0;
}

GUIWindow* windowOfEventSet(ZEPH::EventSet* set) { return dynamic_cast<GUIWindow*>(set); }
}

void openGUIScriptClasses(lua_State* L)
{
    // In the order of the client's list.
    LUA_REGISTER::class_def<GUIWindow>("GUIWindow", L).function("AddChildWindow", &addChildWindow);
    LUA_REGISTER::class_def<GUIWindowManager>("GUIWindowManager", L)
        .staticFunction<&windowManager>("Instance")
        .function("LoadWindowFromFile", &loadWindowFromFile)
        .function("LoadWindowFromJSON", &loadWindowFromFile);
    LUA_REGISTER::class_def<ZEPH::GUISystem>("GUISystem", L)
        .staticFunction<&guiSystem>("Instance")
        .function("GetRootWindow", &getRootWindow);
}

void registerGUIScriptClasses()
{
    // Its own guard, not addOnce alone: the event objects are installed on the first call only.
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    LUA_REGISTER::AutoRunner::addOnce(&openGUIScriptClasses);
    // With the window class bound, "ui_event" receives windows as their script objects. Touch
    // records stay nil until their script class is bound.
    UiEventScriptObjects objects = UiEventScriptObjects::current();
    objects.windowOf = &windowOfEventSet;
    objects.pushWindow = [](lua_State* L, GUIWindow* window) { LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, window); };
    UiEventScriptObjects::install(objects);
}
}

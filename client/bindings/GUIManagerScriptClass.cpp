/*
 * Exposes the GUI manager to scripts and translates between the library's value types and the
 * engine's. A position or rectangle from a script arrives as a library type, is turned into the
 * engine's, passed to a static of the manager, and turned back for the result; sizes travel one
 * way, from library to engine vector. The two subscribe functions work on the Lua stack directly,
 * because they must take a memory charge and hand it to the manager along with the subscription.
 * openGUIManagerScriptClass ties all of this to script names.
 */
#include "client/bindings/GUIManagerScriptClass.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "client/gui/GUIManager.h"
#include "client/gui/SceneWindow.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/class_def.h"

#include <CEGUI/WindowManager.h>

#include <lua.hpp>

#include <utility>

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace GUIManagerCalls
{
using GUI::GUIManager;

// Turns a typed function into a plain lua_CFunction. The function is a template argument, so each
// wrapper gets its own static entry point and no state has to be carried along at run time.
template <auto Function>
constexpr lua_CFunction call = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

ZEPH::Vector2 engineVector(const CEGUI::Vector2f& point) { return ZEPH::Vector2(point.d_x, point.d_y); }
CEGUI::Vector2f libraryVector(const ZEPH::Vector2& point) { return CEGUI::Vector2f(point.x, point.y); }
// Both rectangle types are built from edges in the order left, top, right, bottom, never from a
// width and height: edges 10, 20, 110, 70 stay those four numbers, although the size is 100 by 50.
ZEPH::Rect engineRect(const CEGUI::Rectf& rect) { return ZEPH::Rect(rect.left(), rect.top(), rect.right(), rect.bottom()); }
CEGUI::Rectf libraryRect(const ZEPH::Rect& rect) { return CEGUI::Rectf(rect.left, rect.top, rect.right, rect.bottom); }

// (self, window, name) and (self, name): a new subscription is charged to the script's state until
// it goes (unsubscribed, or its window destroyed).
int subscribeEventCharged(lua_State* L)
{
    // Stack slots: self at 1, the window at 2, the name at 3.
    GUIManager* manager = LUA_REGISTER::readSelf<GUIManager>(L);
    CEGUI::Window* window = LUA_REGISTER::ObjectConversion<CEGUI::Window>::read(L, 2);
    const ZEPH::String name = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 3);
    // Taken after the arguments are read, so an error raised by a bad argument comes before any
    // charge exists. The size depends on the name, which is why the name is read first.
    LUA_REGISTER::NativeCharge charge = LUA_REGISTER::NativeCharge::take(L, GUIManager::subscriptionBytes(name),
                                                                         LUA_REGISTER::NativeCharge::EndedBy::Owner);
    // The charge is moved along with the subscription, so it must not be used here afterwards. The
    // manager's answer goes to the script as a boolean.
    lua_pushboolean(L, manager->subscribeEvent(window, name, std::move(charge)));
    return 1;
}
int subscribeGlobalEventCharged(lua_State* L)
{
    // There is no window argument in this form, so the name stands at slot 2, not 3.
    GUIManager* manager = LUA_REGISTER::readSelf<GUIManager>(L);
    const ZEPH::String name = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
    manager->subscribeGlobalEvent(name, LUA_REGISTER::NativeCharge::take(L, GUIManager::subscriptionBytes(name),
                                                                         LUA_REGISTER::NativeCharge::EndedBy::Owner));
    // No value is pushed: a script gets no answer here, whereas "subscribeEvent" returns a
    // boolean.
    return 0;
}

CEGUI::Vector2f logicPosToScreenPos(CEGUI::Vector2f logic)
{
    // The GUIManager qualifier matters, since the bare name inside this namespace means this
    // wrapper. The same holds for the three conversions that follow.
    return libraryVector(GUIManager::logicPosToScreenPos(engineVector(logic)));
}
CEGUI::Vector2f adaptPos(CEGUI::Vector2f screen) { return libraryVector(GUIManager::adaptPos(engineVector(screen))); }
CEGUI::Rectf logicRectToScreenRect(CEGUI::Rectf logic)
{
    return libraryRect(GUIManager::logicRectToScreenRect(engineRect(logic)));
}
CEGUI::Rectf adaptRect(CEGUI::Rectf screen) { return libraryRect(GUIManager::adaptRect(engineRect(screen))); }

// The flag keeps the scene window's library window alive.
void destroySceneWindow(GUIManager& self, const ZEPH::String& name, bool keepWindow)
{
    // The wrapper's bool parameter fixes how the script's argument is read; the manager then
    // receives exactly 1 or 0.
    self.destroySceneWindow(name, keepWindow ? 1 : 0);
}

// Width becomes x and height becomes y, so a size of 1280 by 720 reaches the script as x 1280, y
// 720.
ZEPH::Vector2 engineSize(const CEGUI::Sizef& size) { return ZEPH::Vector2(size.d_width, size.d_height); }
ZEPH::Vector2 renderTargetSize(GUIManager& self) { return engineSize(self.getUIRenderTargetSize()); }
ZEPH::Vector2 logicSize(GUIManager& self) { return engineSize(self.getUILogicSize()); }
ZEPH::Vector2 screenSize(GUIManager& self) { return engineSize(self.getScreenSize()); }
}

// Entries added with staticFunction take no self; a script gets the manager from "Instance" and
// calls the others on it. Members whose types or arguments need adapting go through function with
// a wrapper from GUIManagerCalls, the rest are bound directly.
void openGUIManagerScriptClass(lua_State* L)
{
    namespace C = GUIManagerCalls;
    using GUI::GUIManager;
    // The library's exceptions of loadSchemeFile and of the font-family calls reach the script as
    // errors with the library's message; the GUI stays usable.
    LUA_REGISTER::class_def<GUIManager>("GUIManager", L)
        .staticFunction<&GUIManager::Instance>("Instance")
        .staticFunction<&CEGUI::WindowManager::getSingletonPtr>("getWindowManager")
        .staticFunction<&C::logicRectToScreenRect>("logicRectToScreenRect")
        .staticFunction<&C::logicPosToScreenPos>("logicPosToScreenPos")
        .staticFunction<&C::adaptPos>("adaptPos")
        .staticFunction<&C::adaptRect>("adaptRect")
        .method("isEnabled", &GUIManager::isEnabled)
        .method("isUseUIPool", &GUIManager::isUseUIPool)
        .method("getSceneWindow", &GUIManager::getSceneWindow)
        .method("createSceneWindow", &GUIManager::createSceneWindow)
        .function("destroySceneWindow", C::call<&C::destroySceneWindow>)
        .method("setSceneUILayoutWindow", &GUIManager::setSceneUILayoutWindow)
        .method("clearSceneUILayoutWindow", &GUIManager::clearSceneUILayoutWindow)
        .method("getSceneUILayoutWindow", &GUIManager::getSceneUILayoutWindow)
        .method("saveLayout", &GUIManager::saveLayout)
        .method("getFontFamilyName", &GUIManager::getFontFamilyName)
        .method("isValidFontFamilyName", &GUIManager::isValidFontFamilyName)
        .method("setResGroupDir", &GUIManager::setResGroupDir)
        .method("getResGroupDir", &GUIManager::getResGroupDir)
        .method("createFreeTypeFont", &GUIManager::createFreeTypeFont)
        .method("createPixelmapFont", &GUIManager::createPixelmapFont)
        .method("loadSchemeFile", &GUIManager::loadSchemeFile)
        .method("loadLayoutFile", &GUIManager::loadLayoutFile)
        .method("findLayoutFile", &GUIManager::findLayoutFile)
        .method("getRootWindow", &GUIManager::getRootWindow)
        .function("subscribeEvent", &C::subscribeEventCharged)
        .method("unsubscribeEvent", &GUIManager::unsubscribeEvent)
        .function("subscribeGlobalEvent", &C::subscribeGlobalEventCharged)
        .method("unsubscribeGlobalEvent", &GUIManager::unsubscribeGlobalEvent)
        .method("getWindowProperties", &GUIManager::getWindowProperties)
        .function("getUIRenderTargetSize", C::call<&C::renderTargetSize>)
        .function("getUILogicSize", C::call<&C::logicSize>)
        .function("getScreenSize", C::call<&C::screenSize>);
}
}

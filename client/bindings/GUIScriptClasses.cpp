#include "client/bindings/GUIScriptClasses.h"

#include "client/bindings/GUIFontScriptClasses.h"
#include "client/bindings/GUIEditBoxScriptClasses.h"
#include "client/bindings/GUIListWidgetScriptClasses.h"
#include "client/bindings/GUIScrollWidgetScriptClasses.h"
#include "client/bindings/GUIServiceScriptClasses.h"
#include "client/bindings/GUISystemScriptClass.h"
#include "client/bindings/GUIWidgetBinding.h"
#include "client/bindings/GUIWindowScriptCharge.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"

#include "client/script/UiEventHook.h"
#include "engine/gui/GUIStringScript.h"
#include "engine/gui/Touch.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwidget/GUIIrregular.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <cstdint>
#include <utility>

namespace GameClient
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIIrregular;
using ZEPH::GUIWindow;
using ZEPH::GUIWindowManager;
using ZEPH::Touch;

GUIWindowManager* windowManager() { return GUIWindowManager::Instance(); }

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

// (self, windowType, name): the type by the window constructor's rule; a type without a
// creator is made as "DefaultWindow", with the manager's warning.
int createGUIWindow(lua_State* L)
{
    GUIWindowManager* manager = LUA_REGISTER::readSelf<GUIWindowManager>(L);
    const ZEPH::GUIWindowType type = readGUIWindowType(L, 2);
    const ZEPH::GUIString name = LUA_REGISTER::LuaValue<ZEPH::GUIString>::read(L, 3);
    LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, manager->CreateGUIWindow(type, name));
    return 1;
}

// The template is a layout file, held to the game's folders as loaded layouts are.
GUIWindow* createWindowFromTemplate(GUIWindowManager* manager, ZEPH::GUIString namePrefix, ZEPH::String fileName)
{
    return ZEPH::ResourcePath::isContainedName(fileName, "GUIWindowManager:CreateWindowFromTemplate")
               ? manager->CreateWindowFromTemplate(namePrefix, fileName)
               : nullptr;
}

// The manager keeps the written file inside the game's writable folder; the script hears nothing.
void writeJSON(GUIWindowManager* manager, GUIWindow* window, ZEPH::String fileName)
{
    manager->WriteJSON(*window, fileName);
}

GUIWindow* cloneWindow(GUIWindowManager* manager, ZEPH::GUIString prefix, GUIWindow* source)
{
    return manager->CloneWindow(prefix, *source);
}

// (type, timeStamp): the type truncated, as every code is.
int newTouch(lua_State* L)
{
    const auto type = static_cast<std::int32_t>(LUA_REGISTER::LuaValue<TruncatedNumber>::read(L, 1));
    const auto timeStamp = static_cast<std::int32_t>(LUA_REGISTER::LuaValue<std::uint32_t>::read(L, 2));
    return LUA_REGISTER::pushChargedNew<Touch>(L, type, timeStamp);
}

void setTouchType(Touch* touch, TruncatedNumber type) { touch->setTouchType(static_cast<std::int32_t>(type)); }
// Time stamps are engine milliseconds, unsigned to scripts.
std::uint32_t getTimeStamp(Touch* touch) { return static_cast<std::uint32_t>(touch->getTimeStamp()); }

// A list of the vector tables at idx, in order; a value that is no table gives none.
template <typename Vector, typename List>
List readVectorList(lua_State* L, int idx, Vector (*read)(lua_State*, int), const char* function)
{
    List list;
    if (!lua_istable(L, idx))
        return list;
    const lua_Integer count = LUA_REGISTER::readArrayLength(L, idx, function);
    for (lua_Integer i = 1; i <= count; ++i)
    {
        lua_geti(L, idx, i);
        list.push_back(read(L, -1));
        lua_pop(L, 1);
    }
    return list;
}

// (self, {vector3, ...})
int setIrregularPoints(lua_State* L)
{
    LUA_REGISTER::readSelf<GUIIrregular>(L)->SetPoints(
        readVectorList<ZEPH::Vector3, GUIIrregular::Points>(L, 2, &LUA_REGISTER::readVector3, "GUIIrregular:SetPoints"));
    return 0;
}

// (self, {vector2, ...})
int setIrregularRatioPoints(lua_State* L)
{
    LUA_REGISTER::readSelf<GUIIrregular>(L)->SetRatioPoints(
        readVectorList<ZEPH::Vector2, std::vector<ZEPH::Vector2>>(L, 2, &LUA_REGISTER::readVector2,
                                                                  "GUIIrregular:SetRatioPoints"));
    return 0;
}

// (self) -> {vector3, ...}
int getIrregularPoints(lua_State* L)
{
    const GUIIrregular::Points& points = LUA_REGISTER::readSelf<GUIIrregular>(L)->GetPoints();
    lua_createtable(L, static_cast<int>(points.size()), 0);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        LUA_REGISTER::pushVector3Table(L, points[i]);
        lua_seti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int setTouchWindow(lua_State* L)
{
    LUA_REGISTER::readSelf<Touch>(L)->setWindow(optionalWindow(L, 2));
    return 0;
}

// (self, name, templateName, text, flag): the template's tree is made under a name from the
// first argument and left to the window manager; the text and the flag are unused.
GUIWindow* makeTemplateBubble(ZEPH::GUIBubbleContainEx* bubbles, ZEPH::GUIString name, ZEPH::String templateName,
                              ZEPH::GUIString, bool)
{
    return bubbles->addItem(name, templateName);
}
// The tree is charged to the script as made until destroyed; the script is given nothing.
int addTemplateBubble(lua_State* L)
{
    chargingWindowsMade<&FunctionCall<&makeTemplateBubble>::call>(L);
    return 0;
}

GUIWindow* windowOfEventSet(ZEPH::EventSet* set) { return dynamic_cast<GUIWindow*>(set); }
}

void openGUIScriptClasses(lua_State* L)
{
    // In the order of the client's list.
    openGUIWindowScriptClass(L);
    LUA_REGISTER::class_def<GUIWindowManager>("GUIWindowManager", L)
        .staticFunction<&windowManager>("Instance")
        .function("CreateGUIWindow1", chargingWindowsMade<WindowMember<&GUIWindowManager::CreateGUIWindow1>::bound>)
        .function("CreateGUIWindow", chargingWindowsMade<&createGUIWindow>)
        .function("CreateWindowFromTemplate", chargingWindowsMade<&FunctionCall<&createWindowFromTemplate>::call>)
        .function("LoadWindowFromJSON", chargingWindowsMade<&loadWindowFromFile>)
        .function("LoadWindowFromFile", chargingWindowsMade<&loadWindowFromFile>)
        .function("WriteJSON", &FunctionCall<&writeJSON>::call)
        .function("CloneWindow", chargingWindowsMade<&FunctionCall<&cloneWindow>::call>)
        .method("DestroyGUIWindow", &GUIWindowManager::DestroyGUIWindow)
        .method("DestroyAllGUIWindows", &GUIWindowManager::DestroyAllGUIWindows)
        .method("CleanDeadPool", &GUIWindowManager::CleanDeadPool);
    linkObjectAllocParent(L, "GUIWindowManager");
    openGUISystemScriptClass(L);
    openGUIImagesetScriptClass(L);
    LUA_REGISTER::class_def<GUIIrregular> irregular("GUIIrregular", L);
    irregular.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUIIrregular>)
        .function("SetPoints", &setIrregularPoints)
        .function("GetPoints", &getIrregularPoints)
        .function("SetRatioPoints", &setIrregularRatioPoints)
        .method("SetCenter", &GUIIrregular::SetCenter)
        .method("GetCenter", &GUIIrregular::GetCenter)
        .method("SetRotateAngle", &GUIIrregular::SetRotateAngle)
        .method("SetUseCustomCenter", &GUIIrregular::SetUseCustomCenter)
        .method("SetUseCustomPoint", &GUIIrregular::SetUseCustomPoint)
        .method("SetDrawColor", &GUIIrregular::SetDrawColor)
        .method("DrawSelf", &GUIWindow::DrawSelf);
    bindPropertyRows(irregular);
    openGUIBubbleContainScriptClass(L);
    // Linked to "GUIWindow" alone: the container's own names are bound here again.
    using ZEPH::GUIBubbleContainEx;
    LUA_REGISTER::class_def<GUIBubbleContainEx> bubbles("GUIBubbleContainEx", L);
    bubbles.parent<GUIWindow>("GUIWindow")
        .constructor(&newWidget<GUIBubbleContainEx>)
        .method("AddChild_impl", &GUIBubbleContainEx::AddChild_impl)
        .function("addItem", &addTemplateBubble)
        .method("setItemBackImageName", &GUIBubbleContainEx::setItemBackImageName)
        .method("setSpeedAndStayTime", &GUIBubbleContainEx::setSpeedAndStayTime)
        .method("setOverlap", &GUIBubbleContainEx::setOverlap)
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .function("UpdateSelf", &walkingUpdateSelf);
    bindPropertyRows(bubbles);
    openGUIListBoxScriptClass(L);
    openGUIListHorizontalBoxScriptClass(L);
    // A touch made here is the script's own: it answers as self, and the GUI's handlers refuse it.
    LUA_REGISTER::class_def<Touch>("Touch", L)
        .constructor(&newTouch)
        .method("getType", &Touch::getType)
        .function("setTouchType", &FunctionCall<&setTouchType>::call)
        .method("getIndex", &Touch::getIndex)
        .method("setIndex", &Touch::setIndex)
        .function("getTimeStamp", &FunctionCall<&getTimeStamp>::call)
        .method("getWindow", &Touch::getWindow)
        .function("setWindow", &setTouchWindow)
        .method("setTouchPoint", &Touch::setTouchPoint)
        .method("getTouchPoint", &Touch::getTouchPoint)
        .method("getStartPoint", &Touch::getStartPoint)
        .method("getPrevPoint", &Touch::getPrevPoint)
        .method("isMoved", &Touch::isMoved)
        .method("isClick", &Touch::isClick)
        .method("getLongTouchFlag", &Touch::getLongTouchFlag)
        .method("setLongTouchFlag", &Touch::setLongTouchFlag)
        .method("getScrollCancelFlag", &Touch::getScrollCancelFlag)
        .method("setScrollCancelFlag", &Touch::setScrollCancelFlag);
    openGUIActorWindowScriptClass(L);
}

void registerGUIScriptClasses()
{
    // Its own guard, not addOnce alone: the event objects are installed on the first call only.
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // The services that the client's list opens at their own places, ahead of the windows.
    for (void (*open)(lua_State*) : {&openGUIAnimateScriptClass, &openGUIAnimateControllerScriptClass,
                                     &openGUIAnimatMgrScriptClass, &openElemInfoScriptClass, &openEventArgsScriptClass,
                                     &openGUIRenderTargetManagerScriptClass, &openGUIRenderTextScriptClass,
                                     &openGUIScriptClasses})
        LUA_REGISTER::AutoRunner::addOnce(open);
    // With the window and touch classes bound, "ui_event" receives windows and touch records as
    // their script objects (the touches stay the touch manager's, as "TouchManager" hands them).
    UiEventScriptObjects objects = UiEventScriptObjects::current();
    objects.windowOf = &windowOfEventSet;
    objects.pushWindow = [](lua_State* L, GUIWindow* window) { LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, window); };
    objects.pushTouch = [](lua_State* L, Touch* touch) { LUA_REGISTER::ObjectConversion<Touch>::push(L, touch); };
    UiEventScriptObjects::install(objects);
}
}

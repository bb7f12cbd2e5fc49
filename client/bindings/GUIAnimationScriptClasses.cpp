/*
 * Registers the GUI's animation helpers with Lua: key-frame actions, their key frames, the
 * controller that flies a window between two areas, and the widget that plays an animation. Most
 * entries are direct member pointers; the controller's areas and its type number go through small
 * adapters that settle who owns an area and which number form a script sees. The three classes
 * without a script parent are linked by linkObjectAllocParent after their registration, while the
 * widget takes GUIWindow as its parent.
 */
#include "client/bindings/GUIAnimationScriptClasses.h"

#include "client/bindings/GUIServiceScriptClasses.h"
#include "client/bindings/GUIWindowScriptCharge.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/guiwidget/GUIAnimateController.h"
#include "engine/guiwidget/GUIAnimateWindow.h"
#include "engine/guiwindow/GUIAction.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <cstdint>

namespace GameClient
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIAction;
using ZEPH::GUIAnimateWindow;
using ZEPH::GUIFlyAnimateController;
using ZEPH::URect;

// Areas go out as copies the script owns.
template <const URect& (GUIFlyAnimateController::*Getter)() const>
int pushFlyAreaCopy(lua_State* L)
{
    // The getter returns a reference to an area of the controller. Since a copy is pushed, a
    // script that changes the value it got doesn't move the controller's area; it has to set the
    // area again.
    LUA_REGISTER::pushValProxy(L, (LUA_REGISTER::readSelf<GUIFlyAnimateController>(L)->*Getter)());
    return 1;
}

// (self, area): only an area the script borrows, never a copy it owns.
template <void (GUIFlyAnimateController::*Setter)(const URect&)>
int setFlyAreaBorrowed(lua_State* L)
{
    // The areas that GetBeginArea and GetEndArea hand out are copies owned by the script, so they
    // are not of the kind this entry takes.
    const URect* area = LUA_REGISTER::ProxyDataToCpp<URect>(L, 2);
    (LUA_REGISTER::readSelf<GUIFlyAnimateController>(L)->*Setter)(*area);
    return 0;
}

// Sent as a floating number, so a type of 2 reaches the script as 2.0 and not as an integer.
float flyAnimateTypeNumber(GUIFlyAnimateController* controller) { return static_cast<float>(controller->GetAnimateType()); }
void setFlyAnimateType(GUIFlyAnimateController* controller, TruncatedNumber type)
{
    // Counterpart of flyAnimateTypeNumber: the 2.0 a script read from there goes back to the
    // controller as the 32-bit integer 2.
    controller->SetAnimateType(static_cast<std::int32_t>(type));
}
}

void openGUIActionScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIAction>("GUIAction", L)
        .constructor<>()
        .method("addKeyFrame", &GUIAction::addKeyFrame)
        .method("clear", &GUIAction::clear)
        .method("getCurrentFrameData", &GUIAction::getCurrentFrameData)
        .method("update", &GUIAction::update);
    // Works on the class by its name, so it follows the statement that registers that name.
    linkObjectAllocParent(L, "GUIAction");
}

void openGUIActionKeyFrameScriptClass(lua_State* L)
{
    // Only "new" is registered, so scripts treat a key frame as a whole value and have no methods
    // to call on it.
    LUA_REGISTER::class_def<ZEPH::GUIActionKeyFrame>("GUIActionKeyFrame", L).constructor<>();
    linkObjectAllocParent(L, "GUIActionKeyFrame");
}

void openGUIFlyAnimateControllerScriptClass(lua_State* L)
{
    using Controller = GUIFlyAnimateController;
    // The constructor takes the window to fly. Each area has two setters: the plain name binds the
    // member with its own parameter form, and the name ending in 1 goes through
    // setFlyAreaBorrowed. Both names of a pair must stay, as they accept different script values.
    LUA_REGISTER::class_def<Controller>("GUIFlyAnimateController", L)
        .method("DoAnimate", &Controller::DoAnimate)
        .constructor<ZEPH::GUIWindow*>()
        .function("GetAnimateType", &FunctionCall<&flyAnimateTypeNumber>::call)
        .function("GetBeginArea", &pushFlyAreaCopy<&Controller::GetBeginArea>)
        .function("GetEndArea", &pushFlyAreaCopy<&Controller::GetEndArea>)
        .method("GetFlyAnimatInfo", &Controller::GetFlyAnimatInfo)
        .method("GetNeedRT", &Controller::GetNeedRT)
        .function("SetAnimateType", &FunctionCall<&setFlyAnimateType>::call)
        .method("SetBeginArea", &Controller::SetBeginArea)
        .function("SetBeginArea1", &setFlyAreaBorrowed<&Controller::SetBeginArea1>)
        .method("SetEndArea", &Controller::SetEndArea)
        .function("SetEndArea1", &setFlyAreaBorrowed<&Controller::SetEndArea1>)
        .method("SetFlyTime", &Controller::SetFlyTime)
        .method("SetNeedRT", &Controller::SetNeedRT)
        .method("Start", &Controller::Start)
        .method("Update", &Controller::Update)
        .method("onChangeAnimateInfo", &Controller::onChangeAnimateInfo);
    linkObjectAllocParent(L, "GUIFlyAnimateController");
}

void openGUIAnimateWindowScriptClass(lua_State* L)
{
    // SetProperty goes through the charging wrapper because it hands the window texts to keep,
    // whereas the reading entries bind directly. No linkObjectAllocParent call follows, since the
    // parent is already GUIWindow.
    LUA_REGISTER::class_def<GUIAnimateWindow>("GUIAnimateWindow", L)
        .parent<ZEPH::GUIWindow>("GUIWindow")
        .method("DrawSelf", &GUIAnimateWindow::DrawSelf)
        // A detached widget owned by the value returned; no handle reaches it.
        .constructor<ZEPH::GUIWindowType, ZEPH::GUIString>()
        .method("GetAnimateID", &GUIAnimateWindow::GetAnimateID)
        .method("GetProperty", &GUIAnimateWindow::GetProperty)
        .method("GetPropertyList", &GUIAnimateWindow::GetPropertyList)
        .method("GetPropertyType", &GUIAnimateWindow::GetPropertyType)
        .method("SetAnimateID", &GUIAnimateWindow::SetAnimateID)
        .function("SetProperty", chargingWindowTextsMember<&GUIAnimateWindow::SetProperty>)
        .method("pause", &GUIAnimateWindow::pause)
        .method("play", &GUIAnimateWindow::play);
}
}

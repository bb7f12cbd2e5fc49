/*
 * Registers five of the client's GUI classes with Lua, one opener for each. Members that scripts
 * can use as they are get bound by pointer; the others go through small free functions in the
 * named namespace, which unpack engine vectors, convert texts or check a value before they reach
 * the widget. Changes that load or unload a body part pass one more layer, which reserves their
 * memory charge before the call and settles it afterwards. The openers share no state, only these
 * helpers.
 */
#include "client/bindings/CEGUIClientWidgetScriptClasses.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowCharges.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "client/gui/ActorWindow.h"
#include "client/gui/CeguiExt.h"
#include "client/gui/EffectWindow.h"
#include "client/gui/GUIRenderEffect.h"
#include "client/gui/ScrollableView.h"
#include "engine/actor/ActorObject.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"

#include <CEGUI/widgets/CustomSlider.h>
#include <CEGUI/widgets/ScrollablePane.h>
#include <CEGUI/widgets/Thumb.h>

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace CEGUIClientWidgetCalls
{
using CEGUI::ActorWindow;
using CEGUI::EffectWindow;
using CEGUI::ScrollableView;
using ZEPH::Vector2;
using ZEPH::Vector3;

// Makes a plain lua_CFunction from a function fixed at compile time, so no upvalue has to carry
// it. The helper's self parameter is the script's first argument: for setEffectPosition the window
// is at stack index 1 and the table {x, y} at index 2.
template <auto Function>
constexpr lua_CFunction call = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

// Scripts pass one table, the window takes three numbers.
void setEffectRotation(EffectWindow& self, const Vector3& degrees) { self.setEffectRotation(degrees.x, degrees.y, degrees.z); }
Vector3 effectRotation(EffectWindow& self)
{
    // Built from the single-axis getters, in the order setEffectRotation takes them, so a script
    // can hand the result back unchanged.
    return Vector3(self.getEffectXRotate(), self.getEffectYRotate(), self.getEffectZRotate());
}
void setEffectPosition(EffectWindow& self, const Vector2& position) { self.setEffectPosition(position.x, position.y); }
Vector2 effectPosition(EffectWindow& self) { return Vector2(self.getEffectXPosition(), self.getEffectYPosition()); }

// Body-part names are engine text; the window takes GUI text.
void useBodyPart(ActorWindow& self, const ZEPH::String& master, const ZEPH::String& slave)
{
    // Both names are plain texts, so swapping them would still compile: master comes first, for
    // scripts as for the window.
    self.useBodyPart(GUI::toCegui(master), GUI::toCegui(slave));
}
// Takes one name where useBodyPart takes two. chargingBodyPartChange goes through however many
// arguments there are, so it serves both.
void unloadBodyPart(ActorWindow& self, const ZEPH::String& part) { self.unloadBodyPart(GUI::toCegui(part)); }

// What the window's actor keeps for scripts' calls (ActorObject::ScriptKeptBytes).
std::size_t actorKeptBytes(const CEGUI::Window& window)
{
    // The cast is unchecked, so the window must be an ActorWindow. chargingBodyPartChange makes
    // sure of that before it uses this function. The parameter is the base class because the
    // function is also handed to the general settling call.
    const ZEPH::ActorObject* actor = static_cast<const ActorWindow&>(window).getActor();
    // A window without an actor keeps nothing for scripts.
    return actor != nullptr ? actor->ScriptKeptBytes() : 0;
}

// A body-part change of the window at index 1, charged to the script with what its actor may queue
// for it while it loads: the change's texts and what the actor says beyond them. Anything but an
// actor window is the call's to refuse.
template <lua_CFunction Call>
int chargingBodyPartChange(lua_State* L)
{
    // tryRead answers null for a value of another kind, so the error for a wrong first argument
    // comes from Call itself, with nothing reserved yet.
    const ActorWindow* window = LUA_REGISTER::ObjectConversion<ActorWindow>::tryRead(L, 1);
    if (window == nullptr)
        return Call(L);
    // Stays 0 when the window has no actor; the reservation is still made, so the settling below
    // has its counterpart on this path too.
    std::size_t adds = 0;
    if (const ZEPH::ActorObject* actor = window->getActor())
    {
        // The actor's own share comes first, then the length of each text. For useBodyPart(window,
        // "body", "body_01") the loop adds 4 + 7 = 11 bytes to it.
        adds = actor->BodyPartChangeAddBytes();
        // Index 1 is the window, so the texts start at 2. The type test matters because lua_rawlen
        // gives bytes for a string, but an element count for a table.
        for (int i = 2; i <= lua_gettop(L); ++i)
            if (lua_type(L, i) == LUA_TSTRING)
                adds += lua_rawlen(L, i);
    }
    // Must come before Call: the kept bytes are measured here as they stand without the change,
    // and the expected growth is passed beside them.
    const TextsReserved reserved = reserveCEGUIWindowKept(L, *window, actorKeptBytes(*window), adds);
    // The count of Lua results is held back until the charge is settled, then returned as it came.
    const int results = Call(L);
    // Passes the measuring function rather than a number, since the figure read before Call knows
    // nothing of what the change left with the actor.
    settleCEGUIWindowKept(L, reserved, &actorKeptBytes);
    return results;
}
bool scaleBodyPart(ActorWindow& self, const ZEPH::String& part, const Vector3& scale)
{
    // The window's own answer goes back to the script as a boolean.
    return self.scaleBodyPart(GUI::toCegui(part), scale.x, scale.y, scale.z);
}
bool offsetBodyPart(ActorWindow& self, const ZEPH::String& part, const Vector3& offset)
{
    return self.offsetBodyPart(GUI::toCegui(part), offset.x, offset.y, offset.z);
}
// Scripts call this setPosition, and the getter below getPosition: on this class those names mean
// the actor's place in x, y and z.
void setActorPosition(ActorWindow& self, const Vector3& position) { self.setActorPosition(position.x, position.y, position.z); }
// Returned by value: the script gets a table of its own, and changing that table does not move the
// actor.
Vector3 actorPosition(ActorWindow& self) { return self.getActorPosition(); }
void setActorRotation(ActorWindow& self, const Vector3& degrees) { self.setRotation(degrees.x, degrees.y, degrees.z); }
// The array {r, g, b, a}: a missing channel 0, a missing alpha 1.
void setActorCustomColor(ActorWindow& self, const ZEPH::Color& colour) { self.setActorCustomColor(colour); }

// The mode is one of three: any other integer from a script would leave the view in none.
void setScrollRestrictType(ScrollableView& self, std::int32_t type)
{
    // The test relies on the three types being consecutive, 0 to 2. So -1 and 3 are turned away,
    // while 1 passes. A type added after Unrestricted needs this bound and the message below
    // changed with it.
    if (type < ScrollableView::Clamped || type > ScrollableView::Unrestricted)
    {
        ZEPH_LOG_ERROR("CEGUIScrollableView::setScrollRestrictType: %d is no restrict type (0 Clamped, 1 Elastic, "
                       "2 Unrestricted), ignored",
                       type);
        // The view keeps the type it had, and the script runs on without a Lua error.
        return;
    }
    // The cast itself checks nothing; only the range test above keeps the value within the
    // enumeration.
    self.setScrollRestrictType(static_cast<ScrollableView::ScrollableViewRestrictType>(type));
}
// Gives the type as a plain integer, the same form the setter takes, so a script can save it and
// restore it later.
std::int32_t scrollRestrictType(ScrollableView& self) { return self.getScrollRestrictType(); }
}

// The one class here bound without a parent. Its rotate names lead to the angle members, so the
// script name and the C++ name differ.
void openGUIRenderEffectScriptClass(lua_State* L)
{
    using GUI::GUIRenderEffect;
    // The rotate is the turn about the screen's axis.
    LUA_REGISTER::class_def<GUIRenderEffect>("GUIRenderEffect", L)
        .method("setEffectScale", &GUIRenderEffect::setEffectScale)
        .method("getEffectScale", &GUIRenderEffect::getEffectScale)
        .method("setEffectOffset", &GUIRenderEffect::setEffectOffset)
        .method("getEffectOffset", &GUIRenderEffect::getEffectOffset)
        .method("setEffectRotate", &GUIRenderEffect::setEffectAngle)
        .method("getEffectRotate", &GUIRenderEffect::getEffectAngle)
        .method("getEffectTimeLength", &GUIRenderEffect::getEffectTimeLength);
}

void openCEGUIEffectWindowScriptClass(lua_State* L)
{
    namespace C = CEGUIClientWidgetCalls;
    using CEGUI::EffectWindow;
    // Rotation and position can be read by axis or as a whole, and the whole is put together from
    // the same axis getters.
    LUA_REGISTER::class_def<EffectWindow>("CEGUIEffectWindow", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("PlayEffect", &EffectWindow::PlayEffect)
        .method("setEffectName", &EffectWindow::setEffectName)
        .method("getEffectName", &EffectWindow::getEffectName)
        .method("setEffectXRotate", &EffectWindow::setEffectXRotate)
        .method("getEffectXRotate", &EffectWindow::getEffectXRotate)
        .method("setEffectYRotate", &EffectWindow::setEffectYRotate)
        .method("getEffectYRotate", &EffectWindow::getEffectYRotate)
        .method("setEffectZRotate", &EffectWindow::setEffectZRotate)
        .method("getEffectZRotate", &EffectWindow::getEffectZRotate)
        .function("setEffectRotation", C::call<&C::setEffectRotation>)
        .function("getEffectRotation", C::call<&C::effectRotation>)
        .method("setEffectScale", &EffectWindow::setEffectScale)
        .method("getEffectScale", &EffectWindow::getEffectScale)
        .method("setEffectXPosition", &EffectWindow::setEffectXPosition)
        .method("getEffectXPosition", &EffectWindow::getEffectXPosition)
        .method("setEffectYPosition", &EffectWindow::setEffectYPosition)
        .method("getEffectYPosition", &EffectWindow::getEffectYPosition)
        .function("setEffectPosition", C::call<&C::setEffectPosition>)
        .function("getEffectPosition", C::call<&C::effectPosition>)
        .method("setEffectPlayMode", &EffectWindow::setEffectPlayMode)
        .method("getEffectPlayMode", &EffectWindow::getEffectPlayMode)
        .method("setIsLoop", &EffectWindow::setIsLoop)
        .method("getIsLoop", &EffectWindow::getIsLoop);
}

void openCEGUIActorWindowScriptClass(lua_State* L)
{
    namespace C = CEGUIClientWidgetCalls;
    using CEGUI::ActorWindow;
    // Two members have two script names each: useBodyPart is also ChangeActorAppearance, and
    // isActorPrepared also IsActorPrepared. Change both rows of a pair together, or scripts get
    // different behaviour by spelling. Scaling and offsetting a part go through the plain call,
    // without a reservation.
    LUA_REGISTER::class_def<ActorWindow>("CEGUIActorWindow", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("setActor", &ActorWindow::setActor)
        .method("setActorName", &ActorWindow::setActorName)
        .method("getActorName", &ActorWindow::getActorName)
        .method("setSkillName", &ActorWindow::setSkillName)
        .method("getSkillName", &ActorWindow::getSkillName)
        .method("isExistAction", &ActorWindow::isExistAction)
        .method("setActorScale", &ActorWindow::setActorScale)
        .method("getActorScale", &ActorWindow::getActorScale)
        .function("setPosition", C::call<&C::setActorPosition>)
        .function("getPosition", C::call<&C::actorPosition>)
        .function("setRotation", C::call<&C::setActorRotation>)
        .method("getRotation", &ActorWindow::getRotation)
        .method("setRotateX", &ActorWindow::setRotateX)
        .method("getRotateX", &ActorWindow::getRotateX)
        .method("setRotateY", &ActorWindow::setRotateY)
        .method("getRotateY", &ActorWindow::getRotateY)
        .method("setRotateZ", &ActorWindow::setRotateZ)
        .method("getRotateZ", &ActorWindow::getRotateZ)
        .function("useBodyPart", C::chargingBodyPartChange<C::call<&C::useBodyPart>>)
        .function("ChangeActorAppearance", C::chargingBodyPartChange<C::call<&C::useBodyPart>>)
        .function("unloadBodyPart", C::chargingBodyPartChange<C::call<&C::unloadBodyPart>>)
        .function("scaleBodyPart", C::call<&C::scaleBodyPart>)
        .function("offsetBodyPart", C::call<&C::offsetBodyPart>)
        .method("isActorPrepared", &ActorWindow::isActorPrepared)
        .method("IsActorPrepared", &ActorWindow::isActorPrepared)
        .method("setScaleAdaptWH", &ActorWindow::setScaleAdaptWH)
        .function("setActorCustomColor", C::call<&C::setActorCustomColor>);
}

void openCEGUICustomSliderScriptClass(lua_State* L)
{
    using CEGUI::CustomSlider;
    // Every member is bound by pointer, so values from scripts reach the slider with no check in
    // this binding.
    LUA_REGISTER::class_def<CustomSlider>("CEGUICustomSlider", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("getCurrentValue", &CustomSlider::getCurrentValue)
        .method("getMaxValue", &CustomSlider::getMaxValue)
        .method("getClickStep", &CustomSlider::getClickStep)
        .method("getThumb", &CustomSlider::getThumb)
        .method("initialiseComponents", &CustomSlider::initialiseComponents)
        .method("setMaxValue", &CustomSlider::setMaxValue)
        .method("setCurrentValue", &CustomSlider::setCurrentValue)
        .method("setClickStep", &CustomSlider::setClickStep);
}

void openCEGUIScrollableViewScriptClass(lua_State* L)
{
    namespace C = CEGUIClientWidgetCalls;
    using CEGUI::ScrollableView;
    // The parent is the scrollable pane, not the plain window as for the other widgets here. The
    // restrict type is the one property that goes through helpers, for its range check and its
    // integer form.
    LUA_REGISTER::class_def<ScrollableView>("CEGUIScrollableView", L)
        .parent<CEGUI::ScrollablePane>("CEGUIScrollablePane")
        .method("isMoveAble", &ScrollableView::isMoveAble)
        .method("setMoveAble", &ScrollableView::setMoveAble)
        .method("isMoveVerticalAble", &ScrollableView::isMoveVerticalAble)
        .method("setMoveVerticalAble", &ScrollableView::setMoveVerticalAble)
        .method("isMoveHorizontalAble", &ScrollableView::isMoveHorizontalAble)
        .method("setMoveHorizontalAble", &ScrollableView::setMoveHorizontalAble)
        .method("getReboundTime", &ScrollableView::getReboundTime)
        .method("setReboundTime", &ScrollableView::setReboundTime)
        .method("getInertiaRate", &ScrollableView::getInertiaRate)
        .method("setInertiaRate", &ScrollableView::setInertiaRate)
        .function("getScrollRestrictType", C::call<&C::scrollRestrictType>)
        .function("setScrollRestrictType", C::call<&C::setScrollRestrictType>)
        .method("getScrollableViewBackgroundImage", &ScrollableView::getScrollableViewBackgroundImage)
        .method("setScrollableViewBackgroundImage", &ScrollableView::setScrollableViewBackgroundImage);
}
}

/*
 * Registers the edit box, its platform side and the actor window with Lua. The CallMakes
 * specialisations at the top tell the charging wrapper how many bytes an actor window call will
 * keep, so that they can be counted against the script before the member runs. The actor window's
 * scale and turns pass through its text properties, with numbers written out and read back by two
 * templates. Both widgets finish with the shared property rows, added to the same class object
 * that took their own entries.
 */
#include "client/bindings/GUIEditBoxScriptClasses.h"

#include "client/bindings/GUIEditBoxImplRows.h"
#include "client/bindings/GUIWidgetBinding.h"
#include "client/bindings/GUIWindowScriptCharge.h"

#include "engine/actor/ActorObject.h"
#include "engine/guiwidget/GUIActorWindow.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUIEditBoxImpl.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/class_def.h"

#include <cstdio>

// What an actor window keeps for a call beyond the texts it is given is counted before the call
// (GUIActorWindow::ScriptHeldBytes).
template <>
struct LUA_REGISTER::CallMakes<&ZEPH::GUIActorWindow::UseBodyPart>
{
    // Counts marks the member as one whose cost is asked for through of, which gets the window and
    // then the call's own arguments. These specialisations must stand before the registrations
    // below that use the same members, since a template can't be specialised after it has been
    // instantiated.
    static constexpr bool Counts = true;
    static std::size_t of(const ZEPH::GUIActorWindow&, const ZEPH::String& master, const ZEPH::String& slave)
    {
        return ZEPH::GUIActorWindow::BodyPartEntryBytes(master, slave);
    }
};
template <>
struct LUA_REGISTER::CallMakes<&ZEPH::GUIActorWindow::UnloadBodyPart>
{
    static constexpr bool Counts = true;
    static std::size_t of(const ZEPH::GUIActorWindow&, const ZEPH::String& master)
    {
        // An unload names no slave part, so the entry is measured with the master's name alone.
        return ZEPH::GUIActorWindow::BodyPartEntryBytes(master, ZEPH::String());
    }
};
template <>
struct LUA_REGISTER::CallMakes<&ZEPH::GUIActorWindow::SetSkillName>
{
    static constexpr bool Counts = true;
    static std::size_t of(const ZEPH::GUIActorWindow& window, const ZEPH::GUIString& skillName)
    {
        // The window is asked because the cost depends on its state as well as on the name given.
        return window.SkillPlayAddBytes(skillName);
    }
};
template <>
struct LUA_REGISTER::CallMakes<&ZEPH::GUIActorWindow::PlaySkill>
{
    static constexpr bool Counts = true;
    // The call carries no text, so the name the window already holds is measured, in the same way
    // as SetSkillName measures a new one.
    static std::size_t of(const ZEPH::GUIActorWindow& window) { return window.SkillPlayAddBytes(window.GetSkillName()); }
};
template <>
struct LUA_REGISTER::CallMakes<&ZEPH::GUIActorWindow::SetOverlayColor>
{
    static constexpr bool Counts = true;
    static std::size_t of(const ZEPH::GUIActorWindow& window, const ZEPH::String& meshName, const ZEPH::Color&)
    {
        // The colour parameter is unnamed because the mesh name and the window decide the count.
        return window.OverlayColorAddBytes(meshName);
    }
};

namespace GameClient
{
namespace
{
using LUA_REGISTER::class_def;
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIActorWindow;
using ZEPH::GUIEditBox;
using ZEPH::GUIEditBoxImpl;
using ZEPH::GUIString;
using ZEPH::GUIWindow;
using Property = ZEPH::GUIWindowPropertyEnum;

// The actor window keeps its scale and its x and z turns behind its properties only: a number
// goes in with every digit a float needs, and comes back as the property writes it.
template <std::int32_t Id>
void setActorFloat(GUIActorWindow* window, float value)
{
    // Room to spare: the longest finite result, such as -1.17549435e-38, has 15 characters and the
    // closing zero.
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so 0.1f is written as
    // 0.100000001 and reads back as the same float. Fewer digits could land on a neighbouring
    // value.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    window->SetPropertyById(Id, GUIString(text));
}

// Reads by property name where the setter writes by id, so Name has to be the name of the same
// property the matching setter uses.
template <const char* Name>
float actorFloat(GUIActorWindow* window)
{
    GUIString text;
    window->GetProperty(GUIString(Name), text);
    return ZEPH::PropertyText::readFloat(text);
}

// Named arrays, because a string literal can't be a template argument; these have static storage
// and so can serve actorFloat.
constexpr char RotateXName[] = "ActorWindowRotateX";
constexpr char RotateZName[] = "ActorWindowRotateZ";

// The y turn has a getter of its own, so it needs no trip through the property's text.
float rotateY(GUIActorWindow* window) { return window->GetRotateYAngle(); }

// (self, actor or nil): nil shows none.
int setActor(lua_State* L)
{
    // A missing argument counts as nil, so a bare SetActor() clears the actor too. Any other value
    // must convert to an actor.
    ZEPH::ActorObject* actor = lua_isnoneornil(L, 2) ? nullptr : LUA_REGISTER::ObjectConversion<ZEPH::ActorObject>::read(L, 2);
    LUA_REGISTER::readSelf<GUIActorWindow>(L)->SetActor(actor);
    return 0;
}
}

void openGUIEditBoxScriptClass(lua_State* L)
{
    // Kept as a named object so that bindPropertyRows can add to the same class once the chain is
    // done.
    class_def<GUIEditBox> editBox("GUIEditBox", L);
    editBox.parent<GUIWindow>("GUIWindow")
        .method("CloseKeyboard", &GUIEditBox::CloseKeyboard)
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIEditBox>)
        .method("GetMaxLength", &GUIEditBox::GetMaxLength)
        .method("OnFontChanged", &GUIWindow::OnFontChanged)
        .method("OnInputText", &GUIEditBox::OnInputText)
        .method("OnSized", &GUIWindow::OnSized)
        .method("OnTextChanged", &GUIWindow::OnTextChanged)
        .method("OpenKeyboard", &GUIEditBox::OpenKeyboard)
        .method("SetBackImage", &GUIEditBox::SetBackImage)
        .method("SetBlinkshow", &GUIEditBox::SetBlinkshow)
        .method("SetCaratImage", &GUIEditBox::SetCaratImage)
        .method("SetCaratOffset", &GUIEditBox::SetCaratOffset)
        .method("SetMaxLength", &GUIEditBox::SetMaxLength)
        .function("SetTextHorzAlign", truncatedSetter<GUIEditBox, &GUIEditBox::SetTextHorzAlign>)
        .function("SetTextVertAlign", truncatedSetter<GUIEditBox, &GUIEditBox::SetTextVertAlign>)
        .method("TouchUp", &GUIWindow::TouchUp)
        .function("UpdateSelf", &walkingUpdateSelf)
        .method("getEditBoxImpl", &GUIEditBox::getEditBoxImpl)
        .method("SetTextWithNoTextChange", &GUIEditBox::SetTextWithNoTextChange)
        .method("SetTextBoader", &GUIEditBox::SetTextBoader)
        .method("SetTextColor", &GUIEditBox::SetTextColor)
        .method("SetWordWrap", &GUIEditBox::SetWordWrap);
    bindPropertyRows(editBox);
}

void openGUIEditBoxImplScriptClass(lua_State* L)
{
    // No constructor is registered: scripts reach one through the edit box. The shared rows are
    // bound here for the interface itself.
    class_def<GUIEditBoxImpl> impl("GUIEditBoxImpl", L);
    bindEditBoxImplRows(impl);
}

void openGUIActorWindowScriptClass(lua_State* L)
{
    class_def<GUIActorWindow> actorWindow("GUIActorWindow", L);
    // The five entries that go through chargingWindowTextsMember with body parts, skills or
    // overlay colours are the ones given a CallMakes above; a new member that keeps script data
    // needs both. SetRotateX(30) writes the text 30 to its property, and GetRotateX reads that
    // property's text back into a number.
    actorWindow.parent<GUIWindow>("GUIWindow")
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIActorWindow>)
        .function("UpdateSelf", &walkingUpdateSelf)
        // The third argument, a number, is taken and unused.
        .function("UseBodyPart", chargingWindowTextsMember<&GUIActorWindow::UseBodyPart>)
        .function("UnloadBodyPart", chargingWindowTextsMember<&GUIActorWindow::UnloadBodyPart>)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .function("SetActorScale", &FunctionCall<&setActorFloat<Property::ActorWindowScale>>::call)
        .function("SetSkillName", chargingWindowTextsMember<&GUIActorWindow::SetSkillName>)
        .function("PlaySkill", chargingWindowTextsMember<&GUIActorWindow::PlaySkill>)
        .function("SetOverlayColor", chargingWindowTextsMember<&GUIActorWindow::SetOverlayColor>)
        .method("SetUseOverlayColorReplaceMode", &GUIActorWindow::SetUseOverlayColorReplaceMode)
        .method("SetPosOffset", &GUIActorWindow::SetPosOffset)
        .method("GetPosOffset", &GUIActorWindow::GetPosOffset)
        .function("SetRotateX", &FunctionCall<&setActorFloat<Property::ActorWindowRotateX>>::call)
        .function("SetRotateY", &FunctionCall<&setActorFloat<Property::ActorWindowRotateY>>::call)
        .function("SetRotateZ", &FunctionCall<&setActorFloat<Property::ActorWindowRotateZ>>::call)
        .function("GetRotateX", &FunctionCall<&actorFloat<RotateXName>>::call)
        .function("GetRotateY", &FunctionCall<&rotateY>::call)
        .function("GetRotateZ", &FunctionCall<&actorFloat<RotateZName>>::call)
        .method("SetActorOffset", &GUIActorWindow::SetActorOffset)
        .method("SetEdgeWithDepth", &GUIActorWindow::SetEdgeWithDepth)
        .method("SetActorCustomColor", &GUIActorWindow::SetActorCustomColor)
        .function("SetActor", &setActor)
        .method("SetActor1", &GUIActorWindow::SetActor1)
        .method("RemoveActor", &GUIActorWindow::RemoveActor);
    // Comes last and works on the same object, so the property entries join the class that already
    // has the window's own.
    bindPropertyRows(actorWindow);
}
}

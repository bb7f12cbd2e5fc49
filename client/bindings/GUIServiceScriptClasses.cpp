/*
 * Registers the engine GUI's animation, bubble element, event argument, render target and text
 * renderer classes with a Lua state. Native members that fit the binder are registered directly,
 * while the static functions at the top adapt calls whose arguments, results or bookkeeping need
 * more. Render targets carry state between calls: creating one records its id, size and memory
 * charge, beginning one looks up that record to bring the charge up to date, and destroying one is
 * refused without it. The parent link is written after the class is registered, because it goes
 * into the class table found under the global name.
 */
#include "client/bindings/GUIServiceScriptClasses.h"

#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"
#include "client/bindings/WalkingStep.h"

#include "engine/gui/ColourRect.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/GUIStringScript.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwidget/GUIAnimatMgr.h"
#include "engine/guiwidget/GUIAnimate.h"
#include "engine/guiwidget/GUIAnimateController.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/log/Log.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <map>

namespace GameClient
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIRenderText;
using ZEPH::GUIWindow;

// (self, rect, window)
int doPlay(lua_State* L)
{
    ZEPH::GUIAnimate* animate = LUA_REGISTER::readSelf<ZEPH::GUIAnimate>(L);
    const ZEPH::Rect rect = readRectArray(L, 2);
    animate->doPlay(rect, optionalWindow(L, 3));
    return 0;
}

// (window, a, b, c, d): a truncated is the second integer field, b the first; the crossed
// order is the one scripts were written against.
int newElemInfo(lua_State* L)
{
    // With arguments (w, 2, 500, 1.5, 0.5) the record gets state 2, time 500, rise 1.5 and target
    // 0.5. The fields are filled by name, so the crossed order lives in the stack indices alone;
    // changing an index changes what existing scripts mean.
    ZEPH::ElemInfo info;
    info.background = LUA_REGISTER::ObjectConversion<GUIWindow>::read(L, 1);
    info.state = static_cast<std::int32_t>(LUA_REGISTER::LuaValue<TruncatedNumber>::read(L, 2));
    info.time = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 3);
    info.rise = LUA_REGISTER::LuaValue<float>::read(L, 4);
    info.target = LUA_REGISTER::LuaValue<float>::read(L, 5);
    return LUA_REGISTER::pushChargedNew<ZEPH::ElemInfo>(L, info);
}

// (self, rect, clipWindow, flag, matrix, extra): the renderer takes no matrix of its own, so the
// matrix at 5 is not read; the text draws in its own colour on every corner.
int drawGUIText(lua_State* L)
{
    GUIRenderText* text = LUA_REGISTER::readSelf<GUIRenderText>(L);
    const ZEPH::Rect rect = readRectArray(L, 2);
    GUIWindow* clip = optionalWindow(L, 3);
    const bool flag = lua_toboolean(L, 4) != 0;
    // Index 6 is fixed even though 5 is skipped: a script that leaves out the matrix instead of
    // passing a placeholder shifts its vector to 5, where it is not read.
    const ZEPH::Vector4 extra = LUA_REGISTER::readVector4(L, 6);
    text->DrawGUIText(rect, clip, flag, ZEPH::ColourRect(text->GetTextColor()), extra);
    return 0;
}

// (self) -> {line, ...}
int getTextStringList(lua_State* L)
{
    const GUIRenderText* text = LUA_REGISTER::readSelf<GUIRenderText>(L);
    const auto& lines = text->GetTextStringList();
    // The line count only presizes the table. A text without lines gives an empty table, not nil,
    // so a script can loop over the result without a check.
    lua_createtable(L, static_cast<int>(lines.size()), 0);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        LUA_REGISTER::LuaValue<ZEPH::GUIString>::push(L, lines[i]);
        // Lua sequences start at 1, so lines[0] lands at index 1. lua_seti pops the pushed string,
        // which leaves the table on top again for the next round and for the return.
        lua_seti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

ZEPH::Vector2 getRenderOffset(GUIRenderText* text) { return text->GetRenderOffset(); }
// The native setter wants two floats. Taking one vector here lets a script hand back what
// getRenderOffset gave it.
void setRenderOffset(GUIRenderText* text, ZEPH::Vector2 offset) { text->SetRenderOffset(offset.x, offset.y); }
void setTextHorzAlign(GUIRenderText* text, TruncatedNumber alignment)
{
    text->SetTextHorzAlign(static_cast<std::int32_t>(alignment));
}
void setTextVertAlign(GUIRenderText* text, TruncatedNumber alignment)
{
    text->SetTextVertAlign(static_cast<std::int32_t>(alignment));
}
float animateTypeNumber(ZEPH::GUIAnimateController* controller)
{
    // The type goes out as a plain number that SetAnimateType accepts back. A float holds whole
    // numbers exactly up to 16777216, so a small type value survives the round trip.
    return static_cast<float>(controller->GetAnimateType());
}
void setAnimateType(ZEPH::GUIAnimateController* controller, TruncatedNumber type)
{
    controller->SetAnimateType(static_cast<std::int32_t>(type));
}
// A script's target, its size as made and what it is charged.
struct ScriptTarget
{
    // Width, height, mode and depth are kept as the script gave them, not as pixels, because
    // beginChargedRenderTarget feeds them to TargetBytes again to find the present size.
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t sizeMode = 0;
    bool depth = false;
    // Empty when createRenderTarget stores the record; createChargedRenderTarget moves the real
    // charge in afterwards. The charge lives inside the record, so erasing the record also ends
    // the charge.
    LUA_REGISTER::NativeCharge charge;
};
// The targets scripts made. A script destroys only those: a scene or head window's target is the
// GUI system's, whose record would later destroy whatever target took the freed slot again.
std::map<std::int32_t, ScriptTarget>& scriptTargets()
{
    // Built on first use and shared by the whole process, so the records are not kept apart by Lua
    // state.
    static std::map<std::int32_t, ScriptTarget> s_targets;
    return s_targets;
}
std::int32_t createRenderTarget(ZEPH::GUIRenderTargetManager* manager, float width, float height, TruncatedNumber format,
                                bool flag)
{
    const auto sizeMode = static_cast<std::int32_t>(format);
    const std::int32_t id = manager->CreateRenderTarget(width, height, sizeMode, flag);
    // An id below FirstId still goes back to the script but gets no record. Such an id carries no
    // charge, and destroyRenderTarget refuses it.
    if (id >= ZEPH::GUIRenderTargetManager::FirstId)
        scriptTargets()[id] = ScriptTarget{width, height, sizeMode, flag, {}};
    return id;
}
// (self, width, height, mode, depth): the target's pixels are charged before it is made, until the
// script destroys it; 512 targets of 16384 pixels a side would otherwise ask for half a terabyte.
int createChargedRenderTarget(lua_State* L)
{
    // Read as the call reads them only where a target is made; what it refuses is charged nothing.
    const auto side = [L](int index) { return float(std::clamp(lua_tonumber(L, index), -1.0, 1e6)); };
    // The range test comes before the cast: 2.9 counts as mode 2, while 3, -1 or NaN become -1.
    // Converting a double that does not fit an int32 would be undefined, so the test must not be
    // moved after it.
    const lua_Number mode = lua_tonumber(L, 4);
    const std::size_t bytes = ZEPH::GUIRenderTargetManager::TargetBytes(
        side(2), side(3), mode >= 0.0 && mode < 3.0 ? std::int32_t(mode) : -1, lua_toboolean(L, 5) != 0);
    // Held in a local until the outcome is known. If no record turns up below, the charge is still
    // here when the function returns and ends with it.
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, bytes, LUA_REGISTER::NativeCharge::EndedBy::Owner);
    // The call reads the script's arguments afresh from the stack, so the clamped values above
    // affect the byte count and not the target itself.
    const int results = FunctionCall<&createRenderTarget>::call(L);
    // The new id is the value the call just left on top. Reading it does not pop it, so it remains
    // as the script's result.
    const auto made = scriptTargets().find(std::int32_t(lua_tonumber(L, -1)));
    if (made != scriptTargets().end())
        made->second.charge = std::move(charge);
    return results;
}
void beginRenderTarget(ZEPH::GUIRenderTargetManager* manager, std::int32_t id, std::int32_t width, std::int32_t height)
{
    manager->BeginRenderTarget(id, width, height);
}
// (self, id, width, height): a target sized as a fraction of the screen grows with the window, and
// its charge follows before it is drawn into; past the limit it is not begun, with the refusal logged.
int beginChargedRenderTarget(lua_State* L)
{
    // Clamped before the cast because an out-of-range double has no defined int32 value. This id
    // serves the lookup alone; the call at the end reads the argument again.
    const auto found = scriptTargets().find(std::int32_t(std::clamp(lua_tonumber(L, 2), -1.0, 1e6)));
    if (found != scriptTargets().end())
    {
        ScriptTarget& target = found->second;
        // Computed from the recorded size, not from the width and height passed to this call, so
        // those two have no effect on the charge.
        const std::size_t bytes =
            ZEPH::GUIRenderTargetManager::TargetBytes(target.width, target.height, target.sizeMode, target.depth);
        // A zero size or an unchanged one skips the resize. If a target charged at 4000000 bytes
        // now needs 9000000, the charge is resized first, and a refusal returns before anything is
        // begun. A target that has shrunk takes the same path, since the test is for a difference
        // and not for growth.
        if (bytes != 0 && bytes != target.charge.bytes() &&
            !target.charge.resize(L, bytes, LUA_REGISTER::NativeCharge::EndedBy::Owner))
            return 0;
    }
    // An id without a record, such as a target the GUI system made, comes straight here and is
    // begun without a charge.
    return FunctionCall<&beginRenderTarget>::call(L);
}
void destroyRenderTarget(ZEPH::GUIRenderTargetManager* manager, std::int32_t id)
{
    // The erase is both the ownership test and the release of the charge. Destroying id 7 twice
    // erases one record the first time and none the second, so the second call is logged and stops
    // before the manager.
    if (scriptTargets().erase(id) == 0)
    {
        ZEPH_LOG_ERROR("GUIRenderTargetManager:DestroyRenderTarget: %d is no target a script made", id);
        return;
    }
    manager->DestroyRenderTarget(id);
}
}

void linkObjectAllocParent(lua_State* L, const char* luaClassName)
{
    // lua_getglobal pushes a value whatever it finds, nil included. If the class is not registered
    // yet, the link is silently left out, so callers register first.
    if (lua_getglobal(L, luaClassName) == LUA_TTABLE)
    {
        lua_pushliteral(L, "__parent0");
        lua_pushliteral(L, "ObjectAlloc");
        // A raw write puts the key into the class table itself and bypasses a __newindex handler
        // its metatable may have. It pops the key and the value, leaving the table on top.
        lua_rawset(L, -3);
    }
    // Removes the table or whatever else the global held, so the stack is level on both paths.
    lua_pop(L, 1);
}

void openGUIAnimateScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::GUIAnimate>("GUIAnimate", L)
        .constructor<>()
        .function("doPlay", &doPlay)
        .method("clearImage", &ZEPH::GUIAnimate::clearImage)
        .method("getCurrentImageVect2", &ZEPH::GUIAnimate::getCurrentImageVect2);
    linkObjectAllocParent(L, "GUIAnimate");
}

void openGUIAnimateControllerScriptClass(lua_State* L)
{
    using Controller = ZEPH::GUIAnimateController;
    // Type access goes through the number adapters above, and the two frame steps go through
    // WalkingStep instead of being bound directly. Keep that wrapper when changing these entries.
    LUA_REGISTER::class_def<Controller>("GUIAnimateController", L)
        .constructor<GUIWindow*>()
        .method("Start", &Controller::Start)
        .function("Update", &WalkingStep<&Controller::Update>::call)
        .function("DoAnimate", &WalkingStep<&Controller::DoAnimate>::call)
        .function("GetAnimateType", &FunctionCall<&animateTypeNumber>::call)
        .function("SetAnimateType", &FunctionCall<&setAnimateType>::call)
        .method("IsStarted", &Controller::IsStarted)
        .method("GetNeedRT", &Controller::GetNeedRT)
        .method("SetNeedRT", &Controller::SetNeedRT)
        .method("GetWholeTime", &Controller::GetWholeTime)
        .method("SetWholeTime", &Controller::SetWholeTime)
        // The misspelt name is the one older scripts call.
        .method("SetWhloeTime", &Controller::SetWholeTime)
        .method("SetRotateAngle", &Controller::SetRotateAngle)
        .method("SetTargetRotateY", &Controller::SetTargetRotateY);
    linkObjectAllocParent(L, "GUIAnimateController");
}

void openGUIAnimatMgrScriptClass(lua_State* L)
{
    // No constructor is registered, so scripts reach the manager through Instance.
    LUA_REGISTER::class_def<ZEPH::GUIAnimatMgr>("GUIAnimatMgr", L)
        .staticFunction<&ZEPH::GUIAnimatMgr::Instance>("Instance")
        .method("GetAnimatById", &ZEPH::GUIAnimatMgr::GetAnimatById)
        .method("zephConfig", &ZEPH::GUIAnimatMgr::zephConfig);
    linkObjectAllocParent(L, "GUIAnimatMgr");
}

void openElemInfoScriptClass(lua_State* L)
{
    // No member is registered, so a script fills the record through the constructor's arguments
    // and then passes it on.
    LUA_REGISTER::class_def<ZEPH::ElemInfo>("ElemInfo", L).constructor(&newElemInfo);
}

void openEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::EventArgs>("EventArgs", L).constructor<>();
}

void openGUIRenderTargetManagerScriptClass(lua_State* L)
{
    using ZEPH::GUIRenderTargetManager;
    // Create, Begin and Destroy must stay on the wrappers above: binding the native members
    // directly would bypass the records and their charges. EndRenderTarget touches neither, so it
    // is bound as it is.
    LUA_REGISTER::class_def<GUIRenderTargetManager>("GUIRenderTargetManager", L)
        .staticFunction<&GUIRenderTargetManager::Instance>("Instance")
        .function("CreateRenderTarget", &createChargedRenderTarget)
        .function("BeginRenderTarget", &beginChargedRenderTarget)
        .method("EndRenderTarget", &GUIRenderTargetManager::EndRenderTarget)
        .function("DestroyRenderTarget", &FunctionCall<&destroyRenderTarget>::call);
    linkObjectAllocParent(L, "GUIRenderTargetManager");
}

void openGUIRenderTextScriptClass(lua_State* L)
{
    // The alignment setters use adapters that truncate a script number, while their getters are
    // bound directly. DrawTextBuffer is static and takes no self.
    LUA_REGISTER::class_def<GUIRenderText>("GUIRenderText", L)
        .constructor<>()
        .staticFunction<&GUIRenderText::DrawTextBuffer>("DrawTextBuffer")
        .function("DrawGUIText", &drawGUIText)
        // Text.
        .method("SetText", &GUIRenderText::SetText)
        .function("GetTextStringList", &getTextStringList)
        .method("GetTextExtent", &GUIRenderText::GetTextExtent)
        .method("GetTextStringHigh", &GUIRenderText::GetTextStringHigh)
        .method("LayoutWordWrapText", &GUIRenderText::LayoutWordWrapText)
        // Layout.
        .method("SetWidth", &GUIRenderText::SetWidth)
        .method("SetTextScale", &GUIRenderText::SetTextScale)
        .method("GetLineExtraSpace", &GUIRenderText::GetLineExtraSpace)
        .method("SetLineExtraSpace", &GUIRenderText::SetLineExtraSpace)
        .method("IsWordWrap", &GUIRenderText::IsWordWrap)
        .method("SetWordWrap", &GUIRenderText::SetWordWrap)
        .method("GetTextHorzAlign", &GUIRenderText::GetTextHorzAlign)
        .function("SetTextHorzAlign", &FunctionCall<&setTextHorzAlign>::call)
        .method("GetTextVertAlign", &GUIRenderText::GetTextVertAlign)
        .function("SetTextVertAlign", &FunctionCall<&setTextVertAlign>::call)
        .function("getRenderOffset", &FunctionCall<&getRenderOffset>::call)
        .function("setRenderOffset", &FunctionCall<&setRenderOffset>::call)
        // Look.
        .method("GetFont", &GUIRenderText::GetFont)
        .method("SetFont", &GUIRenderText::SetFont)
        .method("GetTextColor", &GUIRenderText::GetTextColor)
        .method("SetTextColor", &GUIRenderText::SetTextColor)
        .method("IsBordered", &GUIRenderText::IsBordered)
        .method("SetBordered", &GUIRenderText::SetBordered)
        .method("GetBorderColor", &GUIRenderText::GetBorderColor)
        .method("SetBorderColor", &GUIRenderText::SetBorderColor)
        .method("IsShadowed", &GUIRenderText::IsShadowed)
        .method("SetShadowed", &GUIRenderText::SetShadowed)
        .method("GetShadowColor", &GUIRenderText::GetShadowColor)
        .method("SetShadowColor", &GUIRenderText::SetShadowColor);
    linkObjectAllocParent(L, "GUIRenderText");
}
}

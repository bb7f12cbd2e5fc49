/*
 * Answers queries about the mouse, pressed keys, last user action and screen size. Positions and
 * button state come from gameSettings or from hooks the application may leave unset, and key state
 * is kept by KeyBinding. The methods that take a lua_State and build a table here leave it on top
 * of the stack. Where a source is absent, zeros or "NULL" are given rather than an error.
 */
#include "client/world/Quadron.h"
#include "client/world/QuadronScriptFields.h"
#include "engine/gui/GUISystem.h"
#include "engine/root/Root.h"
#include "engine/script/ContainerTables.h"
#include "logic/world/GameSettings.h"
#include "logic/world/KeyBinding.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
constexpr std::int32_t UserActionClick = 1;
constexpr std::int32_t UserActionTouchBegin = 2;
constexpr std::int32_t UserActionTouchEnd = 3;

const char* userActionName(std::int32_t action)
{
    switch (action)
    {
    case UserActionClick:
        return "CLICK";
    case UserActionTouchBegin:
        return "TOUCH_BEGIN";
    case UserActionTouchEnd:
        return "TOUCH_END";
    default:
        return "NULL";
    }
}
}

ZEPH::Vector2 Quadron::getMousePos() const
{
    const ZEPH::Vector2 smoothed = gameSettings != nullptr ? gameSettings->getMouseMoveDelta() : ZEPH::Vector2(0.0f, 0.0f);
    // The position passes through the GUI's adaptation, so with no GUISystem it comes back
    // unadapted.
    return toScreenClickPos(smoothed);
}

bool Quadron::isMouseBtnDown(std::int32_t button) const
{
    const auto& recorded = applicationHooks().isMouseButtonDown;
    // An unset hook tests false, so the button reads as up.
    return recorded && recorded(button);
}

bool Quadron::isKeyPressing(const ZEPH::String& name) { return KeyBinding::isKeyNamePressing(name); }

void Quadron::setKeyPressing(const ZEPH::String& name, bool pressing) { KeyBinding::setKeyPressingByName(name, pressing); }

void Quadron::getAllPressingKey(lua_State* L)
{
    LUA_REGISTER::pushStringArray(L, KeyBinding::getAllPressingKeyNames());
}

void Quadron::getUserAction(lua_State* L)
{
    lua_createtable(L, 0, 2);
    // Without settings the action is 0, which cannot equal UserActionClick, so the write through
    // gameSettings at the end is reached only when the pointer is set.
    const std::int32_t action = gameSettings != nullptr ? gameSettings->userAction : 0;
    lua_pushstring(L, userActionName(action));
    // lua_setfield pops the value, which puts the table back on top for the next field.
    lua_setfield(L, -2, "action");
    lua_pushinteger(L, gameSettings != nullptr ? gameSettings->userActionParam : 0);
    lua_setfield(L, -2, "action_param");
    // A click is told once.
    if (action == UserActionClick)
        gameSettings->userAction = 0;
}

void Quadron::getClickPos(lua_State* L)
{
    const auto& source = applicationHooks().clickPos;
    const ZEPH::Vector2 position = source ? source() : ZEPH::Vector2(0.0f, 0.0f);
    lua_createtable(L, 0, 2);
    ScriptFields::setNumber(L, "x", position.x);
    ScriptFields::setNumber(L, "y", position.y);
}

ZEPH::Vector2 Quadron::toScreenClickPos(const ZEPH::Vector2& position)
{
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    return gui != nullptr ? gui->AdaptPosition(position) : position;
}

ZEPH::GUIWindow* Quadron::getTouchPointUI(const ZEPH::Vector2& /*position*/) { return nullptr; }

void Quadron::getScreenSize(lua_State* L)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    lua_createtable(L, 0, 2);
    ScriptFields::setInteger(L, "w", root != nullptr ? root->getRealWidth() : 0);
    ScriptFields::setInteger(L, "h", root != nullptr ? root->getRealHeight() : 0);
}
}

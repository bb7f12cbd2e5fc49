#include "client/input/InputScriptTables.h"
#include "client/input/InputSystem.h"
#include "client/input/LuaInputHandler.h"
#include "engine/log/Log.h"
#include "engine/script/LuaEngine.h"

#include <lua.hpp>

namespace QUADRON
{
bool InputSystem::luaHandleInput(lua_State* L, int idx)
{
    // The event lives here for the whole dispatch; every handler shares it until one changes it.
    switch (InputScriptTables::readType(L, idx))
    {
    case static_cast<std::int32_t>(InputType::Mouse):
    {
        MouseInput input = InputScriptTables::readMouse(L, idx);
        return handleEvent(input);
    }
    case static_cast<std::int32_t>(InputType::Keyboard):
    {
        KeyboardInput input = InputScriptTables::readKeyboard(L, idx);
        return handleEvent(input);
    }
    case static_cast<std::int32_t>(InputType::TouchScreen):
    {
        TouchScreenInput input = InputScriptTables::readTouchScreen(L, idx);
        return handleEvent(input);
    }
    default:
        return false;
    }
}

void InputSystem::luaChangeInput(lua_State* L, int idx)
{
    switch (InputScriptTables::readType(L, idx))
    {
    case static_cast<std::int32_t>(InputType::Mouse):
        changeInput(InputScriptTables::readMouse(L, idx));
        break;
    case static_cast<std::int32_t>(InputType::Keyboard):
        changeInput(InputScriptTables::readKeyboard(L, idx));
        break;
    case static_cast<std::int32_t>(InputType::TouchScreen):
        changeInput(InputScriptTables::readTouchScreen(L, idx));
        break;
    default:
        break;
    }
}

void InputSystem::luaAddHandler(lua_State* L, int idx, float priority)
{
    if (isHandlingInput())
    {
        ZEPH_LOG_ERROR("Cannot add input handler when InputSystem is handling an input");
        return;
    }
    const LUA_REGISTER::LuaFunctionRef table(L, idx);
    addHandler(std::make_shared<LuaInputHandler>(table), priority);
    // The handlers of a script go with its state; one callback for each handler added.
    if (LUA_REGISTER::LuaEngine* engine = LUA_REGISTER::LuaEngine::fromState(L))
    {
        engine->addCloseCallback([table](lua_State*) {
            if (InputSystem* system = InputSystem::Instance())
                system->onScriptStateClosing(table);
        });
    }
}

void InputSystem::luaRemoveHandler(lua_State* L, int idx)
{
    if (isHandlingInput())
    {
        ZEPH_LOG_ERROR("Cannot remove input handler when InputSystem is handling an input");
        return;
    }
    removeScriptHandlers(LUA_REGISTER::LuaFunctionRef(L, idx));
}
}

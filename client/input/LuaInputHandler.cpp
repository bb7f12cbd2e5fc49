#include "client/input/LuaInputHandler.h"

#include "engine/script/LuaDebug.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/PtrProxy.h"

namespace QUADRON
{
namespace
{
// (table, input) -> the result of table:handleInput(input), for a handler whose look-up may run a
// metamethod: inside the protected call, a look-up that raises an error fails like a failing
// handler.
int callHandleInput(lua_State* L)
{
    lua_getfield(L, 1, "handleInput");
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// Pushes the table's own "handleInput" when it has one: a field that is there is what Lua's look-up
// gives, with no metamethod to run. False, with nothing pushed, otherwise.
bool pushRawMethod(lua_State* L)
{
    if (!lua_istable(L, -1))
        return false;
    lua_pushliteral(L, "handleInput");
    if (lua_rawget(L, -2) != LUA_TNIL)
        return true;
    lua_pop(L, 1);
    return false;
}

bool readResult(lua_State* L, int idx)
{
    if (lua_isboolean(L, idx))
        return lua_toboolean(L, idx) != 0;
    // nil, a string that is no number and a table read as 0.
    return lua_tonumber(L, idx) != 0;
}
}

template <typename Record>
bool LuaInputHandler::offer(Record& input, const char* className)
{
    if (m_bDead)
        return false;
    lua_State* L = m_table.push();
    if (L == nullptr)
        return false;
    const int top = lua_gettop(L) - 1;
    LUA_REGISTER::LuaEngine::pushTraceback(L);
    lua_insert(L, -2);
    const int handler = top + 1;
    if (!pushRawMethod(L))
        lua_pushcfunction(L, &callHandleInput);
    lua_insert(L, -2);
    LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::PtrProxy<Record>>(L, &input);
    LUA_REGISTER::ProxyImpl::attachClassTable(L, className, className);
    bool consumed = false;
    if (LUA_REGISTER::protectedCall(L, 2, 1, handler) == LUA_OK)
    {
        consumed = readResult(L, -1);
    }
    else
    {
        const char* message = lua_tostring(L, -1);
        LUA_REGISTER::LuaDebug::scriptException(L, "%s", message != nullptr ? message : "(error object is not a string)");
    }
    lua_settop(L, top);
    return consumed;
}

bool LuaInputHandler::handleTouch(TouchScreenInput& input) { return offer(input, "TouchScreenInput"); }
bool LuaInputHandler::handleKeyboard(KeyboardInput& input) { return offer(input, "KeyboardInput"); }
bool LuaInputHandler::handleMouse(MouseInput& input) { return offer(input, "MouseInput"); }
}

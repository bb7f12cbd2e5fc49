#include "client/input/LuaInputHandler.h"

#include "engine/script/LuaDebug.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/PtrProxy.h"
#include "engine/script/ScriptName.h"

namespace QUADRON
{
namespace
{
const LUA_REGISTER::ScriptName MethodName("handleInput");

// (table, input) -> the result of table:handleInput(input), for a handler whose look-up may run a
// metamethod: inside the protected call, a look-up that raises an error fails like a failing
// handler.
int callHandleInput(lua_State* L)
{
    lua_getfield(L, 1, MethodName.text());
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// Pushes the table's own "handleInput" when it has one: a field that is there is what Lua's look-up
// gives, with no metamethod to run. Else callHandleInput, which looks it up inside the call.
void pushMethod(lua_State* L, int table)
{
    if (lua_type(L, table) == LUA_TTABLE)
    {
        MethodName.push(L);
        if (lua_rawget(L, table) != LUA_TNIL)
            return;
        lua_pop(L, 1);
    }
    lua_pushcfunction(L, &callHandleInput);
}

bool readResult(lua_State* L, int idx)
{
    if (lua_isboolean(L, idx))
        return lua_toboolean(L, idx) != 0;
    // nil, a string that is no number and a table read as 0.
    return lua_tonumber(L, idx) != 0;
}

// The handler operation of the table's script. Local to this file, so that each operation takes
// its one instantiation inline.
template <typename Record>
bool offerToScript(const LUA_REGISTER::LuaFunctionRef& script, Record& input, const char* className)
{
    lua_State* L = script.push();
    if (L == nullptr)
        return false;
    // Laid out so that nothing is moved: the table, the error handler and the proxy, which stays
    // below the call to be finalised after it, then the method with its two arguments.
    const int table = lua_gettop(L);
    const int top = table - 1;
    const int handler = table + 1;
    const int proxy = table + 2;
    LUA_REGISTER::LuaEngine::pushTraceback(L);
    auto* lent = LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::PtrProxy<Record>>(L, &input);
    LUA_REGISTER::ProxyImpl::attachClassTable(L, className, className);
    pushMethod(L, table);
    lua_pushvalue(L, table);
    lua_pushvalue(L, proxy);
    const int status = LUA_REGISTER::protectedCall(L, 2, 1, handler);
    // The record is lent for this call only: a proxy that a script kept finds no object after it.
    LUA_REGISTER::ProxyImpl::finalise(lent);
    bool consumed = false;
    if (status == LUA_OK)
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
}

bool LuaInputHandler::handleTouch(TouchScreenInput& input)
{
    return !m_bDead && offerToScript(m_table, input, "TouchScreenInput");
}

bool LuaInputHandler::handleKeyboard(KeyboardInput& input)
{
    return !m_bDead && offerToScript(m_table, input, "KeyboardInput");
}

bool LuaInputHandler::handleMouse(MouseInput& input) { return !m_bDead && offerToScript(m_table, input, "MouseInput"); }
}

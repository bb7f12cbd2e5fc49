/*
 * Holds a Lua value by a registry reference and runs it under a traceback handler. The handler and
 * function are pushed first, the caller adds the arguments, and call leaves one value on the top,
 * a result or an error, for the caller to clear.
 */
#include "engine/script/LuaCallable.h"

#include "engine/script/LuaDebug.h"
#include "engine/script/LuaEngine.h"

namespace LUA_REGISTER
{
void LuaRefDeleter::operator()(int* ref) const
{
    // The registry goes with its state, so after closing only the heap integer is left to free.
    if (LuaStateLifetime::isOpen(open))
        luaL_unref(pState, LUA_REGISTRYINDEX, *ref);
    delete ref;
}

LuaCallableBase::LuaCallableBase(lua_State* L, int idx)
    : m_pState(LuaEngine::mainThreadOf(L)), m_open(LuaStateLifetime::of(L))
{
    // A copy is moved across and consumed by luaL_ref, so the caller's value stays.
    lua_pushvalue(L, idx);
    if (L != m_pState)
        lua_xmove(L, m_pState, 1);
    // Nil gives LUA_REFNIL (-1): the registry's slot -1 holds tostring, so calling it is harmless.
    m_pRef = std::shared_ptr<int>(new int(luaL_ref(m_pState, LUA_REGISTRYINDEX)), LuaRefDeleter{m_pState, m_open});
}

int LuaCallableBase::pushHandlerAndFunction() const
{
    // The handler must lie below the function, where the call does not remove it.
    LuaEngine::pushTraceback(m_pState);
    const int handler = lua_gettop(m_pState);
    lua_rawgeti(m_pState, LUA_REGISTRYINDEX, *m_pRef);
    return handler;
}

bool LuaCallableBase::call(int handler, int argumentCount) const
{
    if (protectedCall(m_pState, argumentCount, 1, handler) == LUA_OK)
        return true;
    const char* message = lua_tostring(m_pState, -1);
    LuaDebug::scriptException(m_pState, "%s", message != nullptr ? message : "(error object is not a string)");
    return false;
}

bool LuaCallableBase::readTop(lua_CFunction reader, void* out) const
{
    lua_pushcfunction(m_pState, reader);
    lua_pushlightuserdata(m_pState, out);
    // With reader and out pushed, the result has moved from -1 to -3; the copy becomes the
    // reader's argument 2.
    lua_pushvalue(m_pState, -3);
    if (protectedCall(m_pState, 2, 0, 0) == LUA_OK)
        return true;
    const char* message = lua_tostring(m_pState, -1);
    LuaDebug::scriptException(m_pState, "the result of a script callback was refused: %s",
                              message != nullptr ? message : "(error object is not a string)");
    lua_pop(m_pState, 1);
    return false;
}
}

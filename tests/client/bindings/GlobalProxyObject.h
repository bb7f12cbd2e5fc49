#pragma once

#include "engine/script/ClassInfo.h"
#include "engine/script/ProxyImpl.h"

#include <lua.hpp>

// The T that the proxy in the global stands for, owned or borrowed; null for anything else.
template <typename T>
T* globalProxyObject(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    const LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, -1);
    void* object = proxy != nullptr ? proxy->castTo(LUA_REGISTER::ClassInfo::of<T>()) : nullptr;
    lua_pop(L, 1);
    return static_cast<T*>(object);
}

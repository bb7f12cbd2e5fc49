#pragma once

#include "engine/script/AutoRefProxy.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/PtrProxy.h"
#include "engine/script/Shared_PtrProxy.h"
#include "engine/script/ValProxy.h"

#include <lua.hpp>

#include <memory>
#include <utility>

namespace LUA_REGISTER
{
// Every push makes a new userdata, also for an object pushed before. The class table is found
// by the Lua class name of the object's type, else by the name its class was opened under.

// Nil for null; else a non-owning proxy with the class table of the object's dynamic type.
template <typename T>
void pushPtrProxy(lua_State* L, T* object)
{
    if (object == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    ProxyImpl::create<PtrProxy<T>>(L, object);
    ProxyImpl::attachClassTable(L, ProxyImpl::dynamicClassName(object), ClassInfo::of<T>().className());
}

// A proxy owning a heap copy of the value, with the class table of T itself.
template <typename T>
void pushValProxy(lua_State* L, const T& value)
{
    ProxyImpl::create<ValProxy<T>>(L, value);
    const ClassInfo& info = ClassInfo::of<T>();
    ProxyImpl::attachClassTable(L, info.luaClassName(), info.className());
}

// Nil for null; else a proxy holding one intrusive count of the object, with the class table
// of its dynamic type.
template <typename T>
void pushAutoRefProxy(lua_State* L, T* object)
{
    if (object == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    ProxyImpl::create<AutoRefProxy<T>>(L, object);
    ProxyImpl::attachClassTable(L, ProxyImpl::dynamicClassName(object), ClassInfo::of<T>().className());
}

// Nil for an empty pointer; else a proxy sharing the object, with the class table of T.
template <typename T>
void pushSharedPtrProxy(lua_State* L, std::shared_ptr<T> pointer)
{
    if (pointer == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    ProxyImpl::create<Shared_PtrProxy<T>>(L, std::move(pointer));
    const ClassInfo& info = ClassInfo::of<T>();
    ProxyImpl::attachClassTable(L, info.luaClassName(), info.className());
}

// An array (1 to n in container order) of pushPtrProxy results; a null entry leaves a hole.
template <typename Container>
void pushPtrArray(lua_State* L, Container objects)
{
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    lua_Integer index = 0;
    for (auto* object : objects)
    {
        pushPtrProxy(L, object);
        lua_rawseti(L, -2, ++index);
    }
}
}

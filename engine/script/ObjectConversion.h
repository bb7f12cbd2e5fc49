#pragma once

#include "engine/script/AutoRefProxy.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/RestrictedHandleProxy.h"

#include <lua.hpp>

#include <cstdint>
#include <type_traits>

namespace LUA_REGISTER
{
// A class whose objects reach scripts by handle (the engine GUI's windows).
template <typename T>
concept HandleAddressed = requires(std::uint32_t handle) { RestrictedHandleTraits<T>::resolve(handle); };

// A class with an intrusive count, held by the proxies that carry it.
template <typename T>
concept IntrusivelyCounted = requires(T* object) { RefCountTraits<T>::addRef(object); };

// How objects of a bound class cross to scripts, chosen by what the class declares: by handle,
// by counted proxy, else by plain proxy. Traits must be visible wherever the class is bound.
// Classes that scripts see in another form (the instance tree's Lua-side tables) specialise this
// with the same three operations; their read may give null for nil or an object of another class.
template <typename T, typename = void>
struct ObjectConversion
{
    // The object at idx, raising the kind's Lua error when the value is no object of T.
    static T* read(lua_State* L, int idx)
    {
        if constexpr (HandleAddressed<T>)
            return toRestrictedHandle<T>(L, idx);
        else
            return ProxyDataToCpp<T>(L, idx);
    }

    // The object at idx, or null; raises nothing (for values read outside any Lua call).
    static T* tryRead(lua_State* L, int idx)
    {
        ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        if (proxy == nullptr)
            return nullptr;
        if constexpr (HandleAddressed<T>)
        {
            auto* handleProxy = RestrictedHandleProxy<HandleClassOf_t<T>>::from(proxy);
            return handleProxy != nullptr ? RestrictedHandleTraits<T>::resolve(handleProxy->handle()) : nullptr;
        }
        else
        {
            return static_cast<T*>(proxy->castTo(ClassInfo::of<T>()));
        }
    }

    // Nil for null; else a new proxy of the kind.
    static void push(lua_State* L, T* object)
    {
        if constexpr (HandleAddressed<T>)
            pushRestrictedHandle(L, object);
        else if constexpr (IntrusivelyCounted<T>)
            pushAutoRefProxy(L, object);
        else
            pushPtrProxy(L, object);
    }

    // A class of handles keeps one proxy a handle in a cache table of each state; a closure
    // that returns its objects may keep that table as an upvalue (pushCacheTable), and push
    // them with the table at that upvalue, which costs no registry look-up. What else the debug
    // library may put there is passed over for the registry's table, but for a table, which
    // then keeps that script's proxies (each still checks its handle).
    static void pushCacheTable(lua_State* L)
        requires HandleAddressed<T>
    {
        RestrictedHandleProxy<HandleClassOf_t<T>>::cache().pushTable(L);
    }
    static void push(lua_State* L, T* object, int cacheTableUpvalue)
        requires HandleAddressed<T>
    {
        if (lua_type(L, cacheTableUpvalue) == LUA_TTABLE) [[likely]]
            pushRestrictedHandle(L, object, cacheTableUpvalue);
        else
            pushRestrictedHandle(L, object);
    }
};

// A result that its function pushes with its cache table kept as an upvalue: an object of a
// class of handles that travels in the default kind.
template <typename R>
concept CachedHandleResult = std::is_pointer_v<R> && std::is_class_v<std::remove_pointer_t<R>> && requires(lua_State* L) {
    ObjectConversion<std::remove_cv_t<std::remove_pointer_t<R>>>::pushCacheTable(L);
};

// The object a member is used on, at stack index 1. Never null: a kind that reads as null (an
// instance of another class) is refused with the no-class error.
template <typename T>
T* readSelf(lua_State* L)
{
    T* self = ObjectConversion<T>::read(L, 1);
    if (self == nullptr)
        ProxyImpl::raiseNoClassError(L);
    return self;
}
}

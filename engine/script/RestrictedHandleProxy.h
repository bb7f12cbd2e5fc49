#pragma once

#include "engine/script/HandleGeneration.h"
#include "engine/script/HandleProxyCache.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyImpl.h"

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace LUA_REGISTER
{
// How objects that reach scripts by handle are found again: each such class (the engine GUI's
// windows) specialises this with
//   static std::uint32_t handleOf(const T& object);
//   static T* resolve(std::uint32_t handle);   // null once the handle's generation is stale
//
// A class whose objects travel as the handles of a base class (the engine GUI's widgets, as
// windows) declares that base instead, and resolve gives null for a stale handle and for an
// object of another class alike:
//   using HandleClass = Base;
//   static T* resolve(std::uint32_t handle);
template <typename T>
struct RestrictedHandleTraits;

// The class whose handle proxies carry objects of T: T, or the base its traits name.
template <typename T>
struct HandleClassOf
{
    using Type = T;
};
template <typename T>
    requires requires { typename RestrictedHandleTraits<T>::HandleClass; }
struct HandleClassOf<T>
{
    using Type = typename RestrictedHandleTraits<T>::HandleClass;
};
template <typename T>
using HandleClassOf_t = typename HandleClassOf<T>::Type;

// An object handed to scripts by its 32-bit handle (low 16 bits the slot index, high 16 bits the
// slot's generation), never by pointer: a script that keeps the proxy after the object is gone
// gets an error instead of a dangling object.
template <typename T>
class RestrictedHandleProxy final : public ProxyImpl
{
public:
    explicit RestrictedHandleProxy(T* object)
        : ProxyImpl(object, false), m_nHandle(RestrictedHandleTraits<T>::handleOf(*object))
    {
    }
    bool ownsObject() const override { return false; }
    const void* handleClassKey() const override { return &Key; }
    std::uint32_t handle() const { return m_nHandle; }

    // The cache that keeps the one proxy a state has of a handle of T.
    static const HandleProxyCache& cache() { return s_cache; }

    // The proxy (which may be null) as a handle proxy of T, or null.
    static RestrictedHandleProxy* from(ProxyImpl* proxy)
    {
        if (proxy == nullptr || proxy->handleClassKey() != &Key)
            return nullptr;
        return static_cast<RestrictedHandleProxy*>(proxy);
    }

private:
    // Never the object's pointer: only its handle finds it, at each use.
    DeclaredPointer declared() const override { return declaredAs<T>(nullptr); }
    DeclaredPointer handledObject() const override { return declaredAs(RestrictedHandleTraits<T>::resolve(m_nHandle)); }

    static constexpr char Key = 0;
    static inline const HandleProxyCache s_cache;
    std::uint32_t m_nHandle;
};

// The object of the handle proxy at idx. Not a userdata raises the no-class error; another
// userdata raises "type does not match. stack index %d"; a stale handle raises "access object by
// invalid handle. stack index %d"; a live object of the handle class that is no T raises the
// type error.
//
// A class whose traits set AcceptsOwnedSelf also takes a copy a script owns, read as
// ProxyDataToCpp reads it: as self only, and while the copy says it is live.
template <typename T>
T* toRestrictedHandle(lua_State* L, int idx)
{
    using Handled = HandleClassOf_t<T>;
    ProxyImpl* any = ProxyImpl::check(L, idx);
    auto* proxy = RestrictedHandleProxy<Handled>::from(any);
    if (proxy == nullptr)
    {
        if constexpr (requires { RestrictedHandleTraits<Handled>::AcceptsOwnedSelf; })
        {
            if (any->ownsObject())
            {
                T* owned = ProxyDataToCpp<T>(L, idx);
                if (!any->ownedObjectIsLive())
                    ProxyImpl::raiseInvalidHandle(L, idx);
                return owned;
            }
        }
        ProxyImpl::raiseTypeMismatch(L, idx);
    }
    Handled* object = RestrictedHandleTraits<Handled>::resolve(proxy->handle());
    if (object == nullptr)
        ProxyImpl::raiseInvalidHandle(L, idx);
    if constexpr (std::is_same_v<Handled, T>)
        return object;
    else
    {
        // Most calls reach an object of exactly T: a type compare costs less than the cast.
        if (typeid(*object) == typeid(T))
            return static_cast<T*>(object);
        T* narrowed = dynamic_cast<T*>(object);
        if (narrowed == nullptr)
            ProxyImpl::raiseTypeMismatch(L, idx);
        return narrowed;
    }
}

// Nil for null; else the handle's proxy, made the first time with the class table of the
// object's dynamic type and kept in the state's cache table of the handle class, which is at
// cacheTable (an absolute stack index or an upvalue index).
template <typename T>
void pushRestrictedHandle(lua_State* L, T* object, int cacheTable)
{
    if (object == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    using Handled = HandleClassOf_t<T>;
    const std::uint32_t handle = RestrictedHandleTraits<Handled>::handleOf(*object);
    // An object without a handle (every slot taken) gets a proxy of its own, which never resolves.
    const bool cached = handle != InvalidScriptHandle;
    if (cached)
    {
        if (lua_rawgeti(L, cacheTable, handle) == LUA_TUSERDATA)
            return;
        lua_pop(L, 1);
    }
    ProxyImpl::create<RestrictedHandleProxy<Handled>>(L, object);
    ProxyImpl::attachClassTable(L, ProxyImpl::dynamicClassName<Handled>(object), ClassInfo::of<T>().className());
    if (cached)
    {
        lua_pushvalue(L, -1);
        lua_rawseti(L, cacheTable, handle);
    }
}

// The same with the cache table found in the registry.
template <typename T>
void pushRestrictedHandle(lua_State* L, T* object)
{
    if (object == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    RestrictedHandleProxy<HandleClassOf_t<T>>::cache().pushTable(L);
    pushRestrictedHandle(L, object, lua_gettop(L));
    // Over the table: a copy and a pop, cheaper than a removal's rotation.
    lua_replace(L, -2);
}
}

#pragma once

#include "engine/script/ProxyImpl.h"

#include <cstdint>

namespace LUA_REGISTER
{
// How objects that reach scripts by handle are found again: each such class (the engine GUI's
// windows) specialises this with
//   static std::uint32_t handleOf(const T& object);
//   static T* resolve(std::uint32_t handle);   // null once the handle's generation is stale
template <typename T>
struct RestrictedHandleTraits;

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
    std::uint32_t handle() const { return m_nHandle; }

private:
    std::uint32_t m_nHandle;
};

// The object of the handle proxy at idx. Not a userdata raises the no-class error; another
// userdata raises "type does not match. stack index %d"; a stale handle raises "access object by
// invalid handle. stack index %d".
template <typename T>
T* toRestrictedHandle(lua_State* L, int idx)
{
    auto* proxy = dynamic_cast<RestrictedHandleProxy<T>*>(ProxyImpl::check(L, idx));
    if (proxy == nullptr)
        ProxyImpl::raiseTypeMismatch(L, idx);
    T* object = RestrictedHandleTraits<T>::resolve(proxy->handle());
    if (object == nullptr)
        luaL_error(L, "access object by invalid handle. stack index %d", idx);
    return object;
}

// Nil for null; else a handle proxy with the class table of the object's dynamic type.
template <typename T>
void pushRestrictedHandle(lua_State* L, T* object)
{
    if (object == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    auto* proxy = ProxyImpl::create<RestrictedHandleProxy<T>>(L, object);
    ProxyImpl::attachClassTable(L, proxy->dynamicClassName(), ClassInfo::of<T>().className());
}
}

#pragma once

#include "engine/script/ClassInfo.h"
#include "engine/script/ProxyImpl.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
// The T that the proxy at idx stands for. Not a userdata raises the no-class error with a
// traceback; an owning proxy anywhere but at index 1 (self) raises "ProxyDataToCpp error: need
// pure ptr get shared_ptr"; a userdata that is no proxy of T or of a class derived from T
// raises "type does not match. stack index %d", and a handle's proxy whose object of T is gone
// "access object by invalid handle. stack index %d". Never null.
template <typename T>
T* ProxyDataToCpp(lua_State* L, int idx)
{
    ProxyImpl* proxy = ProxyImpl::check(L, idx);
    if (idx != 1 && proxy->ownsObject())
        luaL_error(L, "ProxyDataToCpp error: need pure ptr get shared_ptr");
    void* object = proxy->castTo(ClassInfo::of<T>());
    if (object == nullptr)
    {
        if (proxy->isStaleHandleOf(ClassInfo::of<T>()))
            ProxyImpl::raiseInvalidHandle(L, idx);
        ProxyImpl::raiseTypeMismatch(L, idx);
    }
    return static_cast<T*>(object);
}
}

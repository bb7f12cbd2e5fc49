#pragma once

#include "engine/script/ClassInfo.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/Shared_PtrProxy.h"

#include <lua.hpp>

#include <memory>

namespace LUA_REGISTER
{
// A shared object argument: nil gives an empty pointer. A missing argument or a value that is
// neither nil nor a userdata raises the no-class error with a traceback; a proxy that does not
// share its object raises "ProxyDataToCpp error: need shared_ptr get pure ptr"; any other
// userdata raises the type mismatch.
template <typename T>
std::shared_ptr<T> readSharedObject(lua_State* L, int idx)
{
    if (lua_isnil(L, idx))
        return nullptr;
    ProxyImpl* proxy = ProxyImpl::check(L, idx);
    if (!proxy->ownsObject())
        luaL_error(L, "ProxyDataToCpp error: need shared_ptr get pure ptr");
    const auto* shared = dynamic_cast<const Shared_PtrProxy<T>*>(proxy);
    if (shared == nullptr)
        ProxyImpl::raiseTypeMismatch(L, idx);
    return shared->pointer();
}
}

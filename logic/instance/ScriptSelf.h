#pragma once

#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"

#include <lua.hpp>

namespace QUADRON
{
// The instance a script method was called on (argument 1). Anything but an instance table
// raises checkInstance's error; an instance of another class (or nil) raises an error naming the
// class the method belongs to.
template <typename T>
T& scriptSelf(lua_State* L, const char* className)
{
    T* self = dynamic_cast<T*>(LUA_REGISTER::checkInstance(L, 1));
    if (self == nullptr)
        luaL_error(L, "%s method called without a %s", className, className);
    return *self;
}
}

#pragma once

#include "engine/memory/String.h"
#include "engine/script/LuaValue.h"
#include "logic/instance/Instance.h"

#include <lua.hpp>

namespace QUADRON
{
// A script's setProperty(name, text) on the instance Read finds at 1 (nothing for none): false,
// with the refusal logged, for an id another instance holds or a name or custom value past the
// state's limit, else true. Every class that binds
// its own setProperty binds this, so no script path sets an id past the check.
template <auto Read>
int setPropertyFromScript(lua_State* L)
{
    Instance* self = Read(L);
    if (self == nullptr)
        return 0;
    const auto name = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
    const auto text = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 3);
    lua_pushboolean(L, self->setPropertyFromScript(L, name, text));
    return 1;
}
}

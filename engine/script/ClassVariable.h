#pragma once

#include "engine/script/AccessorSlots.h"
#include "engine/script/var_base.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
// A class variable: the slot of a compile-time accessor or an accessor block, else neither.
struct ClassVariable
{
    const AccessorFunctions* pSlot = nullptr;
    var_base* pBlock = nullptr;

    explicit operator bool() const { return pSlot != nullptr || pBlock != nullptr; }
    void get(lua_State* L) const { pSlot != nullptr ? pSlot->get(L) : pBlock->get(L); }
    void set(lua_State* L) const { pSlot != nullptr ? pSlot->set(L) : pBlock->set(L); }
};

// The class variable at idx, whose Lua type is type: a light userdata of an accessor slot or a
// full userdata holding an accessor; any other value (other userdata among them) is none.
[[gnu::always_inline]] inline ClassVariable classVariableAt(lua_State* L, int idx, int type)
{
    if (type == LUA_TLIGHTUSERDATA)
        return {findAccessorSlot(L, idx), nullptr};
    if (type == LUA_TUSERDATA)
        return {nullptr, var_base::fromStack(L, idx)};
    return {};
}
}

#pragma once

#include "engine/script/UpvalueSlots.h"

#include <lua.hpp>

#include <new>

namespace LUA_REGISTER
{
// The get and set of a class variable known at compile time, called like var_base's: the
// object at stack index 1, a written value at index 3.
struct AccessorFunctions
{
    void (*get)(lua_State* L);
    void (*set)(lua_State* L);
};

// What marks a process slot (UpvalueSlots.h) as an accessor's: it stands in the slot's closure
// field, and no closure is ever made of it, so no call wrapper's slot is taken for an accessor.
int accessorSlotMark(lua_State* L);

// Pushes the accessor of functions: the light userdata of their process slot, filled on first
// use (one slot serves every state), or a var_base block when the slots are full.
void pushAccessor(lua_State* L, const AccessorFunctions& functions);

// The functions of the accessor slot whose light userdata is at idx, else null: a light
// userdata of any other address (one a script took from a closure's upvalues among them) and
// any full userdata are no accessor.
[[gnu::always_inline]] inline const AccessorFunctions* findAccessorSlot(lua_State* L, int idx)
{
    const UpvalueSlot* slot = UpvalueSlotTable::process().find(lua_touserdata(L, idx));
    if (slot == nullptr || slot->closure != &accessorSlotMark)
        return nullptr;
    return std::launder(reinterpret_cast<const AccessorFunctions*>(slot->payload));
}
}

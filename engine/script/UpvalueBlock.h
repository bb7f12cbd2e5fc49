#pragma once

#include <lua.hpp>

#include <new>
#include <type_traits>

namespace LUA_REGISTER
{
// What a native closure calls, kept in one of its upvalues. Scripts that have the debug library
// can replace a C closure's upvalues with values of their own (debug.setupvalue), among them
// another closure's upvalue or a file handle's userdata, which the closure would then read as a
// function or member pointer. A closure therefore accepts only a block made here for the same
// closure function: a full userdata of the block's size whose stamp holds the block's own
// address, which nothing but this header writes.
template <typename Payload>
struct UpvalueBlock
{
    const void* stamp;
    lua_CFunction closure;
    Payload payload;
};

// Pushes a block for the closure function (the value lua_pushcclosure is then given).
template <typename Payload>
void pushUpvalueBlock(lua_State* L, lua_CFunction closure, const Payload& payload)
{
    static_assert(std::is_trivially_copyable_v<Payload> && std::is_trivially_destructible_v<Payload>,
                  "Lua frees the block without running a destructor");
    void* memory = lua_newuserdata(L, sizeof(UpvalueBlock<Payload>));
    new (memory) UpvalueBlock<Payload>{memory, closure, payload};
}

// The payload in the running closure's upvalue; raises a Lua error when the upvalue is not the
// block made for that closure. Call it before anything with a destructor is on the C++ stack:
// the error unwinds past C++ frames.
template <typename Payload>
const Payload& readUpvalueBlock(lua_State* L, lua_CFunction closure, int upvalue = 1)
{
    // Two calls tell a full userdata of the size from anything else: only full and light
    // userdata have an address, and a light one has no length (nor an address to read).
    const int index = lua_upvalueindex(upvalue);
    const void* memory = lua_touserdata(L, index);
    const bool sized = memory != nullptr && lua_rawlen(L, index) == sizeof(UpvalueBlock<Payload>);
    const auto* block = static_cast<const UpvalueBlock<Payload>*>(memory);
    if (!sized || block->stamp != memory || block->closure != closure)
        luaL_error(L, "the upvalue of a native function was replaced");
    return block->payload;
}
}

#pragma once

#include "engine/script/UserdataBlock.h"

#include <lua.hpp>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace LUA_REGISTER
{
// A class variable: the accessor of one member, kept as a full userdata under the member's
// name in the class table. Lua calls reach it with the object at stack index 1; a write has
// the new value at index 3.
class var_base
{
public:
    virtual ~var_base() = default;
    // Pushes the member of the object at stack index 1.
    virtual void get(lua_State* L) = 0;
    // Stores the value at stack index 3 into the member of the object at index 1.
    virtual void set(lua_State* L) = 0;

    // The accessor at idx when it is a live accessor block, else null.
    static var_base* fromStack(lua_State* L, int idx)
    {
        return static_cast<var_base*>(UserdataBlock::find(L, idx, Signature, sizeof(var_base)));
    }

    // Makes the accessor V in a new userdata on the stack top, finalised by the collector.
    template <typename V, typename... Args>
    static void push(lua_State* L, Args&&... args)
    {
        static_assert(std::is_base_of_v<var_base, V>, "an accessor derives from var_base");
        UserdataBlock::create<V>(L, Signature, std::forward<Args>(args)...);
        pushMetatable(L);
        lua_setmetatable(L, -2);
    }

private:
    static void pushMetatable(lua_State* L);
    static int collect(lua_State* L);

    static constexpr std::uint64_t Signature = 0x5641'5242'4153'4531ull;
};
}

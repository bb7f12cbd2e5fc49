#pragma once

#include <atomic>
#include <memory>

struct lua_State;

namespace LUA_REGISTER
{
// Whether a Lua state is still open, for what the program keeps beyond a script call (registry
// references, callbacks): they may be dropped after the state is closed, at exit or when an
// engine starts over, and must not touch it then.
class LuaStateLifetime
{
public:
    using Flag = std::shared_ptr<const std::atomic<bool>>;

    // The flag of L's state: true until the state closes. Made on first use as a userdata in
    // the registry whose finaliser, which runs when the state closes, clears it.
    static Flag of(lua_State* L);

    static bool isOpen(const Flag& flag) { return flag && flag->load(std::memory_order_acquire); }
};
}

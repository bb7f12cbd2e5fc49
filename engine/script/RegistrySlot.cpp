#include "engine/script/RegistrySlot.h"

#include "engine/script/LuaEngine.h"

#include <atomic>

namespace LUA_REGISTER
{
namespace
{
// Taken also by static objects of other files: constant-initialised, so it is ready before any.
constinit std::atomic<lua_Integer> s_nextSlot{LuaEngine::FirstTakenSlot};
}

lua_Integer takeRegistrySlot()
{
    return s_nextSlot.fetch_sub(1, std::memory_order_relaxed);
}
}

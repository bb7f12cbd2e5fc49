#include "engine/script/ScriptName.h"

#include "engine/script/LuaEngine.h"

#include <atomic>

namespace LUA_REGISTER
{
namespace
{
constinit std::atomic<lua_Integer> s_nextSlot{LuaEngine::FirstNameSlot};
}

ScriptName::ScriptName(const char* text) : m_pText(text), m_nSlot(s_nextSlot.fetch_sub(1, std::memory_order_relaxed)) {}

void ScriptName::keep(lua_State* L) const
{
    lua_pop(L, 1);
    lua_pushstring(L, m_pText);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, m_nSlot);
}
}

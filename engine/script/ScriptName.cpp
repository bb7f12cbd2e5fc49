#include "engine/script/ScriptName.h"

#include "engine/script/RegistrySlot.h"

namespace LUA_REGISTER
{
ScriptName::ScriptName(const char* text) : m_pText(text), m_nSlot(takeRegistrySlot()) {}

void ScriptName::keep(lua_State* L) const
{
    lua_pop(L, 1);
    lua_pushstring(L, m_pText);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, m_nSlot);
}
}

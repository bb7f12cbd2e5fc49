#include "logic/configtable/ConfigTableReader.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptFloat.h"

#include <lua.hpp>

namespace QUADRON
{
ConfigTableReader::ConfigTableReader(lua_State* L, int index)
    : m_pState(L)
    , m_nIndex(lua_absindex(L, index))
    , m_bTable(lua_istable(L, m_nIndex))
{
    if (m_bTable)
        noteKeys();
}

void ConfigTableReader::noteKeys()
{
    lua_State* L = m_pState;
    if (!lua_checkstack(L, 2))
        return;
    if (lua_getmetatable(L, m_nIndex))
    {
        lua_pop(L, 1);
        return;
    }
    const int top = lua_gettop(L);
    int entries = 0;
    lua_pushnil(L);
    while (lua_next(L, m_nIndex) != 0)
    {
        if (++entries > MaxFilteredEntries)
        {
            lua_settop(L, top);
            m_keyFilter = {};
            return;
        }
        // lua_type, not lua_isstring: a number key must not be turned into a string mid-walk.
        if (lua_type(L, -2) == LUA_TSTRING)
        {
            std::size_t length = 0;
            const char* key = lua_tolstring(L, -2, &length);
            const std::uint32_t bit = keyBit(key, length);
            m_keyFilter[bit >> 6] |= std::uint64_t(1) << (bit & 63);
        }
        lua_pop(L, 1);
    }
    m_bFiltered = true;
}

bool ConfigTableReader::pushValue(const char* key) const
{
    if (lua_getfield(m_pState, m_nIndex, key) == LUA_TNIL)
    {
        lua_pop(m_pState, 1);
        return false;
    }
    return true;
}

bool ConfigTableReader::readHeld(const char* key, bool& out) const
{
    if (!pushValue(key))
        return false;
    if (lua_isboolean(m_pState, -1))
        out = lua_toboolean(m_pState, -1) != 0;
    else
    {
        // NaN counts as false, as a value that is not a number does.
        const lua_Number number = lua_tonumberx(m_pState, -1, nullptr);
        out = number == number && number != 0;
    }
    lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::readHeld(const char* key, float& out) const
{
    if (!pushValue(key))
        return false;
    out = LUA_REGISTER::readFloat(m_pState, -1);
    lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::readHeld(const char* key, std::int32_t& out) const
{
    if (!pushValue(key))
        return false;
    out = static_cast<std::int32_t>(lua_tointegerx(m_pState, -1, nullptr));
    lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::readHeld(const char* key, ZEPH::String& out) const
{
    if (!pushValue(key))
        return false;
    const int type = lua_type(m_pState, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        // A copy, so that a number on the table is not turned into a string in place.
        lua_pushvalue(m_pState, -1);
        std::size_t length = 0;
        const char* text = lua_tolstring(m_pState, -1, &length);
        out.assign(text, length);
        lua_pop(m_pState, 2);
        return true;
    }
    out.clear();
    lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::pushHeldSubtable(const char* key) const
{
    if (!pushValue(key))
        return false;
    if (lua_istable(m_pState, -1))
        return true;
    lua_pop(m_pState, 1);
    return false;
}

bool ConfigTableReader::checkConfigId(std::int64_t id, const char* loader)
{
    if (id >= 0 && id < MaxConfigId)
        return true;
    ZEPH_LOG_ERROR("%s: configuration id %lld refused (allowed 0 to %d)", loader, static_cast<long long>(id),
                   MaxConfigId - 1);
    return false;
}
}

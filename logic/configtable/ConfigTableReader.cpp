#include "logic/configtable/ConfigTableReader.h"

#include "engine/log/Log.h"
#include "engine/memory/ShortTextEquality.h"
#include "engine/script/ScriptFloat.h"

#include <lua.hpp>

namespace QUADRON
{
ConfigTableReader::ConfigTableReader(lua_State* L, int index, Walk walk)
    : m_pState(L)
    , m_nIndex(lua_absindex(L, index))
    , m_bTable(lua_istable(L, m_nIndex))
{
    if (m_bTable)
        noteKeys(walk);
}

ConfigTableReader::~ConfigTableReader()
{
    if (m_nHeldTop > 0)
        lua_settop(m_pState, m_nHeldTop);
}

void ConfigTableReader::noteKeys(Walk walk)
{
    lua_State* L = m_pState;
    const bool hold = walk == Walk::HoldValues;
    // A held entry takes its key's and its value's slots, and the walk two more.
    if (!lua_checkstack(L, hold ? 2 * MaxFilteredEntries + 2 : 2))
        return;
    if (lua_getmetatable(L, m_nIndex))
    {
        lua_pop(L, 1);
        return;
    }
    const int top = lua_gettop(L);
    if (hold)
        m_firstHeldAtBit.fill(0);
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
            if (hold)
            {
                HeldKey& held = m_heldKeys[std::size_t(entries - 1)];
                held = {key, length, top + 2 * entries, m_firstHeldAtBit[bit]};
                m_firstHeldAtBit[bit] = static_cast<std::uint8_t>(entries);
            }
        }
        // A held pair stays where it is, the walk going on from a copy of its key.
        if (hold)
            lua_pushvalue(L, -2);
        else
            lua_pop(L, 1);
    }
    m_bFiltered = true;
    if (hold)
        m_nHeldTop = top;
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

int ConfigTableReader::heldSlot(const char* key, std::size_t length, std::uint32_t bit) const
{
    for (std::uint8_t entry = m_firstHeldAtBit[bit]; entry != 0;)
    {
        const HeldKey& held = m_heldKeys[entry - 1u];
        if (held.length == length && ZEPH::sameShortText(held.text, key, length))
            return held.valueSlot;
        entry = held.next;
    }
    return 0;
}

int ConfigTableReader::valueIndex(const char* key, int slot, bool& pushed) const
{
    pushed = false;
    // A held walk saw every key: a key it did not hold is absent (a value is never nil).
    if (slot >= 0)
        return slot;
    if (!pushValue(key))
        return 0;
    pushed = true;
    return -1;
}

bool ConfigTableReader::readHeld(const char* key, int slot, bool& out) const
{
    bool pushed = false;
    const int value = valueIndex(key, slot, pushed);
    if (value == 0)
        return false;
    if (lua_isboolean(m_pState, value))
        out = lua_toboolean(m_pState, value) != 0;
    else
    {
        // NaN counts as false, as a value that is not a number does.
        const lua_Number number = lua_tonumberx(m_pState, value, nullptr);
        out = number == number && number != 0;
    }
    if (pushed)
        lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::readHeld(const char* key, int slot, float& out) const
{
    bool pushed = false;
    const int value = valueIndex(key, slot, pushed);
    if (value == 0)
        return false;
    out = LUA_REGISTER::readFloat(m_pState, value);
    if (pushed)
        lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::readHeld(const char* key, int slot, std::int32_t& out) const
{
    bool pushed = false;
    const int value = valueIndex(key, slot, pushed);
    if (value == 0)
        return false;
    out = static_cast<std::int32_t>(lua_tointegerx(m_pState, value, nullptr));
    if (pushed)
        lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::readHeld(const char* key, int slot, ZEPH::String& out) const
{
    bool pushed = false;
    const int value = valueIndex(key, slot, pushed);
    if (value == 0)
        return false;
    const int type = lua_type(m_pState, value);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        // A held number is copied first, so that its slot is not turned into a string in place
        // for the reads after this one; a looked-up value is a copy already.
        const bool copy = type == LUA_TNUMBER && !pushed;
        if (copy)
            lua_pushvalue(m_pState, value);
        std::size_t length = 0;
        const char* text = lua_tolstring(m_pState, copy ? -1 : value, &length);
        out.assign(text, length);
        if (copy)
            lua_pop(m_pState, 1);
    }
    else
        out.clear();
    if (pushed)
        lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::pushHeldSubtable(const char* key, int slot) const
{
    bool pushed = false;
    const int value = valueIndex(key, slot, pushed);
    if (value == 0)
        return false;
    if (lua_istable(m_pState, value))
    {
        if (!pushed)
            lua_pushvalue(m_pState, value);
        return true;
    }
    if (pushed)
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

#include "logic/configtable/ConfigTableReader.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptFloat.h"

#include <lua.hpp>

#include <exception>

namespace QUADRON
{
namespace
{
// The conversions of a value at index: a bool takes a boolean as it is and counts any other
// value as true when it converts to a number other than 0 and NaN; a float takes a number and
// an integer an integer, another type counting as 0; text takes a string or a number's text,
// any other value giving the empty text. copyNumber: the value must not be changed in place.
void toValue(lua_State* L, int index, bool& out, bool /*copyNumber*/)
{
    if (lua_isboolean(L, index))
        out = lua_toboolean(L, index) != 0;
    else
    {
        // NaN counts as false, as a value that is not a number does.
        const lua_Number number = lua_tonumberx(L, index, nullptr);
        out = number == number && number != 0;
    }
}

void toValue(lua_State* L, int index, float& out, bool /*copyNumber*/)
{
    out = LUA_REGISTER::readFloat(L, index);
}

void toValue(lua_State* L, int index, std::int32_t& out, bool /*copyNumber*/)
{
    out = static_cast<std::int32_t>(lua_tointegerx(L, index, nullptr));
}

void toValue(lua_State* L, int index, ZEPH::String& out, bool copyNumber)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
    {
        out.clear();
        return;
    }
    const bool copy = copyNumber && type == LUA_TNUMBER;
    if (copy)
        lua_pushvalue(L, index);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, copy ? -1 : index, &length);
    out.assign(text, length);
    if (copy)
        lua_pop(L, 1);
}
}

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
    // A Lua error unwinding through the reader carries its message on the stack top, and the
    // protected call it ends in cuts the stack back itself.
    if (m_nHeldTop > 0 && std::uncaught_exceptions() == m_nUncaughtExceptions)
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
    {
        m_nHeldTop = top;
        m_nUncaughtExceptions = std::uncaught_exceptions();
    }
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

int ConfigTableReader::heldSlotAfter(std::uint8_t entry, const char* key, std::size_t length) const
{
    while (entry != 0)
    {
        const HeldKey& held = m_heldKeys[entry - 1u];
        if (held.length == length && ZEPH::sameShortText(held.text, key, length))
            return held.valueSlot;
        entry = held.next;
    }
    return 0;
}

template <typename Value>
bool ConfigTableReader::readLookedUp(const char* key, Value& out) const
{
    if (!pushValue(key))
        return false;
    // The looked-up value is a copy: a number may be turned into its text in place.
    toValue(m_pState, -1, out, false);
    lua_pop(m_pState, 1);
    return true;
}

bool ConfigTableReader::pushLookedUpSubtable(const char* key) const
{
    if (!pushValue(key))
        return false;
    if (lua_istable(m_pState, -1))
        return true;
    lua_pop(m_pState, 1);
    return false;
}

template <typename Value>
bool ConfigTableReader::readHeld(int slot, Value& out) const
{
    if (slot == 0)
        return false;
    // A held slot is read by every later read of its key: a number is copied before it is
    // turned into text.
    toValue(m_pState, slot, out, true);
    return true;
}

bool ConfigTableReader::pushHeldSubtable(int slot) const
{
    if (slot == 0 || !lua_istable(m_pState, slot))
        return false;
    lua_pushvalue(m_pState, slot);
    return true;
}

template bool ConfigTableReader::readLookedUp(const char*, bool&) const;
template bool ConfigTableReader::readLookedUp(const char*, float&) const;
template bool ConfigTableReader::readLookedUp(const char*, std::int32_t&) const;
template bool ConfigTableReader::readLookedUp(const char*, ZEPH::String&) const;
template bool ConfigTableReader::readHeld(int, bool&) const;
template bool ConfigTableReader::readHeld(int, float&) const;
template bool ConfigTableReader::readHeld(int, std::int32_t&) const;
template bool ConfigTableReader::readHeld(int, ZEPH::String&) const;

bool ConfigTableReader::checkConfigId(std::int64_t id, const char* loader)
{
    if (id >= 0 && id < MaxConfigId)
        return true;
    ZEPH_LOG_ERROR("%s: configuration id %lld refused (allowed 0 to %d)", loader, static_cast<long long>(id),
                   MaxConfigId - 1);
    return false;
}
}

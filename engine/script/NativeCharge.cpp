#include "engine/script/NativeCharge.h"

#include <lua.hpp>

#include <algorithm>
#include <utility>

namespace LUA_REGISTER
{
NativeCharge::NativeCharge(NativeCharge&& other) noexcept
    : m_pCounter(std::exchange(other.m_pCounter, nullptr)), m_nBytes(std::exchange(other.m_nBytes, 0))
{
}

NativeCharge& NativeCharge::operator=(NativeCharge&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_pCounter = std::exchange(other.m_pCounter, nullptr);
        m_nBytes = std::exchange(other.m_nBytes, 0);
    }
    return *this;
}

NativeCharge NativeCharge::take(lua_State* L, std::size_t bytes, EndedBy endedBy)
{
    NativeCharge charge;
    if (!charge.resize(L, bytes, endedBy))
        raiseNotEnoughMemory(L);
    return charge;
}

bool NativeCharge::resize(lua_State* L, std::size_t bytes, EndedBy endedBy)
{
    ScriptBounds* bounds = ScriptBounds::of(L);
    if (bounds == nullptr)
        return true;
    // A charge of a state that init made afresh moves to the new one.
    if (m_pCounter != bounds->m_pNative)
        release();
    if (bytes <= m_nBytes)
    {
        if (m_pCounter != nullptr)
            m_pCounter->bytes.fetch_sub(m_nBytes - bytes, std::memory_order_relaxed);
        m_nBytes = bytes;
        return true;
    }
    if (!bounds->admitsNative(L, bytes - m_nBytes, endedBy == EndedBy::Collector))
        return false;
    m_pCounter = bounds->m_pNative;
    m_nBytes = bytes;
    return true;
}

NativeCharge NativeCharge::split(std::size_t bytes)
{
    NativeCharge part;
    part.m_nBytes = std::min(bytes, m_nBytes);
    part.m_pCounter = m_pCounter;
    m_nBytes -= part.m_nBytes;
    return part;
}

void NativeCharge::release()
{
    if (m_pCounter != nullptr)
        m_pCounter->bytes.fetch_sub(m_nBytes, std::memory_order_relaxed);
    m_pCounter = nullptr;
    m_nBytes = 0;
}

void NativeCharge::raiseNotEnoughMemory(lua_State* L)
{
    lua_pushliteral(L, "not enough memory");
    lua_error(L);
    // lua_error does not return; its declaration does not say so.
    __builtin_unreachable();
}
}

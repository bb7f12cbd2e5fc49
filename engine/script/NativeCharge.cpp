/*
 * Keeps a byte count on a state's counter in step with the size of a native object. New charges
 * and resizes go through change on the state's thread, while growElsewhere adds to a separate
 * atomic sum under the counter's lock. Release picks its path by the thread-local state that
 * FinalisingScope sets: the plain count inside that state's finaliser, the atomic sum anywhere
 * else.
 */
#include "engine/script/NativeCharge.h"

#include <lua.hpp>

#include <algorithm>
#include <utility>

namespace LUA_REGISTER
{
namespace
{
// The state whose collector runs a finaliser on this thread, if any.
thread_local lua_State* t_pFinalisingState = nullptr;
}

NativeCharge::FinalisingScope::FinalisingScope(lua_State* L) : m_pOuter(std::exchange(t_pFinalisingState, L)) {}

NativeCharge::FinalisingScope::~FinalisingScope()
{
    // Restoring the outer state, not null, lets scopes nest: a finaliser that ends objects of
    // another state finds its own again.
    t_pFinalisingState = m_pOuter;
}

bool NativeCharge::heldHere(const ScriptBounds::NativeBytes* counter)
{
    if (t_pFinalisingState == nullptr)
        return false;
    const ScriptBounds* bounds = ScriptBounds::of(t_pFinalisingState);
    return bounds != nullptr && bounds->m_pNative == counter;
}

NativeCharge& NativeCharge::operator=(NativeCharge&& other) noexcept
{
    // Without this test a self-move would release the charge and then take over its own emptied
    // fields.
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
    return taken(L, bytes, endedBy, 0);
}

NativeCharge NativeCharge::takeBehindProxy(lua_State* L, std::size_t bytes, std::size_t proxyBytes)
{
    return taken(L, bytes, EndedBy::Collector, proxyBytes);
}

NativeCharge NativeCharge::taken(lua_State* L, std::size_t bytes, EndedBy endedBy, std::size_t pacedByProxy)
{
    NativeCharge charge;
    // A refused new charge is still empty, so nothing stays counted even if Lua's error skips its
    // destructor.
    if (!charge.change(L, bytes, endedBy, pacedByProxy))
        raiseNotEnoughMemory(L);
    return charge;
}

bool NativeCharge::resize(lua_State* L, std::size_t bytes, EndedBy endedBy)
{
    return change(L, bytes, endedBy, 0);
}

bool NativeCharge::change(lua_State* L, std::size_t bytes, EndedBy endedBy, std::size_t pacedByProxy)
{
    ScriptBounds* bounds = ScriptBounds::of(L);
    if (bounds == nullptr)
        return true;
    // A charge of a state that init made afresh moves to the new one.
    if (m_pCounter != nullptr && m_pCounter != bounds->m_pNative)
        release();
    if (bytes <= m_nBytes)
    {
        // The state's own count: L's thread holds it.
        if (m_pCounter != nullptr)
            m_pCounter->changeHeldByState(0, m_nBytes - bytes);
        m_nBytes = bytes;
        return true;
    }
    // Only the growth is asked for: from 100 to 150 bytes that is 50, but the whole 150 when the
    // old state's charge was released above.
    if (!bounds->admitsNative(L, bytes - m_nBytes, endedBy == EndedBy::Collector, pacedByProxy))
        return false;
    m_pCounter = bounds->m_pNative;
    m_nBytes = bytes;
    return true;
}

bool NativeCharge::growElsewhere(std::size_t bytes)
{
    if (m_pCounter == nullptr || bytes <= m_nBytes)
        return true;
    // Admission and addition share one lock, so a second thread growing on this counter is tested
    // after the first one's bytes are in.
    std::lock_guard<std::mutex> guard(m_pCounter->elsewhereLock);
    const ScriptBounds* bounds = m_pCounter->pCounting;
    if (bounds == nullptr || !bounds->admitsElsewhere(*m_pCounter, bytes - m_nBytes))
        return false;
    m_pCounter->nTakenElsewhere.fetch_add(bytes - m_nBytes, std::memory_order_release);
    m_nBytes = bytes;
    return true;
}

NativeCharge NativeCharge::split(std::size_t bytes)
{
    NativeCharge part;
    // Asking for 80 of 50 bytes moves 50 and leaves 0. The counter is not touched, as the two
    // parts still add up to what it holds.
    part.m_nBytes = std::min(bytes, m_nBytes);
    part.m_pCounter = m_pCounter;
    m_nBytes -= part.m_nBytes;
    return part;
}

bool NativeCharge::isOf(lua_State* L) const
{
    const ScriptBounds* bounds = ScriptBounds::of(L);
    return m_pCounter != nullptr && bounds != nullptr && bounds->m_pNative == m_pCounter;
}

void NativeCharge::release()
{
    if (m_pCounter != nullptr)
    {
        if (heldHere(m_pCounter))
            m_pCounter->changeHeldByState(0, m_nBytes);
        else
            m_pCounter->nReleasedElsewhere.fetch_add(m_nBytes, std::memory_order_release);
    }
    // Cleared so that a later release or the destructor cannot give the same bytes back twice.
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

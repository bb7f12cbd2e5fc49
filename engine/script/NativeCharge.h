#pragma once

#include "engine/script/ScriptBounds.h"

#include <cstddef>
#include <utility>

struct lua_State;

namespace LUA_REGISTER
{
// Native bytes that a script's object holds outside its state's allocator (a texture's pixels, an
// instance), charged to the state's ScriptBounds so that the one memory limit covers both. Made
// and grown on the state's thread while its scripts run; released when the charge goes, on any
// thread and also after the state has closed: atomically, unless the state's own collector lets
// it go (FinalisingScope). The program's own objects carry no charge.
class NativeCharge
{
public:
    // Who ends the charged object: the state's collector (it finalises the object's proxy), which
    // a charge then paces as if the bytes were the state's own, or an owner the collector does not
    // drive (an instance goes when it is destroyed).
    enum class EndedBy
    {
        Collector,
        Owner,
    };

    NativeCharge() = default;
    // Inline for the moved-from and empty charges that every script's new leaves.
    ~NativeCharge()
    {
        if (m_pCounter != nullptr)
            release();
    }
    NativeCharge(NativeCharge&& other) noexcept
        : m_pCounter(std::exchange(other.m_pCounter, nullptr)), m_nBytes(std::exchange(other.m_nBytes, 0))
    {
    }
    NativeCharge& operator=(NativeCharge&& other) noexcept;
    NativeCharge(const NativeCharge&) = delete;
    NativeCharge& operator=(const NativeCharge&) = delete;

    // bytes charged to L's state; past its limit inside a call (after a full collection freed what
    // it could) Lua's "not enough memory" is raised in the script. Nothing is charged for a state
    // without bounds.
    static NativeCharge take(lua_State* L, std::size_t bytes, EndedBy endedBy);
    // The same for a new object that the collector ends through a proxy of proxyBytes, which Lua
    // counts as the state's own: the proxy paces the collector for as many of the object's
    // bytes, so only those beyond it add to the pace (an object no larger than its proxy piles
    // up between cycles no more than the proxies do). The limit counts every byte.
    static NativeCharge takeBehindProxy(lua_State* L, std::size_t bytes, std::size_t proxyBytes);
    // The charge made bytes, on L's state; false, with the refusal logged and the charge as it
    // was, past the limit.
    bool resize(lua_State* L, std::size_t bytes, EndedBy endedBy);
    // On any thread, for what grows away from the state's scripts (an answer arriving for a
    // request): the charge made bytes, never less. False, with nothing logged and the charge as
    // it was, past the state's limit or once its bounds are gone or made afresh; a charge that
    // counts on no state grows freely. The state's garbage is not collected first.
    bool growElsewhere(std::size_t bytes);
    // A charge of up to bytes of this one, moved out of it.
    NativeCharge split(std::size_t bytes);
    void release();
    std::size_t bytes() const { return m_nBytes; }
    // Whether the charge counts on L's state: what a program keeps for that state's scripts
    // finds its own when the state closes. A charge of nothing counts on no state.
    bool isOf(lua_State* L) const;

    [[noreturn]] static void raiseNotEnoughMemory(lua_State* L);

    // While L's collector finalises an object on this thread: the charges of L's state that go
    // with it are counted as the state's own, without an atomic operation.
    class FinalisingScope
    {
    public:
        explicit FinalisingScope(lua_State* L);
        ~FinalisingScope();
        FinalisingScope(const FinalisingScope&) = delete;
        FinalisingScope& operator=(const FinalisingScope&) = delete;

    private:
        lua_State* m_pOuter;
    };

private:
    // What take and takeBehindProxy share: a new charge, or the script's "not enough memory".
    static NativeCharge taken(lua_State* L, std::size_t bytes, EndedBy endedBy, std::size_t pacedByProxy);
    bool change(lua_State* L, std::size_t bytes, EndedBy endedBy, std::size_t pacedByProxy);
    // Whether this thread holds the state that counter counts for.
    static bool heldHere(const ScriptBounds::NativeBytes* counter);

    ScriptBounds::NativeBytes* m_pCounter = nullptr;
    std::size_t m_nBytes = 0;
};
}

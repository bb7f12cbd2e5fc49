#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace LUA_REGISTER
{
// What one script state may take of the machine's memory: the bytes its allocator holds. It is
// the state's allocator data, so the allocator and protectedCall find it from any thread of the
// state without a registry read. Unbounded until told.
//
// One call is the outermost protectedCall: calls that a script makes back into the program, and
// the program back into scripts, belong to it.
class ScriptBounds
{
public:
    ScriptBounds() = default;
    ScriptBounds(const ScriptBounds&) = delete;
    ScriptBounds& operator=(const ScriptBounds&) = delete;

    // A new state that allocates through bounds, with the standard panic report; null when even
    // its first block cannot be had.
    static lua_State* newState(ScriptBounds& bounds);
    // The bounds of L's state; null for a state made otherwise.
    static ScriptBounds* of(lua_State* L);

    // While a call runs, growth past the bytes is refused: Lua collects, then raises its "not
    // enough memory" in the script. The program's own pushes between calls are never refused, as
    // no protected call would catch that error. Zero: no bound.
    void setMemoryLimit(std::size_t bytes) { m_nMemoryLimit = bytes; }
    std::size_t memoryLimit() const { return m_nMemoryLimit; }
    std::size_t bytesInUse() const { return m_nBytes; }

private:
    friend int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler);

    static void* allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize);
    bool refusesGrowth(std::size_t growth);
    void enterCall() { m_nEpoch += m_nDepth++ == 0 ? 1 : 0; }
    void leaveCall() { m_nEpoch += --m_nDepth == 0 ? 1 : 0; }

    std::size_t m_nBytes = 0;
    std::size_t m_nMemoryLimit = 0;
    // Nesting of protectedCall; the epoch moves when the outermost call starts or ends, so that
    // a refusal is logged once a call.
    int m_nDepth = 0;
    std::uint64_t m_nEpoch = 0;
    std::uint64_t m_nRefusalLoggedEpoch = 0;
};

// lua_pcall for every call from the program into a state's scripts, so that its bounds know one
// call from the next; a plain lua_pcall for a state without bounds.
int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler);
}

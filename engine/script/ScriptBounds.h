#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>

namespace LUA_REGISTER
{
// What one script state may take of the machine: the bytes its allocator holds and the
// processor time that one call from the program into its scripts may run. It is the state's
// allocator data, so the allocator, the count hook and protectedCall find it from any thread of
// the state without a registry read. Unbounded until told.
//
// One call is the outermost protectedCall: calls that a script makes back into the program, and
// the program back into scripts, belong to it. The clock is read in the hook alone, every
// HookInstructions instructions, so a call that stays short costs no reading at all.
class ScriptBounds
{
public:
    // A hook call some milliseconds apart: its cost disappears beside the instructions between.
    static constexpr int HookInstructions = 1 << 20;

    ScriptBounds() = default;
    ScriptBounds(const ScriptBounds&) = delete;
    ScriptBounds& operator=(const ScriptBounds&) = delete;

    // A new state that allocates through bounds (whose watchdog, when set, it gets too), with
    // the standard panic report; null when even its first block cannot be had.
    static lua_State* newState(ScriptBounds& bounds);
    // The bounds of L's state; null for a state made otherwise.
    static ScriptBounds* of(lua_State* L);

    // While a call runs, growth past the bytes is refused: Lua collects, then raises its "not
    // enough memory" in the script. The program's own pushes between calls are never refused, as
    // no protected call would catch that error. Zero: no bound.
    void setMemoryLimit(std::size_t bytes) { m_nMemoryLimit = bytes; }
    std::size_t memoryLimit() const { return m_nMemoryLimit; }
    std::size_t bytesInUse() const { return m_nBytes; }

    // A call whose thread has used more processor time than this is stopped with an error, and
    // every instruction it runs after raises it again, until it returns to the program: a
    // script's own pcall cannot swallow it for ever. Processor time, so a call that waits (a
    // download, a debugger's pause, a sleeping machine) is not counted. mainThread is the state's
    // main thread, whose later threads inherit the hook. Zero turns the watchdog off.
    void setCallTimeLimit(lua_State* mainThread, std::uint64_t nanoseconds);
    std::uint64_t callTimeLimit() const { return m_nCallTimeLimit; }

    // Puts the watchdog's hook back on thread L after another hook took it (the sampling
    // profiler's); clears L's hook for a state without a watchdog.
    static void restoreHook(lua_State* L);

private:
    friend int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler);

    static void* allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize);
    static void watch(lua_State* L, lua_Debug* frame);
    bool refusesGrowth(std::size_t growth);
    void enterCall() { m_nEpoch += m_nDepth++ == 0 ? 1 : 0; }
    void leaveCall() { m_nEpoch += --m_nDepth == 0 ? 1 : 0; }

    std::size_t m_nBytes = 0;
    std::size_t m_nMemoryLimit = 0;
    std::uint64_t m_nCallTimeLimit = 0;
    lua_State* m_pMainThread = nullptr;
    // Nesting of protectedCall; the epoch moves when the outermost call starts or ends, and the
    // hook times from the first look at a new one.
    int m_nDepth = 0;
    std::uint64_t m_nEpoch = 0;
    std::uint64_t m_nTimedEpoch = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_nCallStart = 0;
    // The processor clock is the thread's own: a reading on another thread starts afresh.
    std::thread::id m_callThread;
    // The epoch whose call ran out of time, and the one whose refused growth was logged.
    std::uint64_t m_nStoppedEpoch = 0;
    bool m_bStopped = false;
    std::uint64_t m_nRefusalLoggedEpoch = 0;
};

// lua_pcall for every call from the program into a state's scripts, so that its bounds know one
// call from the next; a plain lua_pcall for a state without bounds.
int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler);
}

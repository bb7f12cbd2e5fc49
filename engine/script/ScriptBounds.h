#pragma once

#include "platform/thread/PeriodicTimer.h"

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace LUA_REGISTER
{
// What one script state may take of the machine's memory: the bytes its allocator holds and the
// native bytes charged to it (NativeCharge.h) for what its scripts made. It is the state's
// allocator data, so the allocator and protectedCall find it from any thread of the
// state without a registry read. Unbounded until told.
//
// One call is the outermost protectedCall: calls that a script makes back into the program, and
// the program back into scripts, belong to it.
//
// A call's time counts only what its scripts run: a watch thread looks at the call every tick
// and, once it has lasted a tick, asks for the state's shared hook (ScriptHook.h) at the next
// script instruction; a tick in which that probe was served is a tick of script time, one in
// which the program's own code held the thread (a long load asked for by the script) is not. Past the limit, the hook raises an error at every script
// instruction until the call has ended, so a script's own pcall cannot keep it going. Calls
// shorter than a tick never see the hook.
class ScriptBounds
{
public:
    ScriptBounds() = default;
    ~ScriptBounds();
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
    void setMemoryLimit(std::size_t bytes) { m_nMemoryLimit.store(bytes, std::memory_order_relaxed); }
    std::size_t memoryLimit() const { return m_nMemoryLimit.load(std::memory_order_relaxed); }
    std::size_t bytesInUse() const { return m_nBytes.load(std::memory_order_relaxed); }
    // On the state's thread, as the bytes its allocator holds.
    std::size_t nativeBytesInUse() const { return m_pNative->inUse(); }
    // Whether bytes more fit under the limit now, as the allocator would judge them inside a call
    // (before the collection it runs first); always outside one, or without a limit.
    bool leavesRoomFor(std::size_t bytes) const { return !passesLimit(bytes); }

    // The script time one call may take; zero: no bound. Starts or stops the watch thread. False,
    // with an error logged, when the thread cannot start (the bound is then off).
    bool setTimeLimit(std::uint32_t milliseconds);
    std::uint32_t timeLimit() const { return m_nTimeLimitMs; }
    // Before the state closes: the watch must not reach a state that is gone.
    void stopWatching();
    // What a wait that a script's call asked for came to.
    enum class WaitEnd
    {
        Done,
        TimeUp,
        CallOverran,
    };
    // Waits at most the milliseconds given; answers whether what it waits for came.
    using WaitSlice = std::function<bool(std::uint32_t milliseconds)>;
    // A wait a script asks for (a sleep, a connection, a name look-up) is the script's own time,
    // unlike the program's work: on L's thread inside a call, waitSlice waits a tick at a time and
    // the watch's probes are served between, so that the call's limit ends the wait as it stops a
    // loop. Outside a call, without a limit or without bounds, slices as long as they can be.
    // Past the limit the caller lets go of what it holds, then raises raiseOverrun.
    static WaitEnd waitAsScriptTime(lua_State* L, std::chrono::milliseconds most, const WaitSlice& waitSlice);
    // The limit's error in L, after waitAsScriptTime answered CallOverran.
    static int raiseOverrun(lua_State* L);

    // Which coroutine runs, so that the watch's hook reaches it: coroutines have hooks of their
    // own. The resume of a tracked coroutine enters with it and leaves with the one it returns to.
    lua_State* enterCoroutine(lua_State* coroutine);
    void leaveCoroutine(lua_State* resumer);

private:
    friend int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler);
    friend class NativeCharge;

    // The native bytes of one state. Never freed, as a charge may outlive its state and its
    // bounds (an instance the program deletes at its exit): one released after the state has
    // closed, or after a new state took the bounds, changes a count that nobody reads.
    //
    // A thread that holds the state (it charges, or its collector finalises what a script let
    // go) counts in a field only it writes, as the allocator does; a charge that grows or goes
    // on any other thread counts apart, atomically. A release elsewhere follows its own charge
    // and is read first, so the sum never reads below the bytes still held.
    struct NativeBytes
    {
        std::size_t inUse() const
        {
            const std::size_t released = nReleasedElsewhere.load(std::memory_order_acquire);
            return nHeldByState.load(std::memory_order_acquire) + nTakenElsewhere.load(std::memory_order_acquire) -
                   released;
        }
        // On the thread that holds the state, its only writer.
        void changeHeldByState(std::size_t added, std::size_t removed)
        {
            nHeldByState.store(nHeldByState.load(std::memory_order_relaxed) + added - removed,
                               std::memory_order_release);
        }

        std::atomic<std::size_t> nHeldByState{0};
        std::atomic<std::size_t> nTakenElsewhere{0};
        std::atomic<std::size_t> nReleasedElsewhere{0};
        // The bounds that count here while they live and their state has not been made afresh:
        // a charge growing elsewhere reads their limit and bytes under the lock.
        std::mutex elsewhereLock;
        const ScriptBounds* pCounting = nullptr;
    };
    // Another thread's growth of a charge counted at native: within the limit whatever the call
    // under way, as a refusal there only fails what grows. Under native's lock.
    bool admitsElsewhere(const NativeBytes& native, std::size_t growth) const;
    void stopCountingElsewhere();
    static NativeBytes* newNativeBytes();
    // On L's thread, while L's scripts run.
    // pacedAlready: bytes of the growth that the state's own bytes pace the collector for.
    bool admitsNative(lua_State* L, std::size_t growth, bool collectorPaced, std::size_t pacedAlready);
    void paceCollector(lua_State* L, std::size_t growth);

    static void* allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize);
    static bool serveHook(lua_State* L);
    // Whether growth would take the state past its limit inside a call; refusesGrowth also logs
    // the refusal, once a call.
    bool passesLimit(std::size_t growth) const;
    bool refusesGrowth(std::size_t growth);
    void watchTick();
    void armHook();
    // Whether the call under way is past its limit; on the state's thread.
    bool callOverran() const
    {
        return m_nDepth != 0 &&
               m_nOverranEpoch.load(std::memory_order_acquire) == m_nEpoch.load(std::memory_order_relaxed);
    }
    // The limit's error, where L stands; the hook stays armed for the next instruction.
    void pushOverrunError(lua_State* L) const;
    void reportOverrun() const;
    // One writer, the thread of the calls; the watch reads it.
    void moveEpoch() { m_nEpoch.store(m_nEpoch.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    void enterCall()
    {
        if (m_nDepth++ == 0)
            moveEpoch();
    }
    void leaveCall()
    {
        if (--m_nDepth != 0)
            return;
        const std::uint64_t ended = m_nEpoch.load(std::memory_order_relaxed);
        moveEpoch();
        if (m_nOverranEpoch.load(std::memory_order_relaxed) == ended)
            reportOverrun();
    }

    // Written only on the state's threads; a charge growing elsewhere reads them.
    std::atomic<std::size_t> m_nBytes{0};
    std::atomic<std::size_t> m_nMemoryLimit{0};
    NativeBytes* m_pNative = newNativeBytes();
    // Charged bytes not yet handed to the collector's pace: it takes whole kilobytes.
    std::size_t m_nPacingBytes = 0;
    // Nesting of protectedCall; the epoch moves when the outermost call starts or ends (odd while
    // one runs), so that a refusal is logged once a call and the watch tells one call from the next.
    int m_nDepth = 0;
    std::atomic<std::uint64_t> m_nEpoch{0};
    std::uint64_t m_nRefusalLoggedEpoch = 0;

    lua_State* m_pMainThread = nullptr;
    std::uint32_t m_nTimeLimitMs = 0;
    std::uint32_t m_nTickMs = 0;
    Platform::PeriodicTimer m_watch;
    // The watch's own view of the call it last saw: its epoch and the ticks the hook fired in.
    std::uint64_t m_nWatchedEpoch = 0;
    std::uint32_t m_nScriptTicks = 0;
    // The watch's ask of the shared hook, and whether a probe was served since the last tick.
    std::atomic<bool> m_bProbeAsked{false};
    std::atomic<bool> m_bHookFired{false};
    // The epoch of the call found past its limit: a value the watch writes late, after that call
    // has ended, names no later call.
    std::atomic<std::uint64_t> m_nOverranEpoch{0};
    // Guards the running coroutine against its end while the watch hooks it.
    std::mutex m_runningLock;
    lua_State* m_pRunningCoroutine = nullptr;
};

// lua_pcall for every call from the program into a state's scripts, so that its bounds know one
// call from the next; a plain lua_pcall for a state without bounds.
int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler);
}

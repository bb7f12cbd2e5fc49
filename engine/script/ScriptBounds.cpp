#include "engine/script/ScriptBounds.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptHook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <thread>
#include <utility>

namespace LUA_REGISTER
{
namespace
{
constexpr double BytesPerMegabyte = 1024.0 * 1024.0;
// The watch looks ten times within a limit, no more often than 100 times a second (its cost when
// nothing overruns) and no less than ten (how late past its limit a call is stopped).
constexpr std::uint32_t WatchTicksPerLimit = 10;
constexpr std::uint32_t ShortestTickMs = 10;
constexpr std::uint32_t LongestTickMs = 100;

// The standard library's report of an error that no protected call catches, before the abort.
int reportPanic(lua_State* L)
{
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object is not a string";
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message);
    std::fflush(stderr);
    return 0;
}
}

lua_State* ScriptBounds::newState(ScriptBounds& bounds)
{
    lua_State* L = lua_newstate(&ScriptBounds::allocate, &bounds);
    if (L == nullptr)
        return nullptr;
    lua_atpanic(L, &reportPanic);
    bounds.stopCountingElsewhere();
    bounds.m_pNative = newNativeBytes();
    bounds.m_pNative->pCounting = &bounds;
    bounds.m_nDepth = 0;
    bounds.m_nPacingBytes = 0;
    bounds.m_pMainThread = L;
    return L;
}

ScriptBounds::NativeBytes* ScriptBounds::newNativeBytes()
{
    // A few bytes a state; held from a global, so that leak checks see them held.
    static std::mutex s_lock;
    static auto* s_counts = new std::deque<NativeBytes>;
    std::lock_guard<std::mutex> guard(s_lock);
    return &s_counts->emplace_back();
}

ScriptBounds::~ScriptBounds()
{
    stopWatching();
    stopCountingElsewhere();
}

void ScriptBounds::stopCountingElsewhere()
{
    std::lock_guard<std::mutex> guard(m_pNative->elsewhereLock);
    m_pNative->pCounting = nullptr;
}

bool ScriptBounds::admitsElsewhere(const NativeBytes& native, std::size_t growth) const
{
    const std::size_t limit = memoryLimit();
    if (limit == 0)
        return true;
    const std::size_t held = bytesInUse() + native.inUse();
    return held <= limit && growth <= limit - held;
}

ScriptBounds* ScriptBounds::of(lua_State* L)
{
    void* ud = nullptr;
    return lua_getallocf(L, &ud) == &ScriptBounds::allocate ? static_cast<ScriptBounds*>(ud) : nullptr;
}

bool ScriptBounds::passesLimit(std::size_t growth) const
{
    const std::size_t limit = memoryLimit();
    if (limit == 0 || m_nDepth == 0)
        return false;
    const std::size_t held = bytesInUse() + nativeBytesInUse();
    return held > limit || growth > limit - held;
}

bool ScriptBounds::refusesGrowth(std::size_t growth)
{
    if (!passesLimit(growth))
        return false;
    if (m_nRefusalLoggedEpoch != m_nEpoch)
    {
        m_nRefusalLoggedEpoch = m_nEpoch;
        ZEPH_LOG_ERROR("A script's state reached its bound of %.0f MB: its growth is refused",
                       static_cast<double>(memoryLimit()) / BytesPerMegabyte);
    }
    return true;
}

void* ScriptBounds::allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* bounds = static_cast<ScriptBounds*>(ud);
    // Without a block, oldSize is the kind of object that Lua makes.
    const std::size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        bounds->m_nBytes.store(bounds->bytesInUse() - held, std::memory_order_relaxed);
        return nullptr;
    }
    if (newSize > held && bounds->refusesGrowth(newSize - held))
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr)
        bounds->m_nBytes.store(bounds->bytesInUse() - held + newSize, std::memory_order_relaxed);
    return moved;
}

bool ScriptBounds::admitsNative(lua_State* L, std::size_t growth, bool collectorPaced, std::size_t pacedAlready)
{
    // Garbage may hold what is asked: a full cycle runs the finalisers that release its charges,
    // as Lua collects before it refuses an allocation.
    if (passesLimit(growth))
    {
        lua_gc(L, LUA_GCCOLLECT, 0);
        if (refusesGrowth(growth))
            return false;
    }
    m_pNative->changeHeldByState(growth, 0);
    // The collector paces itself by what the state allocates: without this, objects whose
    // proxies are small would pile up between two cycles.
    if (collectorPaced)
        paceCollector(L, growth - std::min(growth, pacedAlready));
    return true;
}

void ScriptBounds::paceCollector(lua_State* L, std::size_t growth)
{
    // Far from the limit, whole kilobytes add to the collector's debt, which steps once the
    // collector is due, as the state's own allocations do. Past half of it every charge steps:
    // Lua's emergency collection runs no finalisers, so garbage objects must have gone before
    // the state's own growth meets the limit.
    m_nPacingBytes += growth;
    const std::size_t limit = memoryLimit();
    const bool nearLimit = limit != 0 && bytesInUse() + nativeBytesInUse() > limit / 2;
    if (!nearLimit && m_nPacingBytes < 1024)
        return;
    const std::size_t kilobytes = std::min<std::size_t>(m_nPacingBytes / 1024, std::numeric_limits<int>::max());
    m_nPacingBytes -= kilobytes * 1024;
    lua_gc(L, LUA_GCSTEP, static_cast<int>(kilobytes));
}

bool ScriptBounds::setTimeLimit(std::uint32_t milliseconds)
{
    stopWatching();
    if (milliseconds == 0)
        return true;
    if (m_pMainThread == nullptr)
    {
        ZEPH_LOG_ERROR("A script time limit needs a state made with its bounds");
        return false;
    }
    if (!addScriptHookClient(&ScriptBounds::serveHook))
        return false;
    m_nTickMs = std::clamp(milliseconds / WatchTicksPerLimit, ShortestTickMs, LongestTickMs);
    m_nWatchedEpoch = 0;
    m_nScriptTicks = 0;
    m_nTimeLimitMs = milliseconds;
    if (!m_watch.start("ScriptWatch", m_nTickMs, [this] { watchTick(); }))
    {
        ZEPH_LOG_ERROR("The script time watch cannot start: script calls have no time limit");
        m_nTimeLimitMs = 0;
        return false;
    }
    return true;
}

void ScriptBounds::stopWatching()
{
    m_watch.stop();
    m_nTimeLimitMs = 0;
}

lua_State* ScriptBounds::enterCoroutine(lua_State* coroutine)
{
    std::lock_guard<std::mutex> guard(m_runningLock);
    return std::exchange(m_pRunningCoroutine, coroutine);
}

void ScriptBounds::leaveCoroutine(lua_State* resumer)
{
    std::lock_guard<std::mutex> guard(m_runningLock);
    m_pRunningCoroutine = resumer;
}

// On the watch thread.
void ScriptBounds::watchTick()
{
    const std::uint64_t epoch = m_nEpoch.load(std::memory_order_acquire);
    if (epoch % 2 == 0 || epoch != m_nWatchedEpoch)
    {
        m_nWatchedEpoch = epoch;
        m_nScriptTicks = 0;
        m_bHookFired.store(false, std::memory_order_relaxed);
        return;
    }
    if (m_bHookFired.exchange(false, std::memory_order_relaxed))
        ++m_nScriptTicks;
    if (m_nScriptTicks * m_nTickMs >= m_nTimeLimitMs)
        m_nOverranEpoch.store(epoch, std::memory_order_release);
    // Again every tick: the hook removes itself once it has served the probe.
    armHook();
}

void ScriptBounds::armHook()
{
    // The hook may be armed from another thread while the state runs; the main thread lives until
    // the watch stops, a coroutine while it is the running one.
    m_bProbeAsked.store(true);
    std::lock_guard<std::mutex> guard(m_runningLock);
    armScriptHook(m_pMainThread);
    if (m_pRunningCoroutine != nullptr)
        armScriptHook(m_pRunningCoroutine);
}

// On the state's thread, at a script instruction. Past the limit, whichever client's ask brought
// the hook here, the call is stopped and the hook kept for the next instruction.
bool ScriptBounds::serveHook(lua_State* L)
{
    ScriptBounds* bounds = of(L);
    if (bounds == nullptr)
        return false;
    if (bounds->callOverran())
    {
        bounds->pushOverrunError(L);
        return true;
    }
    if (bounds->m_bProbeAsked.exchange(false))
        bounds->m_bHookFired.store(true, std::memory_order_relaxed);
    return false;
}

ScriptBounds::WaitEnd ScriptBounds::waitAsScriptTime(lua_State* L, std::chrono::milliseconds most,
                                                     const WaitSlice& waitSlice)
{
    ScriptBounds* bounds = of(L);
    const bool counted = bounds != nullptr && bounds->m_nTimeLimitMs != 0 && bounds->m_nDepth != 0;
    const std::chrono::milliseconds longest(counted ? bounds->m_nTickMs : std::numeric_limits<std::int32_t>::max());
    // Counted down rather than against a clock: a script's wait may be too long to add to one.
    for (std::chrono::milliseconds left = most; left.count() > 0;)
    {
        if (counted && bounds->callOverran())
            return WaitEnd::CallOverran;
        const std::chrono::milliseconds slice = std::min(left, longest);
        if (waitSlice(static_cast<std::uint32_t>(slice.count())))
            return WaitEnd::Done;
        left -= slice;
        if (counted && bounds->m_bProbeAsked.exchange(false))
            bounds->m_bHookFired.store(true, std::memory_order_relaxed);
    }
    return counted && bounds->callOverran() ? WaitEnd::CallOverran : WaitEnd::TimeUp;
}

int ScriptBounds::raiseOverrun(lua_State* L)
{
    of(L)->pushOverrunError(L);
    return lua_error(L);
}

void ScriptBounds::pushOverrunError(lua_State* L) const
{
    armScriptHook(L);
    luaL_where(L, 1);
    lua_pushfstring(L, "the script ran past its time limit of %d ms", static_cast<int>(m_nTimeLimitMs));
    lua_concat(L, 2);
}

void ScriptBounds::reportOverrun() const
{
    ZEPH_LOG_ERROR("A script call ran past its time limit of %u ms and was stopped", m_nTimeLimitMs);
}

int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler)
{
    ScriptBounds* bounds = ScriptBounds::of(L);
    if (bounds == nullptr)
        return lua_pcall(L, argumentCount, resultCount, handler);
    // lua_pcall catches every error and exception of what it runs, so the leave always follows.
    bounds->enterCall();
    const int status = lua_pcall(L, argumentCount, resultCount, handler);
    bounds->leaveCall();
    return status;
}
}

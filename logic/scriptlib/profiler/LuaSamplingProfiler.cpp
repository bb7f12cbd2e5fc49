/*
 * Samples the call stack of one Lua thread at a fixed interval and writes the collected stacks to
 * a file. The timer's thread takes no sample itself: each tick sets a flag and arms the script
 * hook, and serveHook then walks the stack on the Lua thread. Function names become small ids,
 * stacks gather in a table, and records and names go out through the writer. A profile ends by a
 * call to stop, by reaching its sample budget or by the closing of its state, all through
 * stopSampling.
 */
#include "logic/scriptlib/profiler/LuaSamplingProfiler.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptHook.h"
#include "logic/scriptlib/profiler/LuaFunctionName.h"
#include "logic/scriptlib/profiler/ProfilerLog.h"

#include <string_view>

namespace QUADRON
{
namespace
{
// Frames with these ids (0 "?", 1 xpcall, 2 pcall) say nothing about the script and stay out of
// the stacks.
constexpr std::int32_t LastUncountedId = 2;

// The registry field of a state's userdata whose finaliser, run when the state closes, ends a
// profile of that state.
constexpr const char* ClosingGuardField = "lsprofiler.closing";

// Compares whole parts between slashes: "a/../b" is caught, while "a..b/c" passes because no part
// equals "..".
bool hasParentStep(std::string_view path)
{
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (part == "..")
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}
}

LuaSamplingProfiler& LuaSamplingProfiler::instance()
{
    static LuaSamplingProfiler profiler;
    return profiler;
}

LuaSamplingProfiler::LuaSamplingProfiler()
{
    registerFixedNames();
}

void LuaSamplingProfiler::setWritableFolder(const std::string& folder)
{
    m_strFolder = folder;
    ProfilerLog::setFolder(writableFolder());
}

std::string LuaSamplingProfiler::writableFolder() const
{
    // The order of choice is the folder that was set, then the log directory, then the current
    // directory.
    if (!m_strFolder.empty())
        return m_strFolder;
    const ZEPH::String& logDirectory = ZEPH::Log::getLogDirectory();
    return logDirectory.empty() ? std::string(".") : std::string(logDirectory.c_str());
}

bool LuaSamplingProfiler::confinedPath(const char* fileName, std::string& path) const
{
    if (fileName == nullptr || *fileName == '\0')
        return false;
    const std::string_view name(fileName);
    // An absolute name or one with a parent step is refused before the folder is put in front,
    // since ".." could lead out of it.
    if (name.front() == '/' || hasParentStep(name))
    {
        ZEPH_LOG_ERROR("lsprofiler: refused the profile file %s, it must stay inside %s", fileName,
                       writableFolder().c_str());
        return false;
    }
    path = writableFolder() + "/" + fileName;
    return true;
}

// Runs in the constructor and again at each start; repeating it just stores the same three ids.
// The order of the array must match the ids that LastUncountedId covers.
void LuaSamplingProfiler::registerFixedNames()
{
    const char* fixed[] = {"?", "function 'xpcall'", "function 'pcall'"};
    for (std::int32_t id = 0; id <= LastUncountedId; ++id)
    {
        if (m_namesById.size() <= static_cast<std::size_t>(id))
            m_namesById.resize(static_cast<std::size_t>(id) + 1);
        m_namesById[static_cast<std::size_t>(id)] = fixed[id];
        m_nameIds[fixed[id]] = id;
    }
}

std::int32_t LuaSamplingProfiler::idOf(std::string_view name)
{
    const auto found = m_nameIds.find(name);
    if (found != m_nameIds.end())
        return found->second;
    // The id is the name's index in m_namesById, so it must be taken before the append. The fixed
    // names hold 0 to 2, and the first other name gets 3.
    const auto id = static_cast<std::int32_t>(m_namesById.size());
    m_namesById.emplace_back(name);
    m_nameIds.emplace(m_namesById.back(), id);
    return id;
}

int LuaSamplingProfiler::start(lua_State* L, const char* fileName, std::uint32_t intervalMilliseconds,
                               std::uint32_t durationSeconds)
{
    if (m_bStarted)
    {
        PROFILER_LOG_ERROR("start again, failed");
        return NotStarted;
    }
    if (intervalMilliseconds == 0)
    {
        PROFILER_LOG_ERROR("interval cannot be zero");
        return NotStarted;
    }
    // Nothing of the profiler has changed yet, so this refusal has nothing to undo.
    if (!LUA_REGISTER::addScriptHookClient(&serveHook))
        return NotStarted;
    m_bStarted = true;
    registerFixedNames();
    ProfilerLog::setFolder(writableFolder());

    std::string path;
    if (!confinedPath(fileName, path) || !m_writer.open(path))
    {
        PROFILER_LOG_ERROR("open file fail %s", fileName != nullptr ? fileName : "");
        return NotStarted;
    }
    // Must come before the timer starts, because a tick may use L at once from another thread.
    holdProfiledThread(L);
    m_strOutputName = fileName;
    // The duration is kept as a number of samples, not as a clock: 10 seconds at 5 ms give 2000. A
    // duration of 0 gives 0, which serveHook takes as no limit.
    m_nSampleBudget = durationSeconds * 1000u / intervalMilliseconds;
    PROFILER_LOG_DEBUG("StartSimpling %s %u %u", fileName, intervalMilliseconds, durationSeconds);

    m_stacks = std::make_unique<SampledStackTable>();
    m_nSamplesTaken = 0;
    const auto askForSample = [this, L] {
        // Set before the hook is armed, or a hook that runs at once would find no ask and take no
        // sample.
        m_bSampleAsked.store(true);
        LUA_REGISTER::armScriptHook(L);
    };
    if (!m_timer.start("LuaSampling", intervalMilliseconds, askForSample))
    {
        ZEPH_LOG_ERROR("lsprofiler: cannot start the sampling timer");
        // Undoes the steps above, so that a later start finds the profiler idle.
        m_writer.close(false);
        m_stacks.reset();
        releaseProfiledThread();
        m_bStarted = false;
        return NotStarted;
    }
    return Started;
}

int LuaSamplingProfiler::stop()
{
    PROFILER_LOG_DEBUG("lstop %s", m_strOutputName.c_str());
    if (!m_bStarted)
        return 0;
    stopSampling();
    return 0;
}

// Order matters here. The timer stops first because its tick uses L, which may be collected once
// its reference is released; the profile is written before the table holding its stacks goes.
void LuaSamplingProfiler::stopSampling()
{
    PROFILER_LOG_DEBUG("StopSimpling...");
    m_bStarted = false;
    m_timer.stop();
    // The hook stays: it may hold the time watch's ask too, and it disarms itself once served.
    releaseProfiledThread();
    // Clears an ask left by a last tick, which would otherwise count for the next profile.
    m_bSampleAsked = false;
    if (m_writer.isOpen())
        writeProfile();
    m_stacks.reset();
}

// The timer reaches the thread from its own thread: a coroutine the script let go, or a state
// closed while profiled, would be freed under it.
void LuaSamplingProfiler::holdProfiledThread(lua_State* L)
{
    lua_pushthread(L);
    m_nProfiledThreadRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // Kept for stopWithState, which runs on the main thread even when the profiled thread is a
    // coroutine.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    m_profiledMainThread = lua_tothread(L, -1);
    lua_pop(L, 1);
    // One guard per state, made at its first profile and left in the registry. Both ways through
    // leave one value on the stack for the pop after the block.
    if (lua_getfield(L, LUA_REGISTRYINDEX, ClosingGuardField) == LUA_TNIL)
    {
        lua_newuserdata(L, 1);
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, &stopWithState);
        // __gc must be in the table before lua_setmetatable, for Lua marks an object for
        // finalisation at that call.
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_setfield(L, LUA_REGISTRYINDEX, ClosingGuardField);
    }
    lua_pop(L, 1);
    // Stored last: from here on serveHook accepts asks for this thread.
    m_profiledState = L;
}

void LuaSamplingProfiler::releaseProfiledThread()
{
    // Taking the pointer and clearing it in one step means a repeated call finds null and does not
    // release the reference twice.
    lua_State* profiled = m_profiledState.exchange(nullptr);
    if (profiled != nullptr)
        luaL_unref(profiled, LUA_REGISTRYINDEX, m_nProfiledThreadRef);
    m_nProfiledThreadRef = LUA_NOREF;
    m_profiledMainThread = nullptr;
}

// The closing state's finaliser, on its main thread.
int LuaSamplingProfiler::stopWithState(lua_State* L)
{
    LuaSamplingProfiler& profiler = instance();
    // A guard stays in each state ever profiled, so the closing of another state must not end the
    // current profile.
    if (profiler.m_bStarted && profiler.m_profiledMainThread == L)
        profiler.stopSampling();
    return 0;
}

void LuaSamplingProfiler::writeProfile()
{
    PROFILER_LOG_DEBUG("FlushAndClose...");
    if (m_nSamplesTaken == 0)
    {
        m_writer.close(false);
        return;
    }
    const auto save = [this](const StackRecord& record) { m_writer.save(record); };
    const int remaining = m_stacks->takeAll(save);
    m_writer.flushPending();
    // Names follow the stacks, whose records hold ids; the list has one entry for each id handed
    // out.
    m_writer.writeNames(m_namesById);
    PROFILER_LOG_DEBUG("flush ok %d %d", remaining, m_nSamplesTaken);
    m_nSamplesTaken = 0;
    m_writer.close(true);
}

bool LuaSamplingProfiler::serveHook(lua_State* L)
{
    LuaSamplingProfiler& profiler = instance();
    // Only the profiled state's thread goes further; a tick that fired just before the stop
    // asked for a sample that nobody takes.
    if (L != profiler.m_profiledState.load() || !profiler.m_bSampleAsked.exchange(false))
        return false;
    PROFILER_LOG_DEBUG("Hook...");
    // Tested before counting: with a budget of 3, three asks are sampled and the fourth ends the
    // profile.
    if (profiler.m_nSampleBudget != 0 && static_cast<std::uint32_t>(profiler.m_nSamplesTaken) >= profiler.m_nSampleBudget)
    {
        profiler.stopSampling();
        return false;
    }
    ++profiler.m_nSamplesTaken;
    profiler.sample(L);
    return false;
}

// The first missing level: probe doubling levels, then bisect between the last one found and
// the first one missing.
int LuaSamplingProfiler::stackDepth(lua_State* L)
{
    lua_Debug frame;
    if (!lua_getstack(L, 1, &frame))
        return 1;
    // With levels 0 to 4, probing finds 2 and 4 and misses 8; bisecting then misses 6 and 5, and
    // the result is 5, the number of levels.
    int found = 1;
    int missing = 2;
    while (lua_getstack(L, missing, &frame))
    {
        found = missing;
        missing *= 2;
    }
    while (missing - found > 1)
    {
        const int middle = found + (missing - found) / 2;
        if (lua_getstack(L, middle, &frame))
            found = middle;
        else
            missing = middle;
    }
    return missing;
}

void LuaSamplingProfiler::sample(lua_State* L)
{
    std::int32_t ids[StackRecord::MaxDepth];
    int depth = 0;
    const int levels = stackDepth(L);
    // Goes from the outermost frame inwards, so a stack deeper than MaxDepth loses its innermost
    // frames. visited also counts frames left out of ids, so depth never exceeds the array.
    for (int level = levels - 1, visited = 0; level >= 0 && visited < StackRecord::MaxDepth; --level, ++visited)
    {
        lua_Debug frame;
        if (!lua_getstack(L, level, &frame))
            continue;
        LuaFunctionName::push(L, frame);
        std::size_t length = 0;
        const char* name = lua_tolstring(L, -1, &length);
        const std::int32_t id = idOf(std::string_view(name, length));
        if (id > LastUncountedId)
        {
            ids[depth++] = id;
            PROFILER_LOG_DEBUG("%s %d %d", name, id, level);
        }
        // The name points into Lua's string, so it is popped only after idOf and the log have used
        // it.
        lua_pop(L, 1);
    }
    // Records that the table hands out while adding go straight to the writer instead of waiting
    // for the end of the profile.
    m_stacks->add(ids, depth, [this](const StackRecord& record) { m_writer.save(record); });
}
}

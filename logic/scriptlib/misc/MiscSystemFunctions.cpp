/*
 * Lua C functions that start programs and wait for them, watch folders, report memory use and
 * convert text between UTF-8 and the local code page. Arguments come from the Lua stack and the
 * returned int counts the values pushed, so a refusal that returns 0 gives the script no value.
 * win_exec and win_filewatch_start hand their object to the state's ScriptHandles and give the
 * script a number; the waiting, ending and closing functions turn that number back into the
 * object. A number that names nothing there is ignored or answered with a fixed boolean, not with
 * a Lua error.
 */
#include "logic/scriptlib/misc/MiscFunctions.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"
#include "logic/scriptlib/misc/ScriptHandles.h"
#include "logic/scriptlib/misc/ShareMemoryObject.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/util/StringUtil.h"
#include "platform/process/CommandLine.h"
#include "platform/system/ProcessMemory.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace QUADRON::MiscFunctions
{
namespace
{
// The wait time-out that means "no limit".
constexpr lua_Integer kInfiniteWait = 0xFFFFFFFF;

// A missing or nil argument reads as empty text. A number is converted to its text, a table or
// boolean raises a Lua error, and zero bytes inside the text are kept.
std::string optionalText(lua_State* L, int index)
{
    if (lua_isnoneornil(L, index))
        return std::string();
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return std::string(text, length);
}

// The string "100" is not of number type and gives 0, as a missing argument does. 1500.9 gives
// 1500 and -3 gives WaitForever, but -0.5 truncates to zero and so does not wait without limit.
int waitMilliseconds(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TNUMBER)
        return 0;
    // Any number a script gives, NaN and far past the int range included, truncates as a cast
    // of a number in range would; NaN waits not at all.
    const double value = std::trunc(lua_tonumber(L, index));
    // 4294967295 lies past the int range, so it is recognised while still a double, which holds it
    // exactly.
    if (value == static_cast<double>(kInfiniteWait))
        return Platform::Process::WaitForever;
    const int milliseconds = ZEPH::Math::TruncToInt(value);
    return milliseconds < 0 ? Platform::Process::WaitForever : milliseconds;
}

void setCounter(lua_State* L, const char* name, std::uint64_t value)
{
    // Expects the table on top of the stack. The pushed value moves it to index -2, and
    // lua_setfield pops the value again, so the table is on top for the next counter.
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    lua_setfield(L, -2, name);
}

void pushText(lua_State* L, const ZEPH::String& text)
{
    lua_pushlstring(L, text.data(), text.size());
}
}

// Gives no value when the program does not start, 0 when it started but is not kept, and otherwise
// its handle. Handles count from 1, so 0 cannot be mistaken for one.
int win_exec(lua_State* L)
{
    const std::string file = optionalText(L, 1);
    const std::string parameters = optionalText(L, 2);
    const std::string directory = optionalText(L, 3);
    luaL_optinteger(L, 4, 5); // the window's show mode: programs here have no window to show
    const bool keepProcess = lua_toboolean(L, 5) != 0;

    auto process = std::make_unique<Platform::Process>();
    if (!process->start(file, Platform::CommandLine::split(parameters), directory))
        return 0;
    if (!keepProcess)
    {
        process->release();
        lua_pushinteger(L, 0);
        return 1;
    }
    lua_pushinteger(L, ScriptHandles::of(L).add(std::move(process)));
    return 1;
}

// Serves programs and watches alike. close answers false for an unknown number and that answer is
// dropped, so closing a handle a second time does nothing.
int win_closehandle(lua_State* L)
{
    ScriptHandles::of(L).close(luaL_checkinteger(L, 1));
    return 0;
}

// A number that names neither a program nor a watch skips both branches and answers true at once.
// For a program, false means that the time-out passed.
int win_waitobject(lua_State* L)
{
    const lua_Integer handle = luaL_checkinteger(L, 1);
    const int timeout = waitMilliseconds(L, 2);
    bool signalled = true; // a wait that fails also answers true
    if (Platform::Process* process = ScriptHandles::of(L).process(handle))
        signalled = process->wait(timeout) != Platform::Process::WaitResult::TimedOut;
    else if (FileWatchPoll* watch = ScriptHandles::of(L).watch(handle))
        signalled = watch->wait(timeout);
    lua_pushboolean(L, signalled);
    return 1;
}

// The handle stays in the table after the kill, so the script can still wait on it and has to
// close it separately. A watch's number does nothing here.
int win_exitapp(lua_State* L)
{
    if (Platform::Process* process = ScriptHandles::of(L).process(luaL_checkinteger(L, 1)))
        process->kill();
    return 0;
}

int win_create_sharememory(lua_State* L)
{
    return ShareMemoryObject::create(L);
}

int win_open_sharememory(lua_State* L)
{
    return ShareMemoryObject::open(L);
}

int win_filewatch_start(lua_State* L)
{
    std::size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    std::string folder;
    if (!ScriptFilePath::confine(ZEPH::String(path, length), "win_filewatch_start", folder))
        return 0;
    // Counted before the watch is made: with 16 open, the next start is refused until one is
    // closed.
    if (ScriptHandles::of(L).watchCount() >= ScriptHandles::MostWatches)
    {
        ZEPH_LOG_ERROR("win_filewatch_start: the script watches %zu folders, the most it may; %s is not watched",
                       ScriptHandles::MostWatches, folder.c_str());
        return 0;
    }
    auto watch = std::make_unique<FileWatchPoll>();
    if (!watch->start(folder))
        return 0;
    lua_pushinteger(L, ScriptHandles::of(L).add(std::move(watch)));
    return 1;
}

int win_filewatch_next(lua_State* L)
{
    FileWatchPoll* watch = ScriptHandles::of(L).watch(luaL_checkinteger(L, 1));
    lua_pushboolean(L, watch != nullptr && watch->next());
    return 1;
}

int win_filewatch_stop(lua_State* L)
{
    const lua_Integer handle = luaL_checkinteger(L, 1);
    // The lookup limits this to watches: a program's number finds nothing here, so close, which
    // takes both kinds, is not reached.
    if (ScriptHandles::of(L).watch(handle))
        ScriptHandles::of(L).close(handle);
    return 0;
}

int win_memory_info(lua_State* L)
{
    Platform::ProcessMemory counters;
    if (!Platform::ProcessMemory::read(counters))
    {
        lua_pushliteral(L, "");
        // lua_error raises the value on top of the stack and does not return, so no table is
        // built.
        return lua_error(L);
    }
    // The system keeps no peaks and no pool quotas: peaks read as the current values, pools as 0.
    lua_createtable(L, 0, 8);
    setCounter(L, "PeakWorkingSetSize", counters.workingSet);
    setCounter(L, "WorkingSetSize", counters.workingSet);
    setCounter(L, "QuotaPeakPagedPoolUsage", 0);
    setCounter(L, "QuotaPagedPoolUsage", 0);
    setCounter(L, "QuotaPeakNonPagedPoolUsage", 0);
    setCounter(L, "QuotaNonPagedPoolUsage", 0);
    setCounter(L, "PagefileUsage", counters.committed);
    setCounter(L, "PeakPagefileUsage", counters.committed);
    return 1;
}

int win_u8s_to_mbs(lua_State* L)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    pushText(L, ZEPH::StringUtil::Utf8ToLocal(ZEPH::String(text, length)));
    return 1;
}

int win_mbs_to_u8s(lua_State* L)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    pushText(L, ZEPH::StringUtil::LocalToUtf8(ZEPH::String(text, length)));
    return 1;
}
}

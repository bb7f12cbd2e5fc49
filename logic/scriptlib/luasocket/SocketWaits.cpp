/*
 * Runs blocking LuaSocket calls through ScriptBounds, so that the time they wait counts as the
 * script's own. A socket method first has its own time-outs read, is then called repeatedly with
 * each slice's length as its time-out, and gets its own values back before results are returned or
 * an error is raised. Connect is started without waiting and the socket is then polled, while
 * select and sleep change no socket's time-outs. For the socket methods the socket stays at index
 * 1, and results gather above the arguments.
 */
#include "logic/scriptlib/luasocket/SocketWaits.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptBlockingCall.h"
#include "engine/script/ScriptBounds.h"
#include "platform/net/SocketPoll.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace QUADRON::SocketWaits
{
namespace
{
using LUA_REGISTER::ScriptBounds;
using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr double MillisecondsPerSecond = 1000.0;
// Past this many seconds a time-out is as good as none (and would not fit a count of milliseconds).
constexpr double LongestSeconds = 1e12;

// A time-out in seconds as LuaSocket takes it (negative or not a number: none) as a wait.
Milliseconds waitOf(double seconds)
{
    // The comparison is negated so that NaN, which compares false with everything, also means no
    // limit.
    if (!(seconds >= 0.0) || seconds > LongestSeconds)
        return Milliseconds::max();
    // Rounded up, so a tiny time-out still waits: 0.0004 s gives 1 ms and not 0, which callMethod
    // would take for time used up.
    return Milliseconds(static_cast<Milliseconds::rep>(std::ceil(seconds * MillisecondsPerSecond)));
}

// The time-outs the script gave the socket at 1, in LuaSocket's seconds: per wait and per call.
struct OwnTimeout
{
    double block = -1.0;
    double total = -1.0;

    bool waitsNot() const { return block == 0.0 || total == 0.0; }
};

// gettimeout leaves the per-wait value below the total. A result that is not a number becomes -1,
// which counts as no limit.
OwnTimeout readOwnTimeout(lua_State* L)
{
    callOwnMethod(L, 1, "gettimeout", 2);
    OwnTimeout own;
    own.block = lua_isnumber(L, -2) ? lua_tonumber(L, -2) : -1.0;
    own.total = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
    lua_pop(L, 2);
    return own;
}

// Mode "b" sets the limit of one wait and "t" that of the whole call; a negative number switches
// the limit off.
void setTimeout(lua_State* L, double seconds, const char* mode)
{
    pushOwnMethod(L, 1, "settimeout");
    lua_pushvalue(L, 1);
    lua_pushnumber(L, seconds);
    lua_pushstring(L, mode);
    lua_call(L, 3, 0);
}

// Needed on each way out once the slices have overwritten the socket's values. It leaves the stack
// as it found it, so results or an error message on top stay in place.
void restoreTimeout(lua_State* L, const OwnTimeout& own)
{
    setTimeout(L, own.block, "b");
    setTimeout(L, own.total, "t");
}

// Calls function with the values at 1 to argumentCount, protected; its results are pushed above.
int callProtected(lua_State* L, lua_CFunction function, int argumentCount)
{
    // The call consumes copies, which keeps the originals for the next slice. An error comes back
    // as a status, so the caller can restore the time-outs before raising it again.
    lua_pushcfunction(L, function);
    for (int index = 1; index <= argumentCount; ++index)
        lua_pushvalue(L, index);
    return lua_pcall(L, argumentCount, LUA_MULTRET, 0);
}

// Whether the results above base are LuaSocket's nil, "timeout".
bool timedOut(lua_State* L, int base, int messageAt = 2)
{
    if (lua_gettop(L) < base + messageAt || !lua_isnil(L, base + 1))
        return false;
    const char* message = lua_tostring(L, base + messageAt);
    return message != nullptr && std::strcmp(message, "timeout") == 0;
}

// select answers two tables before its message, so the text is looked for in the third result.
bool timedOutSelecting(lua_State* L, int base)
{
    const char* message = lua_gettop(L) >= base + 3 ? lua_tostring(L, base + 3) : nullptr;
    return message != nullptr && std::strcmp(message, "timeout") == 0;
}

// Past the call's limit: the script is stopped where it waited.
int raiseOverrun(lua_State* L, const char* what)
{
    ZEPH_LOG_ERROR("socket %s did not end within the script's time limit; the script is stopped", what);
    return ScriptBounds::raiseOverrun(L);
}

// Takes the position a method that ran out of its slice reached into its arguments; answers
// whether it moved on.
bool takeResume(lua_State* L, int base, Resume resume)
{
    if (resume == Resume::Prefix && lua_type(L, base + 3) == LUA_TSTRING)
    {
        // The partial data begins with the prefix that was passed in, so only a longer string
        // means progress: "ab" growing to "abcd" moved, "ab" coming back did not.
        const bool moved = lua_rawlen(L, base + 3) > (lua_type(L, 3) == LUA_TSTRING ? lua_rawlen(L, 3) : 0);
        lua_pushvalue(L, base + 3);
        lua_replace(L, 3);
        return moved;
    }
    if (resume == Resume::NextIndex && lua_isnumber(L, base + 3))
    {
        // The result is the index of the last byte sent: after 100 the next call starts at 101.
        const lua_Number next = lua_tonumber(L, base + 3) + 1;
        const bool moved = !lua_isnumber(L, 3) || next > lua_tonumber(L, 3);
        lua_pushnumber(L, next);
        lua_replace(L, 3);
        return moved;
    }
    return false;
}
}

void pushOwnMethod(lua_State* L, int self, const char* name)
{
    // Reads the class table straight from the metatable. A value with no "__index", or with a
    // function there, is refused with an error.
    if (luaL_getmetafield(L, self, "__index") != LUA_TTABLE)
        luaL_error(L, "%s: not a socket", name);
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
}

void callOwnMethod(lua_State* L, int self, const char* name, int resultCount)
{
    // Pushing the method would make a negative index point at another value.
    self = lua_absindex(L, self);
    pushOwnMethod(L, self, name);
    lua_pushvalue(L, self);
    lua_call(L, 1, resultCount);
}

// Each slice drops the results of the one before, so what is returned is the last slice's answer.
// When the time runs out, that is LuaSocket's own nil, "timeout" and whatever partial result came
// with them.
int callMethod(lua_State* L, lua_CFunction method, Resume resume)
{
    const OwnTimeout own = readOwnTimeout(L);
    if (own.waitsNot())
        return method(L);
    // The resumed position is an argument: at least up to it.
    const int argumentCount = resume == Resume::Again ? lua_gettop(L) : std::max(lua_gettop(L), 3);
    // Missing arguments become nil, so that slot 3 exists below the results when takeResume
    // replaces it.
    lua_settop(L, argumentCount);
    const Clock::time_point start = Clock::now();
    // A time-out per wait starts again once data moved, as LuaSocket's own does.
    const bool movingRestarts = own.block > 0.0;
    int status = LUA_OK;
    bool ended = false;
    ScriptBounds::WaitEnd waited = ScriptBounds::WaitEnd::Done;
    while (!ended)
    {
        Milliseconds most = waitOf(own.block);
        // The total runs on while the per-wait limit restarts: with 5 s per wait and 8 s in total,
        // data arriving after 4 s leaves 4 s, not 5.
        if (own.total > 0.0)
            most = std::min(most, waitOf(own.total) - std::chrono::duration_cast<Milliseconds>(Clock::now() - start));
        if (most.count() <= 0)
            break;
        bool moved = false;
        const auto slice = [&](std::uint32_t milliseconds) {
            lua_settop(L, argumentCount);
            // The slice is the only limit LuaSocket sees; the script's total is measured here from
            // start.
            setTimeout(L, milliseconds / MillisecondsPerSecond, "b");
            setTimeout(L, -1.0, "t");
            status = callProtected(L, method, argumentCount);
            ended = status != LUA_OK || !timedOut(L, argumentCount);
            moved = !ended && takeResume(L, argumentCount, resume);
            // Progress ends this wait only when the per-wait limit has to begin anew. Otherwise
            // the same wait goes on with the updated argument.
            return ended || (moved && movingRestarts);
        };
        waited = ScriptBounds::waitAsScriptTime(L, most, slice);
        if (waited != ScriptBounds::WaitEnd::Done || !moved)
            break;
    }
    restoreTimeout(L, own);
    if (waited == ScriptBounds::WaitEnd::CallOverran)
        return raiseOverrun(L, "wait");
    if (status != LUA_OK)
        return lua_error(L);
    return lua_gettop(L) - argumentCount;
}

int callConnect(lua_State* L, lua_CFunction connect)
{
    const OwnTimeout own = readOwnTimeout(L);
    if (own.waitsNot())
        return connect(L);
    const int argumentCount = lua_gettop(L);
    // Without time to wait, connect either finishes at once or answers "timeout" while the attempt
    // goes on. The setting stays for the second connect below, so that one cannot block either.
    setTimeout(L, 0.0, "b");
    setTimeout(L, -1.0, "t");
    int status = callProtected(L, connect, argumentCount);
    if (status != LUA_OK || !timedOut(L, argumentCount))
    {
        restoreTimeout(L, own);
        return status != LUA_OK ? lua_error(L) : lua_gettop(L) - argumentCount;
    }
    lua_settop(L, argumentCount);
    callOwnMethod(L, 1, "getfd", 1);
    Platform::SocketPollEntry entry;
    entry.handle = static_cast<Platform::SocketHandle>(lua_tointeger(L, -1));
    entry.wantWrite = true;
    lua_pop(L, 1);
    const auto slice = [&entry](std::uint32_t milliseconds) {
        return Platform::SocketPoll::wait(&entry, 1, static_cast<int>(milliseconds)) != 0;
    };
    const ScriptBounds::WaitEnd waited =
        ScriptBounds::waitAsScriptTime(L, std::min(waitOf(own.block), waitOf(own.total)), slice);
    if (waited == ScriptBounds::WaitEnd::CallOverran)
    {
        restoreTimeout(L, own);
        return raiseOverrun(L, "connect");
    }
    if (waited == ScriptBounds::WaitEnd::TimeUp)
    {
        restoreTimeout(L, own);
        lua_pushnil(L);
        lua_pushliteral(L, "timeout");
        return 2;
    }
    // The system keeps the attempt's outcome for the next connect on the socket, which reads it.
    status = callProtected(L, connect, argumentCount);
    restoreTimeout(L, own);
    return status != LUA_OK ? lua_error(L) : lua_gettop(L) - argumentCount;
}

int callSelect(lua_State* L, lua_CFunction select)
{
    // Three slots exactly, so results start at 4 however many arguments the script passed.
    lua_settop(L, 3);
    const double seconds = luaL_optnumber(L, 3, -1.0);
    if (seconds == 0.0)
        return select(L);
    int status = LUA_OK;
    const auto slice = [&](std::uint32_t milliseconds) {
        lua_settop(L, 3);
        lua_pushcfunction(L, select);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        // The slice's length stands in for the script's time-out. If no slice finds a ready
        // socket, the last one's tables and "timeout" become the answer.
        lua_pushnumber(L, milliseconds / MillisecondsPerSecond);
        status = lua_pcall(L, 3, LUA_MULTRET, 0);
        return status != LUA_OK || !timedOutSelecting(L, 3);
    };
    if (ScriptBounds::waitAsScriptTime(L, waitOf(seconds), slice) == ScriptBounds::WaitEnd::CallOverran)
        return raiseOverrun(L, "select");
    if (status != LUA_OK)
        return lua_error(L);
    return lua_gettop(L) - 3;
}

int callSleep(lua_State* L)
{
    const double seconds = luaL_checknumber(L, 1);
    // Zero, negative and NaN all return without sleeping.
    if (!(seconds > 0.0))
        return 0;
    if (LUA_REGISTER::sleepAsScriptTime(L, waitOf(seconds)) == ScriptBounds::WaitEnd::CallOverran)
        return raiseOverrun(L, "sleep");
    return 0;
}
}

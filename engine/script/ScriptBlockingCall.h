#pragma once

#include "engine/script/ScriptBounds.h"
#include "engine/script/ScriptStateShare.h"
#include "platform/thread/AbandonableCall.h"

#include <lua.hpp>

#include <chrono>
#include <cstddef>
#include <functional>

namespace LUA_REGISTER
{
enum class BlockingCallEnd
{
    Returned,
    Refused,
    CallOverran,
};

// Runs work, which may block with no time-out of its own (the system's name look-up), on a thread
// of its own while L's script waits for it as its own time (ScriptBounds::waitAsScriptTime): past
// the call's limit the script is let go and the work left to end alone, so what it writes must be
// its own. Refused, with what logged, while too many such calls still run: the process's most
// (AbandonableCall::MostRunning), or L's state's share of them, so that one state's calls left
// running never refuse another state's.
BlockingCallEnd callAsScriptTime(lua_State* L, const char* what, std::function<void()> work);
constexpr std::size_t MostBlockingCallsOfAState = ScriptStateShare::of(Platform::AbandonableCall::MostRunning);

// A sleep a script asks for, as its own time: a call that sleeps past its limit is stopped there.
ScriptBounds::WaitEnd sleepAsScriptTime(lua_State* L, std::chrono::milliseconds duration);
}

#include "engine/script/ScriptBlockingCall.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptBounds.h"
#include "engine/script/ScriptStateShare.h"
#include "platform/thread/AbandonableCall.h"

#include <memory>
#include <thread>
#include <utility>

namespace LUA_REGISTER
{
namespace
{
// The registry key: the address of this object.
const char s_blockingCallsKey = 0;
}

BlockingCallEnd callAsScriptTime(lua_State* L, const char* what, std::function<void()> work)
{
    // Each call still running holds its state's share, those left past a limit among them: each
    // ends on its own thread, maybe after the state closed.
    auto running = std::make_shared<ScriptStateShare::Hold>(
        ScriptStateShare::take(L, &s_blockingCallsKey, Platform::AbandonableCall::MostRunning));
    if (!*running)
    {
        ZEPH_LOG_ERROR("%s: %zu blocking calls of this script's state still run, its share of the process's %zu; refused",
                       what, MostBlockingCallsOfAState, Platform::AbandonableCall::MostRunning);
        return BlockingCallEnd::Refused;
    }
    // Given back before the call's end is told, as the process's room is.
    auto counted = [running, work = std::move(work)] {
        work();
        running->giveBack();
    };
    Platform::AbandonableCall call;
    if (!call.start("ScriptBlocking", std::move(counted)))
    {
        ZEPH_LOG_ERROR("%s: %zu blocking calls of scripts still run, the most at once; refused", what,
                       Platform::AbandonableCall::MostRunning);
        return BlockingCallEnd::Refused;
    }
    const auto waitSlice = [&call](std::uint32_t milliseconds) { return call.waitFor(milliseconds); };
    switch (ScriptBounds::waitAsScriptTime(L, std::chrono::milliseconds::max(), waitSlice))
    {
    case ScriptBounds::WaitEnd::Done:
        return BlockingCallEnd::Returned;
    case ScriptBounds::WaitEnd::CallOverran:
        ZEPH_LOG_ERROR("%s did not end within the script's time limit and was left", what);
        return BlockingCallEnd::CallOverran;
    case ScriptBounds::WaitEnd::TimeUp:
        break;
    }
    // A wait for ever that came to its end: the work is left as past a limit.
    ZEPH_LOG_ERROR("%s did not end and was left", what);
    return BlockingCallEnd::Refused;
}

ScriptBounds::WaitEnd sleepAsScriptTime(lua_State* L, std::chrono::milliseconds duration)
{
    const auto sleepSlice = [](std::uint32_t slice) {
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        return false;
    };
    return ScriptBounds::waitAsScriptTime(L, duration, sleepSlice);
}
}

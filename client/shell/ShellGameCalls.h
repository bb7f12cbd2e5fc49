#pragma once

#include "client/start/StartParameter.h"

#include <cstdint>
#include <functional>

namespace Pelorin
{
// The game-interface entries the shell drives the client through, gathered so that tests can
// watch what the window and the loop send. They start as the real entries.
struct ShellGameCalls
{
    using TouchCall = std::function<void(std::int32_t count, const std::int64_t* ids, const float* xs, const float* ys)>;

    std::function<void(const GameClient::StartParameter&)> initGame;
    std::function<bool()> isGameInited;
    std::function<void()> tick;
    std::function<void()> destroyGame;
    std::function<void(std::int32_t, std::int32_t)> onWindowResize;
    std::function<void(std::int32_t)> onKeyDown;
    std::function<void(std::int32_t)> onKeyUp;
    std::function<void(std::int32_t subtype, float x, float y)> onMouseEvent;
    TouchCall onTouchesBegin;
    TouchCall onTouchesMove;
    TouchCall onTouchesEnd;
    std::function<void(std::int32_t)> setFocusLost;
    std::function<void()> releaseKeys;
    std::function<void()> onFocusLost;
    std::function<void(std::int32_t)> showConsole;
    // Leaves the game the way a script does, with the reason.
    std::function<void(const ZEPH::String& reason)> exitGame;
    // The platform start flow's player token and base address, before the game starts.
    std::function<void(const ZEPH::String& userToken, const ZEPH::String& baseUrl, std::uint64_t inviter)> setUserInfo;

    // The real game interface.
    static ShellGameCalls gameInterface();
};

ShellGameCalls& gameCalls();
}

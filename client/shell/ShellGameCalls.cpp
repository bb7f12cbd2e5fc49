#include "client/shell/ShellGameCalls.h"

#include "client/app/CGame.h"
#include "client/app/GameInterface.h"

namespace Pelorin
{
ShellGameCalls ShellGameCalls::gameInterface()
{
    ShellGameCalls calls;
    calls.initGame = &GameInterface::initGame;
    calls.isGameInited = &GameInterface::isGameInited;
    calls.tick = &GameInterface::tick;
    calls.destroyGame = &GameInterface::destroyGame;
    calls.onWindowResize = &GameInterface::onWindowResize;
    calls.onKeyDown = &GameInterface::onKeyDown;
    calls.onKeyUp = &GameInterface::onKeyUp;
    calls.onMouseEvent = &GameInterface::onMouseEvent;
    calls.onTouchesBegin = &GameInterface::onTouchesBegin;
    calls.onTouchesMove = &GameInterface::onTouchesMove;
    calls.onTouchesEnd = &GameInterface::onTouchesEnd;
    calls.setFocusLost = &GameInterface::setFocusLost;
    calls.releaseKeys = &GameInterface::releaseKeys;
    calls.onFocusLost = &GameInterface::onFocusLost;
    calls.showConsole = &GameInterface::showConsole;
    calls.exitGame = [](const ZEPH::String& reason) { GameClient::CGame::Instance()->exitGame(reason); };
    calls.setUserInfo = &GameInterface::setUserInfo;
    return calls;
}

ShellGameCalls& gameCalls()
{
    static ShellGameCalls calls = ShellGameCalls::gameInterface();
    return calls;
}
}

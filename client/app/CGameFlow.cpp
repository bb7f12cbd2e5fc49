/*
 * Takes the game through leaving, restarting and resetting, and passes queued handlers, simulated
 * touches and key releases on to the parts that act on them. exitGame raises m_bExitRequested, and
 * the three resets test it, so that the shell is asked for no reset once leaving has begun.
 * restartGame loads nothing itself: it writes the next game into m_startParameter and sets
 * m_bResetRequested and m_mapStartState. The resets go straight to the shell.
 */
#include "client/app/CGame.h"

#include "client/input/InputSystem.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/util/LanguageKeys.h"
#include "client/util/LanguageManager.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/GUISystem.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"
#include "logic/world/KeyBinding.h"
#include "logic/world/World.h"

namespace GameClient
{
namespace
{
// Without a language manager the key itself is shown as the tip.
void showLoadingTipFromLanguageTable(ShellInterface* shell, const ZEPH::String& key)
{
    if (shell == nullptr)
        return;
    const QUADRON::LanguageManager* language = QUADRON::LanguageManager::Instance();
    shell->showTipsInLoadingPage(language != nullptr ? language->getString(key) : key, true);
}
}

bool CGame::exitGame(const ZEPH::String& params)
{
    // Asked before on_exit_game runs, which may ask again (as may a quit pressed twice): the
    // game leaves once.
    if (m_bExitRequested)
        return true;
    m_bExitRequested = true;
    ZEPH_LOG_DEBUG(" CGame::exitGame:params:%s :", params.c_str());
    const ZEPH::String reason = params.empty() ? ZEPH::String("normal") : params;
    // Read once, before the script runs: on_exit_game and the logout below then go by the same
    // answer, even if the script changes the connection.
    const bool connected = isNetworkConnected();
    if (m_pQuadron != nullptr && m_pQuadron->world != nullptr)
        m_pQuadron->world->getScriptEngine()->callFunction("on_exit_game", connected);
    ZEPH_LOG_DEBUG(" CGame::exitGame:params2:%s :", reason.c_str());
    if (connected && m_hooks.network.logout)
        m_hooks.network.logout();
    if (m_pShellInterface != nullptr)
    {
        sendExitReport();
        m_pShellInterface->exitGame(reason);
    }
    return true;
}

bool CGame::isAllowedRestartFolder(const ZEPH::String& gamePath, const ZEPH::String& gameName) const
{
    // The next game's folder becomes one that scripts reach with the file operations: a script
    // names a folder below the program's own (never the program's folder itself) or one inside
    // the folders it reaches now, and a game name inside it.
    const char* const function = "CGame::restartGame";
    const ZEPH::String folder = ZEPH::ResourcePath::normalise(gamePath);
    const bool below = ZEPH::ResourcePath::staysInside(gamePath) && !folder.empty() && folder != ".";
    // A folder that is not below the program's own still passes if the current start record's
    // folders contain it.
    if (!below && !confineGameFile(gamePath, function))
        return false;
    return ZEPH::ResourcePath::isContainedName(gameName, function);
}

// Example: state 1 outside the editor gives a multiplayer game with map state 4 and no tip. State
// 1 with isEditor set gives a single game, map state 4 and the editor tip. State 0 gives a single
// game with map state 0 and the editor home tip.
void CGame::restartGame(const ZEPH::String& gamePath, const ZEPH::String& gameName, std::int32_t state, bool isEditor)
{
    // This has to come before gameRootDir is overwritten, because the new folder is measured
    // against the folders of the running game.
    if (!isAllowedRestartFolder(gamePath, gameName))
        return;
    if (m_pQuadron != nullptr)
        m_pQuadron->interruptVTThread();
    StartParameter& start = m_startParameter;
    ZEPH_LOG_DEBUG(" CGame::restartGame:gamePath:%s :gameName%s state:%d isEditor:%d m_wndWidth:%d m_wndHeight:%d",
                   gamePath.c_str(), gameName.c_str(), state, isEditor ? 1 : 0, m_wndWidth, m_wndHeight);
    ZEPH_LOG_DEBUG(" CGame::restartGame: %d %d -> %d %d ", start.wndWidth, start.wndHeight, m_wndWidth, m_wndHeight);
    m_bResetRequested = true;
    start.gameRootDir = gamePath;
    start.gameName = gameName;
    start.isServerLib = true;
    start.isMobileEditor = true;
    // Both sides must be non-zero to count: with 1280 x 0 the start record keeps its earlier width
    // and height together, and the restart goes on.
    if (m_wndWidth != 0 && m_wndHeight != 0)
    {
        start.wndWidth = m_wndWidth;
        start.wndHeight = m_wndHeight;
    }
    else
        ZEPH_LOG_ERROR(" CGame::restartGame Width or Height is 0 !!!: %d %d -> %d %d ", start.wndWidth,
                       start.wndHeight, m_wndWidth, m_wndHeight);
    start.isEditor = isEditor;
    start.editorType = isEditor ? 1 : 0;
    if (!isEditor && state == 1)
    {
        start.isMultiplayerGame = true;
        m_mapStartState = 4;
        return;
    }
    start.isMultiplayerGame = false;
    if (state == 0)
    {
        showLoadingTipFromLanguageTable(m_pShellInterface, QUADRON::LANG_GUI_MESSAGE_ENTER_EDITOR_HOME);
        m_mapStartState = 0;
        setGetServerInfo(false);
    }
    else
    {
        m_mapStartState = 4;
        showLoadingTipFromLanguageTable(m_pShellInterface, QUADRON::LANG_GUI_MESSAGE_ENTER_EDITOR);
    }
}

bool CGame::isLeavingRefused(const char* function) const
{
    if (!m_bExitRequested)
        return false;
    ZEPH_LOG_ERROR("%s refused: the game is leaving", function);
    return true;
}

void CGame::resetGame(std::uint64_t targetId)
{
    if (isLeavingRefused("CGame::resetGame"))
        return;
    if (m_pShellInterface != nullptr)
        m_pShellInterface->resetGame(targetId, m_startParameter.gameName, ZEPH::String());
}

void CGame::resetGameByGameId(const ZEPH::String& gameId)
{
    if (m_pShellInterface == nullptr || isLeavingRefused("CGame::resetGameByGameId"))
        return;
    m_bResetting = true;
    m_pShellInterface->resetGameByGameId(m_startParameter.gameName, gameId);
}

bool CGame::resetGameAddr(std::uint64_t targetId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                          const ZEPH::String& addr, const ZEPH::String& attr)
{
    ZEPH_LOG_INFO("resetGameAddr1:targetId-%llu gameType-%s mapId-%s addr-%s attr-%s",
                  static_cast<unsigned long long>(targetId), gameType.c_str(), mapId.c_str(), addr.c_str(),
                  attr.c_str());
    if (m_pShellInterface == nullptr || isLeavingRefused("CGame::resetGameAddr"))
        return false;
    ZEPH_LOG_INFO("resetGameAddr2");
    // Keeps onLoadTimeReport from reporting the coming connection to the shell; the connection
    // time is still recorded.
    m_bLoadReport = false;
    m_bResetting = true;
    // The shell's reset has no result of its own: asking it is the whole answer.
    m_pShellInterface->resetGameAddr(targetId, gameType, mapId, addr, attr);
    return true;
}

// Only raises the flag; no reset is asked for here. The subscriber in subscribeGameEvents ignores
// the result, which is true on every call.
bool CGame::retryConnect()
{
    ZEPH_LOG_INFO("CGame::retryConnect, call resetGameAddr");
    m_bRetryConnect = true;
    return true;
}

void CGame::runEventHandlers()
{
    // Taken out first: a handler that posts again posts for the next frame. The emptied vector
    // goes back, so the queue keeps its capacity from frame to frame.
    std::vector<EventHandler> handlers;
    handlers.swap(m_eventHandlers);
    for (EventHandler& handler : handlers)
        handler.runOnce();
    handlers.clear();
    // If a handler has posted during the run, the queue is no longer empty and must stay as it is:
    // swapping would lose the new entries. The old capacity is given up in that case.
    if (m_eventHandlers.empty())
        m_eventHandlers.swap(handlers);
}

// Plays a whole tap at one point, the press and the release both being dispatched before the call
// returns.
void CGame::handleTouchClick(float x, float y)
{
    QUADRON::InputSystem* input = QUADRON::InputSystem::Instance();
    if (input == nullptr)
        return;
    QUADRON::TouchScreenInput touch;
    touch.subtype = QUADRON::TouchScreenInput::Begin;
    QUADRON::TouchScreenInput::SingleTouch single;
    single.id = 19940703;
    single.position = ZEPH::Vector2(x, y);
    // Without a GUI system the given coordinates are used unconverted.
    if (const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance())
    {
        ZEPH::Vector2 screen(x, y);
        gui->LogicPositinToScreenPosition(ZEPH::Vector2(x, y), screen);
        single.position = screen;
    }
    touch.touches.push_back(single);
    // Every handler of one dispatch sees the same record, as for a window event.
    input->handleEvent(touch);
    touch.subtype = QUADRON::TouchScreenInput::End;
    // The list is refilled from single, so the release has the same id and position as the press,
    // whatever the first dispatch did to the record.
    touch.touches.assign(1, single);
    input->handleEvent(touch);
}

void CGame::releaseAllKeys()
{
    if (m_pQuadron == nullptr)
        return;
    for (const QUADRON::KeyBinding* binding : m_pQuadron->gameSettings->keyBindings)
    {
        // Bindings that are already up are skipped, so they get no second release.
        if (binding != nullptr && binding->isPressing())
            QUADRON::KeyBinding::setKeyPressingByName(binding->getName(), false);
    }
}

// Only regaining the focus is announced to scripts; losing it just sets the flag.
void CGame::setFocusLost(bool lost)
{
    m_bMouseHidden = lost;
    if (!lost && m_pQuadron != nullptr)
        m_pQuadron->emitLuaEvent("EVENT_PC_GOTFOCUS", ZEPH::String());
}

void CGame::onFocusLost()
{
    m_bMouseHidden = true;
    showMouse();
}
}

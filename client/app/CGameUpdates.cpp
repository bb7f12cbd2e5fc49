/*
 * Takes in changes that reach the running application and passes each to the part that acts on it:
 * shell interface, client network, file transfer, console handler or top game object. Uploads and
 * the console use the functions in m_scriptHooks where set and built-in defaults otherwise; the
 * send interval has no default. setGetServerInfo stores the flag that reportGameOver tests, moves
 * the client network to its in-game state and sends the entry reports. Callbacks that may run
 * later look the application object up again instead of holding a pointer to it.
 */
#include "client/app/CGame.h"

#include "client/app/ConsoleStop.h"
#include "client/app/ReportKeys.h"
#include "client/filetransfer/FileTransfer.h"
#include "client/network/ClientNetwork.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/util/LanguageManager.h"
#include "client/world/Quadron.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/log/Log.h"
#include "engine/thread/UThread.h"
#include "logic/world/GameSettings.h"

#include <atomic>

namespace GameClient
{
namespace
{
// Zero until showConsole first changes the state, then the id of the thread that made the latest
// change. Atomic, so other threads may read it.
std::atomic<std::uint32_t> s_consoleThreadId{0};
}

void CGame::installShellApplicationHooks()
{
    // The hooks capture nothing. While no application object exists they answer with an empty game
    // type and user id 0, and drop voice results.
    ShellApplicationHooks hooks;
    hooks.gameType = [] { return CGame::Instance() != nullptr ? CGame::Instance()->getGameType() : ZEPH::String(); };
    hooks.userId = [] { return CGame::Instance() != nullptr ? CGame::Instance()->getPlatformUserId() : 0; };
    hooks.voiceOperationResult = [](std::int32_t code, std::int32_t value, const ZEPH::String& text) {
        if (CGame* game = CGame::Instance())
            game->onVoiceOperationResult(code, value, text);
    };
    ShellInterface::setApplicationHooks(std::move(hooks));
}

void CGame::setGetServerInfo(bool received)
{
    ZEPH_LOG_DEBUG("-------setGetServerInfo:%d", received ? 1 : 0);
    m_bGetServerInfo = received;
    if (m_pShellInterface != nullptr)
        m_pShellInterface->setGetServerInfo();
    if (m_pClientNetwork != nullptr)
        m_pClientNetwork->state = QUADRON::ClientNetwork::emStateInGame;
    // Only this key tells a reconnect from a first entry; the two reports after it carry the same
    // code in both cases. This one and the last pass the status filter and can update the
    // remembered status, the middle one does not.
    notifyGameStatus(ReportKeys::enterGameSuccess(),
                     m_bRetryConnect ? StatusCodes::retried() : StatusCodes::serverInfoArrived());
    dataReportNotType(ReportKeys::enterGameStatus(), StatusCodes::serverInfoArrived(), false);
    notifyGameStatus(ReportKeys::gameErrorCode(), StatusCodes::serverInfoArrived());
}

void CGame::setUserInfo(const ZEPH::String& userToken, const ZEPH::String& baseUrl, std::uint64_t inviter)
{
    // The token is a credential: the log only says that it came.
    ZEPH_LOG_INFO("call setUserInfo: %s ", userToken.empty() ? "" : "***");
    m_startParameter.userToken = userToken;
    m_startParameter.baseUrl = baseUrl;
    m_startParameter.inviter = inviter;
}

void CGame::setLogicPing(std::int32_t ping)
{
    // Stored as it came, even when negative. Only the statistics skip such values, because -1 cast
    // to unsigned would count as 4294967295 milliseconds.
    m_logicPing = ping;
    // The buckets count milliseconds; a negative ping has none to count.
    if (ping >= 0)
        ZEPH::PerformanceStatistics::AddLogicPing(static_cast<std::uint32_t>(ping));
}

void CGame::setSendFrameTime(std::int32_t milliseconds)
{
    // Without a client network or without the hook the interval is dropped, not kept for later.
    if (m_pClientNetwork != nullptr && m_scriptHooks.setSendFrameTime)
        m_scriptHooks.setSendFrameTime(milliseconds);
}

void CGame::setUploadState(std::int32_t state)
{
    if (m_scriptHooks.fileTransfer.setUploadState)
        m_scriptHooks.fileTransfer.setUploadState(state);
    else
        FileTransfer::getInstance()->setUploadState(state);
}

std::uint32_t CGame::getConsoleThreadId() { return s_consoleThreadId.load(); }

void CGame::showConsole(bool show)
{
    // A repeated value ends here, so the thread id and the handler are touched only on a real
    // change, in either direction.
    if (show == m_bShowConsole)
        return;
    s_consoleThreadId.store(static_cast<std::uint32_t>(ZEPH::UThread::getCurrentThreadId()));
    // The terminal the client runs in is its console: nothing to allocate, show or hide here,
    // and Ctrl+C there asks the shell's loop to stop.
    if (m_scriptHooks.installConsoleHandler)
        m_scriptHooks.installConsoleHandler();
    else
        ConsoleStop::install();
    m_bShowConsole = show;
}

void CGame::showMouse()
{
    if (m_mouseMode == MouseFree)
        return;
    // The top game object may not exist yet; the mouse is unlocked either way.
    if (m_pQuadron != nullptr)
        m_pQuadron->gameSettings->setMouseMoveState(false);
    setMouseLocked(false);
}

void CGame::showTipsInLoadingPage(const ZEPH::String& key, bool flag)
{
    const QUADRON::LanguageManager* language = QUADRON::LanguageManager::Instance();
    // Without a language manager the key itself is shown, so the page still gets a text.
    const ZEPH::String text = language != nullptr ? language->getString(key) : key;
    if (m_pShellInterface != nullptr)
        m_pShellInterface->showTipsInLoadingPage(text, flag);
}

// The first text is the address, the second the local file, the third the name, and the number is
// the mode. The result is 0 on every path, refusal included, so callers learn nothing from it; the
// outcome arrives through the callbacks.
std::int32_t CGame::upload(const ZEPH::String& first, const ZEPH::String& second, const ZEPH::String& third,
                           std::int32_t number)
{
    FileTransferCalls& transfer = m_scriptHooks.fileTransfer;
    // Both path checks come before the first transfer call, so a refused path leaves the
    // uploader's parameters and state unchanged.
    if (!confineGameFile(second, "CGame::upload"))
        return 0;
    // Mode 3 packs and sends the folder named by the game name beside the file: a script's path
    // as much as the file is.
    if (number == FileTransfer::kPackMode &&
        !confineGameFile(FileTransfer::packedFolderOf(second, third), "CGame::upload"))
        return 0;
    // The order changes here: the transfer takes the local file first and the address second.
    if (transfer.setUploadParams)
        transfer.setUploadParams(second, first, third, number);
    else
        FileTransfer::getInstance()->setUploadParams(second, first, third, number);
    if (transfer.setUploadState)
        transfer.setUploadState(0);
    // Each hook is tested on its own, so setting only some of them mixes hooked steps with the
    // default uploader.
    if (transfer.startUpload)
        transfer.startUpload([](float progress, float speed) { ZEPH_LOG_DEBUG("onUploadProgress  %.4f %.2f", progress, speed); },
                             [](bool success) { ZEPH_LOG_INFO("CGame::upload finished: %d", success ? 1 : 0); });
    else
        FileTransfer::getInstance()->upload(
            [](double progress, float total) {
                if (CGame* game = CGame::Instance())
                    game->onUploadProgress(progress, total);
            },
            [](bool success) {
                if (CGame* game = CGame::Instance())
                    game->onUploadFinished(success);
            });
    return 0;
}
}

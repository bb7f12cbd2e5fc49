/*
 * Sends status, exit and error reports through the shell interface, and posts error reports to a
 * log service whose address can be replaced at run time. Reports leave only while a shell
 * interface exists and m_bGameNeedReport is set. Status texts pass through notifyGameStatus, which
 * keeps the last short one in m_strLastStatus for reportLastStatus to send later. Errors raised
 * off the main thread are queued in m_asyncCall, and both paths end in reportErrorInternal.
 */
#include "client/app/CGame.h"

#include "client/app/CrashRecord.h"
#include "client/app/ReportKeys.h"
#include "client/http/ClientHttpRequest.h"
#include "client/shellinterface/ShellInterface.h"
#include "engine/log/Log.h"
#include "engine/thread/UThread.h"
#include "engine/util/StringUtil.h"
#include "platform/http/HttpUrl.h"

#include <ctime>
#include <mutex>

namespace GameClient
{
namespace
{
constexpr const char* kErrorReportPath = "/clientlogs/api/logs/eventv2";

// Held by the writer and the reader of the log service host, since errors can be reported while
// the host is being replaced.
std::mutex s_logServiceLock;

// Built on first use from the configured host. It returns a reference to the shared string, so
// callers must hold s_logServiceLock for as long as they use it.
ZEPH::String& logServiceHostSetting()
{
    static ZEPH::String s_host(PELORIN_LOG_SERVICE_HOST);
    return s_host;
}

// A status of one to three characters is remembered as the last one.
bool isRememberedLength(const ZEPH::String& status) { return !status.empty() && status.size() <= 3; }

// What the final status keeps from being sent again.
bool isSuppressedAfterFinal(const ZEPH::String& status)
{
    return status == "4" || status == "5" || status == "6" || status == StatusCodes::final();
}
}

bool CGame::setLogServiceHost(const ZEPH::String& host)
{
    Platform::HttpUrl::Origin origin;
    // The scheme is read only after parsing succeeded. A refused address returns before the
    // assignment, so the previous host stays in force.
    if (!Platform::HttpUrl::originOf(std::string_view(host.data(), host.size()), origin) || origin.scheme != "https")
    {
        ZEPH_LOG_ERROR("CGame::setLogServiceHost: refused log service address that is not https: %s", host.c_str());
        return false;
    }
    std::lock_guard<std::mutex> guard(s_logServiceLock);
    logServiceHostSetting() = host;
    return true;
}

ZEPH::String CGame::getLogServiceHost()
{
    // The return value is copied while the guard still holds the lock, so the caller gets a string
    // no later setLogServiceHost can change.
    std::lock_guard<std::mutex> guard(s_logServiceLock);
    return logServiceHostSetting();
}

ZEPH::String CGame::prefixedReportText(const ZEPH::String& text) const
{
    // Game name "g1" and text "4" give "g1 4".
    return ZEPH::StringUtil::Format("%s %s", m_startParameter.gameName.c_str(), text.c_str());
}

void CGame::notifyGameStatus(const ZEPH::String& eventKey, const ZEPH::String& status)
{
    if (m_pShellInterface == nullptr)
        return;
    // The final status latches: once remembered, no later one replaces it. This runs before the
    // reporting switch is tested, so a status is remembered even while reports are off.
    if (isRememberedLength(status) && m_strLastStatus != StatusCodes::final())
        m_strLastStatus = status;
    if (m_strLastStatus == StatusCodes::final() && isSuppressedAfterFinal(status))
        return;
    if (m_bGameNeedReport)
        m_pShellInterface->dataReport(eventKey, prefixedReportText(status));
}

void CGame::reportLastStatus(const ZEPH::String& eventKey)
{
    if (m_pShellInterface != nullptr && m_bGameNeedReport)
        m_pShellInterface->dataReport(eventKey, prefixedReportText(m_strLastStatus));
}

void CGame::sendExitReport() { reportLastStatus(ReportKeys::quitGame()); }

void CGame::dataReportNotType(const ZEPH::String& eventKey, const ZEPH::String& text, bool raw)
{
    // With raw set the text goes out as given, without the game name. Unlike notifyGameStatus,
    // this neither updates nor consults the remembered status.
    if (m_pShellInterface != nullptr && m_bGameNeedReport)
        m_pShellInterface->dataReport(eventKey, raw ? text : prefixedReportText(text));
}

void CGame::dataReportError(const ZEPH::String& text)
{
    if (static_cast<std::uint32_t>(ZEPH::UThread::getCurrentThreadId()) == m_mainThreadId)
    {
        runErrorReport(text);
        return;
    }
    // The text is captured by value because the caller's string may be gone when the queued call
    // runs. The application object is looked up again then, and the report is dropped if there is
    // none.
    m_asyncCall.noblockCall([text] {
        if (CGame* game = CGame::Instance())
            game->runErrorReport(text);
    });
}

void CGame::runErrorReport(const ZEPH::String& text)
{
    if (m_pShellInterface != nullptr && m_bGameNeedReport)
        reportErrorInternal(text.c_str(), nullptr, 0, nullptr);
}

void CGame::reportErrorInternal(const char* text, const char* attachment, std::int32_t attachmentLength,
                                const char* attachmentFileName)
{
    const ZEPH::String message = text != nullptr ? ZEPH::String(text) : ZEPH::String();
    const bool canReport = m_pShellInterface != nullptr && m_bGameNeedReport;
    // An empty message makes no crash record, but the post and the shell's error report below are
    // still sent.
    if (canReport && !message.empty())
    {
        const ZEPH::String record = CrashRecord::build(m_startParameter.userId, static_cast<std::int64_t>(std::time(nullptr)),
                                                       CrashRecord::nextCounter(), getGameType(), message);
        m_pShellInterface->dataReport(ReportKeys::crashData(), record);
    }
    if (canReport)
    {
        const ZEPH::String serverAddress = getServerAddr();
        const ZEPH::String fields = m_pShellInterface->buildErrorReport(message, serverAddress, ZEPH::String());
        // The path brings its own leading slash and is appended to the host exactly as it was set.
        const ZEPH::String url = getLogServiceHost() + kErrorReportPath;
        const ZEPH::String fileName = attachmentFileName != nullptr ? ZEPH::String(attachmentFileName) : ZEPH::String();
        // A set hook replaces the HTTP layer's post entirely; the two are never both called.
        if (m_scriptHooks.postErrorReport)
            m_scriptHooks.postErrorReport(url, fields, attachment, attachmentLength, fileName);
        else
            QUADRON::ClientHttpRequest::asyncReportError(0, url, fields, attachment, attachmentLength, fileName, {});
        m_pShellInterface->reportError(prefixedReportText(message));
    }
    ZEPH_LOG_ERROR("CGame::dataReportError: error msg: %s", message.c_str());
}

void CGame::reportGameOver(const ZEPH::String& text)
{
    // Once the server information has arrived, a lost connection no longer counts as game over
    // here: neither the flag nor a report follows.
    if (m_bGetServerInfo)
        return;
    m_bGameOver = true;
    const ZEPH::String gameOver = ZEPH::StringUtil::Format("%s %s", StatusCodes::noConnection().c_str(), text.c_str());
    // The same text goes out under two keys. The first passes the status filter, the second
    // bypasses it.
    notifyGameStatus(ReportKeys::gameErrorCode(), gameOver);
    dataReportNotType(ReportKeys::enterGameStatus(), gameOver, false);
}
}

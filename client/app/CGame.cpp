#include "client/app/CGame.h"

#include "client/shellinterface/ShellInterface.h"
#include "engine/log/Log.h"

namespace GameClient
{
CGame* CGame::Instance()
{
    static CGame game;
    return &game;
}

void CGame::notifyGameStatus(const ZEPH::String& eventKey, const ZEPH::String& status)
{
    m_strLastStatus = status;
    if (m_pShellInterface != nullptr)
        m_pShellInterface->dataReport(eventKey, status);
}

void CGame::dataReportNotType(const ZEPH::String& eventKey, const ZEPH::String& text, bool)
{
    if (m_pShellInterface != nullptr)
        m_pShellInterface->dataReport(eventKey, text);
}

bool CGame::retryConnect()
{
    ZEPH_LOG_INFO("CGame::retryConnect, call resetGameAddr");
    m_bRetryConnect = true;
    return true;
}
}

#pragma once

#include "client/start/StartParameter.h"
#include "engine/memory/String.h"

namespace GameClient
{
class ShellInterface;

// The application object: it owns the run of one game and reports its progress to the shell.
// Main thread only.
class CGame
{
public:
    // Never null.
    static CGame* Instance();

    CGame() = default;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Not owned; null without a shell.
    void setShellInterface(ShellInterface* shellInterface) { m_pShellInterface = shellInterface; }
    ShellInterface* getShellInterface() const { return m_pShellInterface; }
    StartParameter& getStartParameter() { return m_startParameter; }

    // A status report: the status is remembered as the last one and goes to the shell's report.
    void notifyGameStatus(const ZEPH::String& eventKey, const ZEPH::String& status);
    // A report without status bookkeeping.
    void dataReportNotType(const ZEPH::String& eventKey, const ZEPH::String& text, bool raw);
    const ZEPH::String& getLastStatus() const { return m_strLastStatus; }

    bool getEnterGameWithTeam() const { return m_startParameter.enterGameWithTeam; }

    // The answer to the network's first failed connection. Always true.
    bool retryConnect();
    bool isRetryConnect() const { return m_bRetryConnect; }

private:
    StartParameter m_startParameter;
    ShellInterface* m_pShellInterface = nullptr;
    ZEPH::String m_strLastStatus;
    bool m_bRetryConnect = false;
};
}

#pragma once

#include "engine/memory/String.h"

namespace GameClient
{
// The event keys and status codes of the reports to the platform. The platform reads them as
// they stand, so they never change. Each is made on first use: the application object itself
// is made during the program's static initialisation.
struct ReportKeys
{
#define PELORIN_REPORT_TEXT(name, text)                                                                               \
    static const ZEPH::String& name()                                                                                \
    {                                                                                                                \
        static const ZEPH::String value(text);                                                                       \
        return value;                                                                                                \
    }
    PELORIN_REPORT_TEXT(enterGameStatus, "korvex_enter_game_status_new")
    PELORIN_REPORT_TEXT(gameErrorCode, "korvex_game_error_code_new")
    PELORIN_REPORT_TEXT(enterGameSuccess, "korvex_enter_game_success_new")
    PELORIN_REPORT_TEXT(gameRetryConnect, "korvex_game_retry_connect")
    PELORIN_REPORT_TEXT(gameDisconnect, "korvex_game_disconnect")
    PELORIN_REPORT_TEXT(quitGame, "korvex_quit_game_new")
    PELORIN_REPORT_TEXT(setCurMapWhenVtRun, "event_setcurmap_when_vstrun")
    // A format: the game name goes in place of the %s.
    PELORIN_REPORT_TEXT(connectServerSuccessFormat, "new_connect_%s_server_success")
    PELORIN_REPORT_TEXT(crashData, "report_crash_data")
};

// The status codes, compared as texts.
struct StatusCodes
{
    PELORIN_REPORT_TEXT(serverInfoArrived, "0")
    PELORIN_REPORT_TEXT(retried, "1")
    PELORIN_REPORT_TEXT(notLetIn, "2")
    PELORIN_REPORT_TEXT(mapDownloadFailed, "3")
    PELORIN_REPORT_TEXT(timeoutBeforeEnter, "4")
    PELORIN_REPORT_TEXT(failedAfterRetry, "6")
    // After it, "4" to "7" are no longer sent and no code is remembered.
    PELORIN_REPORT_TEXT(final, "7")
    PELORIN_REPORT_TEXT(loginResult2, "8")
    PELORIN_REPORT_TEXT(loginResultOther, "9")
    PELORIN_REPORT_TEXT(versionCheckFailed, "10")
    PELORIN_REPORT_TEXT(loginResult4, "14")
    PELORIN_REPORT_TEXT(loginResult3, "15")
    // Also the start of a game-over text.
    PELORIN_REPORT_TEXT(noConnection, "16")
    PELORIN_REPORT_TEXT(gameOver100, "30")
    PELORIN_REPORT_TEXT(gameOver101, "31")
    PELORIN_REPORT_TEXT(gameOver102, "32")
    PELORIN_REPORT_TEXT(loginResult5, "33")
#undef PELORIN_REPORT_TEXT
};
}

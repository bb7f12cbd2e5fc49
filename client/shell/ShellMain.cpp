/*
 * Carries the program from its command line to its exit code. WinMain picks the window size,
 * parses the arguments and, outside the editor, starts analytics and the crash reporter around
 * runGameWindow. That function builds the window, sound engine and shell interface, fills the
 * start record and the game's hooks, starts the game and stays in runMessageLoop until a quit is
 * requested. Hooks and callbacks do not stop the game themselves: they call requestLoopQuit, and
 * the loop's exit code travels back through both functions. Objects are shared through globals and
 * the start record, so teardown has to clear both.
 */
#include "client/shell/ShellMain.h"

#include "client/app/CGame.h"
#include "client/app/ConsoleStop.h"
#include "client/bindings/ClientScriptEntries.h"
#include "client/mappackage/MapManager.h"
#include "client/shell/LauncherArguments.h"
#include "client/shell/PcStartFlow.h"
#include "client/shell/RunArguments.h"
#include "client/shell/ShellConfigFiles.h"
#include "client/shell/ShellCursorHooks.h"
#include "client/shell/ShellDebugGuiInput.h"
#include "client/shell/ShellGameCalls.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellInterfaceWin32.h"
#include "client/shell/ShellLog.h"
#include "client/shell/ShellLoop.h"
#include "client/shell/ShellMessageBox.h"
#include "client/shell/ShellNetworkHooks.h"
#include "client/shell/ShellRunOptions.h"
#include "client/shell/ShellScreenshot.h"
#include "client/shell/WindowSize.h"
#include "client/shell/WndProc.h"
#include "engine/debug/GameClock.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/sound/Win32SoundEngine.h"
#include "logic/scriptlib/limits/GameScriptLimits.h"
#include "platform/analytics/Analytics.h"
#include "platform/crashreport/CrashReporter.h"
#include "platform/window/GameWindow.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

namespace Pelorin
{
namespace
{
// Settings of the build; this build's stand-ins need none of them.
#ifndef PELORIN_ANALYTICS_GAME_KEY
#define PELORIN_ANALYTICS_GAME_KEY ""
#endif
#ifndef PELORIN_ANALYTICS_SECRET_KEY
#define PELORIN_ANALYTICS_SECRET_KEY ""
#endif
#ifndef PELORIN_CRASHREPORT_APP_ID
#define PELORIN_CRASHREPORT_APP_ID ""
#endif

std::string versionText(const ZEPH::String& text) { return std::string(text.data(), text.size()); }

// Build, user and engine version are configured before initialize, and the first event follows it,
// so the session starts with those values in place.
void startAnalytics(const std::string& version)
{
    Platform::Analytics::configureBuild(version);
    Platform::Analytics::configureUserId(pcArgs.userId);
    Platform::Analytics::configureGameEngineVersion(pcArgs.gameType);
    Platform::Analytics::setEnabledInfoLog(false);
    Platform::Analytics::setEnabledVerboseLog(false);
    Platform::Analytics::initialize(PELORIN_ANALYTICS_GAME_KEY, PELORIN_ANALYTICS_SECRET_KEY);
    Platform::Analytics::addDesignEvent("korvex:init");
    writeShellLogLine("[INFO] initGA() OK");
}

// Has to run after startAnalytics, because a failed start is reported as an analytics event.
void startCrashReporter(const std::string& version)
{
    if (Platform::CrashReporter::start(pcArgs.userId, version, PELORIN_CRASHREPORT_APP_ID))
        writeShellLogLine("[INFO] crash reporter initialised");
    else
        Platform::Analytics::addErrorEvent(5, "korvex:crashReporterInit:start failed");
}

// The engine's boxes (load errors in the editing mode) answer OK, the one button they have.
constexpr int kMessageBoxOk = 1;

// A box that was only logged answers 0 instead of OK, so the engine can tell that nobody confirmed
// it.
void installEngineMessageBox()
{
    ZEPH::Root::setMessageBoxPresenter([](const ZEPH::String& text, const ZEPH::String& caption) {
        return showOrLogMessageBox(caption.c_str(), text.c_str()) ? kMessageBoxOk : 0;
    });
}

// The path is relative to the working directory. The error_code overloads report failure without
// throwing, and the result is not looked at: a folder that cannot be made does not stop the start.
void createDocumentFolder()
{
    std::error_code error;
    if (!std::filesystem::exists("./document", error))
        std::filesystem::create_directories("./document", error);
}

// Used both when the start flow fails and after a finished run. The start record and g_hwnd hold
// plain copies of these pointers, so they are cleared along with the objects; otherwise a later
// reader would follow them into freed memory. The window itself is not deleted here: it is a local
// of runGameWindow and outlives this call.
void deleteShellObjects()
{
    if (g_soundEngine != nullptr)
    {
        // The engine is ended while it is still a whole object, then deleted.
        g_soundEngine->end();
        delete g_soundEngine;
        g_soundEngine = nullptr;
    }
    delete g_shellInterface;
    g_shellInterface = nullptr;
    GameClient::MapManager::destroy();
    g_startParam.soundEngine = nullptr;
    g_startParam.shellInterface = nullptr;
    g_startParam.hwnd = nullptr;
    g_hwnd = nullptr;
}
}

std::int32_t runGameWindow()
{
    Platform::GameWindow window;
    if (!window.create(kWindowTitle, g_windowWidth, g_windowHeight, !g_isEditor))
    {
        if (!g_isEditor)
            Platform::Analytics::addErrorEvent(5, "korvex:InitInstance");
        // Nothing has been allocated or hooked up yet, so this exit needs no deleteShellObjects.
        return kExitStartFailed;
    }
    g_hwnd = window.handle();
    g_startParam.hwnd = window.handle();
    resetWindowInput();
    // A quit left from an earlier run would end the new loop before its first frame. The reset
    // must also stay ahead of the game's start, or it would wipe a quit requested by a start that
    // failed.
    resetLoopState();
    createDocumentFolder();

    g_soundEngine = new ZEPH::Win32SoundEngine();
    auto* shell = new GameClient::ShellInterfaceWin32();
    shell->hwnd = &window;
    g_shellInterface = shell;
    g_startParam.soundEngine = g_soundEngine;
    g_startParam.shellInterface = shell;

    if (!g_isEditor)
    {
        writeShellLogLine("[INFO] pc start type, begin to call setPcStartParam");
        // With g_configFromFile set, the short circuit skips the start flow and the record is used
        // as it stands.
        if (!g_configFromFile && !runPcStartFlow(g_startParam))
        {
            // Log lines are written without flushing, so the start flow's lines are pushed to the
            // file here, before the early return.
            g_logStream.flush();
            deleteShellObjects();
            return kExitStartFailed;
        }
        g_logStream.flush();
    }

    // The client's script classes join every script state the game makes, ahead of the
    // engine's and the logic's.
    GameClient::addClientScriptEntries();

    // The hooks are filled before startGameAtWindowSize, since the start itself may already call
    // them.
    GameClient::CGameHooks& hooks = GameClient::CGame::Instance()->getHooks();
    hooks.network = makeClientNetworkHooks();
    hooks.cursor = makeCursorHooks(window.handle());
    installDebugGuiInput();
    // A game that cannot go on starting ends the run once its reason has been shown.
    hooks.startFailed = [](const ZEPH::String& reason) {
        writeShellLogLine(std::string("[ERROR] the game could not start: ") + reason.c_str());
        showOrLogMessageBox(kFriendlyTipsTitle, reason.c_str(), Platform::Desktop::MessageBoxIcon::Warning);
        requestLoopQuit(kExitStartFailed);
    };
    // Set only when a screenshot was asked for. With --frames 3 the third frame is drawn while the
    // loop's counter is still 2, and 2 + 1 == 3 makes isLastCountedFrame true for that frame
    // alone.
    if (!g_runOptions.screenshotPath.empty())
        hooks.frame.beforePresent = [] {
            if (isLastCountedFrame() && writeScreenshotPng(g_runOptions.screenshotPath))
                writeShellLogLine("[INFO] screenshot written to " + g_runOptions.screenshotPath);
        };
    // A game script's os.exit closes the game as its window's close button does.
    QUADRON::GameScriptLimits::setExitRequest([] { requestLoopQuit(0); });
    // A counted run's clock steps by a fixed frame time, so its frames do not depend on the
    // machine's speed.
    if (g_runOptions.frames != 0)
        ZEPH::GameClock::setFixedStep(std::int64_t{1000000000} / g_runOptions.frameRate);
    // If startFailed is called in here, its quit request is kept in the loop's state.
    // runMessageLoop then polls events once, sees the request before the first tick and returns
    // kExitStartFailed.
    startGameAtWindowSize();
    ShellGameCalls& calls = gameCalls();
    if (g_isEditor)
        calls.showConsole(1);

    GameClient::ConsoleStop::install();
    const std::int32_t exitCode = runMessageLoop();

    ZEPH_LOG_INFO("========== destroying game ==========");
    // The game goes first, while the window, sound engine and shell interface it was started with
    // still exist. The cursor hooks, made from the window's handle, are emptied before the window
    // goes out of scope at the return.
    calls.destroyGame();
    hooks.cursor = {};
    hooks.startFailed = {};
    hooks.frame.beforePresent = {};
    deleteShellObjects();
    QUADRON::GameScriptLimits::setExitRequest(nullptr);
    return exitCode;
}

// The exit event is added before the session is ended, so that it still belongs to it.
void quitGA()
{
    if (g_isEditor)
        return;
    Platform::Analytics::addDesignEvent("korvex:exit");
    Platform::Analytics::endSession();
    // Only as long as the kit still has something to send: a fixed wait only delays the exit.
    while (!Platform::Analytics::isFinished())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ZEPH_LOG_INFO("quitGA() OK");
}

int WinMain(const std::vector<std::string>& arguments)
{
    g_runArguments = arguments;
    // Installed before the arguments are parsed, so an engine box raised from then on goes through
    // the shell.
    installEngineMessageBox();
    if (Platform::GameWindow::startVideo())
    {
        std::int32_t screenWidth = 0;
        std::int32_t screenHeight = 0;
        Platform::GameWindow::getDisplaySize(screenWidth, screenHeight);
        const WindowSize size = chooseWindowSize(screenWidth, screenHeight);
        g_windowWidth = size.width;
        g_windowHeight = size.height;
    }
    // Stays at failure until runGameWindow returns, so refused arguments end with this code
    // without further handling.
    int exitCode = kExitStartFailed;
    try
    {
        std::string failure;
        // A refusal is remembered, not returned at once: a play run still starts analytics below
        // and reports the parse error there.
        const bool ok = parseRunArguments(arguments, &failure);
        if (!ok)
            showOrLogMessageBox(kFriendlyTipsTitle, failure.c_str(), Platform::Desktop::MessageBoxIcon::Warning);
        if (g_isEditor)
        {
            if (ok)
                exitCode = runGameWindow();
        }
        else
        {
            // An empty version skips both analytics and the crash reporter, but the game still
            // runs.
            const std::string version = versionText(readKorvexVersion());
            if (!version.empty())
                startAnalytics(version);
            if (ok)
            {
                if (!version.empty())
                    startCrashReporter(version);
                exitCode = runGameWindow();
            }
            else
                Platform::Analytics::addErrorEvent(5, "korvex:parse args error");
        }
    }
    catch (const std::exception& error)
    {
        if (!g_isEditor)
            Platform::Analytics::addErrorEvent(5, std::string("korvex:unhandledException:") + error.what());
        ZEPH_LOG_ERROR("exception: %s", error.what());
        exitCode = kExitStartFailed;
    }
    catch (...)
    {
        if (!g_isEditor)
            Platform::Analytics::addErrorEvent(5, "korvex:unknownException");
        ZEPH_LOG_ERROR("unknown exception captured");
        exitCode = kExitStartFailed;
    }
    // Reached after a normal end, refused arguments and a caught exception alike, so the error
    // events added above get their chance to be sent before the process ends.
    if (!g_isEditor)
        quitGA();
    // The window was a local of runGameWindow and is gone by now, so video stops after it.
    Platform::GameWindow::stopVideo();
    return exitCode;
}
}

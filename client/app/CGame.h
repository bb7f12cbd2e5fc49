#pragma once

#include "client/app/CGameHooks.h"
#include "client/app/QueuedCall.h"
#include "client/start/StartParameter.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"
#include "logic/asynccall/UAsyncCall.h"

#include "client/app/CGameScriptHooks.h"
#include "engine/math/Vector2.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace LUA_REGISTER
{
class LuaEngine;
}

namespace ZEPH
{
struct PingResult;
}

namespace QUADRON
{
class ClientNetwork;
class InputStateRecorder;
struct SceneInputApplication;
class Quadron;
}

namespace GameClient
{
class ShellInterface;

// The application object: it owns one run of the game on the main thread. It sets the engine
// up once per engine root, initialises a game (network, renderer, GUI bridge, top game object,
// the scripts' HTTP identity and answers, input chain, script engine, event subscriptions),
// runs the window and input events queued by the game interface, follows the window size, and
// takes everything down again for a reset or the end of the process. One instance, made by the program's static initialisation. Main
// thread only, except the pending window size, which is written atomically.
class CGame : public ZEPH::Singleton<CGame>
{
public:
    using EventHandler = QueuedCall;

    static constexpr std::int32_t MouseFree = 1;
    static constexpr std::int32_t MouseLocked = 2;

    // Never null once the program's static initialisation has run.
    static CGame* Instance();

    CGame();
    virtual ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // What the application needs of the parts of the client that plug in from elsewhere.
    void setHooks(CGameHooks hooks) { m_hooks = std::move(hooks); }
    CGameHooks& getHooks() { return m_hooks; }

    // Life cycle.
    void PreInit(const StartParameter& startParameter);
    // Exceptions are reported, logged, followed by the failure wait and passed on.
    void InitGame(StartParameter startParameter);
    void DestroyGame();
    bool isInited() const { return m_bInited; }
    // One frame as far as this object runs it yet: the end requested by exitGame, a pending
    // window size, then the queued events.
    void MainTick();

    // Window size: OnSize remembers a non-zero size and applies it at once in an editor world,
    // else in the next frame through ReSize.
    void OnSize(std::int32_t width, std::int32_t height);
    void ReSize();
    bool isResizePending() const { return m_bResizePending.load(); }
    std::int32_t getWndWidth() const { return m_wndWidth; }
    std::int32_t getWndHeight() const { return m_wndHeight; }

    // Frame rate cap: 0 lifts it.
    void SetMaxFps(std::uint32_t fps);
    std::uint32_t getMaxFps() const { return m_maxFps; }
    std::int32_t getFrameTime() const { return m_frameTime; }

    // Mouse: showMouse frees and shows the cursor; hideMouse locks it to the window when it is
    // free, the game window is active and the mouse is not hidden by a lost focus.
    void setMouseLocked(bool locked);
    void showMouse();
    void hideMouse();
    std::int32_t getMouseMode() const { return m_mouseMode; }
    bool isMouseHidden() const { return m_bMouseHidden; }
    // The system cursor on a point of the window's client area.
    void putCursorAt(std::int32_t x, std::int32_t y);
    // The scene input's factor of its touch thresholds, and the mode value under which the cursor
    // can lock for mouse look.
    float getScaleValue() const { return m_fScaleValue; }
    std::int32_t getModeValue() const { return m_nModeValue; }

    // The game setting file: the two GUI switches come in with the caller's defaults.
    void loadGameSetting(const StartParameter& startParameter, bool& useNewUI, bool& useNewUIPool);
    void initLoadingPageEvent();
    // Always true: a failing script is reported as a script exception.
    bool showLoadingPage(std::int32_t page);

    // Leaving, restarting and resetting the game. The game leaves once: a later exitGame does
    // nothing, and the shell's resets are refused while it leaves (a second client would start).
    bool exitGame(const ZEPH::String& params);
    // A folder outside those scripts may reach, or a game name that climbs out, is refused with
    // an error and changes nothing.
    void restartGame(const ZEPH::String& gamePath, const ZEPH::String& gameName, std::int32_t state, bool isEditor);
    void resetGame(std::uint64_t targetId);
    void resetGameByGameId(const ZEPH::String& gameId);
    bool resetGameAddr(std::uint64_t targetId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                       const ZEPH::String& addr, const ZEPH::String& attr);
    // The answer to the network's first failed connection. Always true.
    bool retryConnect();
    bool isRetryConnect() const { return m_bRetryConnect; }
    bool isExitRequested() const { return m_bExitRequested; }
    bool isResetRequested() const { return m_bResetRequested; }
    bool isResetting() const { return m_bResetting; }
    bool isLoadReport() const { return m_bLoadReport; }
    std::int32_t getMapStartState() const { return m_mapStartState; }
    void setMapStartState(std::int32_t state) { m_mapStartState = state; }
    bool getGetServerInfo() const { return m_bGetServerInfo; }

    // The queued window and input events: each runs once, in posting order; one posted while
    // they run waits for the next call.
    template <typename Callable>
    void postEventHandler(Callable&& handler)
    {
        m_eventHandlers.emplace_back(std::forward<Callable>(handler));
    }
    void runEventHandlers();
    std::size_t pendingEventHandlerCount() const { return m_eventHandlers.size(); }

    // Input from outside the window.
    void handleTouchClick(float x, float y);
    void releaseAllKeys();
    void setFocusLost(bool lost);
    void onFocusLost();
    const std::shared_ptr<QUADRON::InputStateRecorder>& getInputStateRecorder() const
    {
        return m_inputStateRecorder;
    }

    // The console: shown or hidden, Ctrl+C asks the shell's loop to stop (see ConsoleStop.h).
    void showConsole(bool show);
    bool isShowConsole() const { return m_bShowConsole; }

    // Values the shell sets before a game starts; InitGame keeps them.
    void setUserInfo(const ZEPH::String& userToken, const ZEPH::String& baseUrl, std::uint64_t inviter);

    // Reports to the platform.
    void setGameNeedReport(bool needReport);
    bool isGameNeedReport() const { return m_bGameNeedReport; }
    // The process-wide switch that the script error handlers read.
    static bool isGameNeedReportGlobal();
    // The engine's error-report handler.
    void reportErrorInternal(const char* text, const char* attachment, std::int32_t attachmentLength,
                             const char* attachmentFileName);
    // A status report: the status becomes the last one and goes to the shell's report.
    void notifyGameStatus(const ZEPH::String& eventKey, const ZEPH::String& status);
    // A report without status bookkeeping.
    void dataReportNotType(const ZEPH::String& eventKey, const ZEPH::String& text, bool raw);
    const ZEPH::String& getLastStatus() const { return m_strLastStatus; }

    // Not owned; null without a shell.
    void setShellInterface(ShellInterface* shellInterface) { m_pShellInterface = shellInterface; }
    ShellInterface* getShellInterface() const { return m_pShellInterface; }
    StartParameter& getStartParameter() { return m_startParameter; }
    bool getEnterGameWithTeam() const { return m_startParameter.enterGameWithTeam; }

    QUADRON::Quadron* getQuadron() const { return m_pQuadron; }
    QUADRON::ClientNetwork* getClientNetwork() const { return m_pClientNetwork; }
    const std::shared_ptr<LUA_REGISTER::LuaEngine>& getLuaEngine() const { return m_luaEngine; }
    QUADRON::UAsyncCall& getAsyncCall() { return m_asyncCall; }
    std::size_t getSubscriptionCount() const { return m_subscriptions.size(); }
    std::uint32_t getMainThreadId() const { return m_mainThreadId; }
    std::uint32_t getScreenOrientation() const { return m_screenOrientation; }
    bool isShowDebugMessage() const { return m_bShowDebugMessage; }
    bool isEditorType2() const { return m_bEditorType2; }
    bool isMapStarted() const { return m_bMapStarted; }
    std::uint64_t getFrameCount() const { return m_frameCount; }
    std::uint32_t getConnectTime() const { return m_connectTime; }
    // Any login result ends the wait for entering the game: no enter-game time-out follows.
    void clearEnterGameWait() { m_connectTime = 0; }
    // The engine's game path as PreInit set it, and the same below the working directory with
    // "./" in front (empty after "./" when it is not below it).
    static const ZEPH::String& getEngineGamePath();
    static const ZEPH::String& getRelativeGamePath();

    // One frame's network, render and game entry (the ticks and entering the game).
    void NetworkTick();
    void RenderTick();
    void connectServer(const ZEPH::String& ip, std::uint16_t port, const ZEPH::String& requestId);
    // Leaves the current server and connects to another.
    void jumpOtherServer(const ZEPH::String& ip, std::uint16_t port, const ZEPH::String& requestId);
    void onDownloadMapProgress(double progress, float speed);
    // A usable package counts as success.
    void onDownloadMapFailure(bool usable);
    void onDownloadMapSuccess();
    void onUploadProgress(double progress, float speed);
    void onUploadFinished(bool success);
    // Every frame until the server information arrives: gives up after the login waiting time.
    void checkEnterGameStatus();
    void setDebugOverlay(bool debugMessage, bool showFps, bool renderableObjs);
    // While suspended a frame does nothing at all.
    void setSuspended(bool suspended) { m_bSuspended = suspended; }
    bool isRenderEarly() const { return m_bRenderEarly; }
    std::uint64_t getInGameFrames() const { return m_inGameFrames; }
    std::int32_t getNetPing() const { return m_ping; }
    // Whether the last probe's outcome (its answer or its time-out) is in; it becomes the ping
    // when the next probe goes, or at once when it came within the probe's own call.
    bool hasPingOutcome() const;
    float getRenderFps() const { return m_renderFps; }
    float getDisplayFps() const { return m_displayFps; }
    float getLastFrameFps() const { return m_curFps; }
    float getAvgFps() const { return m_avgFps; }
    std::uint32_t getRenderCount() const { return m_renderCount; }
    bool isRenderWarm() const { return m_bRenderWarm; }
    bool isEnterGameTimeout() const { return m_bEnterGameTimeout; }
    // The frame milliseconds handed to the logic by the last frame, process-wide.
    static std::uint32_t getFrameMilliseconds();

    // Reports, queries and updates that scripts and the shell reach (see CGameScriptHooks.h for
    // what they call outside the application).
    void setScriptHooks(CGameScriptHooks hooks) { m_scriptHooks = std::move(hooks); }
    CGameScriptHooks& getScriptHooks() { return m_scriptHooks; }
    void reportLastStatus(const ZEPH::String& eventKey);
    // Any thread: off the main thread the report waits for the next drain of the call queue.
    void dataReportError(const ZEPH::String& text);
    void reportGameOver(const ZEPH::String& text);
    bool isGameOver() const { return m_bGameOver; }
    // The quit report of exitGame.
    void sendExitReport();
    // The game name, a blank and the text.
    ZEPH::String prefixedReportText(const ZEPH::String& text) const;
    // The address the error report is posted to; false (and unchanged) for one that is not https.
    static bool setLogServiceHost(const ZEPH::String& host);
    static ZEPH::String getLogServiceHost();

    const ZEPH::String& getBaseUrl() const { return m_startParameter.baseUrl; }
    const ZEPH::String& getEditorUrl() const { return m_startParameter.editorUrl; }
    const ZEPH::String& getPicUrl() const { return m_startParameter.picUrl; }
    const ZEPH::String& getToken() const { return m_startParameter.token; }
    const ZEPH::String& getUserToken() const { return m_startParameter.userToken; }
    const ZEPH::String& getMapName() const { return m_startParameter.gameName; }
    const ZEPH::String& getGameRootDir() const { return m_startParameter.gameRootDir; }
    std::uint64_t getPlatformUserId() const { return m_startParameter.userId; }
    const ZEPH::String& getPlatformUserName() const { return m_startParameter.nickName; }
    bool getIsEditor() const { return m_startParameter.isEditor; }
    bool getIsMobileEditor() const { return m_startParameter.isMobileEditor; }
    bool getIsEditorEnvironment() const { return m_startParameter.isServerLib; }
    std::int32_t getEditorType() const { return static_cast<std::int32_t>(m_startParameter.editorType); }
    bool isEditorTool() const { return m_startParameter.isEditorTool; }
    bool isDebuging() const { return m_startParameter.isDebug; }
    bool isShowPlayerControlUi() const;
    std::int32_t getPlatformId() const { return m_platformNumber; }
    ZEPH::String getServerAddr() const;
    ZEPH::String getMyGamePath() const;
    ZEPH::Vector2 getWndSize() const;
    std::int32_t getFps() const;
    std::int32_t getCurFps() const;
    float getCurrentFps() const { return m_renderFps; }
    std::int32_t getLogicPing() const { return m_logicPing; }
    std::int32_t getPing() const;
    bool getNetworkState() const { return m_bNetworkState; }
    bool isShowFPS() const { return m_bShowFPS; }
    bool isShowRenderableObjs() const { return m_bShowRenderableObjs; }
    ZEPH::String getGameType() const;
    ZEPH::Vector2 getClickPos() const;
    // The frame rates that the ticks measure: rendered, of the last frame, average.
    void setFrameRates(float rendered, float current, float average);

    ZEPH::String captureScreen(std::int32_t quality);
    // Paths must lie inside the game, document or temporary folders (see GameFileConfinement.h).
    bool copyDir(const ZEPH::String& from, const ZEPH::String& to);
    bool deleteDir(const ZEPH::String& path);
    bool renameFile(const ZEPH::String& from, const ZEPH::String& to);
    bool downTemplate(const ZEPH::String& url, const ZEPH::String& path);
    void onAppActionTrigger(std::int32_t action, const ZEPH::String& text);
    void onEditorDataReport(const ZEPH::String& event, const ZEPH::String& data, std::int32_t kind);
    std::int32_t onProcessGameFolderMobileEditor(const ZEPH::String& rootDir, const ZEPH::String& gameName,
                                                 std::int32_t number, const ZEPH::String& outDir,
                                                 const ZEPH::String& signUrl, const ZEPH::String& extra);
    void onVoiceOperationResult(std::int32_t code, std::int32_t value, const ZEPH::String& text);
    void onAppExpResult(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth,
                        std::int32_t fifth, std::int32_t sixth, std::int32_t seventh);
    void loadMapComplete();

    void setGetServerInfo(bool received);
    void setNetworkState(bool state) { m_bNetworkState = state; }
    void setLogicPing(std::int32_t ping);
    void setSendFrameTime(std::int32_t milliseconds);
    void setUploadState(std::int32_t state);
    void toggleDebugMessageShown(bool shown) { m_bShowDebugMessage = shown; }
    void toggleFPSShown(bool shown) { m_bShowFPS = shown; }
    void toggleRenderableObjsShown(bool shown) { m_bShowRenderableObjs = shown; }
    void showTipsInLoadingPage(const ZEPH::String& key, bool flag);
    std::int32_t upload(const ZEPH::String& first, const ZEPH::String& second, const ZEPH::String& third,
                        std::int32_t number);
    // The thread that the console's Ctrl+C stops.
    static std::uint32_t getConsoleThreadId();

private:
    // Inside a catch block of an entry point: reports and logs the exception being handled
    // ("<prefix>: file:line:message", "<prefix>: what" or the unknown text), then waits.
    void reportEntryFailure(const char* prefix, const char* unknownText);
    // Holds the cursor to the window's client area at its size now.
    void clipCursorToWindow();
    // The game cannot go on starting: logs the reason and tells the shell (CGameHooks::startFailed).
    void failStart(const ZEPH::String& reason);
    void paceFrame(std::uint32_t& frameMilliseconds, std::int64_t& elapsedNanoseconds);
    void runFrame();
    void startMap();
    void resetFrame();
    void logicTick(std::uint32_t frameMilliseconds);
    void updateFrameRate(std::int64_t elapsedNanoseconds);
    void applyFrameRateCap();
    void drawDebugOverlay(std::uint32_t drawCalls, std::uint32_t vertices, std::uint32_t triangles);
    // A frame that does not draw the world (no current map, or the world not ticking yet) has no
    // camera for the sky: the sky objects are hidden and the frame shows the clear colour.
    void hideSkyWithoutView();
    void renderFrame();
    void sendPing();
    std::int32_t networkConnectionState() const;
    void frameCall(const char* call, double value = 0.0) const;
    std::int64_t steadyNow() const;
    QUADRON::ClientNetwork* makeClientNetwork();
    void startConnection(const ZEPH::String& ip, std::uint16_t port, const ZEPH::String& requestId,
                         const char* caller);
    void initGameSteps(StartParameter& startParameter);
    void createInputSystem();
    // What the scene input handler reads of the application.
    QUADRON::SceneInputApplication sceneInputApplication();
    void subscribeGameEvents();
    void onLoadTimeReport();
    void showLoadingProgress(float progress, float speed);
    void addSubscription(std::function<void()> remove) { m_subscriptions.push_back(std::move(remove)); }
    bool isNetworkConnected() const;
    void notifyDestroyStep(const char* step) const;
    void resetAfterDestroy();

    bool m_bInited = false;
    bool m_bSuspended = false;
    std::int32_t m_pathMode = 1;
    bool m_bExitRequested = false;
    std::atomic<bool> m_bResizePending{false};
    std::atomic<std::int32_t> m_pendingWidth{0};
    std::atomic<std::int32_t> m_pendingHeight{0};
    StartParameter m_startParameter;
    std::shared_ptr<QUADRON::InputStateRecorder> m_inputStateRecorder;
    std::vector<EventHandler> m_eventHandlers;
    std::uint32_t m_maxFps = 1000;
    std::int32_t m_frameTime = 1;
    QUADRON::Quadron* m_pQuadron = nullptr;
    ShellInterface* m_pShellInterface = nullptr;
    QUADRON::ClientNetwork* m_pClientNetwork = nullptr;
    std::uint64_t m_frameCount = 0;
    std::vector<std::function<void()>> m_subscriptions;
    bool m_bShowDebugMessage = false;
    bool m_bShowFPS = false;
    bool m_bShowRenderableObjs = false;
    bool m_bResetRequested = false;
    bool m_bResetting = false;
    bool m_bGetServerInfo = false;
    bool m_bRetryConnect = false;
    bool m_bShowConsole = false;
    bool m_bNetworkState = true;
    bool m_bMapStarted = false;
    bool m_bGameNeedReport = true;
    bool m_bLoadReport = true;
    bool m_bRenderEarly = false;
    bool m_bEditorType2 = false;
    std::int32_t m_mapStartState = 0;
    std::shared_ptr<LUA_REGISTER::LuaEngine> m_luaEngine;
    QUADRON::UAsyncCall m_asyncCall;
    std::uint32_t m_connectTime = 0;
    std::uint32_t m_screenOrientation = 0;
    std::int32_t m_wndWidth = 0;
    std::int32_t m_wndHeight = 0;
    std::int32_t m_logicPing = -1;
    float m_avgFps = 0.0f;
    std::int64_t m_fpsSamples = 0;
    std::uint64_t m_inGameFrames = 0;
    std::uint32_t m_mainThreadId = 0;
    std::int32_t m_mouseMode = MouseFree;
    bool m_bMouseHidden = false;
    float m_fScaleValue = 1.0f;
    std::int32_t m_nModeValue = 1;
    std::int32_t m_ping = 999;
    ZEPH::String m_strLastStatus;
    // Whether the game made the GLES2 renderer (no renderer hook).
    bool m_bOwnsRenderer = false;
    CGameHooks m_hooks;

    // The frame, network and render ticks.
    bool m_bPacingStarted = false;
    std::int64_t m_lastFrameEnd = 0;
    // The nanoseconds below a whole millisecond not yet handed to the logic.
    std::int64_t m_nFrameCarryNs = 0;
    float m_renderFps = 0.0f;
    float m_displayFps = 0.0f;
    float m_curFps = 0.0f;
    std::int64_t m_lastOverlaySecond = -1;
    std::shared_ptr<ZEPH::PingResult> m_pinger;
    std::uint32_t m_lastPingTime = 0;
    std::uint32_t m_renderCount = 0;
    bool m_bRenderWarm = false;
    bool m_bEnterGameTimeout = false;
    // One download-progress line per so many calls, counted across this object's downloads.
    std::uint32_t m_progressCalls = 0;

    // Reports, queries and updates.
    void runErrorReport(const ZEPH::String& text);
    static void installShellApplicationHooks();
    static void installNetworkGameHooks();
    bool confineGameFile(const ZEPH::String& path, const char* function) const;
    bool isAllowedRestartFolder(const ZEPH::String& gamePath, const ZEPH::String& gameName) const;
    // True, with an error naming the function, once the game is leaving.
    bool isLeavingRefused(const char* function) const;
    CGameScriptHooks m_scriptHooks;
    bool m_bGameOver = false;
    std::int32_t m_platformNumber = 1;
    std::vector<std::uint8_t> m_captureScratch;
};
}

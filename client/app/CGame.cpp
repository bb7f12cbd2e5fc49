/*
 * Starts the engine for the application object and holds its frame cap and cursor control. A
 * static installer creates the object, and PreInit later builds the engine root in a fixed order:
 * renderers and paths first, then the root's initialisation, then the settings and singletons that
 * follow it. The game paths are kept in file-level strings, so their static getters need no
 * object. Cursor work goes through optional hooks, each tested before its call, and uses the
 * window size stored in the object.
 */
#include "client/app/CGame.h"

#include "client/app/CGameTexts.h"
#include "client/audio/MainThreadCalls.h"
#include "client/audio/TdAudioEngine.h"
#include "client/audio/TdSoundEngine.h"
#include "client/cinemachine/Brain.h"
#include "client/input/InputStateRecorder.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/util/LanguageManager.h"
#include "client/world/GuideLineTable.h"
#include "client/world/Quadron.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/config/GlobalProperty.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gui/GUISystem.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/root/Root.h"
#include "engine/partbatch/PartBatchInstall.h"
#include "engine/primitive/PrimitiveRenderableManager.h"
#include "engine/scenerender/SceneRenderInstall.h"
#include "engine/sound/SoundSetting.h"
#include "engine/sound/SoundSystem.h"
#include "engine/startup/EngineStartup.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/GameSettings.h"
#include "logic/wordfilter/FilterWord.h"

#include <atomic>

namespace GameClient
{
namespace
{
// Follows m_bGameNeedReport outside the object, so the static getter needs no instance; being
// atomic, it can be read from another thread without a data race.
std::atomic<bool> s_gameNeedReportSwitch{true};

// The engine-side game path texts: the root's game path, and the same below the working
// directory with "./" in front (the editor's path list reads it).
ZEPH::String s_strEngineGamePath;
ZEPH::String s_strRelativeGamePath;

// Gives the part of the path below the working directory, or an empty string when it lies
// elsewhere. With the working directory /a/b, the path /a/b/res/x gives res/x.
ZEPH::String relativeToWorkingDir(const ZEPH::String& path)
{
    ZEPH::String full = ZEPH::PathUtil::GetFullPath(path);
    ZEPH::String current = ZEPH::PathUtil::GetCurrentDir();
    ZEPH::PathUtil::FormatFilePath(full);
    ZEPH::PathUtil::FormatFilePath(current);
    // The closing slash makes the prefix end at a whole folder name: without it /a/bc/x would pass
    // as lying below /a/b.
    if (!current.empty() && !ZEPH::PathUtil::EndsWithSeparator(current))
        current += '/';
    if (current.empty() || full.compare(0, current.size(), current) != 0)
        return ZEPH::String();
    return full.substr(current.size());
}

// Taken by value because FormatFilePath edits its argument in place; the caller's string stays
// unchanged.
ZEPH::String normalisedPath(ZEPH::String path)
{
    ZEPH::PathUtil::FormatFilePath(path);
    return path;
}

ZEPH::String withTrailingSlash(ZEPH::String path)
{
    if (!ZEPH::PathUtil::EndsWithSeparator(path))
        path += '/';
    return path;
}

// The engine version's major series for which one game renders through one stage.
bool isSingleStageSeries(std::int32_t engineVersion)
{
    // Integer division leaves the series number: 30012 gives 3 and 70500 gives 7, while 29999
    // gives 2.
    const std::int32_t series = engineVersion / 10000;
    return series == 3 || series == 7;
}

// The program's one application object, made before main runs.
struct CGameInstaller
{
    // Statics within one source file are initialised in order, so the switch and path strings
    // above exist before this runs. The order against statics of other source files is not fixed,
    // so the constructor must not depend on those.
    CGameInstaller() { ZEPH::Singleton<CGame>::create(); }
} s_gameInstaller;
}

CGame* CGame::Instance() { return ZEPH::Singleton<CGame>::Instance(); }

CGame::CGame()
{
    s_gameNeedReportSwitch.store(true);
    installShellApplicationHooks();
    installNetworkGameHooks();
}

// PreInit handed out the address of m_asyncCall; it is withdrawn here, before the member itself is
// destroyed.
CGame::~CGame() { MainThreadCalls::install(nullptr); }

bool CGame::isGameNeedReportGlobal() { return s_gameNeedReportSwitch.load(); }

void CGame::setGameNeedReport(bool needReport)
{
    // The member and the process-wide switch are written together, so that both getters give the
    // same answer.
    m_bGameNeedReport = needReport;
    s_gameNeedReportSwitch.store(needReport);
}

void CGame::SetMaxFps(std::uint32_t fps)
{
    if (fps == m_maxFps)
        return;
    m_maxFps = fps;
    // Whole milliseconds, rounded down: 60 gives 16, 144 gives 6, and a cap above 1000 gives 0.
    // The -1 for no cap stays distinct from that 0.
    m_frameTime = fps == 0 ? -1 : static_cast<std::int32_t>(1000 / fps);
}

// Adds the client area's origin to turn window coordinates into screen ones: the point (10, 20) in
// a window at (100, 50) becomes (110, 70). Without the origin hook the origin counts as (0, 0).
void CGame::putCursorAt(std::int32_t x, std::int32_t y)
{
    const MouseCursorHooks& cursor = m_hooks.cursor;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    if (cursor.clientOrigin)
        cursor.clientOrigin(originX, originY);
    if (cursor.setCursorPos)
        cursor.setCursorPos(originX + x, originY + y);
}

void CGame::clipCursorToWindow()
{
    const MouseCursorHooks& cursor = m_hooks.cursor;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    if (cursor.clientOrigin)
        cursor.clientOrigin(originX, originY);
    // The hook takes an origin with a width and height, not a right and bottom edge.
    if (cursor.clipCursor)
        cursor.clipCursor(originX, originY, m_wndWidth, m_wndHeight);
}

void CGame::setMouseLocked(bool locked)
{
    const MouseCursorHooks& cursor = m_hooks.cursor;
    // The cursor is centred both when locking and when freeing, before the clip changes. It uses
    // the stored window size, so with a size of 0 it lands on the client origin.
    putCursorAt(m_wndWidth / 2, m_wndHeight / 2);
    // The render world's mouse look turns the view only while the mouse is the game's.
    if (m_pQuadron != nullptr && m_pQuadron->gameSettings != nullptr)
        m_pQuadron->gameSettings->mouseLookFocus = locked;

    // The display count is a counter of the window system: one call moves it by one, so a
    // cursor shown or hidden several times over needs as many calls. Bounded against a
    // counter that never moves.
    constexpr int MaxCursorCalls = 64;
    if (locked)
    {
        m_mouseMode = MouseLocked;
        if (cursor.showCursor)
        {
            // The loop condition does the work: showCursor returns the new count, and the cursor
            // is hidden once that is negative. From a count of 1 the calls return 0 and -1, so two
            // are made. At least one call is made even when the cursor is hidden already.
            for (int i = 0; i < MaxCursorCalls && cursor.showCursor(false) >= 0; ++i)
            {
            }
        }
        clipCursorToWindow();
    }
    else
    {
        m_mouseMode = MouseFree;
        if (cursor.showCursor)
        {
            // The reverse of the loop above: from -2 the calls return -1 and 0, and the loop ends
            // at the first count that is not negative.
            for (int i = 0; i < MaxCursorCalls && cursor.showCursor(true) < 0; ++i)
            {
            }
        }
        if (cursor.clearClip)
            cursor.clearClip();
    }
}

void CGame::hideMouse()
{
    // Without the hook the window counts as active. A mouse already locked is left alone, so
    // repeated calls neither recentre the cursor nor lower the display count further.
    const bool active = !m_hooks.cursor.isGameWindowActive || m_hooks.cursor.isGameWindowActive();
    if (m_mouseMode != MouseLocked && active && !m_bMouseHidden)
        setMouseLocked(true);
}

void CGame::PreInit(const StartParameter& startParameter)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::PreInit");
    // An existing root makes the whole call do nothing; even the new start parameters are ignored.
    if (ZEPH::Root::Instance() != nullptr)
        return;

    m_bExitRequested = false;
    m_startParameter = startParameter;
    m_pShellInterface = m_startParameter.shellInterface;

    // Through Instance rather than this: the handler outlives any one engine root.
    ZEPH::setErrorReportHandler([](const char* text, const char* attachment, std::int32_t length, const char* fileName) {
        if (CGame* game = CGame::Instance())
            game->reportErrorInternal(text, attachment, length, fileName);
    });

    // The installers take the bare root and run before root->initialize further down.
    ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
    ZEPH::installSceneRender(*root);
    ZEPH::installPartBatchRenderer(*root);
    ZEPH::installPrimitiveRenderables(*root);
    ZEPH::installEngineStartup(*root);
    root->setWriteablePath(m_startParameter.configPath);
    if (!ZEPH::PathUtil::IsDirExist(m_startParameter.configPath))
        ZEPH::PathUtil::CreateDir(m_startParameter.configPath);
    ZEPH::Log::initSynchronousLog();

    // A reference, not a copy: the change of gameRootDir below stays in m_startParameter and shows
    // through getGameRootDir.
    StartParameter& start = m_startParameter;
    ZEPH::String gamePath = start.gameRootDir + "/" + start.gameName;
    const ZEPH::String bundledGamePath = "./game_res/" + start.gameName;
    // The bundled folder is taken only when the configured one is missing and the bundled one
    // exists. With neither present the configured path stays.
    if (!ZEPH::PathUtil::IsDirExist(gamePath) && ZEPH::PathUtil::IsDirExist(bundledGamePath))
    {
        start.gameRootDir = "./game_res";
        gamePath = bundledGamePath;
    }
    ZEPH::ClientRootSettings& settings = root->getClientSettings();
    root->setGamePath(withTrailingSlash(normalisedPath(gamePath)));
    settings.editorPath = "./editor/" + start.gameName + "/";
    // Read back from the root after setGamePath, so both strings follow the path the root reports.
    s_strEngineGamePath = root->getGamePath();
    s_strRelativeGamePath = "./" + relativeToWorkingDir(root->getGamePath());

    // With the temporary folder /tmp/t and the game g1 this gives /tmp/t/g1/g1.zip, and the map
    // folder below becomes /tmp/t/g1/.
    settings.mapPackagePath = normalisedPath(ZEPH::StringUtil::Format(
        "%s/%s/%s.zip", start.gameTempDir.c_str(), start.gameName.c_str(), start.gameName.c_str()));
    settings.mapFolder = ZEPH::StringUtil::Format("%s/%s/", start.gameTempDir.c_str(), start.gameName.c_str());

    ZEPH::RootConfig config;
    config.rootPath = start.rootPath;
    config.cacheBase = start.cachePath;
    // rootPath is joined without a separator, so it must bring its own closing slash: root/ gives
    // root/resource.cfg.
    config.resourceConfigFile = start.rootPath.empty() ? ZEPH::String("resource.cfg") : start.rootPath + "resource.cfg";
    config.engineConfigFile = "engine.json";
    config.fixedAspect = start.editorType == 2;
    config.synchronous = false;
    // Height over width: 720 / 1280 = 0.5625, the same shape as the GUI's standard coordinates set
    // below.
    config.aspectRatio = 0.5625f;
    config.resourceLocation = start.gameName;
    config.lowMemory = start.isLowModel;
    root->setClient(true);
    root->initialize(config);

    if (ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance())
    {
        properties->setBoolProperty("ScriptExceptionAssert", start.scriptExceptionAssert);
        if (start.region == "China")
        {
            properties->setBoolProperty("IsChina", true);
            ZEPH_LOG_DEBUG("GlobalProperty::Instance()->setBoolProperty IsChina true");
        }
    }

    root->setMemoryFile(start.memoryFile);
    settings.detailedDebug = true;
    ZEPH_LOG_INFO("Client version: %s", CGameTexts::clientRevision());
    ZEPH_LOG_INFO("Core version: %s", CGameTexts::coreRevision());

    if (!start.resourcePath.empty())
    {
        if (ZEPH::ResourceGroupManager* groups = root->getResourceGroupManager())
            groups->addResourceLocation("./", start.resourcePath, "FileSystem", "General");
    }

    ZEPH::SoundSetting::loadSetting();
    QUADRON::EngineVersionSetting::loadSetting();
    // The version is readable only after loadSetting, and the single-stage choice below reads it
    // from the settings.
    settings.engineVersion = QUADRON::EngineVersionSetting::getEngineVersion();
    QUADRON::FilterWord::loadSetting();

    // All three conditions must hold: a series of 3 or 7, editor type 0 and this one game name.
    // Any other start sets the flag to false.
    settings.singleStageRender =
        isSingleStageSeries(settings.engineVersion) && start.editorType == 0 && start.gameName == "g202108241";

    ZEPH::Singleton<QUADRON::LanguageManager>::create(start.rootPath)->setLanguage(start.lang);
    ZEPH::Singleton<QUADRON::WorldEffectManager>::create();
    ZEPH::Singleton<QUADRON::GuideLineTable>::create();

    // The root's start-up made the GUI system.
    if (ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance())
    {
        gui->setAdateSize(true);
        gui->setStandardCoordinate(ZEPH::Vector2(1280.0f, 720.0f));
        gui->setCurrentLanguage(start.lang);
    }

    // Only the address is passed, so calls from elsewhere reach this object's own queue.
    MainThreadCalls::install(&m_asyncCall);
    if (ZEPH::SoundSystem* sound = ZEPH::SoundSystem::Instance())
        sound->setSoundEngine(new ZEPH::TdSoundEngine());
    // The audio hook is read at this point, so setHooks has to be called before PreInit for it to
    // count.
    ZEPH::Singleton<QUADRON::TdAudioEngine>::create(m_hooks.audioDevice);
    ZEPH::Singleton<Cinemachine::Brain>::create();
}

const ZEPH::String& CGame::getEngineGamePath() { return s_strEngineGamePath; }
const ZEPH::String& CGame::getRelativeGamePath() { return s_strRelativeGamePath; }
}

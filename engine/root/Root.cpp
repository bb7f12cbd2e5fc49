/*
 * Carries the engine from start to shutdown and drives it frame by frame. initialize sets up
 * paths, locale, engine parts, resource locations and threads, and initRenderer then adds what
 * needs a working renderer. After that, frameMove advances time, thread answers, delayed releases,
 * scene and GUI once per call, while the renderer's frame-start hook wakes the calc thread.
 * destroy takes down the render side before the engine parts. Subsystems, threads and hooks are
 * optional and are tested before use.
 */
#include "engine/root/Root.h"

#include "engine/config/ConfigFile.h"
#include "engine/config/WorldConfig.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/debug/GameClock.h"
#include "engine/debug/Timer.h"
#include "engine/tesspass/TessVertexLayout.h"
#include "engine/texture/TextureManager.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/memory/EngineMemory.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/render/Viewport.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/root/EngineConfig.h"
#include "engine/root/GameFilter.h"
#include "engine/root/LogicFolder.h"
#include "engine/root/RootStartup.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneState.h"
#include "engine/thread/CalcThread.h"
#include "engine/thread/Event.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/CharsetEncoding.h"
#include "engine/util/PathUtil.h"
#include "platform/text/Locale.h"

#include "rapidjson/document.h"

#include <clocale>

namespace ZEPH
{
namespace
{
// The presenter is shared by the whole process and built on the first call, so installing it does
// not depend on the order in which static objects are initialised.
Root::MessageBoxPresenter& installedMessageBoxPresenter()
{
    static Root::MessageBoxPresenter presenter;
    return presenter;
}
}

void Root::setMessageBoxPresenter(MessageBoxPresenter presenter)
{
    installedMessageBoxPresenter() = std::move(presenter);
}

int Root::showMessageBox(const String& text, const String& caption) const
{
    const MessageBoxPresenter& presenter = installedMessageBoxPresenter();
    // The result 0 also stands for "no box was shown", either because the switch is off or because
    // no presenter is installed.
    if (!m_renderSettings.switches().enableMessageBox || !presenter)
        return 0;
    return presenter(text, caption);
}

Root::Root()
{
    ResourceRootPaths::setCurrent(this);
    // The manager is looked up at each run and not captured, so the entry does nothing while no
    // texture manager exists.
    m_delayRelease.add(DelayReleaseSchedule::TexturesAndImagesets, [](std::uint32_t age) {
        if (TextureManager* textures = TextureManager::Instance())
            textures->updateDelayResource(age);
    });
}

Root::~Root()
{
    if (m_pFrameEvent)
        m_pFrameEvent->close();
    // The registration is withdrawn only if it is still this object's; a Root that registered
    // itself later stays current.
    if (ResourceRootPaths::current() == this)
        ResourceRootPaths::setCurrent(nullptr);
}

void Root::setWriteablePath(const String& path)
{
    m_strWriteablePath = path;
    Log::setLogDirectory(path);
}

bool Root::initialize(const RootConfig& config)
{
    m_strRootPath = config.rootPath;
    m_bLowMemory = config.lowMemory;
    // Later paths are appended to the root without a separator of their own, so "/data/app" has to
    // become "/data/app/" first.
    if (!PathUtil::EndsWithSeparator(m_strRootPath))
        m_strRootPath += '/';
    m_strRootPath = PathUtil::GetFullPath(m_strRootPath);

    // A given cacheBase is used as it stands and must bring its own trailing separator: "/cache/"
    // gives "/cache/ResCache".
    m_strResourceCachePath = (config.cacheBase.empty() ? m_strRootPath : config.cacheBase) + "ResCache";
    // Never made inside a missing root folder: creating the cache would create the root too and
    // hide that the engine's folder is missing.
    const bool rootExists = PathUtil::IsDirExist(m_strRootPath);
    // A missing cache folder costs only a warning and the start goes on. A missing root is turned
    // into a failure later, in createEngine.
    if (!PathUtil::IsDirExist(m_strResourceCachePath) && (!rootExists || !PathUtil::CreateDir(m_strResourceCachePath)))
        ZEPH_LOG_WARNING("Root::initialize:PathUtil::CreateDir resCachePath fail [%s]", m_strResourceCachePath.c_str());

    Math::BuildSinTable();
    notifyStep("SinTable", RootStepEvent::Create, false);

    m_nWindowValue = config.windowValue;
    m_bSynchronous = config.synchronous;
    m_bFixedAspect = config.fixedAspect;
    m_fAspectRatio = config.aspectRatio;

    setLocale();
    configureProcessHeap();

    // An engine Exception thrown while the parts are created becomes a logged failure and a false
    // result. The steps after this block are outside the try.
    try
    {
        if (!createEngine(config))
            return false;
    }
    catch (const Exception& exception)
    {
        ZEPH_LOG_ERROR("%s", exception.getMessage().c_str());
        return false;
    }

    if (!PathUtil::IsFileExist(config.resourceConfigFile))
    {
        ZEPH_LOG_ERROR("Not found resource config fail [%s], initialise Zeph Engine failed.",
                       config.resourceConfigFile.c_str());
        return false;
    }
    ConfigFile resourceConfig;
    resourceConfig.load(config.resourceConfigFile, "\t:=", true);
    // The resource locations are registered before configEngine starts the threads, so a thread
    // begins with them in place.
    setupResource(config.resourceLocation, resourceConfig);
    WorldConfig::ReLoad();
    configEngine(config.engineConfigFile);

    // checkExtensions only ever raises flags, so this reset has to come before the renderer
    // reports its extensions.
    m_capabilities.clearFlags();
    m_renderSettings.switches().enableFrameProfile = true;
    ZEPH_LOG_INFO("Zeph Engine initialised success.");
    return true;
}

void Root::setLocale()
{
    // LC_ALL replaces every category, so the numeric one must be set after it. In a locale with a
    // decimal comma, strtof would stop at the point of "0.5" and return 0.
    PathUtil::utf8Locale = Platform::Locale::setUtf8();
    if (!PathUtil::utf8Locale)
        std::setlocale(LC_ALL, "");
    // Numbers are always read and written with a '.'.
    std::setlocale(LC_NUMERIC, "C");
    notifyStep("Locale", RootStepEvent::Create, false);
}

bool Root::createEngine(const RootConfig& config)
{
    // The log is opened before the other steps so that their messages, including the missing-root
    // error below, can reach it. A synchronous engine skips this set-up.
    if (!m_bSynchronous)
    {
        Log::setup("ZephLog.cfg", m_strRootPath, false);
        notifyStep("Log", RootStepEvent::Create, false);
    }

    ZEPH_LOG_DEBUG("Loading charset encoding...");
    loadDoubleByteTables();
    ZEPH_LOG_DEBUG("Charset encoding loaded success.");
    notifyStep("Charset", RootStepEvent::Create, false);

    if (!PathUtil::IsDirExist(m_strRootPath))
    {
        ZEPH_LOG_ERROR("Set root path failed [%s], initialise Zeph Engine failed.", m_strRootPath.c_str());
        return false;
    }
    RootStartup::createAll(*this, config);
    return true;
}

// Works in two stages: the zip archives are added first, then each entry of the resource
// configuration is registered as a location, with the file lists of the JSON configurations where
// they name it.
void Root::setupResource(const String& gameName, const ConfigFile& config)
{
    PerformanceStatistics::RecordCurrentTime("setupResource 1");
    ZipResourceManager* zips = ZipResourceManager::Instance();
    const String gameRoot = PathUtil::SimplifyPath(m_strGamePath);

    // An existing game zip takes the place of both Logic folders, which are then neither searched
    // nor cleaned.
    if (!m_strGameZipFile.empty() && PathUtil::IsFileExist(m_strGameZipFile))
    {
        if (zips != nullptr)
            zips->addGameZip(PathUtil::SimplifyPath(m_strGameZipFile), "GameZipArchive", gameRoot);
        // The reload has to happen before gameZip is read below, so that the value comes from the
        // configuration as it stands with the archive added.
        WorldConfig::ReLoad();
    }
    else
    {
        m_strMediaLogicZip = LogicFolder::selectCurrentZip(m_strRootPath + "Media/Logic");
        if (!m_strMediaLogicZip.empty() && zips != nullptr)
            zips->addZipArchive(m_strMediaLogicZip, "MediaZipArchive", PathUtil::SimplifyPath(m_strRootPath));
        // Without a game folder the name would be relative to the working folder, whose files
        // the clean-up must not touch.
        if (!m_strGamePath.empty())
            m_strGameLogicZip = LogicFolder::selectCurrentZip(m_strGamePath + "Logic");
        if (!m_strGameLogicZip.empty() && zips != nullptr)
            zips->addZipArchive(m_strGameLogicZip, "GameZipArchive", gameRoot);
    }

    const String& gameZip = WorldConfig::get().gameZip;
    if (!gameZip.empty() && zips != nullptr)
    {
        ZEPH_LOG_INFO("ZipResourceManager::tempPath %s", m_strRootPath.c_str());
        zips->addGameZip(PathUtil::SimplifyPath(m_strRootPath + gameZip), "GameLogicArchive", gameRoot);
    }

    // The lists map a location to the file names it holds. The game's own list stays empty when no
    // game is named.
    const GameFilter filter;
    ResourceList common;
    ResourceList decoration;
    ResourceList game;
    readResConfig("common", common);
    readResConfig("decoration", decoration);
    if (!gameName.empty())
        readResConfig(gameName, game);

    // Locations of other games are dropped only in a client that is not synchronous and knows its
    // game; otherwise all of them are kept.
    const bool filterGames = !m_bSynchronous && m_bClient && !gameName.empty();
    ResourceGroupManager* groups = ResourceGroupManager::Instance();
    for (const ConfigFile::Section& section : config.getSections())
    {
        for (const auto& [type, value] : *section.settings)
        {
            String location = value;
            // The star is a mark and not part of the path. It must go before the filter and the
            // lookups, since "* media/ui" has to match the list key "media/ui".
            if (!location.empty() && location.front() == '*')
            {
                location.erase(0, 1);
                StringUtil::Trim(location, true, true, " \t\r\n");
            }
            if (filterGames && !filter.isLocationUsed(location, gameName))
                continue;
            if (groups == nullptr)
                continue;

            // A location found in several lists is registered once for each, with that list's
            // files: one in both common and game gives two registrations. One found in no list is
            // registered a single time without a file list.
            const auto inCommon = common.find(location);
            const auto inGame = game.find(location);
            const auto inDecoration = decoration.find(location);
            if (inCommon != common.end())
                groups->addResourceLocationWithList(m_strRootPath, location, inCommon->second, type, section.name);
            else if (inGame == game.end() && inDecoration == decoration.end())
            {
                groups->addResourceLocation(m_strRootPath, location, type, section.name, 0);
                continue;
            }
            if (inGame != game.end())
                groups->addResourceLocationWithList(m_strRootPath, location, inGame->second, type, section.name);
            if (inDecoration != decoration.end())
                groups->addResourceLocationWithList(m_strRootPath, location, inDecoration->second, type,
                                                    section.name);
        }
    }

    if (FileResourceManager* files = FileResourceManager::Instance())
        files->loadResConfigLists();
    PerformanceStatistics::RecordCurrentTime("setupResource 2");
}

// Reads an object whose member names are locations and whose values are arrays of file names. An
// empty text, a parse error or a root that is no object leaves the list as it was, so a
// configuration may be absent without stopping the start.
void Root::readResConfig(const String& name, ResourceList& list) const
{
    const String path = PathUtil::Join(m_strRootPath, "config", name + ".json");
    String text;
    FileResourceManager::ReadFileAsText(path, text);
    if (text.empty())
    {
        ZEPH_LOG_DEBUG("init root read res config conten is empty, path:  %s", path.c_str());
        return;
    }

    // The document keeps its values in this pool, so the pool is declared first and destroyed
    // last.
    rapidjson::MemoryPoolAllocator<> allocator(65536);
    rapidjson::Document document(&allocator, 1024);
    // The iterative parser keeps its state on its own stack, so deeply nested input does not use
    // up the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return;
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = document;
    for (const auto& member : root.GetObject())
    {
        // Members that are no arrays, and array entries that are no strings, are passed over
        // without rejecting the rest.
        if (!member.value.IsArray())
            continue;
        StringVector names;
        for (const auto& entry : member.value.GetArray())
        {
            if (entry.IsString())
                names.emplace_back(entry.GetString(), entry.GetStringLength());
        }
        list.emplace(String(member.name.GetString(), member.name.GetStringLength()), std::move(names));
    }
}

void Root::configEngine(const String& path)
{
    const EngineConfig config = EngineConfig::read(path);
    m_renderSettings.switches().enableFilterAdditional = config.enableFilterAdditional;
    // The synchronous mode is set before the thread is started, so its first requests already
    // follow the right mode.
    if (m_pStreamThread != nullptr)
    {
        // Switched off, the thread is never started: its requests run at once on the caller
        // instead of waiting for a start that never comes.
        m_pStreamThread->SetSynchronous(!config.enableStreamThread);
        if (config.enableStreamThread)
            m_pStreamThread->Startup();
        else
            m_pStreamThread->Shutdown();
    }
    if (m_pCalcThread)
    {
        if (config.enableCalcThread)
            m_pCalcThread->Startup();
        else
            m_pCalcThread->Shutdown();
    }
    // This is a request: the settings store it only where distortion is supported, while the
    // subsystems receive it as given.
    setEnableDistortion(true);
}

void Root::setEnableDistortion(bool enable)
{
    m_renderSettings.setEnableDistortion(enable);
    if (m_pSubsystems)
        m_pSubsystems->setEnableDistortion(enable);
}

// The answer comes from the subsystems and not from the stored setting, so it is false until they
// exist.
bool Root::getEnableDistortion() const { return m_pSubsystems != nullptr && m_pSubsystems->getEnableDistortion(); }

void Root::frameMove(std::uint32_t elapsed)
{
    ZEPH_PROFILE_NAMED("ZEPH::Root::frameMove");
    // The frame is counted first because the delayed releases and the scene update below read the
    // window's frames and the last frame time from the statistics.
    m_statistics.addFrame(nowMicroseconds(), elapsed);

    // The state is read once so that Begin and End stay paired even if the timer is switched
    // during the frame.
    const bool timed = CPUTimer::IsActive();
    if (timed)
        CPUTimer::Begin("(GT)RU frameMove");

    const float seconds = static_cast<float>(elapsed) * 0.001f;
    // The time is summed in double and only then narrowed. Near 20000 seconds neighbouring floats
    // are about 2 ms apart, so adding 16 ms frames to a float would build up rounding errors.
    s_dRunTime += static_cast<double>(elapsed) * 0.001;
    s_fRunTime = static_cast<float>(s_dRunTime);

    // The main thread waits for the frame event before it answers the calc thread's events. The
    // wait is made only while that thread runs, the same condition under which wakeCalcThread
    // signals it.
    if (m_pCalcThread && m_pCalcThread->IsRunning())
    {
        m_pFrameEvent->waitAndReset();
        m_pCalcThread->RespondEvents();
    }
    if (m_pStreamThread != nullptr && m_pStreamThread->IsRunning())
        m_pStreamThread->RespondEvents();

    {
        ZEPH_PROFILE_NAMED("ZEPH::Root::updateAllManagerDelayResource");
        m_delayRelease.run(m_statistics.getWindowFrames(), m_statistics.getLastFrameTime());
    }
    {
        ZEPH_PROFILE_NAMED("ZEPH::Root::updateStrengths");
        m_renderSettings.updateStrengths(seconds);
    }
    // The counter rises before the scene reads it, so the light step gets the number of the
    // current frame.
    ++m_nFrameCounter;
    if (SceneState* scene = SceneState::current())
    {
        scene->updateLightLerp(m_nFrameCounter);
        scene->update(m_statistics.getLastFrameTime());
    }
    if (m_pSubsystems)
        m_pSubsystems->updateGUI();

    if (timed)
        CPUTimer::End();
}

bool Root::onSize(std::uint32_t width, std::uint32_t height)
{
    ZEPH_PROFILE_NAMED("ZEPH::Root::onSize");
    ZEPH_LOG_DEBUG(" Root::onSize: m_bRendererInited:%d %u %u -> %u %u ", m_bRendererInited ? 1 : 0, m_nRealWidth,
                   m_nRealHeight, width, height);
    // An empty size is refused before anything is stored, so the previous size and viewport stay
    // in force.
    if (width == 0 || height == 0)
    {
        ZEPH_LOG_ERROR(" Root::onSize: Width or Height is 0 !!! %u %u -> %u %u ", m_nRealWidth, m_nRealHeight, width,
                       height);
        return false;
    }
    // Until initRenderer has finished, the new size goes to the cameras but is not stored, and no
    // viewport is fitted.
    if (m_bRendererInited)
    {
        m_nRealWidth = width;
        m_nRealHeight = height;
        m_viewport = ViewportFit::of(width, height, m_bFixedAspect, m_fAspectRatio);
        // The frame draws into the renderer's main viewport at its screen size: both follow the
        // window, or a smaller window shows a corner of a picture drawn at the old size.
        if (Renderer* renderer = Renderer::current())
        {
            if (Viewport* main = renderer->getDefaultViewport())
            {
                // The main viewport takes the full width but the fitted height and top offset,
                // whereas the cameras below receive the unfitted window size.
                main->resize(0, static_cast<std::int32_t>(m_viewport.top), width, m_viewport.height);
                renderer->setViewport(main);
            }
            renderer->setScreenSize(width, m_viewport.height);
        }
    }
    if (CameraManager* cameras = CameraManager::Instance())
        cameras->onSize(width, height);
    // The GUI is fitted to the drawn area after the cameras; the new interface's bridge fits it itself.
    if (m_bRendererInited && !m_bNewUI && m_pSubsystems)
        m_pSubsystems->resizeGUI(width, m_viewport.height);
    if (m_pSubsystems)
        m_pSubsystems->onSize(m_nRealWidth, m_nRealHeight);
    return true;
}

// Some steps run on each call and others only until they have succeeded once, which the scene and
// actor-material flags remember. A false return leaves m_bRendererInited unchanged.
bool Root::initRenderer(Renderer& renderer, const RendererConfig& config)
{
    if (m_pSubsystems)
        m_pSubsystems->createBatchRenderer();
    if (!renderer.initialize(config))
        return false;
    // The hook looks the root up at each frame start instead of capturing this, so it does nothing
    // when no root exists.
    renderer.setFrameStartHook([]() {
        if (Root* root = Root::Instance())
            root->wakeCalcThread();
    });
    if (!m_bSceneInitialised && SceneState::current() != nullptr && m_sceneInitialize)
    {
        if (!m_sceneInitialize())
            return false;
        // The flag is set only after success, so a later call tries a failed scene initialisation
        // again, and destroy shuts down only a scene that was initialised.
        m_bSceneInitialised = true;
    }
    if (!m_bActorMaterialsMade && m_pSubsystems && m_pSubsystems->initActorMaterials(*this))
        m_bActorMaterialsMade = true;
    if (m_partBatchCreate)
        m_partBatchCreate();
    if (m_primitiveReset)
        m_primitiveReset();
    m_pBlankTexture = renderer.loadEngineTexture("blank.png");
    if (m_pSubsystems)
        m_pSubsystems->initGUI(static_cast<std::uint32_t>(config.width), static_cast<std::uint32_t>(config.height));
    // The offsets depend on the GLES version in the world settings, which must therefore be filled
    // in before this call.
    initTessVertexOffsets(m_renderSettings.world().glesVersion);
    if (m_pSubsystems && !m_pSubsystems->initRenderer(*this, renderer))
        return false;
    // Set last, so that onSize leaves the viewport and the GUI alone until the whole render side
    // is ready.
    m_bRendererInited = true;
    return true;
}

// Render objects are released while the engine parts they were made from still exist; destroyAll
// then removes those parts. The sine table, built before them in initialize, is freed after them.
void Root::destroy()
{
    if (m_pSubsystems)
    {
        m_pSubsystems->releaseRenderer();
        m_pSubsystems->destroyBatchRenderer();
    }
    if (m_partBatchDestroy)
        m_partBatchDestroy();
    if (m_primitiveRelease)
        m_primitiveRelease();
    if (m_bSceneInitialised && m_sceneShutdown)
        m_sceneShutdown();
    // Clearing the flag keeps a second call from shutting the scene down twice and lets a later
    // initRenderer initialise it again.
    m_bSceneInitialised = false;
    m_pBlankTexture = nullptr;
    RootStartup::destroyAll(*this);
    ZEPH_LOG_INFO("Zeph Engine has been shutdown.");
    Math::FreeSinTable();
    notifyStep("SinTable", RootStepEvent::Destroy, true);
}

// Runs from the renderer's frame-start hook and lets the calc thread take its next step; without a
// running thread or a step event it does nothing.
void Root::wakeCalcThread()
{
    if (m_pCalcThread && m_pCalcThread->IsRunning())
    {
        if (Event* step = m_pCalcThread->GetStepEvent())
            step->set();
    }
}

String Root::getLogPath() const
{
    // The two parts are joined as they stand, with no separator put between them.
    return m_strWriteablePath + Log::getConfig().fileName;
}

void Root::pushScreenShotInfo(const String& fileName, std::int32_t first, std::int32_t second,
                              LUA_REGISTER::NativeCharge scriptCharge)
{
    // The script charge is moved into the queued entry, which owns it from here on.
    m_screenShots.push_back(ScreenShotInfo{fileName, first, second, std::move(scriptCharge)});
}

void Root::notifyStep(const char* name, RootStepEvent::Kind kind, bool shuttingDown) const
{
    if (m_stepObserver)
        m_stepObserver(RootStepEvent{name, kind, shuttingDown});
}

std::uint32_t Root::nowMicroseconds() const
{
    // Narrowing to 32 bits makes the stamp wrap after about 71.6 minutes. Unsigned subtraction
    // still gives the right distance across the wrap: 5 - 4294967290 is 11.
    if (m_clock)
        return static_cast<std::uint32_t>(m_clock());
    return static_cast<std::uint32_t>(GameClock::microseconds());
}

// Keeps all 64 bits, so unlike the frame stamp it does not start again after 71.6 minutes.
std::int64_t Root::elapsedMicroseconds() const { return m_clock ? m_clock() : GameClock::microseconds(); }

std::uint32_t Root::getTimerMilliseconds() const
{
    // The division comes before the narrowing. 5000000000 microseconds give 5000000 ms, whereas
    // narrowing first would leave 705032704 and give 705032 ms.
    if (m_clock)
        return static_cast<std::uint32_t>(m_clock() / 1000);
    return static_cast<std::uint32_t>(GameClock::milliseconds());
}
}

#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/root/ClientRootSettings.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/DelayReleaseSchedule.h"
#include "engine/root/FrameState.h"
#include "engine/root/FrameStatistics.h"
#include "engine/root/RenderCapabilities.h"
#include "engine/root/RenderSettings.h"
#include "engine/root/RootConfig.h"
#include "engine/root/RootStepEvent.h"
#include "engine/root/RootSubsystems.h"
#include "engine/root/TextureSettings.h"
#include "engine/root/ViewportFit.h"
#include "engine/script/NativeCharge.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/util/Singleton.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ZEPH
{
class ArchiveFactory;
class ArchiveManager;
class CalcThread;
class ConfigFile;
class Renderer;
struct RendererConfig;
class Event;
class FileResourceManager;
class ResourceGroupManager;
class ResourceMonitor;
class StreamThread;
class Texture;
class Timer;
class ZipResourceManager;

// One screenshot request: the file name, then the width and the height (0 for the picture as it
// is; a negative one saves nothing).
struct ScreenShotInfo
{
    String fileName;
    std::int32_t first = 0;
    std::int32_t second = 0;
    // A script's request counts against its state's memory limit until the frame takes it.
    LUA_REGISTER::NativeCharge scriptCharge;
};

// The engine's root object, one per process. It brings the engine up in a fixed order, sets up
// the resource locations and the engine switches, runs the engine's part of every frame,
// follows window resizes and takes everything down again in the reverse order. It also holds
// the engine's folders, the frame statistics and the render and quality settings. Main thread.
class Root : public Singleton<Root>, public ResourceRootPaths
{
public:
    // Name -> resource names, one list per location of the resource configuration.
    using ResourceList = std::map<String, StringVector, std::less<String>, SA<std::pair<const String, StringVector>>>;
    using StepObserver = std::function<void(const RootStepEvent& event)>;
    using MicrosecondClock = std::function<std::int64_t()>;

    static constexpr std::uint32_t DefaultWidth = 800;
    static constexpr std::uint32_t DefaultHeight = 600;

    Root();
    ~Root() override;
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;

    // Also the folder of the log and report files. Before initialize.
    void setWriteablePath(const String& path);
    const String& getWriteablePath() const { return m_strWriteablePath; }

    // Once. False, with the reason logged, when the root folder or the resource configuration
    // is missing or an engine exception stops the start-up; the managers made so far stay.
    bool initialize(const RootConfig& config);
    // The engine's part of the frame; elapsed in milliseconds.
    void frameMove(std::uint32_t elapsed);
    // False for a zero width or height.
    bool onSize(std::uint32_t width, std::uint32_t height);
    // Brings the renderer up on the window; false, and nothing more set up, when it fails. The
    // renderer's frames then start the calc thread's work of each frame.
    bool initRenderer(Renderer& renderer, const RendererConfig& config);
    void destroy();

    // Resource set-up, run by initialize.
    void setupResource(const String& gameName, const ConfigFile& config);
    void readResConfig(const String& name, ResourceList& list) const;
    // Its end turns the effects' distortion on, whatever the file holds.
    void configEngine(const String& path);

    // The effect system manager's distortion switch; off without a manager.
    void setEnableDistortion(bool enable);
    bool getEnableDistortion() const;

    // Sets the calc thread's step event while it runs: the frame's parallel work may start.
    void wakeCalcThread();

    // Folders. The root folder ends with '/'.
    String getRootPath() const override { return m_strRootPath; }
    String getGamePath() const override { return m_strGamePath; }
    void appendGamePath(String& text) const override { text += m_strGamePath; }
    String getResourceCachePath() const override { return m_strResourceCachePath; }
    String getGamePackagePath() const override { return m_clientSettings.mapFolder; }
    String getWriteableFolder() const override { return m_strWriteablePath; }
    void setGamePath(const String& path) { m_strGamePath = path; }
    // The map package's folder under another name, as scripts ask for it.
    String getMapPath() const { return getGamePackagePath(); }
    // Folders that scripts may ask for; nothing of this client fills them, so they stay empty.
    const String& getGameMasterPath() const { return m_strGameMasterPath; }
    const String& getMetaPath() const { return m_strMetaPath; }
    void setGameZipFile(const String& path) { m_strGameZipFile = path; }
    const String& getGameZipFile() const { return m_strGameZipFile; }
    const String& getMediaLogicZip() const { return m_strMediaLogicZip; }
    const String& getGameLogicZip() const { return m_strGameLogicZip; }
    // The start parameters' memory-file text, copied in by the application before its scripts
    // start; they read it as MEMORY_FILE.
    void setMemoryFile(const String& text) { m_strMemoryFile = text; }
    const String& getMemoryFile() const { return m_strMemoryFile; }
    String getLogPath() const;

    // Statistics.
    std::int64_t getRealFPS() const { return m_statistics.getRealFPS(); }
    std::uint32_t getFPS() const { return m_statistics.getFPS(); }
    const FrameStatistics& getFrameStatistics() const { return m_statistics; }
    std::uint32_t getRealWidth() const { return m_nRealWidth; }
    std::uint32_t getRealHeight() const { return m_nRealHeight; }
    // The main viewport's top and height in the window, from the last accepted size.
    const ViewportFit& getViewport() const { return m_viewport; }
    static float* getRunTime() { return &s_fRunTime; }
    // Changes of the GL program, counted by the renderer's program manager.
    void countProgramSwitch() { ++m_nProgramSwitchCount; }
    std::uint32_t getProgramSwitchCount() const { return m_nProgramSwitchCount; }

    // The game's own program definitions, added to the engine's; false, logged, when the file
    // can't be opened or lies outside the game, root and cache folders (the path comes from
    // scripts). Throws the engine exception for a file that is not valid JSON.
    bool loadGameShaders(const String& path);
    // Cleared by the shader program manager when its skinning probe shader can't be made.
    void setHardwareSkinning(bool on) { m_bHardwareSkinning = on; }
    bool isHardwareSkinning() const { return m_bHardwareSkinning; }

    // Switches.
    void setClient(bool client) { m_bClient = client; }
    bool isClient() const { return m_bClient; }
    bool isSynchronous() const { return m_bSynchronous; }
    void setSynchronous(bool synchronous) { m_bSynchronous = synchronous; }
    bool isLowMemory() const { return m_bLowMemory; }
    void setLowMemory(bool low) { m_bLowMemory = low; }
    // Block colliders in the physics world; a game's "setting.json" may switch them off.
    void setUseBlockCollider(bool on) { m_bUseBlockCollider = on; }
    bool isUseBlockCollider() const { return m_bUseBlockCollider; }
    void setNewUI(bool on) { m_bNewUI = on; }
    bool isNewUI() const { return m_bNewUI; }
    bool isFixedAspect() const { return m_bFixedAspect; }
    float getAspectRatio() const { return m_fAspectRatio; }
    std::uint64_t getWindowValue() const { return m_nWindowValue; }
    bool isRendererInited() const { return m_bRendererInited; }
    // The client's editing mode: missing effect and actor files are then also shown in a box.
    void setEditor(bool on) { m_bEditor = on; }
    bool isEditor() const { return m_bEditor; }
    // Resource checks: effect skin layers report the files they name that are missing.
    void setResourceCheck(bool on) { m_bResourceCheck = on; }
    bool isResourceCheck() const { return m_bResourceCheck; }
    // Viewport LOD: the scene is drawn near and far in two passes, "Scene_Static" and "Scene"
    // filter by key. Set before the renderer is set up.
    void setViewportLod(bool on) { m_bViewportLod = on; }
    bool isViewportLod() const { return m_bViewportLod; }
    // Drawables, sky objects and the tess passes go through the active camera's render groups
    // instead of the scene's frame. Set by the client at start-up. The single-game switch is
    // the same switch under its older name.
    void setSingleGame(bool on) { setEnableCameraRenderGroup(on); }
    bool isSingleGame() const { return isEnableCameraRenderGroup(); }
    void setEnableCameraRenderGroup(bool on) { TessRootSwitches::perCameraRenderGroup = on; }
    bool isEnableCameraRenderGroup() const { return TessRootSwitches::perCameraRenderGroup; }
    // Block LOD culling; water renderables then also upload their LOD buffer. Both switches are
    // the tess passes' own, kept where only their readers see them.
    void setEnableUseBlockLodCull(bool on) { TessRootSwitches::enableUseBlockLodCull = on; }
    bool isEnableUseBlockLodCull() const { return TessRootSwitches::enableUseBlockLodCull; }
    // Raised once by every frameMove.
    std::uint32_t getFrameCounter() const { return m_nFrameCounter; }

    // The scene manager's set-up and release of its render queues, which live above the root:
    // the first initRenderer runs the set-up (its false fails initRenderer), destroy begins
    // with the release.
    void setSceneRenderHooks(std::function<bool()> initialize, std::function<void()> shutdown)
    {
        m_sceneInitialize = std::move(initialize);
        m_sceneShutdown = std::move(shutdown);
    }

    // The part batch renderer, which also lives above the root: initRenderer makes it right
    // after the scene's set-up, destroy takes it down before the scene's release.
    void setPartBatchHooks(std::function<void()> create, std::function<void()> destroy)
    {
        m_partBatchCreate = std::move(create);
        m_partBatchDestroy = std::move(destroy);
    }

    // The primitive renderables' manager, which lives above the root: every initRenderer
    // replaces it by a fresh one, destroy frees it.
    void setPrimitiveHooks(std::function<void()> reset, std::function<void()> release)
    {
        m_primitiveReset = std::move(reset);
        m_primitiveRelease = std::move(release);
    }

    // The subsystems above the root, which its start-up slots make and its renderer set-up,
    // resize and shut-down drive. Installed once, before initialize.
    void setSubsystems(std::unique_ptr<RootSubsystems> subsystems) { m_pSubsystems = std::move(subsystems); }

    // Shows text and caption in a modal box with one OK button and answers what the box answers;
    // while the render switches' message-box switch is off, or no presenter is installed, it
    // shows nothing and answers 0. The shell installs the presenter, which outlives any root.
    using MessageBoxPresenter = std::function<int(const String& text, const String& caption)>;
    static void setMessageBoxPresenter(MessageBoxPresenter presenter);
    int showMessageBox(const String& text, const String& caption) const;

    // The render stages follow; an unchanged value does nothing.
    void setDeferredRendering(bool enable) { m_renderSettings.setDeferredRendering(enable); }

    RenderSettings& getRenderSettings() { return m_renderSettings; }
    const RenderSettings& getRenderSettings() const { return m_renderSettings; }
    RenderCapabilities& getRenderCapabilities() { return m_capabilities; }
    ClientRootSettings& getClientSettings() { return m_clientSettings; }
    const ClientRootSettings& getClientSettings() const { return m_clientSettings; }
    DelayReleaseSchedule& getDelayReleaseSchedule() { return m_delayRelease; }
    TextureSettings& getTextureSettings() { return m_textureSettings; }
    // The engine's blank texture "blank.png", made by initRenderer; null before.
    Texture* getBlankTexture() const { return m_pBlankTexture; }

    // Written by the client's render tick each frame.
    FrameState frameState;

    // Screenshots waiting for the post-process stage.
    String screenShotFileName;
    void pushScreenShotInfo(const String& fileName, std::int32_t first, std::int32_t second,
                            LUA_REGISTER::NativeCharge scriptCharge = {});
    void clearScreenShotInfo() { m_screenShots.clear(); }
    // Hands the waiting requests over, in the order pushed; none wait afterwards.
    std::vector<ScreenShotInfo, SA<ScreenShotInfo>> takeScreenShotInfo() { return std::exchange(m_screenShots, {}); }
    std::size_t getScreenShotInfoSize() const { return m_screenShots.size(); }

    // Watching the start-up and shut-down order; and the clock of the frame stamps, the game
    // clock (GameClock) unless replaced.
    void setStepObserver(StepObserver observer) { m_stepObserver = std::move(observer); }
    void setMicrosecondClock(MicrosecondClock clock) { m_clock = std::move(clock); }
    // Milliseconds of the same clock, wrapping at 32 bits.
    std::uint32_t getTimerMilliseconds() const;
    // Microseconds of that clock, wrapping at 32 bits.
    std::uint32_t nowMicroseconds() const;
    // Microseconds of that clock in full, for what must not stall when 32 bits wrap.
    std::int64_t elapsedMicroseconds() const;

    ArchiveManager* getArchiveManager() const { return m_pArchiveManager; }
    ResourceGroupManager* getResourceGroupManager() const { return m_pResourceGroupManager; }
    ZipResourceManager* getZipResourceManager() const { return m_pZipResourceManager; }
    FileResourceManager* getFileResourceManager() const { return m_pFileResourceManager; }
    ResourceMonitor* getResourceMonitor() const { return m_pResourceMonitor; }
    StreamThread* getStreamThread() const { return m_pStreamThread; }
    CalcThread* getCalcThread() const { return m_pCalcThread.get(); }

private:
    friend class RootStartup;
    friend struct RootStartupActions;

    bool createEngine(const RootConfig& config);
    void setLocale();
    void notifyStep(const char* name, RootStepEvent::Kind kind, bool shuttingDown) const;

    String m_strRootPath;
    String m_strResourceCachePath;
    String m_strWriteablePath;
    String m_strGamePath;
    String m_strGameZipFile;
    String m_strMediaLogicZip;
    String m_strGameLogicZip;
    String m_strMemoryFile;
    String m_strGameMasterPath;
    String m_strMetaPath;

    bool m_bSynchronous = false;
    bool m_bFixedAspect = false;
    float m_fAspectRatio = 0.0f;
    std::uint64_t m_nWindowValue = 0;
    bool m_bLowMemory = false;
    bool m_bClient = false;
    bool m_bNewUI = false;
    bool m_bUseBlockCollider = true;
    bool m_bRendererInited = false;
    bool m_bEditor = false;
    bool m_bResourceCheck = false;
    bool m_bHardwareSkinning = true;
    bool m_bViewportLod = false;
    bool m_bSceneInitialised = false;
    // The built-in actor materials are made by the first initRenderer only.
    bool m_bActorMaterialsMade = false;
    std::uint32_t m_nFrameCounter = 0;
    std::function<bool()> m_sceneInitialize;
    std::function<void()> m_sceneShutdown;
    std::function<void()> m_partBatchCreate;
    std::function<void()> m_partBatchDestroy;
    std::function<void()> m_primitiveReset;
    std::function<void()> m_primitiveRelease;
    std::unique_ptr<RootSubsystems> m_pSubsystems;
    std::uint32_t m_nRealWidth = DefaultWidth;
    std::uint32_t m_nRealHeight = DefaultHeight;
    ViewportFit m_viewport{0, DefaultHeight};

    FrameStatistics m_statistics;
    std::uint32_t m_nProgramSwitchCount = 0;
    DelayReleaseSchedule m_delayRelease;
    RenderSettings m_renderSettings;
    RenderCapabilities m_capabilities;
    ClientRootSettings m_clientSettings;
    TextureSettings m_textureSettings;
    Texture* m_pBlankTexture = nullptr;
    std::vector<ScreenShotInfo, SA<ScreenShotInfo>> m_screenShots;

    ArchiveFactory* m_pFileSystemFactory = nullptr;
    ArchiveFactory* m_pZipFactory = nullptr;
    ArchiveFactory* m_pRelativePathFactory = nullptr;
    ArchiveManager* m_pArchiveManager = nullptr;
    ResourceGroupManager* m_pResourceGroupManager = nullptr;
    ZipResourceManager* m_pZipResourceManager = nullptr;
    FileResourceManager* m_pFileResourceManager = nullptr;
    ResourceMonitor* m_pResourceMonitor = nullptr;
    Timer* m_pTimer = nullptr;
    StreamThread* m_pStreamThread = nullptr;
    std::unique_ptr<Event> m_pFrameEvent;
    std::unique_ptr<CalcThread> m_pCalcThread;

    StepObserver m_stepObserver;
    MicrosecondClock m_clock;

    // Seconds of frames since the start, summed in double: a float sum's step passes twice a 10 ms
    // frame after about three days, and then takes none of it. The shaders and scripts read the
    // float, the sum rounded.
    static inline double s_dRunTime = 0.0;
    static inline float s_fRunTime = 0.0f;
};
}

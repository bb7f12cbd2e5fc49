#include "client/app/CGame.h"

#include "client/audio/TdAudioEngine.h"
#include "client/cinemachine/Brain.h"
#include "client/filetransfer/FileTransfer.h"
#include "client/filetransfer/TemplateManager.h"
#include "client/gui/GUIManager.h"
#include "client/http/ClientHttpRequest.h"
#include "client/input/InputStateRecorder.h"
#include "client/input/InputSystem.h"
#include "client/mappackage/MapManager.h"
#include "client/textureatlas/TextureArrayRegister.h"
#include "client/util/LanguageManager.h"
#include "client/world/GuideLineTable.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gui/EventSet.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/sound/SoundSetting.h"
#include "engine/sound/SoundSystem.h"
#include "engine/texture/FillColorTexture.h"
#include "engine/thread/WorkerThread.h"
#include "logic/wordfilter/FilterWord.h"
#include "logic/world/World.h"

namespace GameClient
{
void CGame::notifyDestroyStep(const char* step) const
{
    if (m_hooks.destroyObserver)
        m_hooks.destroyObserver(step);
}

bool CGame::isNetworkConnected() const
{
    if (!m_hooks.network.connectionState)
        return false;
    const std::int32_t state = m_hooks.network.connectionState();
    return state == 1 || state == 2;
}

void CGame::DestroyGame()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::DestroyGame");
    if (!m_bInited)
        return;
    ZEPH_LOG_DEBUG("DestroyGame start...");

    if (isNetworkConnected() && m_hooks.network.logout)
    {
        m_hooks.network.logout();
        notifyDestroyStep("logout");
    }
    m_bRetryConnect = false;

    for (const std::function<void()>& remove : m_subscriptions)
        remove();
    m_subscriptions.clear();
    notifyDestroyStep("subscriptions");

    ZEPH::EventSet::GlobalEventCallback = nullptr;
    ZEPH::Singleton<QUADRON::InputSystem>::destroy();
    m_inputStateRecorder.reset();
    notifyDestroyStep("InputSystem");

    // Their running jobs stop at the next progress call, so the worker's end need not wait for
    // a transfer to run its course. The map manager belongs to the shell and outlives the game;
    // the image cache is the root's, which goes further down.
    FileTransfer::destroyInstance();
    TemplateManager::destroyInstance();
    if (MapManager* maps = MapManager::Instance())
        maps->stopDownload();
    if (ZEPH::ImageManager* images = ZEPH::ImageManager::Instance())
        images->stopDownloads();
    ZEPH::WorkerThread::destroyDefault();
    notifyDestroyStep("DefaultWorkerThread");

    if (GUI::GUIManager* guiManager = GUI::GUIManager::Instance())
    {
        // A library that did not start has nothing to destroy.
        if (guiManager->hasLibrarySystem())
            guiManager->destroy();
        ZEPH::Singleton<GUI::GUIManager>::destroy();
        notifyDestroyStep("GUIManager");
    }

    // The waiting main-thread calls go while everything they may hold still exists: some hold
    // script references into the state that the world shares. The audio engine's task thread
    // is the last poster of such calls, so it goes first (its end runs its queue out), then the
    // queue is emptied, and only then does the world and its script state go.
    if (ZEPH::SoundSystem* sound = ZEPH::SoundSystem::Instance())
    {
        sound->destroySoundEngine();
        notifyDestroyStep("SoundEngine");
    }
    if (QUADRON::TdAudioEngine* audio = QUADRON::TdAudioEngine::Instance())
    {
        audio->allMute(true);
        ZEPH::Singleton<QUADRON::TdAudioEngine>::destroy();
        notifyDestroyStep("TdAudioEngine");
    }
    // Answers still on their way are dropped from here on, queued ones included: the queue
    // and the world they would reach go next.
    QUADRON::ClientHttpRequest::shutdown();
    notifyDestroyStep("ClientHttpRequest");
    m_asyncCall.clear();
    notifyDestroyStep("MainThreadCalls");

    ZEPH::Singleton<QUADRON::Quadron>::destroy();
    m_pQuadron = nullptr;
    QUADRON::Quadron::destroyGlobalObjects();
    QUADRON::Quadron::applicationHooks() = {};
    notifyDestroyStep("Quadron");

    ZEPH::Singleton<Cinemachine::Brain>::destroy();
    notifyDestroyStep("Brain");
    ZEPH::Singleton<QUADRON::LanguageManager>::destroy();
    notifyDestroyStep("LanguageManager");
    ZEPH::Singleton<QUADRON::GuideLineTable>::destroy();
    notifyDestroyStep("GuideLineTable");
    // The gizmos the game's scripts made and no scene holds as its current one: their
    // drawables go back while the renderer lives, not into the next game.
    ZEPH::GizmoTransformBase::destroyAll();
    notifyDestroyStep("Gizmos");

    ZEPH::PerformanceStatistics::Reset();
    // Its textures go back to the texture manager, which the root's shut-down deletes.
    ZEPH::Singleton<QUADRON::TextureArrayRegister>::destroy();
    if (ZEPH::Root* root = ZEPH::Root::Instance())
    {
        root->destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        notifyDestroyStep("Root");
    }
    // After the root, whose shut-down gives its GPU objects back; the next game makes its own.
    if (m_bOwnsRenderer)
    {
        ZEPH::Singleton<ZEPH::GLES2Renderer>::destroy();
        m_bOwnsRenderer = false;
        notifyDestroyStep("GLES2Renderer");
    }

    ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
    notifyDestroyStep("WorldEffectManager");
    ZEPH::SoundSetting::clearSettings();
    ZEPH::FillColorTexture::clearAllColorInfo();
    QUADRON::FilterWord::unloadSetting();
    ZEPH::PerformanceStatistics::Reset();
    if (m_hooks.network.destroy)
        m_hooks.network.destroy();
    notifyDestroyStep("ClientNetwork");

    resetAfterDestroy();

    if (m_luaEngine)
    {
        m_luaEngine.reset();
        notifyDestroyStep("LuaEngine");
    }
    m_asyncCall.clear();
    notifyDestroyStep("MainThreadCalls");

    m_pShellInterface = nullptr;
    m_bExitRequested = false;
    ZEPH_LOG_DEBUG("DestroyGame finished.");
}

void CGame::resetAfterDestroy()
{
    m_pClientNetwork = nullptr;
    m_bInited = false;
    m_bMapStarted = false;
    m_avgFps = 0.0f;
    m_fpsSamples = 0;
    m_frameCount = 0;
    m_inGameFrames = 0;
    m_bRenderEarly = false;
    m_bGetServerInfo = false;
    m_bGameOver = false;
    m_bNetworkState = true;
    m_connectTime = 0;
    m_bEnterGameTimeout = false;
    m_bResetting = false;
}

void CGame::OnSize(std::int32_t width, std::int32_t height)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::OnSize");
    if (width == 0 || height == 0)
        return;
    m_pendingWidth.exchange(width);
    m_pendingHeight.exchange(height);
    const QUADRON::World* world = m_pQuadron != nullptr ? m_pQuadron->world : nullptr;
    if (world != nullptr && world->checkEditor(-1))
        ReSize();
    else
        m_bResizePending.exchange(true);
}

void CGame::ReSize()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::ReSize");
    m_wndWidth = m_pendingWidth.load();
    m_wndHeight = m_pendingHeight.load();
    if (m_pQuadron != nullptr)
        m_pQuadron->screenCentre = ZEPH::Vector2(static_cast<float>(m_wndWidth) / 2.0f, static_cast<float>(m_wndHeight) / 2.0f);
    if (ZEPH::Root* root = ZEPH::Root::Instance())
        root->onSize(static_cast<std::uint32_t>(m_wndWidth), static_cast<std::uint32_t>(m_wndHeight));
    if (GUI::GUIManager* guiManager = GUI::GUIManager::Instance())
        guiManager->onSize(m_wndWidth, m_wndHeight);
    // The clip and the centre of a locked cursor follow the window, or it is held to the old area.
    if (m_mouseMode == MouseLocked)
    {
        putCursorAt(m_wndWidth / 2, m_wndHeight / 2);
        clipCursorToWindow();
    }
    m_bResizePending.exchange(false);
}
}

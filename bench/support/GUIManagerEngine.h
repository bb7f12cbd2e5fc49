#pragma once

#include "client/gui/GUIManager.h"

#include "engine/gui/GUISystem.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/StreamThread.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"

#include <CEGUI/Exceptions.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace Bench
{
// The engine as a game has it before its first frame, for benchmarks of the GUI manager: the
// root, the media with the engine's programs, the headless renderer, the stream thread (whose
// requests run at once, as the media's "engine.json" has it), the camera and scene managers
// with the scene's queues, the engine GUI over the game's files and the scene colour target of
// the size. The GUI manager a benchmark made goes first when it ends.
class GUIManagerEngine
{
public:
    GUIManagerEngine(const char* mediaRoot, const std::string& benchName, std::int32_t width, std::int32_t height,
                     bool adaptSize = true)
    {
        // Before the media's resource roots, which the root would replace as the current ones.
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        MediaResources& media = processMediaResources(mediaRoot, benchName);
        // The media of the process outlive a root of an earlier run, which made itself current.
        ZEPH::ResourceRootPaths::setCurrent(&media);
        m_pRenderer = headlessRenderer(width, height);
        if (m_pRenderer == nullptr || !media.loadEnginePrograms())
            return;
        m_stream.SetSynchronous(true);
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create()->initRenderQueueGroup();
        writeGameGUIFiles(media);
        m_pSystem = ZEPH::Singleton<ZEPH::GUISystem>::create();
        m_pSystem->setAdateSize(adaptSize);
        m_pSystem->Initialize(width, height);
        ZEPH::RenderTargetManager::current()->createRenderTarget(
            ZEPH::RTI_LDRSceneColorMap, ZEPH::RTCF_Fixed, float(width), float(height), 1, ZEPH::PF_RGBA8_UNORM,
            ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false, false, false);
    }
    ~GUIManagerEngine()
    {
        if (GUI::GUIManager* manager = GUI::GUIManager::Instance(); manager != nullptr && manager->hasLibrarySystem())
            manager->destroy();
        ZEPH::Singleton<GUI::GUIManager>::destroy();
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        ZEPH::Singleton<ZEPH::GUISystem>::destroy();
        ZEPH::Material::clearCurrent();
        ZEPH::GPUBuffer::flushDelayRelease();
        if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
            scene->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }
    GUIManagerEngine(const GUIManagerEngine&) = delete;
    GUIManagerEngine& operator=(const GUIManagerEngine&) = delete;

    // False without an EGL display or the engine's programs.
    bool ready() const { return m_pSystem != nullptr; }
    ZEPH::GLES2Renderer* renderer() const { return m_pRenderer; }
    ZEPH::GUISystem* system() const { return m_pSystem; }

    // Makes the GUI manager, starts the library in it at the size and runs build on it: build's
    // answer, or false when the library threw (it logs why, and stays off the standard error).
    template <typename Build>
    static bool startGUIManager(std::int32_t width, std::int32_t height, Build&& build)
    {
        CEGUI::Exception::setStdErrEnabled(false);
        GUI::GUIManager* manager = ZEPH::Singleton<GUI::GUIManager>::create(true, false);
        try
        {
            manager->initialize(1, 1, GUI::GUIManager::LibraryAbi);
            manager->onSize(width, height);
            return build(*manager);
        }
        catch (const CEGUI::Exception&)
        {
            return false;
        }
    }

private:
    // Outlives the engine GUI, which reads its font files through it.
    ZEPH::StreamThread m_stream;
    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::GLES2Renderer* m_pRenderer = nullptr;
    ZEPH::GUISystem* m_pSystem = nullptr;
};
}

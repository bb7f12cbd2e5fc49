#pragma once

#include "engine/gui/GUISystem.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "engine/thread/StreamThread.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"

#include <cstdint>
#include <string>

namespace Bench
{
// The engine as a game has it when its GUI starts, for benchmarks of the engine GUI: the root,
// the media (current before the headless renderer, which finds the engine's programs there),
// the stream thread (whose requests run at once, as the media's "engine.json" has it), the camera
// manager, the scene manager with the scene's queues or the tess manager when asked, and the GUI
// system over the game's files, not yet initialised: a benchmark gives its settings first, and
// its resource configuration then makes the fonts.
class GUISystemEngine
{
public:
    struct Parts
    {
        // The headless renderer's size, fixed by the process's first benchmark that makes it.
        std::int32_t rendererWidth = 64;
        std::int32_t rendererHeight = 64;
        bool scene = false;
        bool tess = false;
    };

    GUISystemEngine(const char* mediaRoot, const std::string& benchName, const Parts& parts)
    {
        // Before the media's resource roots, which the root would replace as the current ones.
        ZEPH::Singleton<ZEPH::Root>::create();
        MediaResources& media = processMediaResources(mediaRoot, benchName);
        // The media of the process outlive a root of an earlier run, which made itself current.
        ZEPH::ResourceRootPaths::setCurrent(&media);
        m_pRenderer = headlessRenderer(parts.rendererWidth, parts.rendererHeight);
        if (m_pRenderer == nullptr || !media.loadEnginePrograms())
            return;
        m_stream.SetSynchronous(true);
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        if (parts.scene)
            ZEPH::Singleton<ZEPH::SceneManager>::create()->initRenderQueueGroup();
        if (parts.tess)
            ZEPH::Singleton<ZEPH::TessManager>::create();
        writeGameGUIFiles(media);
        m_pSystem = ZEPH::Singleton<ZEPH::GUISystem>::create();
    }
    ~GUISystemEngine()
    {
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        ZEPH::Singleton<ZEPH::GUISystem>::destroy();
        ZEPH::Material::clearCurrent();
        ZEPH::GPUBuffer::flushDelayRelease();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
            scene->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }
    GUISystemEngine(const GUISystemEngine&) = delete;
    GUISystemEngine& operator=(const GUISystemEngine&) = delete;

    // False without an EGL display or the engine's programs.
    bool ready() const { return m_pSystem != nullptr; }
    ZEPH::GLES2Renderer* renderer() const { return m_pRenderer; }
    ZEPH::GUISystem* system() const { return m_pSystem; }

private:
    // Outlives the engine GUI, which reads its font files through it.
    ZEPH::StreamThread m_stream;
    ZEPH::GLES2Renderer* m_pRenderer = nullptr;
    ZEPH::GUISystem* m_pSystem = nullptr;
};
}

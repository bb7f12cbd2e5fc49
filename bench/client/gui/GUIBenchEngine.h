#pragma once

// The engine as a game has it before its first frame (root, media, a headless renderer with the
// engine's programs, the camera and scene managers with their queues, the engine GUI and the
// scene colour target), and the GUI manager started over it, for the GUI module's benchmarks.

#include "client/gui/GUIManager.h"

#include "engine/gui/GUISystem.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <unistd.h>

namespace Bench
{
class GUIBenchEngine
{
public:
    // name tells the run's media and layout folders apart; withTess adds a tess manager for the
    // renderables of scene windows. The engine GUI is given the media's DejaVuSans.ttf.
    GUIBenchEngine(const char* name, int width, int height, bool withTess)
        : m_layouts(std::filesystem::temp_directory_path() /
                    ("pelorin-" + std::string(name) + "-" + std::to_string(::getpid())))
    {
        using namespace ZEPH;
        // Before the media's resource roots, which the root would replace as the current ones.
        Singleton<Root>::create();
        Bench::MediaResources& media = Bench::processMediaResources(PELORIN_MEDIA_ROOT, name);
        // The media of the process outlive a root of an earlier run, which made itself current.
        ResourceRootPaths::setCurrent(&media);
        m_pRenderer = Bench::headlessRenderer(width, height);
        if (m_pRenderer == nullptr || !media.loadEnginePrograms())
            return;
        Singleton<CameraManager>::create();
        Singleton<SceneManager>::create()->initRenderQueueGroup();
        if (withTess)
            m_pTess = Singleton<TessManager>::create();
        m_pSystem = Singleton<GUISystem>::create();
        m_pSystem->setAdateSize(false);
        m_pSystem->Initialize(width, height);
        RenderTargetManager::current()->createRenderTarget(RTI_LDRSceneColorMap, RTCF_Fixed, float(width),
                                                           float(height), 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                                                           PF_UNKNOWN, true, false, false, false, false);
        // The file of the media's fonts handed in, as the stream thread reads it for a game: the
        // resource configuration's fonts waiting on it are made.
        std::ifstream file(PELORIN_MEDIA_ROOT "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
        const std::string font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        m_pSystem->GetFontManager()->SetFontFileData("DejaVuSans.ttf", String(font.data(), font.size()));

        CEGUI::Exception::setStdErrEnabled(false);
        m_pManager = Singleton<GUI::GUIManager>::create(true, false);
        try
        {
            m_pManager->initialize(1, 1, GUI::GUIManager::LibraryAbi);
            m_pManager->onSize(width, height);
            m_bStarted = useLibraryData();
        }
        catch (const CEGUI::Exception&)
        {
            // Logged by the library; the run is reported as not started.
        }
    }
    ~GUIBenchEngine()
    {
        using namespace ZEPH;
        if (m_pManager != nullptr && m_pManager->hasLibrarySystem())
            m_pManager->destroy();
        Singleton<GUI::GUIManager>::destroy();
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        Singleton<GUISystem>::destroy();
        Singleton<TessManager>::destroy();
        Material::clearCurrent();
        GPUBuffer::flushDelayRelease();
        if (SceneManager* scene = SceneManager::Instance())
            scene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        Singleton<Root>::destroy();
        std::filesystem::remove_all(m_layouts);
    }
    GUIBenchEngine(const GUIBenchEngine&) = delete;
    GUIBenchEngine& operator=(const GUIBenchEngine&) = delete;

    // The library runs with the TaharezLook scheme of its data package loaded.
    bool started() const { return m_bStarted; }

    // The layout written into the run's own folder and loaded through the manager; null when it
    // does not load.
    CEGUI::Window* loadLayout(const std::string& file, const std::string& text)
    {
        std::ofstream(m_layouts / file) << text;
        return m_pManager->loadLayoutFile(file.c_str(), "");
    }

    ZEPH::GLES2Renderer* m_pRenderer = nullptr;
    ZEPH::TessManager* m_pTess = nullptr;
    ZEPH::GUISystem* m_pSystem = nullptr;
    GUI::GUIManager* m_pManager = nullptr;

private:
    // The library's data package (libcegui-mk2-data, bench data only) for the groups a scheme
    // reads, the run's folder for layouts.
    bool useLibraryData()
    {
        auto* provider =
            dynamic_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        if (provider == nullptr)
            return false;
        const std::string data = "/usr/share/cegui-0.8.7/";
        for (const auto& [group, folder] : {std::pair{"_schemes_", "schemes"}, std::pair{"_imagesets_", "imagesets"},
                                            std::pair{"_looknfeels_", "looknfeel"}, std::pair{"_fonts_", "fonts"}})
            provider->setResourceGroupDirectory(group, data + folder + "/");
        std::filesystem::create_directories(m_layouts);
        provider->setResourceGroupDirectory("_layouts_", m_layouts.string() + "/");
        return m_pManager->loadSchemeFile("TaharezLook.scheme", "");
    }

    std::filesystem::path m_layouts;
    bool m_bStarted = false;
};
}

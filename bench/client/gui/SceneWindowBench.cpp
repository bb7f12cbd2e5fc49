// One frame of 50 scene windows of the GUI library against 50 scene windows of the engine GUI
// with the same content, side by side in each iteration on a Mesa surfaceless context, each side
// closed by glFinish:
// - ours: 50 scene windows, each a 128 x 64 layout of one TaharezLook button with a caption
//   (the library's data package, libcegui-mk2-data, as bench data), 2 x 1 world units before the
//   camera: the manager's time pulse, every scene window's render step (its quad written and
//   queued) and the library's drawing of every context into its target;
// - reference: 50 engine GUI scene windows of 2 x 1 units (128 x 64 pixels), each one button
//   image with a caption in the 12-point media font: the engine GUI's update, the client's
//   scene-window pass (placed, tested, quad written and queued) and the engine GUI's drawing of
//   the flagged ones into their targets.
// Target at most 1.3 in time; the "ratio" counter is ours over the reference's time.
// The library draws every image filtered (its window surfaces reach the scene window's target
// about 0.16 % enlarged by the GUI camera), where the engine GUI button's default material
// reads the nearest texel: on Mesa's software rasteriser a filtered draw costs about 1.5 times
// as much. The row whose reference buttons take the engine GUI's filtered material
// ("CullBackLinear") compares the same sampling work, with the same target; the first row stays
// for information.
#include "client/gui/GUIManager.h"
#include "client/gui/GUITexture.h"
#include "client/gui/SceneWindow.h"
#include "client/render/overlay/WorldWindowRender.h"

#include "engine/gui/GUISystem.h"
#include "engine/guisystem/GUISceneTargets.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/math/Frustum.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/texture/Texture.h"

#include "bench/support/GUIManagerEngine.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SideBySideTiming.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/System.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/Window.h>

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using namespace ZEPH;

constexpr int Windows = 50;
constexpr int Width = 1280;
constexpr int Height = 720;
const std::string kLibraryData = "/usr/share/cegui-0.8.7/";
const char* const kEngineImage = "set:gui_material.json image:white_pixel";

std::string caption(int index)
{
    return "Window " + std::to_string(index);
}

// Ten a row, a row a unit apart, five units before the camera.
Vector3 place(int index)
{
    return Vector3(float(index % 10) * 2.2f - 10.0f, float(index / 10) * 1.2f - 3.0f, -12.0f);
}

const char* const kLayout = "<?xml version=\"1.0\" ?>\n<GUILayout version=\"4\">\n"
                            "<Window type=\"DefaultWindow\" name=\"Board\">\n"
                            "<Property name=\"Area\" value=\"{{0,0},{0,0},{0,128},{0,64}}\" />\n"
                            "<Window type=\"TaharezLook/Button\" name=\"Button\">"
                            "<Property name=\"Area\" value=\"{{0,4},{0,4},{0,124},{0,60}}\" /></Window>\n"
                            "</Window>\n</GUILayout>\n";

// Holds the tess manager for the renderables of both sides' scene windows: made before the
// engine and gone after it, as both GUIs give their renderables back when they go.
struct TessManagerHolder
{
    TessManagerHolder() : tess(Singleton<TessManager>::create()) {}
    ~TessManagerHolder() { Singleton<TessManager>::destroy(); }
    TessManagerHolder(const TessManagerHolder&) = delete;
    TessManagerHolder& operator=(const TessManagerHolder&) = delete;
    TessManager* tess;
};

// The engine, a tess manager and the GUI manager started over them, with both sides' 50 scene
// windows made.
class SceneWindowScene
{
public:
    // The engine GUI buttons' material by its property name; empty for the button's own.
    explicit SceneWindowScene(const char* engineMaterial) : m_engineMaterial(engineMaterial)
    {
        if (!m_engine.ready())
            return;
        m_pRenderer = m_engine.renderer();
        m_pSystem = m_engine.system();
        buildEngineWindows();

        m_bReady = Bench::GUIManagerEngine::startGUIManager(Width, Height, [this](GUI::GUIManager& manager) {
            m_pManager = &manager;
            return buildLibraryWindows();
        });
        m_frustum.setFromViewProjection(viewProjection());
    }
    SceneWindowScene(const SceneWindowScene&) = delete;
    SceneWindowScene& operator=(const SceneWindowScene&) = delete;

    bool ready() const { return m_bReady; }
    void begin() { m_pRenderer->setInRender(true); }
    void end() { m_pRenderer->setInRender(false); }

    void libraryFrame()
    {
        m_pManager->injectTimePulse(16.0f);
        m_pManager->renderSceneWindows(GUI::SceneWindowView());
        CEGUI::System::getSingleton().renderAllGUIContexts();
        m_tess.tess->clearRenderQueues();
    }
    void engineFrame()
    {
        m_pSystem->UpdateGUI();
        QUADRON::WorldWindowRender::renderWorldWindows(m_pSystem->GetSceneWindows(), Vector3::ZERO, m_frustum, {});
        m_pSystem->RenderSceneGUI();
        m_tess.tess->clearRenderQueues();
    }

    // Whether the last scene window's target of each side holds more than the clear colour.
    bool libraryDrew()
    {
        const auto& windows = m_pManager->getSceneWindows();
        const GUI::SceneWindow* last = windows.empty() ? nullptr : std::prev(windows.end())->second;
        return last != nullptr &&
               drawn(static_cast<const GUI::GUITexture&>(last->getTarget()->getTexture()).getTexture());
    }
    bool engineDrew()
    {
        const auto& windows = m_pSystem->GetSceneWindows();
        return !windows.empty() && drawn(GUIRenderTargetTexture(std::prev(windows.end())->second.renderTargetId));
    }

private:
    static Matrix4 viewProjection()
    {
        Matrix4 view, projection;
        view.makeLookAt(Vector3::ZERO, Vector3(0, 0, -1), Vector3(0, 1, 0));
        projection.makePerspectiveFov(60.0f * 0.01745329f, float(Width) / float(Height), 0.1f, 100.0f);
        return view * projection;
    }

    static bool drawn(Texture* texture)
    {
        Buffer pixels;
        if (texture == nullptr || !texture->readBackPixels(pixels))
            return false;
        std::size_t coloured = 0;
        for (std::size_t i = 0; i + 3 < pixels.getSize(); i += 4)
            coloured += pixels.getData()[i + 3] != 0 ? 1 : 0;
        return coloured > pixels.getSize() / 16;
    }

    void buildEngineWindows()
    {
        GUIWindowManager& windows = *m_pSystem->GetWindowManager();
        for (int index = 0; index < Windows; ++index)
        {
            GUIWindow* board = windows.CreateGUIWindow(GUIWindowTypes::DefaultWindow, "board");
            board->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 128), UDim(0, 64));
            auto* button = static_cast<GUIButton*>(windows.CreateGUIWindow(GUIWindowTypes::Button, "button"));
            button->SetNormalImage(kEngineImage);
            if (*m_engineMaterial != '\0')
                button->SetProperty("Material", m_engineMaterial);
            button->SetTextColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
            board->AddChildWindow(button, "", -1);
            button->SetArea(UDim(0, 4), UDim(0, 4), UDim(0, 120), UDim(0, 56));
            button->SetProperty("Font", "HT12");
            button->SetProperty("Text", caption(index).c_str());
            m_pSystem->CreateSceneWindow(String(("engine" + std::to_string(index)).c_str()), board, 2.0f, 1.0f,
                                         Vector3::ZERO, place(index), -1);
        }
    }

    bool buildLibraryWindows()
    {
        auto* provider =
            dynamic_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        if (provider == nullptr)
            return false;
        for (const auto& [group, folder] : {std::pair{"_schemes_", "schemes"}, std::pair{"_imagesets_", "imagesets"},
                                            std::pair{"_looknfeels_", "looknfeel"}, std::pair{"_fonts_", "fonts"}})
            provider->setResourceGroupDirectory(group, kLibraryData + folder + "/");
        std::ofstream(m_layouts / "board.layout") << kLayout;
        provider->setResourceGroupDirectory("_layouts_", m_layouts.string() + "/");
        if (!m_pManager->loadSchemeFile("TaharezLook.scheme", ""))
            return false;
        for (int index = 0; index < Windows; ++index)
        {
            CEGUI::Window* board = m_pManager->loadLayoutFile("board.layout", "");
            if (board == nullptr || board->getChildCount() != 1)
                return false;
            board->getChildAtIdx(0)->setText(caption(index));
            const std::string name = "library" + std::to_string(100 + index);
            if (m_pManager->createSceneWindow(name.c_str(), board, place(index), Vector3::ZERO, 2.0f, 1.0f, false, 0,
                                              0) == nullptr)
                return false;
        }
        return true;
    }

    const char* m_engineMaterial;
    TessManagerHolder m_tess;
    Bench::GUIManagerEngine m_engine{PELORIN_MEDIA_ROOT, "gui-scene-windows", Width, Height, false};
    GLES2Renderer* m_pRenderer = nullptr;
    GUISystem* m_pSystem = nullptr;
    GUI::GUIManager* m_pManager = nullptr;
    Frustum m_frustum;
    Bench::ScratchFolder m_layouts{"gui-scene-windows"};
    bool m_bReady = false;
};

void fiftySceneWindowsFrame(benchmark::State& state, const char* engineMaterial)
{
    SceneWindowScene scene(engineMaterial);
    if (!scene.ready())
    {
        state.SkipWithError("no EGL display, or the library's layout did not load");
        return;
    }
    scene.begin();
    scene.libraryFrame();
    scene.engineFrame();
    glFinish();
    if (!scene.libraryDrew() || !scene.engineDrew())
    {
        scene.end();
        state.SkipWithError(scene.libraryDrew() ? "the reference drew no scene window" : "ours drew no scene window");
        return;
    }
    Bench::timeSideBySide(
        state, 1, [&scene](int) { scene.libraryFrame(); }, [&scene](int) { scene.engineFrame(); },
        [] { glFinish(); });
    scene.end();
}

void FiftySceneWindowsFrame(benchmark::State& state) { fiftySceneWindowsFrame(state, ""); }
void FiftySceneWindowsFrameAgainstFilteredEngineButtons(benchmark::State& state)
{
    fiftySceneWindowsFrame(state, "CullBackLinear");
}

BENCHMARK(FiftySceneWindowsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(FiftySceneWindowsFrameAgainstFilteredEngineButtons)->Unit(benchmark::kMillisecond);
}

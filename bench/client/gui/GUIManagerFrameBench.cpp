// One frame of a 200-button layout through the GUI manager, against the engine GUI drawing 200
// buttons of its own in the same 1280 x 720 target, side by side in each iteration on a Mesa
// surfaceless context, each side closed by glFinish:
// - ours: the manager's time pulse and its "UI" queue render (the engine GUI, here without a
//   tree, then the library) of a layout of 200 TaharezLook buttons with captions, loaded through
//   the manager from the library's data package (libcegui-mk2-data, bench data only);
// - reference: the engine GUI's update and render of 200 of its buttons, each an image and a
//   caption in the 12-point media font, in the same grid.
// Target at most 1.5 in time; the "ratio" counter is ours over the reference's time.
#include "client/gui/GUIManager.h"

#include "engine/gui/GUISystem.h"
#include "engine/guisystem/GUIManualRender.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"

#include "bench/support/GUIManagerEngine.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SideBySideTiming.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace ZEPH;

constexpr int Columns = 20;
constexpr int Rows = 10;
constexpr int Width = 1280;
constexpr int Height = 720;
constexpr float CellWidth = float(Width) / Columns;
constexpr float CellHeight = float(Height) / Rows;
const std::string kLibraryData = "/usr/share/cegui-0.8.7/";
const char* const kEngineImage = "set:gui_material.json image:white_pixel";

std::string caption(int index)
{
    return "B" + std::to_string(index);
}

// The library's layout: a screen-wide container of the grid's buttons.
std::string buttonLayout()
{
    std::string text = "<?xml version=\"1.0\" ?>\n<GUILayout version=\"4\">\n"
                       "<Window type=\"DefaultWindow\" name=\"Grid\">\n"
                       "<Property name=\"Area\" value=\"{{0,0},{0,0},{1,0},{1,0}}\" />\n";
    for (int index = 0; index < Columns * Rows; ++index)
    {
        const float x = float(index % Columns) * CellWidth, y = float(index / Columns) * CellHeight;
        text += "<Window type=\"TaharezLook/Button\" name=\"B" + std::to_string(index) + "\">"
                "<Property name=\"Area\" value=\"{{0," + std::to_string(x) + "},{0," + std::to_string(y) + "},{0," +
                std::to_string(x + CellWidth - 2) + "},{0," + std::to_string(y + CellHeight - 2) + "}}\" />"
                "<Property name=\"Text\" value=\"" + caption(index) + "\" /></Window>\n";
    }
    return text + "</Window>\n</GUILayout>\n";
}

// The engine as a game has it before its first frame (root, media, renderer, scene queues, the
// engine GUI and the scene colour target), the GUI manager started over it with the library's
// layout, and the engine GUI's own tree of buttons.
class FrameScene
{
public:
    FrameScene()
    {
        if (!m_engine.ready())
            return;
        m_pRenderer = m_engine.renderer();
        m_pSystem = m_engine.system();
        buildEngineTree();

        m_bReady = Bench::GUIManagerEngine::startGUIManager(Width, Height, [this](GUI::GUIManager& manager) {
            m_pManager = &manager;
            return loadLibraryLayout();
        });
    }
    FrameScene(const FrameScene&) = delete;
    FrameScene& operator=(const FrameScene&) = delete;

    bool ready() const { return m_bReady; }

    void begin()
    {
        m_pRenderer->setInRender(true);
        RenderTargetManager::current()->beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.1f, 0.1f, 0.2f, 1.0f),
                                                          true, 1.0f, false, 0);
    }
    void end() { m_pRenderer->setInRender(false); }

    // The engine GUI's tree is hidden in our frame: the manager's render runs the engine GUI too.
    void libraryFrame()
    {
        m_pEngineTree->SetVisible(false);
        m_pManager->injectTimePulse(16.0f);
        m_pManager->renderGUI();
    }
    void engineFrame()
    {
        m_pEngineTree->SetVisible(true);
        m_pSystem->UpdateGUI();
        GUIManualRender(*m_pSystem).onRender(false);
    }

    // Whether a frame drew the first button's face and the last one's, over the cleared target.
    bool drewButtons()
    {
        const auto changed = [](int index) {
            const int x = int((float(index % Columns) + 0.5f) * CellWidth);
            // Rows from the bottom.
            const int y = Height - 1 - int((float(index / Columns) + 0.5f) * CellHeight);
            std::array<std::uint8_t, 4> pixel{};
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
            return std::abs(pixel[0] - 26) > 10 || std::abs(pixel[1] - 26) > 10 || std::abs(pixel[2] - 51) > 10;
        };
        return changed(0) && changed(Columns * Rows - 1);
    }
    void clear()
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    void buildEngineTree()
    {
        GUIWindowManager& windows = *m_pSystem->GetWindowManager();
        m_pEngineTree = windows.CreateGUIWindow(GUIWindowTypes::DefaultWindow, "root");
        m_pEngineTree->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        for (int index = 0; index < Columns * Rows; ++index)
        {
            auto* button = static_cast<GUIButton*>(windows.CreateGUIWindow(GUIWindowTypes::Button, "cell"));
            button->SetNormalImage(kEngineImage);
            button->SetTextColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
            m_pEngineTree->AddChildWindow(button, "", -1);
            button->SetArea(UDim(0, float(index % Columns) * CellWidth), UDim(0, float(index / Columns) * CellHeight),
                            UDim(0, CellWidth - 2), UDim(0, CellHeight - 2));
            button->SetProperty("Font", "HT12");
            button->SetProperty("Text", caption(index).c_str());
        }
        m_pSystem->SetRootWindow(m_pEngineTree);
    }

    bool loadLibraryLayout()
    {
        auto* provider =
            dynamic_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        if (provider == nullptr)
            return false;
        for (const auto& [group, folder] : {std::pair{"_schemes_", "schemes"}, std::pair{"_imagesets_", "imagesets"},
                                            std::pair{"_looknfeels_", "looknfeel"}, std::pair{"_fonts_", "fonts"}})
            provider->setResourceGroupDirectory(group, kLibraryData + folder + "/");
        std::ofstream(m_layouts / "buttons.layout") << buttonLayout();
        provider->setResourceGroupDirectory("_layouts_", m_layouts.string() + "/");
        if (!m_pManager->loadSchemeFile("TaharezLook.scheme", ""))
            return false;
        CEGUI::Window* grid = m_pManager->loadLayoutFile("buttons.layout", "");
        if (grid == nullptr || grid->getChildCount() != std::size_t(Columns * Rows))
            return false;
        m_pManager->getRootWindow()->addChild(grid);
        return true;
    }

    Bench::GUIManagerEngine m_engine{PELORIN_MEDIA_ROOT, "gui-manager-frame", Width, Height, false};
    GLES2Renderer* m_pRenderer = nullptr;
    GUISystem* m_pSystem = nullptr;
    GUIWindow* m_pEngineTree = nullptr;
    GUI::GUIManager* m_pManager = nullptr;
    Bench::ScratchFolder m_layouts{"gui-manager-frame"};
    bool m_bReady = false;
};

void ButtonLayoutFrame(benchmark::State& state)
{
    FrameScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no EGL display, or the library's layout did not load");
        return;
    }
    scene.begin();
    // Each side on its own over a cleared target shows the buttons.
    for (const auto& [draw, side] : {std::pair{&FrameScene::libraryFrame, "ours"},
                                     std::pair{&FrameScene::engineFrame, "the reference"}})
    {
        scene.clear();
        (scene.*draw)();
        glFinish();
        if (!scene.drewButtons())
        {
            scene.end();
            state.SkipWithError((std::string(side) + " did not draw the buttons").c_str());
            return;
        }
    }
    Bench::timeSideBySide(
        state, 1, [&scene](int) { scene.libraryFrame(); }, [&scene](int) { scene.engineFrame(); },
        [] { glFinish(); });
    scene.end();
}

BENCHMARK(ButtonLayoutFrame)->Unit(benchmark::kMillisecond);
}

/*
 * Times two jobs on matching scenes, one built from the engine's grid view and one from CEGUI's
 * grid container. The scene structs build everything in their constructors, which run before the
 * timed loops, so making windows is not measured. Each loop drives a layout or a frame and reads a
 * value back, so that the compiler cannot drop the work. The registered names pair the runs for
 * the reporter: the same text before the slash, the side after it.
 */
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIGridView.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/scene/CameraManager.h"

#include "bench/engine/guiwidget/CeguiNullSystem.h"
#include "bench/support/RatioReporter.h"

#include <CEGUI/CEGUI.h>

#include <benchmark/benchmark.h>

#include <string>

// A grid of 1,000 items of 100 × 50 in 10 columns, against CEGUI 0.8's grid layout container
// under its Null renderer doing the same: a full layout pass over the items, and a frame of a
// grid scrolled by a pixel and updated. The container's dimensions stay: setting them makes
// CEGUI destroy and make its 1,000 placeholder windows again, which is no layout.
namespace
{
using namespace ZEPH;

constexpr int Items = 1000;

// Lives for one call of a benchmark function. Google Benchmark may call that function several
// times to settle an iteration count, so the singletons made here have to be gone before the next
// call makes them again.
struct OurGrid
{
    OurGrid()
    {
        // The cameras a game's GUI is drawn with, which the render manager makes.
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        Singleton<GUIRenderManager>::create(1280, 720);
        manager = Singleton<GUIWindowManager>::create();
        registerWidgetTypes();
        GUIWindow* root = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 1280), UDim(0, 720));
        grid = static_cast<GUIGridView*>(manager->CreateGUIWindow(GUIWindowTypes::GridView, "grid"));
        root->AddChildWindow(grid, GUIString(), -1);
        grid->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 1280), UDim(0, 720));
        grid->SetAutoColumnCount(false);
        grid->HasItemHidden(false);
        grid->InitConfig(0, 0, 10);
        for (int i = 0; i < Items; ++i)
        {
            GUIWindow* item = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "item");
            item->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 50));
            grid->AddItem(item);
        }
    }
    ~OurGrid()
    {
        // The reverse of the order of creation, so that no manager outlives one made before it.
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    GUIWindowManager* manager = nullptr;
    GUIGridView* grid = nullptr;
};

struct CeguiGrid
{
    // A member, so it is built before the constructor's body asks for CEGUI's singletons.
    CeguiNullSystem system;

    CeguiGrid()
    {
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        root = windows.createWindow("DefaultWindow", "root");
        root->setSize(CEGUI::USize(cegui_absdim(1280), cegui_absdim(720)));
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);
        grid = static_cast<CEGUI::GridLayoutContainer*>(windows.createWindow("GridLayoutContainer", "grid"));
        root->addChild(grid);
        // 10 columns by 1,000 / 10 = 100 rows give exactly one cell an item. The division drops
        // any remainder, so Items has to stay a multiple of 10.
        grid->setGridDimensions(10, Items / 10);
        for (int i = 0; i < Items; ++i)
        {
            // CEGUI 0.8 refuses two children of the same name under one parent, hence the index in
            // the name.
            CEGUI::Window* item = windows.createWindow("DefaultWindow", "item" + std::to_string(i));
            item->setSize(CEGUI::USize(cegui_absdim(100), cegui_absdim(50)));
            grid->addChild(item);
        }
        grid->layout();
    }

    CEGUI::Window* root = nullptr;
    CEGUI::GridLayoutContainer* grid = nullptr;
};

void layoutOurs(benchmark::State& state)
{
    OurGrid ours;
    for (auto _ : state)
    {
        ours.grid->InitConfig(0, 0, 10);
        benchmark::DoNotOptimize(ours.grid->GetContentHeight());
    }
}

void layoutCegui(benchmark::State& state)
{
    CeguiGrid cegui;
    for (auto _ : state)
    {
        cegui.grid->layout();
        benchmark::DoNotOptimize(cegui.grid->getChildAtIdx(Items - 1)->getPosition());
    }
}

void frameOurs(benchmark::State& state)
{
    OurGrid ours;
    std::int64_t iteration = 0;
    for (auto _ : state)
    {
        // Gives -1, 0, -1, 0 and so on, so no two frames in a row set the same offset.
        ours.grid->SetScrollOffset(iteration++ % 2 == 0 ? -1.0f : 0.0f);
        ours.grid->UpdateSelf(16);
        benchmark::DoNotOptimize(ours.grid->GetScrollOffset());
    }
}

void frameCegui(benchmark::State& state)
{
    CeguiGrid cegui;
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    std::int64_t iteration = 0;
    for (auto _ : state)
    {
        // The container has no scroll offset of its own, so the whole of it is moved by the pixel
        // instead.
        cegui.grid->setYPosition(cegui_absdim(iteration++ % 2 == 0 ? -1.0f : 0.0f));
        context.injectTimePulse(0.016f);
        benchmark::DoNotOptimize(cegui.grid->getChildAtIdx(Items - 1)->getPosition());
    }
}

BENCHMARK(layoutCegui)->Name("GridLayout/reference");
BENCHMARK(layoutOurs)->Name("GridLayout/ours");
BENCHMARK(frameCegui)->Name("GridFrame/reference");
BENCHMARK(frameOurs)->Name("GridFrame/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Grid view / CEGUI 0.8 grid layout container time", "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}

// Laying out 1,000 fixed-size children in rows of 10: the grid view (LeftTop) against the
// library's own grid layout container doing the same placement, each pass a full layout.

#include "bench/engine/guiwidget/CeguiNullSystem.h"

#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/GridLayoutContainer.h>
#include <CEGUI/widgets/GridView.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr int Children = 1000;
constexpr int PerRow = 10;

void fill(CEGUI::Window* container)
{
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    for (int i = 0; i < Children; ++i)
    {
        CEGUI::Window* child = windows.createWindow("DefaultWindow");
        child->setSize(CEGUI::USize(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10)));
        container->addChild(child);
    }
}

void layOut(benchmark::State& state, CEGUI::LayoutContainer* container, CEGUI::Window* root)
{
    root->addChild(container);
    container->layout();
    for (auto _ : state)
        container->layout();
    benchmark::DoNotOptimize(container->getPixelSize());
    CEGUI::WindowManager::getSingleton().destroyWindow(root);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
}

CEGUI::Window* makeRoot()
{
    CEGUI::Window* root = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
    root->setSize(CEGUI::USize(CEGUI::UDim(0, 1024), CEGUI::UDim(0, 1024)));
    return root;
}

void BM_GridViewLeftTop(benchmark::State& state)
{
    CeguiNullSystem system;
    CEGUI::Window* root = makeRoot();
    auto* grid = static_cast<CEGUI::GridView*>(CEGUI::WindowManager::getSingleton().createWindow("GridView"));
    grid->setRowSize(PerRow);
    fill(grid);
    layOut(state, grid, root);
}

void BM_GridLayoutContainer(benchmark::State& state)
{
    CeguiNullSystem system;
    CEGUI::Window* root = makeRoot();
    auto* grid = static_cast<CEGUI::GridLayoutContainer*>(
        CEGUI::WindowManager::getSingleton().createWindow("GridLayoutContainer"));
    grid->setGridDimensions(PerRow, Children / PerRow);
    fill(grid);
    layOut(state, grid, root);
}

BENCHMARK(BM_GridViewLeftTop);
BENCHMARK(BM_GridLayoutContainer);
}

// A frame of a 500-window context after one window moved: the moved path (polygons rebuilt for
// the moved window and its children, every window's geometry queued again as it stands) against
// the full redraw that a dirty context does for the same move.

#include "bench/engine/guiwidget/CeguiNullSystem.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr int Groups = 49;
constexpr int ChildrenPerGroup = 9;

CEGUI::Window* make(float x, float y, float w, float h, CEGUI::Window* parent)
{
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
    window->setArea(CEGUI::UVector2(cegui_absdim(x), cegui_absdim(y)), CEGUI::USize(cegui_absdim(w), cegui_absdim(h)));
    if (parent != nullptr)
        parent->addChild(window);
    return window;
}

// The root, 49 groups of 9 children each beside it, plus one window moved each frame: 500.
void drawAfterMoves(benchmark::State& state, bool dirty)
{
    CeguiNullSystem system;
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    CEGUI::Window* root = make(0, 0, 1024, 1024, nullptr);
    context.setRootWindow(root);
    for (int i = 0; i < Groups; ++i)
    {
        CEGUI::Window* group = make(20.0f * (i % 7), 140.0f * (i / 7), 140, 140, root);
        for (int j = 0; j < ChildrenPerGroup; ++j)
            make(10.0f * j, 10.0f * j, 40, 40, group);
    }
    CEGUI::Window* moved = make(500, 500, 60, 60, root);
    context.draw();

    float x = 500;
    for (auto _ : state)
    {
        x = x == 500 ? 510 : 500;
        moved->setPosition(CEGUI::UVector2(cegui_absdim(x), cegui_absdim(500)));
        if (dirty)
            context.markAsDirty();
        context.draw();
    }
    benchmark::DoNotOptimize(context.isMoved());
    context.setRootWindow(nullptr);
    CEGUI::WindowManager::getSingleton().destroyWindow(root);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
}

void BM_ContextMovedDraw(benchmark::State& state) { drawAfterMoves(state, false); }
void BM_ContextDirtyDraw(benchmark::State& state) { drawAfterMoves(state, true); }

BENCHMARK(BM_ContextMovedDraw);
BENCHMARK(BM_ContextDirtyDraw);
}

// Setting an added window property ("Level") through the property system against setting a stock
// one ("Alpha") on the same window: name lookup, text conversion and the setter, each value
// different from the last so that neither setter returns early.

#include "bench/engine/guiwidget/CeguiNullSystem.h"

#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <benchmark/benchmark.h>

namespace
{
void setAlternately(benchmark::State& state, const char* property, const char* first, const char* second,
                    bool withParent)
{
    CeguiNullSystem system;
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* parent = windows.createWindow("DefaultWindow", "parent");
    CEGUI::Window* window = windows.createWindow("DefaultWindow", "window");
    if (withParent)
    {
        for (int i = 0; i < 8; ++i)
            parent->addChild(windows.createWindow("DefaultWindow", "sibling" + CEGUI::PropertyHelper<int>::toString(i)));
        parent->addChild(window);
    }
    const CEGUI::String name(property);
    const CEGUI::String values[2] = {first, second};
    size_t i = 0;
    for (auto _ : state)
    {
        window->setProperty(name, values[i & 1]);
        ++i;
    }
    benchmark::DoNotOptimize(window->getAlpha());
    if (!withParent)
        windows.destroyWindow(window);
    windows.destroyWindow(parent);
    windows.cleanDeadPool();
}

void BM_SetAddedLevel(benchmark::State& state) { setAlternately(state, "Level", "40", "60", false); }
void BM_SetStockAlpha(benchmark::State& state) { setAlternately(state, "Alpha", "0.4", "0.6", false); }
// Among siblings, where the level re-inserts the window into its parent's drawing order.
void BM_SetAddedLevelAmongSiblings(benchmark::State& state) { setAlternately(state, "Level", "40", "60", true); }
void BM_SetStockAlphaAmongSiblings(benchmark::State& state) { setAlternately(state, "Alpha", "0.4", "0.6", true); }

BENCHMARK(BM_SetAddedLevel);
BENCHMARK(BM_SetStockAlpha);
BENCHMARK(BM_SetAddedLevelAmongSiblings);
BENCHMARK(BM_SetStockAlphaAmongSiblings);
}

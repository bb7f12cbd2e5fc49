// One tween step over 1,000 windows, each moving "X" and "Y", against setting the same two
// properties of the same windows directly: the cost of the tween's bookkeeping over the moves.
#include "client/guimotion/UITweenRender.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/scene/CameraManager.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int WindowCount = 1000;

class Windows
{
public:
    Windows()
    {
        // The cameras a game's GUI is drawn with, which the render manager makes.
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::create(1280, 720);
        ZEPH::GUIWindowManager* manager = ZEPH::Singleton<ZEPH::GUIWindowManager>::create();
        for (int i = 0; i < WindowCount; ++i)
        {
            ZEPH::GUIWindow* window = manager->CreateGUIWindow1("DefaultWindow", ("w" + std::to_string(i)).c_str());
            window->SetArea(ZEPH::UDim(0, 0), ZEPH::UDim(0, 0), ZEPH::UDim(0, 40), ZEPH::UDim(0, 20));
            windows.push_back(window);
        }
    }
    ~Windows()
    {
        ZEPH::Singleton<ZEPH::GUIWindowManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    std::vector<ZEPH::GUIWindow*> windows;
};

void BM_TweenStep(benchmark::State& state)
{
    Windows set;
    QUADRON::UITweenRender tweens;
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), &lua_close);
    luaL_dostring(L.get(), "return {{name = 'X', targetValue = '{0.5,300}'}, {name = 'Y', targetValue = '{0.25,200}'}}");
    // Long enough never to end while measured.
    for (ZEPH::GUIWindow* window : set.windows)
        tweens.uiTweenTo(window, L.get(), -1, 1 << 30, 0);
    std::int32_t tick = 1;
    for (auto _ : state)
        tweens.render(tick++, 0.5f);
    state.SetItemsProcessed(state.iterations() * WindowCount);
}
BENCHMARK(BM_TweenStep);

// What a script's own loop would do natively: a new value of both properties, set directly.
void BM_DirectSetters(benchmark::State& state)
{
    Windows set;
    float step = 0.0f;
    for (auto _ : state)
    {
        step += 1e-6f;
        for (ZEPH::GUIWindow* window : set.windows)
        {
            const ZEPH::UDim x = window->GetXPosition();
            const ZEPH::UDim y = window->GetYPosition();
            window->SetXPosition(ZEPH::UDim(x.scale + (0.5f - x.scale) * step, x.offset + (300.0f - x.offset) * step));
            window->SetYPosition(ZEPH::UDim(y.scale + (0.25f - y.scale) * step, y.offset + (200.0f - y.offset) * step));
        }
    }
    state.SetItemsProcessed(state.iterations() * WindowCount);
}
BENCHMARK(BM_DirectSetters);
}

BENCHMARK_MAIN();

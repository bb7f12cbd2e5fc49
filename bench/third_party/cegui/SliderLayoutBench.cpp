// Loading a layout of 200 sliders that give their value before their range against the same layout
// giving the range first: the slider applies the value and range again at the end of each window's
// initialisation, and the reversed order makes every setter clamp against the range it does not
// have yet.

#include "bench/engine/guiwidget/CeguiNullSystem.h"

#include <CEGUI/FactoryModule.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/Slider.h>

#include <benchmark/benchmark.h>

#include <string>

extern "C" CEGUI::FactoryModule& getWindowRendererFactoryModule();

namespace
{
const char* const SliderLook = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Bench/Slider">
    <NamedArea name="ThumbTrackArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><AbsoluteDim value="10" /></Dim><Dim type="Height"><AbsoluteDim value="20" /></Dim>
    </Area></Child>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

std::string sliderLayout(bool valueFirst)
{
    const char* const range = R"(<Property name="MinValue" value="2" /><Property name="MaxValue" value="50" />)";
    const char* const reversedRange = R"(<Property name="MaxValue" value="50" /><Property name="MinValue" value="2" />)";
    const char* const value = R"(<Property name="Value" value="30" />)";
    std::string layout = R"(<?xml version="1.0" ?><GUILayout version="4"><Window type="DefaultWindow" name="root">)";
    for (int i = 0; i < 200; ++i)
    {
        layout += "<Window type=\"Bench/Slider\" name=\"s" + std::to_string(i) +
                  "\"><Property name=\"Area\" value=\"{{0,0},{0,0},{0,100},{0,20}}\" />";
        layout += valueFirst ? std::string(value) + reversedRange : std::string(range) + value;
        layout += "</Window>";
    }
    return layout + "</Window></GUILayout>";
}

void loadSliders(benchmark::State& state, bool valueFirst)
{
    CeguiNullSystem system;
    getWindowRendererFactoryModule().registerAllFactories();
    CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(SliderLook);
    CEGUI::WindowFactoryManager::getSingleton().addFalagardWindowMapping("Bench/Slider", "CEGUI/Slider",
                                                                         "Bench/Slider", "Core/Slider");
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    const CEGUI::String layout(sliderLayout(valueFirst));
    for (auto _ : state)
    {
        CEGUI::Window* root = windows.loadLayoutFromString(layout);
        benchmark::DoNotOptimize(static_cast<CEGUI::Slider*>(root->getChildAtIdx(199))->getCurrentValue());
        windows.destroyWindow(root);
        windows.cleanDeadPool();
    }
    getWindowRendererFactoryModule().unregisterAllFactories();
}

void BM_SliderLayoutValueBeforeRange(benchmark::State& state) { loadSliders(state, true); }
void BM_SliderLayoutRangeBeforeValue(benchmark::State& state) { loadSliders(state, false); }

BENCHMARK(BM_SliderLayoutValueBeforeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderLayoutRangeBeforeValue)->Unit(benchmark::kMillisecond);
}

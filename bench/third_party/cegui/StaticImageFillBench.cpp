// A static image window's redraw with a 360-degree fill against the same window drawing its
// image whole, into the Null renderer's buffer: the fill's cost beside the look's drawing of the
// image. The argument is the filled percentage: a quarter turn is one convex polygon, past half a
// turn the polygon is drawn as two convex parts.

#include "bench/engine/guiwidget/CeguiNullSystem.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRenderer.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <benchmark/benchmark.h>

namespace
{
const char* const StaticImageLook = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Bench/StaticImage">
    <ImagerySection name="image">
      <ImageryComponent>
        <Area>
          <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
          <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
        </Area>
        <ImageProperty name="Image" />
        <VertFormat type="Stretched" /><HorzFormat type="Stretched" />
      </ImageryComponent>
    </ImagerySection>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
    <StateImagery name="WithFrameImage"><Layer><Section section="image" /></Layer></StateImagery>
  </WidgetLook>
</Falagard>)";

void drawStaticImage(benchmark::State& state, int percent)
{
    CeguiNullSystem system;
    getWindowRendererFactoryModule().registerAllFactories();
    CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(StaticImageLook);
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    CEGUI::Texture& texture = renderer.createTexture("bench", CEGUI::Sizef(256, 256));
    auto& image = static_cast<CEGUI::BasicImage&>(CEGUI::ImageManager::getSingleton().create("BasicImage", "bench/image"));
    image.setTexture(&texture);
    image.setArea(CEGUI::Rectf(0, 0, 128, 128));

    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "image");
    window->setWindowRenderer("Core/StaticImage");
    window->setLookNFeel("Bench/StaticImage");
    window->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
    window->setProperty("FrameEnabled", "false");
    window->setProperty("BackgroundEnabled", "false");
    window->setProperty("Image", "bench/image");
    if (percent > 0)
    {
        window->setProperty("FillType", "With360Degree");
        window->setProperty("FillPosition", "Top_With360Degree");
        window->setProperty("FillArea", CEGUI::PropertyHelper<float>::toString(percent / 100.0f));
    }
    CEGUI::GeometryBuffer& buffer = window->getGeometryBuffer();
    CEGUI::WindowRenderer& look = *window->getWindowRenderer();
    for (auto _ : state)
    {
        // What a redraw of the window does: its buffer emptied, its look drawn again.
        buffer.reset();
        look.render();
        benchmark::DoNotOptimize(buffer.getVertexCount());
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    CEGUI::ImageManager::getSingleton().destroy("bench/image");
    renderer.destroyTexture(texture);
    getWindowRendererFactoryModule().unregisterAllFactories();
}

void BM_StaticImageRadialFill(benchmark::State& state) { drawStaticImage(state, static_cast<int>(state.range(0))); }
void BM_StaticImageWhole(benchmark::State& state) { drawStaticImage(state, 0); }

BENCHMARK(BM_StaticImageRadialFill)->Arg(25)->Arg(70);
BENCHMARK(BM_StaticImageWhole);
}

// An image drawn through a six-point polygon against the same image drawn as the quad of the
// polygon's bounding rectangle, into the Null renderer's buffer: clipping, triangulation and the
// per-vertex colour and texture mapping against the library's one quad.

#include "bench/engine/guiwidget/CeguiNullSystem.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/RendererModules/Null/GeometryBuffer.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const CEGUI::Rectf Destination(0, 0, 100, 100);
// A hexagon whose two right points stick out of the destination: one edge is clipped.
const std::vector<CEGUI::Vector2f> Hexagon{{30, 10}, {90, 10}, {120, 50}, {90, 90}, {30, 90}, {10, 50}};
const CEGUI::Rectf Bounds(10, 10, 120, 90);

void draw(benchmark::State& state, bool polygon)
{
    CeguiNullSystem system;
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    CEGUI::Texture& texture = renderer.createTexture("bench", CEGUI::Sizef(256, 256));
    const CEGUI::BasicImage image("bench", &texture, CEGUI::Rectf(0, 0, 128, 128), CEGUI::Vector2f(0, 0),
                                  CEGUI::ASM_Disabled, CEGUI::Sizef(640, 480));
    const CEGUI::ColourRect colours(CEGUI::Colour(1, 0, 0, 1), CEGUI::Colour(0, 1, 0, 1),
                                    CEGUI::Colour(0, 0, 1, 1), CEGUI::Colour(1, 1, 1, 1));
    CEGUI::GeometryBuffer& buffer = renderer.createGeometryBuffer();
    const CEGUI::Rectf area = image.getSourceArea();
    for (auto _ : state)
    {
        buffer.reset();
        if (polygon)
            image.renderPolygonTexArea(buffer, Hexagon, Destination, nullptr, area, colours);
        else
            image.renderTexArea(buffer, Bounds, &Destination, area, colours);
        benchmark::DoNotOptimize(buffer.getVertexCount());
    }
    renderer.destroyGeometryBuffer(buffer);
    renderer.destroyTexture(texture);
}

void BM_PolygonTexArea(benchmark::State& state) { draw(state, true); }
void BM_BoundingRectTexArea(benchmark::State& state) { draw(state, false); }

BENCHMARK(BM_PolygonTexArea);
BENCHMARK(BM_BoundingRectTexArea);
}

// The GUI library's geometry buffer against the engine GUI's own image drawing, both drawing the
// same 10,000 textured quads through the GUI render manager in one frame on a Mesa surfaceless
// context, side by side in each iteration so the ratio holds on a busy machine:
// - AppendClipDraw: the buffer reset, the quads appended (each clipped on the processor by a
//   turned square) and drawn, against GUIImage::DrawImage and GUIImageset::DrawQuad of each quad
//   under the square's bounding rectangle; target at most 1.5.
// - Redraw: the buffer's draw of its already clipped quads against the same image drawing;
//   target at most 1.1.
// The "ratio" counter is ours over the reference's time.
#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUITexture.h"

#include "engine/gles2/GLES2Renderer.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/texture/Texture.h"

#include "bench/engine/guirender/GUIBenchFrame.h"
#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using namespace ZEPH;
constexpr int kQuads = 10000;
constexpr int kScreen = 720;
constexpr float kSide = 12.0f;
// Two textures in turn, a run of quads each: a batch of the render manager holds at most 24,000
// vertices, and both sides draw every quad.
constexpr int kRun = 1000;

struct Scene
{
    std::vector<std::array<CEGUI::Vertex, 6>> quads;
    std::vector<Rect> destinations;
    std::vector<CEGUI::Vector2f> polygon;
    Rect polygonBounds;
};

Scene makeScene()
{
    Scene scene;
    for (int i = 0; i < kQuads; ++i)
    {
        const float x = float(i * 37 % (kScreen - 12));
        const float y = float(i * 53 % (kScreen - 12));
        const CEGUI::Colour colour(float(i % 5) / 4.0f, 1.0f, float(i % 3) / 2.0f, 1.0f);
        CEGUI::Vertex tl, tr, bl, br;
        tl.position = CEGUI::Vector3f(x, y, 0);
        tr.position = CEGUI::Vector3f(x + kSide, y, 0);
        bl.position = CEGUI::Vector3f(x, y + kSide, 0);
        br.position = CEGUI::Vector3f(x + kSide, y + kSide, 0);
        tl.tex_coords = CEGUI::Vector2f(0, 0);
        tr.tex_coords = CEGUI::Vector2f(1, 0);
        bl.tex_coords = CEGUI::Vector2f(0, 1);
        br.tex_coords = CEGUI::Vector2f(1, 1);
        tl.colour_val = tr.colour_val = bl.colour_val = br.colour_val = colour;
        scene.quads.push_back({tl, bl, br, tr, tl, br});
        scene.destinations.emplace_back(x, y, x + kSide, y + kSide);
    }
    // A square turned by 30 degrees about the centre, reaching past the screen's edges.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int k = 0; k < 4; ++k)
    {
        const double angle = (30.0 - 90.0 * k) * 3.14159265358979 / 180.0;
        const CEGUI::Vector2f point(float(360 + 400 * std::cos(angle)), float(360 + 400 * std::sin(angle)));
        scene.polygon.push_back(point);
        left = std::min(left, point.d_x);
        top = std::min(top, point.d_y);
        right = std::max(right, point.d_x);
        bottom = std::max(bottom, point.d_y);
    }
    scene.polygonBounds = Rect(left, top, right, bottom);
    return scene;
}

class GeometryBench
{
public:
    explicit GeometryBench(benchmark::State& state)
    {
        m_material = Bench::openGUIBench(state, kScreen, PELORIN_ENGINE_SHADERS, "gui-geometry-bench", m_pRenderer);
        if (!m_material)
            return;
        m_pGui = GUIRenderManager::Instance();
        for (int t = 0; t < 2; ++t)
        {
            const std::uint8_t grey = std::uint8_t(150 + 50 * t);
            Texture* texture = Bench::plainGUIBenchTexture(*m_pRenderer, *m_material, grey, grey, grey, 255);
            m_guiTextures[t].setTexture(texture, CEGUI::Sizef(2, 2));
            m_imagesets[t].loadOutSide(texture, {GUIImageset::ImageSetUnit{"white", 0, 0, 2, 2}});
            m_pImages[t] = m_imagesets[t].GetImage("white");
        }
        m_buffer.setClipPolygon(m_scene.polygon);
        m_pRenderer->setInRender(true);
        fillBuffer();
    }
    ~GeometryBench()
    {
        if (m_pRenderer == nullptr)
            return;
        m_buffer.reset();
        for (GUI::GUITexture& texture : m_guiTextures)
            texture.setTexture(nullptr, CEGUI::Sizef(0, 0));
        Bench::closeGUIBench(*m_pRenderer, {});
    }

    bool ready() const { return m_pImages[1] != nullptr; }

    void fillBuffer()
    {
        m_buffer.reset();
        for (int i = 0; i < kQuads; ++i)
        {
            m_buffer.setActiveTexture(&m_guiTextures[i / kRun % 2]);
            m_buffer.appendGeometry(m_scene.quads[std::size_t(i)].data(), 6);
        }
    }
    void appendClipDraw()
    {
        fillBuffer();
        redraw();
    }
    void redraw()
    {
        m_buffer.draw();
        m_pGui->Render(GUIRenderManager::Render_Immediate);
    }
    void imageDraw()
    {
        const ColourRect none(Color(0, 0, 0, 0));
        m_pGui->SetClipRect(m_scene.polygonBounds);
        for (int i = 0; i < kQuads; ++i)
        {
            const CEGUI::Colour& c = m_scene.quads[std::size_t(i)][0].colour_val;
            const ColourRect colours(Color(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()));
            m_imageQuads.clear();
            m_pImages[i / kRun % 2]->DrawImage(m_imageQuads, m_scene.destinations[std::size_t(i)], colours, 0, 0, 0,
                                &m_scene.polygonBounds, none, MWT_NONE, Vector2(1, 1));
            for (const ImageBuffer& quad : m_imageQuads)
                quad.imageset->DrawQuad(quad.corners, quad.uv, quad.colours, GUIMaterial_CullNoneLineSample, nullptr,
                                    quad.brightness, quad.mirrorType);
        }
        m_pGui->ClearClipRect();
        m_pGui->Render(GUIRenderManager::Render_Immediate);
    }

private:
    Scene m_scene = makeScene();
    GLES2Renderer* m_pRenderer = nullptr;
    Ref<Material> m_material;
    GUIRenderManager* m_pGui = nullptr;
    std::array<GUI::GUITexture, 2> m_guiTextures{GUI::GUITexture("grey"), GUI::GUITexture("white")};
    GUI::GUIGeometryBuffer m_buffer;
    std::array<GUIImageset, 2> m_imagesets{GUIImageset("gui-geometry-grey", false),
                                           GUIImageset("gui-geometry-white", false)};
    std::array<const GUIImage*, 2> m_pImages{nullptr, nullptr};
    ImageBufferList m_imageQuads;
};

void AppendClipDraw(benchmark::State& state)
{
    GeometryBench bench(state);
    if (!bench.ready())
        return;
    Bench::timeSideBySide(
        state, 1, [&](int) { bench.appendClipDraw(); }, [&](int) { bench.imageDraw(); }, [] { glFinish(); });
}

void Redraw(benchmark::State& state)
{
    GeometryBench bench(state);
    if (!bench.ready())
        return;
    Bench::timeSideBySide(
        state, 1, [&](int) { bench.redraw(); }, [&](int) { bench.imageDraw(); }, [] { glFinish(); });
}
}

BENCHMARK(AppendClipDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(Redraw)->Unit(benchmark::kMillisecond);

// Wall texts: laying out a 200-character text with colour runs (target at most 50 us) against
// placing the same glyphs of the plain characters with the font alone; and a frame of 100 live
// texts of 40 glyphs through the object render manager (target at most 0.5 ms on one core)
// against writing the same quads into one vertex array allocated here.
#include "bench/support/RatioReporter.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/walltext/WallTextRenderer.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "tests/client/objectrender/WorldTextFixtureFont.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int Texts = 100;

// 200 characters: five lines of 40 with a colour tag and a gradient run in each.
std::string markedUpText()
{
    std::string text;
    for (int line = 0; line < 5; ++line)
    {
        std::string row = "[C=FFFFCC00]Wall_text_" + std::to_string(line) + "&$[FF0000FF-0000FFFF]$run$&_tail_";
        row.resize(40, 'x');
        text += row + (line < 4 ? "\n" : "");
    }
    return text;
}

// The state behind all four benchmarks: a renderer holding the 100 texts of the frame, a second
// one for single layouts, and the buffers of the two references. The font finders capture this, so
// a Scene must stay where it was built.
struct Scene
{
    Scene()
    {
        root = ZEPH::Root::create();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        manager = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        renderer.setFontFinder([this](const ZEPH::String&) -> ZEPH::GUIFont* { return &font; });
        layoutRenderer.setFontFinder([this](const ZEPH::String&) -> ZEPH::GUIFont* { return &font; });
        camera.setPosition(ZEPH::Vector3(0.0f, 1.0f, -5.0f));
        camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
        // Ten columns 3 apart and ten rows 1 apart: text 37 stands at x = 7 * 3 - 15 = 6 and z =
        // 10 + 3 = 13. All of them have z from 10 to 19, in front of the camera at z = -5 looking
        // along +z.
        for (int i = 0; i < Texts; ++i)
            renderer.addWallText(ZEPH::String("[C=FFFFCC00]Forty_glyphs_of_a_wall_text_in_a_frame_"),
                                 ZEPH::Vector3(float(i % 10) * 3.0f - 15.0f, 1.0f, 10.0f + float(i / 10)), 0.0f,
                                 float(i * 7), true, -1, 1.0f, ZEPH::String("HT24"), 0.0f);
        // Counted from the characters really laid out, not from the string, because frameReference
        // writes one quad for each of them.
        for (const QUADRON::WallText& text : renderer.getTexts())
            quadCount += text.characters.size();
        // A quad takes 4 vertices of 24 bytes, 96 in all. frameReference has no bounds check, so
        // the texts of renderer must not change after this.
        vertices.assign(quadCount * 96, 0);
        // Newlines are replaced rather than dropped: the string keeps the length of the marked-up
        // text, and the reference can place it along one line.
        std::string oneLine = text;
        for (char& c : oneLine)
            c = c == '\n' ? 'x' : c;
        plain = ZEPH::GUIString(oneLine.c_str());
    }

    // Lays the text out in layoutRenderer, not in renderer, whose list the frame benchmarks walk
    // and whose quads the vertex buffer was sized for. Each call adds one text and lets it go
    // again, so the list does not grow with the iterations.
    void layOutOurs()
    {
        layoutRenderer.addWallText(ZEPH::String(text), ZEPH::Vector3(), 0.0f, 0.0f, false, 0, 1.0f,
                                   ZEPH::String("HT24"), 0.0f);
        benchmark::DoNotOptimize(layoutRenderer.getTexts().back().characters.data());
        // Duration 0: the next frame frees it.
        layoutRenderer.render(0, nullptr, 0);
    }

    // Each character's glyph placed with the font alone: no tags, no runs, no lines.
    void layOutReference()
    {
        // Without this the list would grow by a whole text in each iteration.
        glyphs.clear();
        float pen = 0.0f;
        for (std::size_t i = 0; i < plain.length(); ++i)
        {
            const ZEPH::GUIFontGlyph* glyph = font.GetGlyphData(plain[i]);
            const ZEPH::GUIImage* image = glyph != nullptr ? glyph->GetImage() : nullptr;
            // A character with no glyph or no image yields no quad and leaves the pen where it
            // was, so the next one takes its place.
            if (image == nullptr)
                continue;
            QUADRON::CharacterInfo& quad = glyphs.emplace_back();
            // 0.008 scales the font's sizes to world units: an image 20 wide becomes a quad 0.16
            // wide.
            quad.width = image->GetWidth() * 0.008f;
            quad.height = image->GetHeight() * 0.008f;
            quad.x = pen + image->GetOffset().x * 0.008f;
            // The image offset counts downwards and the world's y upwards, hence the minus; taking
            // off the height gives the lower edge. An offset of -10 with a height of 12 gives 0.08
            // - 0.096 = -0.016.
            quad.y = -image->GetOffset().y * 0.008f - quad.height;
            quad.packedColors[0] = quad.packedColors[1] = quad.packedColors[2] = quad.packedColors[3] = 0xFF00CCFFu;
            // The pen moves by the glyph's advance, not by its image width, and only after the
            // quad has taken its x from it.
            pen += glyph->GetAdvance() * 0.008f;
        }
        benchmark::DoNotOptimize(glyphs.data());
    }

    void frameOurs()
    {
        // The texts have to be submitted between beginRender and endRender, so one iteration
        // covers a whole frame of the manager.
        manager->beginRender();
        for (const QUADRON::WallText& text : renderer.getTexts())
            QUADRON::WallTextRenderer::renderText(text, camera, 0);
        manager->endRender();
    }

    // Writes the quads that renderer already holds, with no layout, no camera and no rotation: the
    // bare cost of filling a vertex array.
    void frameReference()
    {
        // The write position runs on across all texts and restarts at the front of the same buffer
        // in every frame.
        std::uint8_t* out = vertices.data();
        for (const QUADRON::WallText& text : renderer.getTexts())
            for (const QUADRON::CharacterInfo& quad : text.characters)
            {
                const ZEPH::Vector3 corner = text.position + ZEPH::Vector3(quad.x, quad.y, 0.072f);
                // Around the quad from the lower left: lower right, upper right, upper left. The
                // texture coordinates below follow the same order.
                const ZEPH::Vector3 corners[4] = {corner, corner + ZEPH::Vector3(quad.width, 0.0f, 0.0f),
                                                  corner + ZEPH::Vector3(quad.width, quad.height, 0.0f),
                                                  corner + ZEPH::Vector3(0.0f, quad.height, 0.0f)};
                // uv holds left, top, right, bottom, so the two lower corners take uv[3] and the
                // two upper ones uv[1].
                const float uvs[4][2] = {{quad.uv[0], quad.uv[3]}, {quad.uv[2], quad.uv[3]},
                                         {quad.uv[2], quad.uv[1]}, {quad.uv[0], quad.uv[1]}};
                for (int v = 0; v < 4; ++v)
                {
                    // A vertex is 12 bytes of position, 4 of colour and 8 of texture coordinates.
                    // Copying 12 bytes relies on Vector3 starting with its three floats.
                    std::memcpy(out, &corners[v], 12);
                    std::memcpy(out + 12, &quad.packedColors[v], 4);
                    std::memcpy(out + 16, uvs[v], 8);
                    out += 24;
                }
            }
        benchmark::DoNotOptimize(vertices.data());
        // Together with the line above, makes the compiler treat the buffer as read, so the writes
        // cannot be dropped.
        benchmark::ClobberMemory();
    }

    ZEPH::Root* root = nullptr;
    QUADRON::ObjectRenderManager* manager = nullptr;
    // Declared before both renderers, whose finders return its address, so it is destroyed after
    // them.
    WorldTextFixtureFont font;
    QUADRON::WallTextRenderer renderer;
    QUADRON::WallTextRenderer layoutRenderer;
    ZEPH::Camera camera{0, false};
    // Initialised before the constructor's body runs, which derives plain from it.
    std::string text = markedUpText();
    ZEPH::GUIString plain;
    QUADRON::CharacterInfoList glyphs;
    std::size_t quadCount = 0;
    std::vector<std::uint8_t> vertices;
};

Scene& scene()
{
    // Built on the first call and shared by all four benchmarks, so the singletons are set up once
    // and the texts are the same for each.
    static Scene s_scene;
    return s_scene;
}

void layOutOurs(benchmark::State& state)
{
    for (auto _ : state)
        scene().layOutOurs();
}
void layOutReference(benchmark::State& state)
{
    for (auto _ : state)
        scene().layOutReference();
}
void frameOurs(benchmark::State& state)
{
    for (auto _ : state)
        scene().frameOurs();
}
void frameReference(benchmark::State& state)
{
    for (auto _ : state)
        scene().frameReference();
}
}

// The names of a pair differ only after the slash, in the two words main hands to the reporter; a
// renamed benchmark has to keep them.
BENCHMARK(layOutReference)->Name("WallTextLayout/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(layOutOurs)->Name("WallTextLayout/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameReference)->Name("WallTextFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOurs)->Name("WallTextFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Wall texts: a 200-character layout with colour runs (at most 50 us) and a frame of "
                                  "100 texts of 40 glyphs (at most 0.5 ms) / the same glyphs placed or written plainly",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

// A frame of the world's texts through the object render manager: 500 head texts of 16 glyphs,
// 500 health bars with their text and 100 speech bubbles, each turned toward the camera, against
// writing the same quads with the same corner positions, colours and texture coordinates into
// one vertex array allocated here. Target: at most 1.5 times the reference.
#include "bench/support/RatioReporter.h"
#include "client/objectrender/HeadHpRenderer.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/MessageCharacters.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "tests/client/objectrender/WorldTextFixtureFont.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int HeadTexts = 500;
// The bars index the positions made for the head texts, so this may not exceed HeadTexts.
constexpr int Bars = 500;
// Bubble i stands at position i * 5, so five times this count may not exceed HeadTexts: the last
// bubble uses position 495 of 500.
constexpr int Bubbles = 100;

// One object's quads as the reference writes them: corners already in the world.
struct ReferenceQuad
{
    // The quad is a parallelogram: one corner and the two edges that leave it. Quads are filled by
    // position in makeReference, so the order of these fields matters.
    ZEPH::Vector3 corner;
    ZEPH::Vector3 across;
    ZEPH::Vector3 up;
    std::uint32_t colours[4];
    float uv[4];
};

// Holds the input of both sides: the character lists and positions drawn by frameOurs, and the
// quads and vertex array that frameReference works from, whose number follows from those lists.
struct Scene
{
    Scene()
    {
        root = ZEPH::Root::create();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        manager = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        camera.setPosition(ZEPH::Vector3(0.0f, 1.0f, 0.0f));
        camera.setDirection(ZEPH::Vector3(0.1f, -0.2f, 1.0f));
        ZEPH::String pending;
        ZEPH::String pendingFont;
        // The three texts are turned into character lists once, here, and the frames draw from
        // these lists.
        QUADRON::HeadTextRenderer::renderHeadText(ZEPH::String("[C=FFFFCC00]Player_Name_0042"), pending, pendingFont,
                                                  headText, ZEPH::String("HT24"), 0.0f, font, {});
        // 37 of 100 agrees with the fill of 0.37 passed to addHeadHp for each bar.
        QUADRON::HeadHpRenderer::buildHpText(37.0f, 100.0f, QUADRON::HeadHpRenderer::Values, 0xFFFFFFFFu, barText,
                                             font);
        QUADRON::buildMessageCharacters(ZEPH::String("[C=FFFF0000]Hello there"), message, 16, font);
        // Twenty rows of 25: x runs from -25 to 23 and z from 5 to 33.5.
        for (int i = 0; i < HeadTexts; ++i)
            positions.push_back(ZEPH::Vector3(float(i % 25) * 2.0f - 25.0f, 2.0f, 5.0f + float(i / 25) * 1.5f));
        // Must come last, because it reads the sizes of the three lists and the positions.
        makeReference();
    }

    void frameOurs()
    {
        manager->beginRender();
        for (int i = 0; i < HeadTexts; ++i)
            QUADRON::HeadTextRenderer::drawHeadText(headText, positions[i], true, 1.0f, camera, 1);
        for (int i = 0; i < Bars; ++i)
            QUADRON::HeadHpRenderer::addHeadHp(0.37f, 0xFF20C020u, positions[i] - ZEPH::Vector3(0.0f, 0.3f, 0.0f), 1.0f,
                                               0.15f, barText, true, camera);
        // Called once, after the 500 bars have been added and before endRender.
        QUADRON::HeadHpRenderer::renderHeadHps();
        // The step of 5 spreads the 100 bubbles over the same rows as the texts, five to a row.
        for (int i = 0; i < Bubbles; ++i)
            QUADRON::renderMessageCharacters(message, positions[i * 5] + ZEPH::Vector3(0.0f, 0.5f, 0.0f), 1.0f, false,
                                             camera);
        manager->endRender();
    }

    // The same vertices written from quads whose world corners were worked out once.
    void frameReference()
    {
        // The pointer moves through the array without a bounds check, so the strides of 24 and 16
        // bytes used here must agree with the size worked out in makeReference.
        std::uint8_t* out = vertices.data();
        for (const ReferenceQuad& quad : texturedQuads)
        {
            const ZEPH::Vector3 corners[4] = {quad.corner, quad.corner + quad.across,
                                              quad.corner + quad.across + quad.up, quad.corner + quad.up};
            // The first two corners take uv[3] and the upper two uv[1]. With uv {0.1, 0.2, 0.3,
            // 0.4}, the first corner gets (0.1, 0.4) and the one opposite it (0.3, 0.2).
            const float uvs[4][2] = {{quad.uv[0], quad.uv[3]}, {quad.uv[2], quad.uv[3]}, {quad.uv[2], quad.uv[1]},
                                     {quad.uv[0], quad.uv[1]}};
            for (int v = 0; v < 4; ++v)
            {
                // A textured vertex is 12 bytes of position, 4 of colour and 8 of texture
                // coordinates, 24 in all.
                std::memcpy(out, &corners[v], 12);
                std::memcpy(out + 12, &quad.colours[v], 4);
                std::memcpy(out + 16, uvs[v], 8);
                out += 24;
            }
        }
        // The flat quads follow the textured ones directly in the same array, with no texture
        // coordinates, so their vertices take 16 bytes.
        for (const ReferenceQuad& quad : colouredQuads)
        {
            const ZEPH::Vector3 corners[4] = {quad.corner, quad.corner + quad.across,
                                              quad.corner + quad.across + quad.up, quad.corner + quad.up};
            for (int v = 0; v < 4; ++v)
            {
                std::memcpy(out, &corners[v], 12);
                std::memcpy(out + 12, &quad.colours[v], 4);
                out += 16;
            }
        }
        // Nothing reads the array afterwards; these two calls make the compiler treat the writes
        // as seen, so it cannot remove them.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }

    // As many quads as one frame of ours writes, with corners spread as the objects are.
    void makeReference()
    {
        // One quad for each entry of a list, times the number of objects that draw that list.
        const std::size_t glyphQuads =
            std::size_t(HeadTexts) * headText.size() + std::size_t(Bars) * barText.size() + Bubbles * message.size();
        // Two flat quads for each bar and each bubble: 1000 + 200 = 1200.
        const std::size_t widgetQuads = std::size_t(Bars) * 2 + Bubbles * 2;
        for (std::size_t i = 0; i < glyphQuads; ++i)
            texturedQuads.push_back({positions[i % positions.size()],
                                     {-0.1f, 0.0f, 0.01f},
                                     {0.0f, 0.15f, 0.0f},
                                     {0xFF00CCFFu, 0xFF00CCFFu, 0xFF00CCFFu, 0xFF00CCFFu},
                                     {0.1f, 0.2f, 0.3f, 0.4f}});
        // The empty last field sets the texture coordinates to zero; the loop over flat quads does
        // not read them.
        for (std::size_t i = 0; i < widgetQuads; ++i)
            colouredQuads.push_back({positions[i % positions.size()],
                                     {-1.0f, 0.0f, 0.01f},
                                     {0.0f, 0.15f, 0.0f},
                                     {0xFF333333u, 0xFF333333u, 0xFF333333u, 0xFF333333u},
                                     {}});
        // Four vertices of 24 bytes make 96 and four of 16 make 64, so the 1200 flat quads take
        // 76,800 bytes. The array is sized once here and the frames do not allocate it again.
        vertices.assign(glyphQuads * 96 + widgetQuads * 64, 0);
    }

    ZEPH::Root* root = nullptr;
    QUADRON::ObjectRenderManager* manager = nullptr;
    ZEPH::Camera camera{0, false};
    WorldTextFixtureFont font;
    QUADRON::CharacterInfoList headText;
    QUADRON::HpCharacterList barText;
    QUADRON::MessageCharacterList message;
    std::vector<ZEPH::Vector3> positions;
    std::vector<ReferenceQuad> texturedQuads;
    std::vector<ReferenceQuad> colouredQuads;
    std::vector<std::uint8_t> vertices;
};

Scene& scene()
{
    // Made on the first call, which both benchmarks make before their timed loops, so building the
    // scene is not measured.
    static Scene s_scene;
    return s_scene;
}

void frameOurs(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.frameOurs();
}

void frameReference(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.frameReference();
}
}

// The endings "reference" and "ours" are the names main gives the reporter to tell the two sides
// apart.
BENCHMARK(frameReference)->Name("WorldTextFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOurs)->Name("WorldTextFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of a frame of 500 head texts, 500 health bars and 100 speech bubbles through the "
                                  "object render manager / the same quads written into one vertex array (at most 1.5)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

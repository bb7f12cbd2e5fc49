/*
 * Times two ways of producing the nine quads of a stretched image and reports the first time
 * relative to the second. Both benchmarks read one shared scene, which parses a small image-set
 * description held in memory, looks up its single image and lists the destination rectangles. One
 * benchmark hands each rectangle to the image; the other works out the patch edges and texture
 * coordinates itself. The names they are registered under end in the words that main gives the
 * reporter, so the two must change together.
 */
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/ImageBuffer.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Nine-patch stretching, the GUI's most repeated image draw: 1,000 destinations drawn with
// DrawStretchImage into one reused quad list, against the same patch arithmetic written by
// hand into a flat array holding the same values per quad (corners, uv, colours, brightness).
namespace
{
constexpr int kDraws = 1000;
constexpr std::uint32_t kColour = 0xFF80C0FFu;
constexpr std::uint32_t kBrightness = 0x40000000u;
const ZEPH::StretchOffset kInsets{6, 6, 4, 4};

struct Scene
{
    ZEPH::GUIImageset set{"bench", false};
    const ZEPH::GUIImage* image = nullptr;
    std::vector<ZEPH::Rect> destinations;

    Scene()
    {
        const std::string file = R"({"meta":{"image":"t.png","size":{"w":512,"h":256}},"frames":{)"
                                 R"("panel":{"frame":{"x":40,"y":24,"w":64,"h":48}}}})";
        // The description has to be read before the lookup below, because the panel image comes
        // from it.
        set.readFileData(file.data(), file.size());
        image = set.GetImage("panel");
        for (int i = 0; i < kDraws; ++i)
        {
            // Forty rectangles to a row, with sizes that vary a little: i = 45 gives x = 155, y =
            // 27, width 123 and height 40. The smallest is 120 x 40, far larger than the insets,
            // so the middle patch never collapses.
            const float x = float(i % 40) * 31.0f;
            const float y = float(i / 40) * 27.0f;
            destinations.emplace_back(x, y, x + 120.0f + float(i % 7), y + 40.0f + float(i % 5));
        }
    }
};

const Scene& scene()
{
    // Built on the first call, which both benchmarks make before their timed loop, so parsing is
    // not measured.
    static const Scene instance;
    return instance;
}

void stretchIntoImageBuffers(benchmark::State& state)
{
    const Scene& s = scene();
    ZEPH::ImageBufferList quads;
    quads.reserve(9);
    for (auto _ : state)
    {
        for (const ZEPH::Rect& destination : s.destinations)
        {
            quads.clear();
            s.image->DrawStretchImage(quads, destination, kColour, 0, 0, 0, nullptr, kInsets, kBrightness,
                                      ZEPH::MWT_NONE);
            benchmark::DoNotOptimize(quads.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

// Per quad: 4 corners x (x, y, z), uv (4), colours (4 x 4), brightness (4 x 4).
constexpr int kFloatsPerQuad = 12 + 4 + 16 + 16;

// Red is the lowest byte and alpha the highest: 0xFF80C0FF becomes r 1.0, g 0.753, b 0.502, a 1.0.
// The same four floats are written for each corner.
void fillColours(float* out, std::uint32_t packed)
{
    const float r = float(packed & 0xFFu) / 255.0f, g = float((packed >> 8) & 0xFFu) / 255.0f;
    const float b = float((packed >> 16) & 0xFFu) / 255.0f, a = float((packed >> 24) & 0xFFu) / 255.0f;
    for (int corner = 0; corner < 4; ++corner)
    {
        out[corner * 4 + 0] = r;
        out[corner * 4 + 1] = g;
        out[corner * 4 + 2] = b;
        out[corner * 4 + 3] = a;
    }
}

void stretchIntoFlatArray(benchmark::State& state)
{
    const Scene& s = scene();
    const ZEPH::Rect area = s.image->GetArea();
    const ZEPH::Rect uv = s.image->GetUV();
    const float iw = s.set.GetInvTextureWidth(), ih = s.set.GetInvTextureHeight();
    std::array<float, 9 * kFloatsPerQuad> quads{};
    for (auto _ : state)
    {
        for (const ZEPH::Rect& d : s.destinations)
        {
            // Four edges bound three patches: patch n runs from entry n to entry n + 1, so
            // neighbours share an edge exactly.
            const float xs[4] = {d.left, d.left + kInsets.left, d.right - kInsets.right, d.right};
            const float ys[4] = {d.top, d.top + kInsets.top, d.bottom - kInsets.bottom, d.bottom};
            const float us[4] = {uv.left, (area.left + kInsets.left) * iw, (area.right - kInsets.right) * iw, uv.right};
            const float vs[4] = {uv.top, (area.top + kInsets.top) * ih, (area.bottom - kInsets.bottom) * ih, uv.bottom};
            const float ox = s.image->GetOffset().x, oy = s.image->GetOffset().y;
            float* out = quads.data();
            for (int row = 0; row < 3; ++row)
            {
                // The pointer moves on by 48 floats per patch, so the nine patches fill the
                // 432-float array exactly and the next destination overwrites them.
                for (int column = 0; column < 3; ++column, out += kFloatsPerQuad)
                {
                    const float l = xs[column] + ox, r = xs[column + 1] + ox;
                    const float t = ys[row] + oy, b = ys[row + 1] + oy;
                    const float corners[12] = {l, t, 0, r, b, 0, l, b, 0, r, t, 0};
                    for (int i = 0; i < 12; ++i)
                        out[i] = corners[i];
                    // Floats 12 to 15 hold left, top, right and bottom; colours follow from 16 and
                    // brightness from 32.
                    out[12] = us[column];
                    out[13] = vs[row];
                    out[14] = us[column + 1];
                    out[15] = vs[row + 1];
                    fillColours(out + 16, kColour);
                    fillColours(out + 32, kBrightness);
                }
            }
            benchmark::DoNotOptimize(quads.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
}

BENCHMARK(stretchIntoFlatArray)->Name("NinePatch/reference");
BENCHMARK(stretchIntoImageBuffers)->Name("NinePatch/ours");

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI image / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

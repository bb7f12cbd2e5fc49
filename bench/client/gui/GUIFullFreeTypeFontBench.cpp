// 1,000 characters of Latin text drawn into a geometry buffer by the client's FreeType font and by
// the library's own FreeType font, both of DejaVu Sans at 12 points with their glyphs warm, under
// the library's Null renderer.

#include "bench/engine/guiwidget/CeguiNullSystem.h"
#include "bench/support/RatioReporter.h"
#include "client/gui/GUIFullFreeTypeFont.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/FreeTypeFont.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/XMLAttributes.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Names the resource group that both fonts load from; it gets its folder in the FontSystem
// constructor, so a FontSystem has to exist before either font is made.
const char* const kGroup = "bench_fonts";

CEGUI::String latinText()
{
    const std::string sentence = "The quick brown fox jumps over the lazy dog, 0123456789; ";
    std::string text;
    // Whole sentences are appended until the length is reached, then the excess is cut: 18 copies
    // of 57 characters give 1,026, trimmed to 1,000.
    while (text.size() < 1000)
        text += sentence;
    text.resize(1000);
    return CEGUI::String(text);
}

void drawWarm(benchmark::State& state, const CEGUI::Font& font)
{
    CEGUI::GeometryBuffer& buffer = CEGUI::System::getSingleton().getRenderer()->createGeometryBuffer();
    const CEGUI::String text = latinText();
    const CEGUI::ColourRect colours(CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f));
    // An untimed first draw, so that preparing the glyphs on first use is not counted in the loop.
    font.drawText(buffer, text, CEGUI::Vector2f(0.0f, 0.0f), nullptr, colours);
    for (auto _ : state)
    {
        // Without the reset each pass would append to the text of the one before, and the buffer
        // would grow with the iteration count.
        buffer.reset();
        benchmark::DoNotOptimize(font.drawText(buffer, text, CEGUI::Vector2f(0.0f, 0.0f), nullptr, colours));
    }
    // Thanks to the reset this is the vertex count of a single draw, which lets the geometry of
    // the two fonts be compared.
    state.counters["vertices"] = double(buffer.getVertexCount());
    CEGUI::System::getSingleton().getRenderer()->destroyGeometryBuffer(buffer);
}

// Keeps the GUI library alive for one benchmark run. Declare it before the font, so that the font
// is destroyed while the system still exists.
class FontSystem
{
public:
    FontSystem()
    {
        // The Null renderer starts without a display size.
        static_cast<CEGUI::NullRenderer*>(CEGUI::System::getSingleton().getRenderer())
            ->setDisplaySize(CEGUI::Sizef(800.0f, 600.0f));
        // The cast is unchecked and relies on the system having been made with the library's
        // default provider.
        auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        provider->setResourceGroupDirectory(kGroup, (std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/").c_str());
    }
    const CEGUI::Sizef& displaySize() const { return CEGUI::System::getSingleton().getRenderer()->getDisplaySize(); }

private:
    CeguiNullSystem m_system;
};

void latinTextOurs(benchmark::State& state)
{
    FontSystem system;
    CEGUI::XMLAttributes attributes;
    attributes.add("name", "Ours");
    attributes.add("filename", "DejaVuSans.ttf");
    attributes.add("resourceGroup", kGroup);
    // The native resolution equals the display size, as in the library font's run.
    attributes.add("nativeHorzRes", std::to_string(system.displaySize().d_width).c_str());
    attributes.add("nativeVertRes", std::to_string(system.displaySize().d_height).c_str());
    attributes.add("size", "12");
    const auto font = std::make_unique<CEGUI::FullFreeTypeFont>(attributes);
    drawWarm(state, *font);
}

void latinTextLibrary(benchmark::State& state)
{
    FontSystem system;
    // ASM_Min scales by the smaller ratio of display to native size; both are 800 x 600, so the
    // factor is 1 and the text stays at 12 points.
    const auto font = std::make_unique<CEGUI::FreeTypeFont>("Library", 12.0f, true, "DejaVuSans.ttf", kGroup,
                                                            CEGUI::ASM_Min, system.displaySize());
    drawWarm(state, *font);
}
}

BENCHMARK(latinTextOurs)->Name("LatinText/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(latinTextLibrary)->Name("LatinText/library")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The two labels match the parts after the slash in the registered benchmark names.
    Bench::RatioReporter reporter("1,000 characters of Latin text into a geometry buffer, glyphs warm, against the "
                                  "library's own FreeType font (at most 1.25)",
                                  "ours", "library");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}

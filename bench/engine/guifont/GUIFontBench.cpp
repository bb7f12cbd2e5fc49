#include "engine/guifont/GUIFreeTypeFont.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "tests/engine/guifont/HostPageTexture.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// The first use of 2,000 distinct characters of the engine's font at 16 pixels: a fresh font
// rasterises each into a fresh glyph atlas (pages in host memory), against FreeType driven by
// hand: the same face made and sized, each character loaded and rendered with the same flags
// and its bitmap copied into a 1024 x 1024 buffer by rows. The page (and the buffer) exist
// before the clock runs; the 2,000 glyphs fit one page.
namespace
{
constexpr int kCharacters = 2000;
constexpr float kSize = 16.0f;
constexpr int kPage = 1024;
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_AUTOHINT | FT_LOAD_LINEAR_DESIGN | FT_LOAD_RENDER;

struct Font
{
    ZEPH::String bytes;
    std::vector<std::uint16_t> codes;

    Font()
    {
        std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        bytes = ZEPH::String(content.data(), content.size());
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face);
        // Characters with pixels, so that no fallback is asked for.
        FT_Set_Char_Size(face, FT_F26Dot6(kSize * 64), FT_F26Dot6(kSize * 64), 96, 96);
        FT_UInt index = 0;
        for (FT_ULong code = FT_Get_First_Char(face, &index);
             index != 0 && code <= 0xFFFF && codes.size() < std::size_t(kCharacters);
             code = FT_Get_Next_Char(face, code, &index))
            if (FT_Load_Char(face, code, kLoadFlags) == 0 && face->glyph->bitmap.rows > 0)
                codes.push_back(std::uint16_t(code));
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

const Font& font()
{
    static const Font instance;
    return instance;
}

void firstGlyphsOfAFreshFont(benchmark::State& state)
{
    const Font& f = font();
    ZEPH::HostPageTextureManager textures;
    std::size_t made = 0;
    bool onePage = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::destroy();
        ZEPH::Singleton<ZEPH::GUIImagesetManager>::create();
        // The page exists, as the reference's buffer does: making a texture is not rasterising.
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::create()->NewPage();
        state.ResumeTiming();
        {
            ZEPH::GUIFreeTypeFont glyphs(ZEPH::GUIString("HT16"), ZEPH::GUIString("DejaVuSans.ttf"), kSize, f.bytes);
            for (const std::uint16_t code : f.codes)
                made += glyphs.GetGlyphData(code) != nullptr ? 1 : 0;
        }
        onePage = onePage && ZEPH::GUIGlyphAtlas::Instance()->GetPages().size() == 1;
        benchmark::DoNotOptimize(made);
    }
    ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::destroy();
    ZEPH::Singleton<ZEPH::GUIImagesetManager>::destroy();
    if (made != state.iterations() * f.codes.size())
        state.SkipWithError("a glyph was not made");
    else if (!onePage)
        state.SkipWithError("the glyphs took more than one page");
    state.SetItemsProcessed(state.iterations() * std::int64_t(f.codes.size()));
}

void freeTypeByHand(benchmark::State& state)
{
    const Font& f = font();
    std::vector<std::uint8_t> page(std::size_t(kPage) * kPage);
    for (auto _ : state)
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(f.bytes.data()), FT_Long(f.bytes.size()), 0,
                           &face);
        FT_Set_Char_Size(face, FT_F26Dot6(kSize * 64), FT_F26Dot6(kSize * 64), 96, 96);
        int x = 0, top = 0, bottom = 0;
        for (const std::uint16_t code : f.codes)
        {
            if (FT_Load_Char(face, code, kLoadFlags) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int width = int(bitmap.width), rows = int(bitmap.rows);
            if (x + width > kPage)
            {
                x = 0;
                top = bottom;
            }
            if (top + rows > kPage)
                x = top = bottom = 0;
            for (int row = 0; row < rows; ++row)
            {
                const unsigned char* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
                std::uint8_t* target = &page[std::size_t(top + row) * kPage + std::size_t(x)];
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    std::memcpy(target, source, std::size_t(width));
                else
                    for (int i = 0; i < width; ++i)
                        target[i] = (source[i >> 3] & (0x80 >> (i & 7))) != 0 ? 255 : 0;
            }
            x += width + 1;
            bottom = std::max(bottom, top + rows + 1);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        benchmark::DoNotOptimize(page.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(f.codes.size()));
}
}

BENCHMARK(freeTypeByHand)->Name("FirstGlyphs/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(firstGlyphsOfAFreshFont)->Name("FirstGlyphs/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI font / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}

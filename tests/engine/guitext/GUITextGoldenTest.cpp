// "Hello, world" in the engine font drawn by the GUI text renderer on Mesa, plain, shadowed and
// bordered, against the pictures gui_text_golden_model.py makes from FreeType's own bitmaps:
// each glyph's ink box within one pixel and the whole picture's coverage within 2 %. The GUI
// camera's slight enlargement samples a fraction of a pixel away, so exact pixels are not asked.
#include "tests/engine/guifont/GUIFontGLES2Fixture.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/RunOwnFiles.h"

#include "engine/guitext/GUIRenderText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::int32_t Screen = 160;
// A pixel counts as ink from this channel value on.
constexpr int InkLevel = 48;

using Box = std::array<int, 4>;

// The picture as ImageMagick reads it: RGB rows from the top.
std::vector<std::uint8_t> readPng(const std::string& path)
{
    const std::string command = "convert '" + path + "' -depth 8 rgb:-";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::uint8_t> rgb(std::size_t(Screen) * Screen * 3);
    const std::size_t read = pipe ? std::fread(rgb.data(), 1, rgb.size(), pipe.get()) : 0;
    rgb.resize(read);
    return rgb;
}

std::vector<Box> readBoxes(const std::string& path)
{
    std::vector<Box> boxes;
    std::ifstream in(path);
    Box box;
    while (in >> box[0] >> box[1] >> box[2] >> box[3])
        boxes.push_back(box);
    return boxes;
}

// The box of the ink inside the window (one pixel around it), or an empty box.
Box inkBox(const std::vector<std::uint8_t>& rgb, const Box& window)
{
    Box ink{Screen, Screen, -1, -1};
    for (int y = std::max(0, window[1] - 1); y < std::min(Screen, window[3] + 1); ++y)
        for (int x = std::max(0, window[0] - 1); x < std::min(Screen, window[2] + 1); ++x)
        {
            const std::uint8_t* pixel = &rgb[(std::size_t(y) * Screen + std::size_t(x)) * 3];
            if (std::max({pixel[0], pixel[1], pixel[2]}) < InkLevel)
                continue;
            ink = {std::min(ink[0], x), std::min(ink[1], y), std::max(ink[2], x + 1), std::max(ink[3], y + 1)};
        }
    return ink;
}

std::string inFolder(const char* folder, const std::string& name)
{
    std::string path(folder);
    path.push_back('/');
    path.append(name);
    return path;
}

double coverage(const std::vector<std::uint8_t>& rgb)
{
    double sum = 0.0;
    for (const std::uint8_t value : rgb)
        sum += value;
    return sum;
}

class GUITextGoldenTest : public GUIFontGLES2Fixture
{
protected:
    std::int32_t screenSize() const override { return Screen; }
    void SetUp() override
    {
        LogCapture::install();
        GUIFontGLES2Fixture::SetUp();
        if (m_pSystem != nullptr)
            m_pSystem->setCurrentLanguage("en_US");
    }

    // Draws the text as the model does and compares glyph by glyph; the picture stays in the
    // build folder for a look.
    void expectAsModel(const std::string& name, bool shadowed, bool bordered)
    {
        SCOPED_TRACE(name);
        m_pRoot->setEditor(true);
        // The twin the resource loader makes: where the space's glyph comes from.
        m_pFonts->CreateFreeTypeFont(GUIString("DEFAULT_HT16"), 16.0f, GUIString("DejaVuSans.ttf"));
        GUIFont* font = m_pFonts->CreateFreeTypeFont(GUIString("HT16"), 16.0f, GUIString("DejaVuSans.ttf"));
        ASSERT_NE(font, nullptr);
        GUIRenderText text;
        text.SetFont(font);
        text.SetShadowed(shadowed);
        text.SetShadowColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        text.SetBordered(bordered);
        text.SetBorderColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        text.SetText(GUIString("Hello, world"));
        text.DrawGUIText(Rect(8.0f, 48.0f, 152.0f, 80.0f), nullptr, false, ColourRect(Color(1, 1, 1, 1)), Vector4());
        beginTarget(Color(0.0f, 0.0f, 0.0f, 1.0f));
        GUIRenderText::QueueTextBuffer(font, text.GetGlyphBuffer());
        GUIRenderText::DrawTextBuffer();
        gui().Render(GUIRenderManager::Render_Immediate);
        const std::vector<std::uint8_t> drawn = readTarget();
        // Kept for a look, whole however many runs write it at once.
        const std::string kept = inFolder(PELORIN_GUI_TEXT_DRAWN, name + ".ppm");
        const std::string own = TestSupport::runOwnPath(kept);
        std::ofstream(own, std::ios::binary)
            << "P6\n" << Screen << " " << Screen << "\n255\n" << std::string(drawn.begin(), drawn.end());
        TestSupport::keepForALook(own, kept);

        const std::string golden = inFolder(PELORIN_GUI_TEXT_GOLDENS, name);
        const std::vector<std::uint8_t> model = readPng(golden + ".png");
        ASSERT_EQ(model.size(), drawn.size());
        const std::vector<Box> boxes = readBoxes(golden + ".boxes");
        ASSERT_EQ(boxes.size(), 11u) << "every character but the space";
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Box expected = inkBox(model, boxes[i]);
            const Box actual = inkBox(drawn, boxes[i]);
            for (std::size_t edge = 0; edge < 4; ++edge)
                EXPECT_LE(std::abs(actual[edge] - expected[edge]), 1) << "edge " << edge;
        }
        EXPECT_NEAR(coverage(drawn), coverage(model), coverage(model) * 0.02);
    }
};
}

TEST_F(GUITextGoldenTest, PlainShadowedAndBorderedTextIsFreeTypesBitmapsAtThePens)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    expectAsModel("plain", false, false);
    expectAsModel("shadowed", true, false);
    expectAsModel("bordered", false, true);
}
}

/*
 * Checks the JPEG screenshot from two sides. The first test paints a tiny frame buffer pixel by
 * pixel, captures it through CGame and decodes the result with the ImageMagick commands identify
 * and convert, which must be on the path. The second calls the encoder directly with input it must
 * refuse and qualities outside its range.
 */
#include "tests/engine/gles2/GLES2TestSupport.h"

#include "client/app/CGame.h"
#include "client/app/JpegCapture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ZEPH
{
namespace
{
// One pixel of the bound frame buffer (origin bottom left) set to a grey level.
void fillPixel(std::int32_t x, std::int32_t y, float level)
{
    // Clear ignores the viewport but obeys the scissor box, so the box is what limits it to one
    // pixel.
    GL::Enable(GL_SCISSOR_TEST);
    GL::Scissor(x, y, 1, 1);
    GL::ClearColor(level, level, level, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    GL::Disable(GL_SCISSOR_TEST);
}

// Returns what the command wrote to its standard output, or an empty string when it cannot be
// started. The exit status is dropped, so a failed command shows up as unexpected output.
std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[256];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}
}

TEST_F(GLES2RendererTest, CaptureScreenGivesAJpegWithTheTopRowFirst)
{
    // Four distinct levels: chroma is shared by a 2 x 2 block, brightness is not.
    fillPixel(0, 1, 1.0f);
    fillPixel(1, 1, 2.0f / 3.0f);
    fillPixel(0, 0, 1.0f / 3.0f);
    fillPixel(1, 0, 0.0f);

    GameClient::CGame* game = GameClient::CGame::Instance();
    // The captured size must match the painted pixels; OnSize gives the new size and ReSize
    // follows before the capture.
    game->OnSize(2, 2);
    game->ReSize();
    const ZEPH::String jpeg = game->captureScreen(100);
    ASSERT_GT(jpeg.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);

    const char* base = std::getenv("TEST_TMPDIR");
    const std::filesystem::path file = std::filesystem::path(base != nullptr ? base : "/tmp") /
                                       ("pelorin_capture_" + std::to_string(::getpid()) + ".jpg");
    std::ofstream(file, std::ios::binary).write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
    EXPECT_EQ(commandOutput("identify -format '%w x %h' '" + file.string() + "'"), "2 x 2");
    const std::string rgb = commandOutput("convert '" + file.string() + "' -depth 8 rgb:-");
    std::filesystem::remove(file);
    ASSERT_EQ(rgb.size(), 12u);
    // The levels 1, 2/3, 1/3 and 0 times 255, with the row painted at y = 1 first: GL counts rows
    // from the bottom, the picture from the top. The tolerance of 8 allows for lossy compression.
    const int expected[] = {255, 170, 85, 0};
    for (int pixel = 0; pixel < 4; ++pixel)
    {
        SCOPED_TRACE(pixel);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(static_cast<unsigned char>(rgb[pixel * 3 + channel]), expected[pixel], 8);
    }
}

TEST(JpegCapture, RefusesAnEmptyPictureAndClampsTheQuality)
{
    ZEPH::String jpeg;
    // 2 x 2 pixels of four bytes each.
    const std::uint8_t pixels[16] = {};
    EXPECT_FALSE(GameClient::JpegCapture::encode(nullptr, 2, 2, 90, jpeg));
    EXPECT_FALSE(GameClient::JpegCapture::encode(pixels, 0, 2, 90, jpeg));
    EXPECT_TRUE(jpeg.empty());
    for (const std::int32_t quality : {-5, 0, 1, 100, 1000})
    {
        SCOPED_TRACE(quality);
        jpeg.clear();
        ASSERT_TRUE(GameClient::JpegCapture::encode(pixels, 2, 2, quality, jpeg));
        ASSERT_GT(jpeg.size(), 4u);
        // A JPEG stream ends with the marker FF D9, so its presence shows that the encoder
        // finished the stream at every quality.
        EXPECT_EQ(static_cast<unsigned char>(jpeg[jpeg.size() - 2]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(jpeg.back()), 0xD9);
    }
}
}

/*
 * Writes small image and container files into a game folder, loads them as textures through the
 * manager, and compares what GL holds with bytes worked out independently by hand, by libsquish or
 * by ImageMagick. Other cases create textures straight from memory and check channel order, mip
 * levels and partial updates. Pixels come back by one of three ways: readBack for a whole texture,
 * drawnPixels for compressed formats, and firstPixelOfLevel for a single mip level. Refused or cut
 * files are judged by the return value of load, the counted GL calls and the log.
 */
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"
#include "tests/engine/gles2/texture/TextureFiles.h"

#include "engine/image/PixelBox.h"
#include "engine/stream/Buffer.h"

#include <GLES3/gl3.h>

#include <squish.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace ZEPH;
using namespace TextureFiles;

namespace
{
// A file that cannot be opened gives an empty string, not an error, so callers compare the size or
// the content before they rely on it.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class GLES2TextureUpload : public GLES2TextureTest
{
protected:
    // The bottom-left pixel of one level of a texture, through a frame buffer.
    static std::vector<std::uint8_t> firstPixelOfLevel(GLuint name, GLint level)
    {
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        // Attaching a level other than 0 is allowed from OpenGL ES 3 on; ES 2 accepts level 0
        // only.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, level);
        // Starts as four zeros, so expectColour can index all four channels even when the
        // attachment was incomplete and nothing was read.
        std::vector<std::uint8_t> pixel(4, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        else
            ADD_FAILURE() << "level " << level << " is no complete attachment";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        return pixel;
    }
    // The tolerance of 1 absorbs the rounding of mip filtering: a mean of 127.5 may come back as
    // 127 or 128.
    static void expectColour(const std::vector<std::uint8_t>& pixel, const std::vector<int>& expected)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(int(pixel[c]), expected[c], 1) << "channel " << c;
    }

    // Returns null both when the manager gives no texture and when loading fails, so one ASSERT_NE
    // in the caller covers both.
    Texture* loadFile(const std::string& name)
    {
        Texture* texture = manager().createTexture(String(name.c_str()), 6, Texture::LT_RESOURCE, false, false);
        return texture != nullptr && texture->load() ? texture : nullptr;
    }
};
}

TEST_F(GLES2TextureUpload, APngKeepsItsOrientationAndByteOrder)
{
    // Red and green above blue and half-transparent yellow: a flip, a mirror or a red-blue swap
    // each changes the bytes. The alpha of 128 would also expose premultiplied colour, which would
    // turn 255, 255, 0 into 128, 128, 0.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 128};
    writeImage("quad.png", "rgba", 2, 2, pixels);
    Texture* texture = loadFile("quad.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getFormat(), PF_RGBA8_UNORM);
    EXPECT_EQ(readBack(*texture), pixels);
}

TEST_F(GLES2TextureUpload, AGreyPngComesBackGrey)
{
    // One byte a pixel goes in and four come out: the grey value is repeated in red, green and
    // blue, and alpha is 255.
    writeImage("grey.png", "gray", 2, 1, {10, 200});
    Texture* texture = loadFile("grey.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(readBack(*texture), (std::vector<std::uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));
}

TEST_F(GLES2TextureUpload, DxtFilesWrittenByImageMagickMatchLibsquish)
{
    struct Case
    {
        const char* compression;
        int squishFlag;
        bool alpha;
    } cases[] = {{"dxt1", squish::kDxt1, false}, {"dxt5", squish::kDxt5, true}};
    // Eight pixels a side make two by two compressed blocks, so the order of the blocks is tested
    // along with their decoding.
    constexpr std::uint32_t side = 8;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.compression);
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x)
                pixels.insert(pixels.end(), {std::uint8_t(x * 32), std::uint8_t(y * 32), std::uint8_t(255 - x * 16),
                                             std::uint8_t(test.alpha ? 255 - y * 30 : 255)});
        writeImage("source.png", "rgba", side, side, pixels);
        const std::string name = std::string("file_") + test.compression + ".dds";
        ASSERT_TRUE(convert(gamePath("source.png") + " -define dds:compression=" + test.compression +
                            " -define dds:mipmaps=0 " + gamePath(name)));
        const std::string file = readFile(gamePath(name));
        // The blocks start after 128 bytes: the four-byte magic and the 124-byte header. Without
        // data past that point the decoder below would read beyond the string.
        ASSERT_GT(file.size(), 128u);
        std::vector<std::uint8_t> expected(side * side * 4);
        // The expected pixels are decoded from the file's own blocks, not taken from the source
        // gradient, so the loss of compression cancels out. What remains is the difference in
        // rounding between two decoders, hence the tolerance of 2.
        squish::DecompressImage(expected.data(), side, side, file.data() + 128, test.squishFlag);

        Texture* texture = loadFile(name);
        ASSERT_NE(texture, nullptr);
        const std::vector<std::uint8_t> drawn = drawnPixels(texture->getDeviceName(), side, side);
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            ASSERT_NEAR(int(drawn[i]), int(expected[i]), 2) << "byte " << i;
    }
}

TEST_F(GLES2TextureUpload, ASolidEtc1BlockGivesItsColourFromKtxAndPvr)
{
    // The arguments are five-bit values. 16 widens to 132 and gives 134 after the +2 step, 8 gives
    // 68 and 28 gives 233. Both containers carry the same eight bytes, so a failure in just one of
    // them points at the reading of that container.
    const std::string block = etc1SolidBlock(16, 8, 28);
    writeGameFile("solid.ktx", ktx(0x8D64, 4, 4, {block}));
    writeGameFile("solid.pvr", pvr3(6, 4, 4, 1, block));
    const std::uint8_t expected[3] = {etc1SolidValue(16), etc1SolidValue(8), etc1SolidValue(28)};
    for (const char* name : {"solid.ktx", "solid.pvr"})
    {
        SCOPED_TRACE(name);
        Texture* texture = loadFile(name);
        ASSERT_NE(texture, nullptr);
        const std::vector<std::uint8_t> drawn = drawnPixels(texture->getDeviceName(), 4, 4);
        // Alpha is left out, because ETC1 stores none.
        for (std::size_t pixel = 0; pixel < 16; ++pixel)
        {
            EXPECT_EQ(drawn[pixel * 4 + 0], expected[0]);
            EXPECT_EQ(drawn[pixel * 4 + 1], expected[1]);
            EXPECT_EQ(drawn[pixel * 4 + 2], expected[2]);
        }
    }
}

TEST_F(GLES2TextureUpload, FormatsTheDeviceLacksFailCleanly)
{
    // The data has the full length at four bits a pixel, 32 bytes for 8 by 8 and 8 bytes for 4 by
    // 4, so the expected refusal is the device's and not one about a short file.
    writeGameFile("pvrtc.pvr", pvr3(2, 8, 8, 1, std::string(32, '\x55')));
    writeGameFile("atc.dds", dds("ATC ", 4, 4, 1, std::string(8, '\x55')));
    for (const char* name : {"pvrtc.pvr", "atc.dds"})
    {
        SCOPED_TRACE(name);
        // Not through loadFile, whose null would hide which step failed: creation has to succeed
        // here and only the load may fail.
        Texture* texture = manager().createTexture(name, 6, Texture::LT_RESOURCE, false, false);
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->load());
        EXPECT_FALSE(texture->isLoaded());
    }
    EXPECT_EQ(countLogged("the device refused the compressed format"), 2u);
}

TEST_F(GLES2TextureUpload, ABrokenFileUploadsNothing)
{
    // An 8 by 8 DXT1 level needs four blocks of 8 bytes, 32 in all, and only 10 follow the header.
    writeGameFile("cut.dds", dds("DXT1", 8, 8, 1, std::string(10, '\0')));
    Texture* texture = manager().createTexture("cut.dds", 6, Texture::LT_RESOURCE, false, false);
    ASSERT_NE(texture, nullptr);
    GLCallCounter calls;
    EXPECT_FALSE(texture->load());
    EXPECT_EQ(calls.count("CompressedTexImage2D"), 0);
    // With no texture name generated either, the length must have been checked before the load
    // reached its first GL object.
    EXPECT_EQ(calls.count("GenTextures"), 0);
    EXPECT_EQ(countLogged("past the end"), 1u);
}

TEST_F(GLES2TextureUpload, SixteenBitImagesUploadAsTheirEightBitForms)
{
    const std::vector<std::uint8_t> pixels = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    const std::string raw = m_tree.path() + "/wide.raw";
    // Two RGBA pixels of 16 bits a channel, both bytes alike so that the byte order is moot.
    std::string wide;
    // Doubling a byte multiplies it by 257, so 0x12 becomes 0x1212, which is the same fraction of
    // full scale and reduces to 0x12 again.
    for (std::uint8_t value : pixels)
        wide += {char(value), char(value)};
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before convert opens it.
    std::ofstream(raw, std::ios::binary) << wide;
    // Raw pixels have no header, so size and depth must be given before the file name.
    ASSERT_TRUE(convert("-size 2x1 -depth 16 rgba:" + raw + " " + gamePath("wide.png")));
    Texture* texture = loadFile("wide.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isCreatedOnDevice());
    const std::vector<std::uint8_t> back = readBack(*texture);
    ASSERT_EQ(back.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        EXPECT_NEAR(int(back[i]), int(pixels[i]), 1) << "byte " << i;
}

TEST_F(GLES2TextureUpload, SaveToTgaWritesBgraRowsLastToFirst)
{
    // The last pixel has four different values, so any wrong channel order shows in it: 10, 20,
    // 30, 40 is stored as 1E 14 0A 28.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
    writeImage("tga.png", "rgba", 2, 2, pixels);
    Texture* texture = loadFile("tga.png");
    ASSERT_NE(texture, nullptr);
    const std::string target = m_tree.path() + "/out/shot";
    const std::string written = "shot.tga"; // only the last component, in the working folder
    ASSERT_TRUE(texture->saveToTGA(String(target.c_str())));
    const std::string file = readFile(written);
    ASSERT_EQ(file.size(), 18u + 16u);
    // The explicit length keeps the zeros in the literal. Byte 2 is type 2, uncompressed true
    // colour; width and height are 2 at bytes 12 and 14; byte 16 says 32 bits a pixel. The zero
    // descriptor in byte 17 places the origin at the bottom left, which is why the last row comes
    // first.
    const std::string header("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x20\0", 18);
    EXPECT_EQ(file.substr(0, 18), header);
    // The last row first, each pixel blue, green, red, alpha.
    EXPECT_EQ(file.substr(18, 8), std::string("\xFF\0\0\xFF\x1E\x14\x0A\x28", 8));
    // ImageMagick acts as a second judge: it reads the file, turns it upright by its stated
    // origin, and must arrive at the pixels the test began with.
    std::ostringstream command;
    command << "convert " << written << " -auto-orient -depth 8 rgba:" << m_tree.path() << "/upright.raw";
    ASSERT_EQ(std::system(command.str().c_str()), 0);
    const std::string upright = readFile(m_tree.path() + "/upright.raw");
    EXPECT_EQ(upright, std::string(pixels.begin(), pixels.end()));
    // The file lies in the working folder and not under m_tree, so it is removed by hand.
    std::remove(written.c_str());
}

// Sub-rectangle updates leave the smaller levels to the next use of the texture's device name,
// which rebuilds them once and gives the active unit back the texture it held.
TEST_F(GLES2TextureUpload, SubRectUpdatesRebuildTheMipLevelsWhenTheTextureIsNextUsed)
{
    // Black at creation, so a chain that was not rebuilt after the updates would still show black
    // in its smallest level.
    Buffer zeros(16 * 16 * 4);
    std::memset(zeros.getData(), 0, zeros.getSize());
    Texture* texture = manager().createManual("mips", Texture::TT_2D, PF_RGBA8_UNORM, Texture::UsageGenerateMipmaps,
                                              16, 16, 1, 1, zeros, true);
    ASSERT_NE(texture, nullptr);
    std::vector<std::uint8_t> quadrant;
    for (int i = 0; i < 8 * 8; ++i)
        quadrant.insert(quadrant.end(), {200, 40, 0, 255});
    for (std::uint32_t q = 0; q < 4; ++q)
    {
        PixelBox rect(8, 8, 1, PF_RGBA8_UNORM);
        // q counts the quadrants row by row: 0 starts at (0,0), 1 at (8,0), 2 at (0,8) and 3 at
        // (8,8). Together they cover the whole level.
        rect.left = (q % 2) * 8;
        rect.top = (q / 2) * 8;
        rect.right = rect.left + 8;
        rect.bottom = rect.top + 8;
        ASSERT_TRUE(texture->updateSubRect(0, rect, quadrant.data(), true));
    }

    // Another texture is bound before getDeviceName, because rebuilding the levels has to bind the
    // texture under test; the query below shows whether the earlier binding came back.
    GLuint held = 0;
    glGenTextures(1, &held);
    glBindTexture(GL_TEXTURE_2D, held);
    const GLuint name = texture->getDeviceName();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), held);

    // Level 4 of a 16 by 16 texture is a single pixel averaged from all the others, so it has the
    // full colour only if all four quadrants were in place before the rebuild.
    const std::vector<std::uint8_t> smallest = firstPixelOfLevel(name, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &held);
    expectColour(smallest, {200, 40, 0, 255});
}

// Made from its first rows, a texture takes them red first, as an update does, uploads no blank
// storage before them, and builds the chain its usage asks for from them when it is next drawn;
// made again in place at another size, it holds the new rows only.
TEST_F(GLES2TextureUpload, CreationFromRowsTakesGLOrderAndChainsThemWhenDrawn)
{
    std::vector<std::uint8_t> rows;
    for (int i = 0; i < 16 * 16; ++i)
        rows.insert(rows.end(), {std::uint8_t(i), 40, std::uint8_t(255 - i), 255});
    Texture* texture = manager().createManualFromRows("rows", PF_RGBA8_UNORM, Texture::UsageGenerateMipmaps | 4, 16,
                                                      16, rows.data());
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isCreatedOnDevice());
    EXPECT_EQ(texture->getWidth(), 16u);
    // 16, 8, 4, 2 and 1 make five levels.
    EXPECT_EQ(texture->getLevelCount(), 5u);
    EXPECT_EQ(readBack(*texture), rows);
    // The mean of 0..255 in red, of 255..0 in blue.
    expectColour(firstPixelOfLevel(texture->getDeviceName(), 4), {128, 40, 128, 255});

    // 64 equal bytes that differ from the earlier rows, so anything left of the old 16 by 16
    // content would break the comparison.
    const std::vector<std::uint8_t> wide(8 * 2 * 4, 77);
    ASSERT_TRUE(texture->createDevice2DFromRows(PF_RGBA8_UNORM, texture->getUsage(), 8, 2, wide.data()));
    EXPECT_EQ(texture->getWidth(), 8u);
    EXPECT_EQ(texture->getHeight(), 2u);
    EXPECT_EQ(readBack(*texture), wide);
    manager().destroyTexture(texture);

    // Without rows: storage only, of the size asked.
    Texture* blank = manager().createManualFromRows("blank", PF_RGBA8_UNORM, 4, 3, 5, nullptr);
    ASSERT_NE(blank, nullptr);
    // Only the size is checked, since GL leaves the content of storage created without data
    // undefined.
    EXPECT_EQ(readBack(*blank).size(), 3u * 5u * 4u);
    manager().destroyTexture(blank);
}

// A synchronous creation converts the caller's pixels band by band as they go to GL: every row,
// the last short band included, arrives converted, for the swapped and the expanded formats.
TEST_F(GLES2TextureUpload, SynchronousCreationConvertsEveryRowOfTheCallersPixels)
{
    struct Case
    {
        PixelFormat format;
        std::uint32_t width;
        std::uint32_t height;
    } cases[] = {{PF_RGBA8_UNORM, 256, 600}, {PF_R8_UNORM, 300, 1000}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(int(test.format));
        const std::uint32_t bytesPerPixel = test.format == PF_R8_UNORM ? 1 : 4;
        Buffer data(test.width * test.height * bytesPerPixel);
        // A row of the first case is 1024 bytes, and 1024 * 7 is a multiple of 256, so i * 7 alone
        // would make all its rows alike. The i / 997 term shifts the pattern, so a band written to
        // the wrong row is noticed.
        for (std::uint32_t i = 0; i < data.getSize(); ++i)
            data.getData()[i] = std::uint8_t(i * 7 + i / 997);
        std::vector<std::uint8_t> expected;
        for (std::uint32_t pixel = 0; pixel < test.width * test.height; ++pixel)
        {
            const std::uint8_t* p = data.getData() + pixel * bytesPerPixel;
            if (bytesPerPixel == 1)
                expected.insert(expected.end(), {p[0], p[0], p[0], 255});
            else
                expected.insert(expected.end(), {p[2], p[1], p[0], p[3]});
        }
        Texture* texture = manager().createManual("bands", Texture::TT_2D, test.format, 6, test.width, test.height,
                                                  1, 1, data, true);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->isCreatedOnDevice());
        EXPECT_EQ(readBack(*texture), expected);
        // The next pass creates a texture under the same name, so this one goes first.
        manager().destroyTexture(texture);
    }
}

// Creation reads its pixels blue first, as images decode; an update takes them red first, as GL
// does (every caller updates with red-first pixels): one colour given in each order makes one
// uniform texture.
TEST_F(GLES2TextureUpload, CreationTakesDecodedOrderAndUpdatesTakeGLOrder)
{
    const std::vector<std::uint8_t> redFirst = {200, 40, 10, 255};
    const std::vector<std::uint8_t> blueFirst = {10, 40, 200, 255};
    Buffer created(4 * 4 * 4);
    for (std::uint32_t i = 0; i < 16; ++i)
        std::memcpy(created.getData() + i * 4, blueFirst.data(), 4);
    Texture* texture =
        manager().createManual("orders", Texture::TT_2D, PF_RGBA8_UNORM, 6, 4, 4, 1, 1, created, true);
    ASSERT_NE(texture, nullptr);
    std::vector<std::uint8_t> quarter;
    for (int i = 0; i < 4; ++i)
        quarter.insert(quarter.end(), redFirst.begin(), redFirst.end());
    // right and bottom are exclusive: from 1 to 3 is two pixels. The update replaces the middle
    // four and leaves the twelve around them as creation made them, so one comparison judges both
    // orders.
    PixelBox middle(2, 2, 1, PF_RGBA8_UNORM);
    middle.left = middle.top = 1;
    middle.right = middle.bottom = 3;
    ASSERT_TRUE(texture->updateSubRect(0, middle, quarter.data(), false));
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 16; ++i)
        expected.insert(expected.end(), redFirst.begin(), redFirst.end());
    EXPECT_EQ(readBack(*texture), expected);
    manager().destroyTexture(texture);
}

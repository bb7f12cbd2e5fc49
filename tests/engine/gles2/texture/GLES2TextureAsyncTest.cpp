/*
 * Checks how textures behave while their data is still on its way through the stream thread or a
 * download. The tests create a texture, look at it before answering any stream events, and then
 * pump those events from the test thread until it is ready. This order makes the pending state
 * visible: the thread's results take effect only when the test answers them. The cases cover
 * conversion, updates to a pending texture, destruction before completion, and a cube face fetched
 * over HTTP.
 */
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include "engine/checksum/MD5.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/stream/Buffer.h"

#include <httplib.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

using namespace ZEPH;

namespace
{
// A buffer that is sized from the given bytes and filled with them, so that a test can write its
// pixels as a list.
struct Pixels : Buffer
{
    explicit Pixels(std::vector<std::uint8_t> bytes) : Buffer(std::uint32_t(bytes.size()))
    {
        std::copy(bytes.begin(), bytes.end(), getData());
    }
};

// Accepts every download and never finishes one.
class EndlessDownloads : public ResourceDownloadManager
{
public:
    // Puts itself in the place of the download manager's instance for as long as it lives, so
    // textures made meanwhile ask this object.
    EndlessDownloads() { s_pInstance = this; }
    ~EndlessDownloads() override { s_pInstance = nullptr; }
    bool isDownloading(const String&) override { return true; }
    bool tryDownloadResource(const String&, ResourceDownload*) override { return true; }
    void removeListener(ResourceDownload*) override {}
};

class GLES2TextureAsync : public GLES2TextureTest
{
protected:
    void SetUp() override
    {
        // llvmpipe's own rasteriser threads synchronise inside the uninstrumented driver, which
        // the thread sanitizer cannot see; the stream thread is what these tests are about.
        setenv("LP_NUM_THREADS", "0", 1);
        GLES2TextureTest::SetUp();
        // A skipped case gets no stream thread; stopStreamThread copes with its absence.
        if (!IsSkipped())
            startStreamThread();
    }
};
}

TEST_F(GLES2TextureAsync, ConvertedDataWaitsForTheStreamThreadPlainDataDoesNot)
{
    // Four pixels of four bytes, each byte different, so any exchange of channels or pixels shows
    // in the result.
    Pixels rgba({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Texture* converted = manager().createManual("bgra", 1, PF_RGBA8_UNORM, 6, 2, 2, 1, 1, rgba, false);
    ASSERT_NE(converted, nullptr);
    EXPECT_FALSE(converted->isDeviceReady());
    Pixels alpha({1, 2, 3, 4});
    Texture* plain = manager().createManual("alpha", 1, PF_A8_UNORM, 6, 2, 2, 1, 1, alpha, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isDeviceReady());
    EXPECT_NE(plain->getDeviceName(), 0u);

    ASSERT_TRUE(pumpUntil([&] { return converted->isDeviceReady(); }));
    EXPECT_TRUE(converted->isCreatedOnDevice());
    // Data of an RGBA8 texture is read blue first, like a decoded image.
    EXPECT_EQ(readBack(*converted),
              (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}));
}

TEST_F(GLES2TextureAsync, AnUpdateWhileTheUploadIsPendingIsAppliedAfterIt)
{
    Pixels rgba(std::vector<std::uint8_t>(4 * 4 * 4, 0));
    auto* texture = static_cast<GLES2Texture*>(
        manager().createManual("late", 1, PF_RGBA8_UNORM, 6, 4, 4, 1, 1, rgba, false));
    ASSERT_NE(texture, nullptr);
    ASSERT_FALSE(texture->isDeviceReady());
    // All four channels hold the same value, so the red and blue exchange cannot affect the
    // comparison.
    const std::vector<std::uint8_t> patch(2 * 2 * 4, 0xC8);
    // Right and bottom are exclusive: the box covers columns 2 and 3 of rows 0 and 1, which is the
    // 2 x 2 of the patch.
    PixelBox rect;
    rect.left = 2;
    rect.top = 0;
    rect.right = 4;
    rect.bottom = 2;
    EXPECT_TRUE(texture->updateSubRect(0, rect, patch.data(), false));
    EXPECT_EQ(texture->getPendingSubRectCount(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return texture->isDeviceReady(); }));
    EXPECT_EQ(texture->getPendingSubRectCount(), 0u);
    const std::vector<std::uint8_t> back = readBack(*texture);
    // The loop below indexes up to the last pixel, so the size, 4 * 4 * 4 = 64, must hold first.
    ASSERT_EQ(back.size(), 64u);
    // Compares the first channel of each pixel. For x = 2, y = 1 the index is (4 + 2) * 4 = 24,
    // inside the patch; x = 2, y = 2 gives 40, which must still be 0.
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(back[(y * 4 + x) * 4], (x >= 2 && y < 2) ? 0xC8 : 0) << x << "," << y;
}

TEST_F(GLES2TextureAsync, ADestroyedTextureRunsNoLaterStep)
{
    Pixels rgba(std::vector<std::uint8_t>(256 * 256 * 4, 0x33));
    // Installed before the first texture is made, so that calls made during creation are counted
    // too.
    GLCallCounter calls;
    for (int i = 0; i < 8; ++i)
    {
        Texture* texture = manager().createManual(String(("doomed" + std::to_string(i)).c_str()), 1, PF_RGBA8_UNORM,
                                                  6, 256, 256, 1, 1, rgba, false);
        ASSERT_NE(texture, nullptr);
        ASSERT_FALSE(texture->isDeviceReady());
        // No events are answered between creation and destruction, so what the stream thread
        // delivers arrives after the texture has gone.
        EXPECT_TRUE(manager().destroyTexture(texture));
    }
    // Cube textures whose faces wait for downloads that never finish.
    EndlessDownloads downloads;
    Texture* cube = manager().createCubeTexture("never", 6);
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(static_cast<GLES2Texture*>(cube)->hasPendingCubeDownload());
    EXPECT_TRUE(manager().destroyTexture(cube));
    // Gives late steps half a second to appear; a step that still ran for a destroyed texture
    // would show in the counts below.
    pumpFor(500);
    EXPECT_EQ(calls.count("TexImage2D"), 0);
    EXPECT_EQ(calls.count("GenTextures"), 0);
}

TEST_F(GLES2TextureAsync, AMissingCubeFaceIsDownloadedThenTheCubeLoads)
{
    const char* const suffixes[] = {"_right", "_left", "_top", "_bottom", "_back", "_front"};
    // Stops at five of the six suffixes, so "_front" is the face without a file.
    for (int face = 0; face < 5; ++face)
        writeImage(std::string("dl") + suffixes[face] + ".png", "rgba", 2, 2,
                   std::vector<std::uint8_t>(16, std::uint8_t(20 * face)));
    // The image is written only to obtain encoded PNG bytes for the server, and the file is
    // removed again once they are read.
    writeImage("front_source.png", "rgba", 2, 2, std::vector<std::uint8_t>(16, 0xEE));
    std::ifstream source(gamePath("front_source.png"), std::ios::binary);
    std::stringstream bytes;
    bytes << source.rdbuf();
    const std::string body = bytes.str();
    std::filesystem::remove(gamePath("front_source.png"));
    // The remote name is the MD5 of the very bytes served, so name and content agree.
    const std::string remote = std::string(MD5(body.data(), body.size()).hexdigest().c_str()) + ".png";

    httplib::Server server;
    server.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "image/png");
    });
    // Binding comes before the thread starts, because the port is needed for the download address
    // below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // One line of the list ties the local name dl_front.png to its remote name.
    m_pFiles->loadResourcesMD5(String(("dl_front.png=" + remote + "\r\n").c_str()), true);
    {
        ResourceDownloadManager downloads(String(("http://127.0.0.1:" + std::to_string(port) + "/").c_str()));
        Texture* cube = manager().createCubeTexture("dl", 6);
        ASSERT_NE(cube, nullptr);
        EXPECT_FALSE(cube->isLoaded());
        // pumpUntil answers only the stream thread, so finished downloads are processed inside the
        // condition. A timeout is recorded without leaving the test, and the server is still
        // stopped and joined.
        EXPECT_TRUE(pumpUntil([&] {
            downloads.processFinished();
            return cube->isLoaded() && cube->isDeviceReady();
        }));
        EXPECT_NE(cube->getDeviceName(), 0u);
        manager().destroyTexture(cube);
    }
    // Stopping ends the listening call, without which the join would wait for ever.
    server.stop();
    serving.join();
}

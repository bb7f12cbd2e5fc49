/*
 * Runs a block's atlas loading against real downloads, from the first request to the atlas being
 * built or the block staying in its waiting state. The fixture starts an HTTP server on its own
 * thread, feeds the resource list to the file system and records which block ids the two download
 * hooks report. Finished downloads take effect when a test calls processFinished, so the tests
 * call it repeatedly while they wait.
 */
#include "engine/checksum/MD5.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "tests/client/block/BlockTextureFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace
{
using QUADRON::BlockConfigClient;

// The real download manager against a server on 127.0.0.1 holding "late.png" (a 64 x 64 image
// listed in the game's resource list, not in the game folder); "lost.png" is listed too, but the
// server answers it with 404.
class BlockTextureDownload : public BlockTextureFixture
{
protected:
    void SetUp() override
    {
        BlockTextureFixture::SetUp();
        // A skip in the base class does not leave this function by itself. Stopping here leaves
        // the pointers null and the thread not started, which TearDown allows for.
        if (IsSkipped())
            return;
        ZEPH::GLES2Dispatch::setGLOff(true);
        useAtlases();
        m_body = imageFileBytes(64, 64, 3);
        // The list maps the game's name late.png to a remote name made of the MD5 of the bytes,
        // and the server knows the image only by that remote name.
        const std::string remote = std::string(ZEPH::MD5(m_body.data(), m_body.size()).hexdigest().c_str()) + ".png";
        m_server.Get(".*", [this, remote](const httplib::Request& request, httplib::Response& response) {
            if (request.path.find(remote) != std::string::npos)
                response.set_content(m_body, "image/png");
            else
                response.status = 404;
        });
        // Binding comes before the thread starts because the chosen port is needed for the base
        // address below.
        const int port = m_server.bind_to_any_port("127.0.0.1");
        m_serving = std::thread([this] { m_server.listen_after_bind(); });
        const std::string list =
            "late.png=" + remote + "\r\nlost.png=0123456789abcdef0123456789abcdef.png\r\n";
        m_pFiles->loadResourcesMD5(ZEPH::String(list.c_str()), true);
        m_pDownloads = std::make_unique<ZEPH::ResourceDownloadManager>(
            ZEPH::String(("http://127.0.0.1:" + std::to_string(port) + "/").c_str()));
        BlockConfigClient::setDownloadHooks([this](std::int32_t id) { m_redrawn.push_back(id); },
                                            [this](std::int32_t id) { m_rebuilt.push_back(id); });
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they are cleared first. The blocks and the download
        // manager go next, while the server still runs.
        BlockConfigClient::setDownloadHooks(nullptr, nullptr);
        m_pBlocks.reset();
        m_pDownloads.reset();
        if (m_serving.joinable())
        {
            // The thread sits in listen_after_bind until the server is stopped; joining first
            // would wait forever.
            m_server.stop();
            m_serving.join();
        }
        BlockTextureFixture::TearDown();
    }

    // The request handler reads this from the server's thread, so it is filled before that thread
    // starts and left alone afterwards.
    std::string m_body;
    httplib::Server m_server;
    std::thread m_serving;
    std::unique_ptr<ZEPH::ResourceDownloadManager> m_pDownloads;
    std::vector<std::int32_t> m_redrawn;
    std::vector<std::int32_t> m_rebuilt;
};
}

TEST_F(BlockTextureDownload, TheAtlasWaitsForAMissingFileAndIsBuiltWhenItArrives)
{
    BlockConfigClient& config = load(4, "{texture = {'late.png', 'late.png', 'late.png', 'late.png', 'late.png', "
                                        "'late.png'}}");
    EXPECT_EQ(config.loadAtlas(), 0);
    EXPECT_TRUE(config.waitingForDownload);
    // Six faces ask for the same file, but it is listed once.
    EXPECT_EQ(config.downloadingTextures, std::vector<ZEPH::String>{"late.png"});
    EXPECT_EQ(config.textureAtlas, nullptr);
    // While the block waits, another call is refused with -1 and starts nothing new, where the
    // first call gave 0.
    EXPECT_EQ(config.loadAtlas(), -1);

    EXPECT_TRUE(pumpUntil([&] {
        m_pDownloads->processFinished();
        return config.textureAtlas != nullptr;
    }));
    EXPECT_FALSE(config.waitingForDownload);
    EXPECT_TRUE(config.downloadingTextures.empty());
    ASSERT_NE(config.textureAtlas, nullptr);
    EXPECT_GE(config.textureAtlas->getSpriteIndex("late.png"), 0);
    EXPECT_EQ(m_redrawn, std::vector<std::int32_t>{4});
    EXPECT_EQ(m_rebuilt, std::vector<std::int32_t>{4});
}

TEST_F(BlockTextureDownload, AFailedDownloadLeavesTheBlockWaiting)
{
    BlockConfigClient& config = load(5, "{texture = {'lost.png', 'lost.png', 'lost.png', 'lost.png', 'lost.png', "
                                        "'lost.png'}}");
    EXPECT_EQ(config.loadAtlas(), 0);
    ASSERT_TRUE(config.waitingForDownload);
    // A count of zero only says that nothing is loading any more. The extra pumping and the last
    // processFinished give a late result the chance to show before the state is checked.
    EXPECT_TRUE(pumpUntil([&] {
        m_pDownloads->processFinished();
        return m_pDownloads->getLoadingCount() == 0;
    }));
    pumpFor(100);
    m_pDownloads->processFinished();
    EXPECT_TRUE(config.waitingForDownload);
    EXPECT_EQ(config.textureAtlas, nullptr);
    // The failed file leaves the block in its waiting state, so a further call is refused here as
    // well.
    EXPECT_EQ(config.loadAtlas(), -1);
    EXPECT_TRUE(m_redrawn.empty());
}

#include "engine/checksum/MD5.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace
{
// A download server on 127.0.0.1 holding one image, listed in the game's resource list under
// its name; the image is not in the game folder.
class AtlasDownloadTest : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        if (IsSkipped())
            return;
        // What is tested is the hand-over between the threads, not the pixels: the driver sits
        // the uploads out, so that its own worker threads stay out of the thread checks.
        ZEPH::GLES2Dispatch::setGLOff(true);
        m_body = imageFileBytes(16, 16, 8);
        const std::string remote = std::string(ZEPH::MD5(m_body.data(), m_body.size()).hexdigest().c_str()) + ".png";
        m_server.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_body, "image/png");
        });
        const int port = m_server.bind_to_any_port("127.0.0.1");
        m_serving = std::thread([this] { m_server.listen_after_bind(); });
        m_pFiles->loadResourcesMD5(ZEPH::String(("late.png=" + remote + "\r\n").c_str()), true);
        m_pDownloads = std::make_unique<ZEPH::ResourceDownloadManager>(
            ZEPH::String(("http://127.0.0.1:" + std::to_string(port) + "/").c_str()));
        startStreamThread();
    }
    void TearDown() override
    {
        stopStreamThread();
        m_pDownloads.reset();
        if (m_serving.joinable())
        {
            m_server.stop();
            m_serving.join();
        }
        AtlasFixture::TearDown();
    }

    std::string m_body;
    httplib::Server m_server;
    std::thread m_serving;
    std::unique_ptr<ZEPH::ResourceDownloadManager> m_pDownloads;
};
}

TEST_F(AtlasDownloadTest, AMissingImageIsAddedOnceItHasBeenDownloaded)
{
    m_pRegister->addMemTextureAtlas("D", "late.png", true);
    EXPECT_EQ(m_pRegister->findSprite("late.png"), nullptr);
    EXPECT_TRUE(pumpUntil([&] {
        m_pDownloads->processFinished();
        return m_pRegister->findSprite("late.png") != nullptr;
    }));
    const QUADRON::AtlasSprite* sprite = m_pRegister->findSprite("late.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->atlasTexturName, "D");
    EXPECT_EQ(sprite->width, 16);
}

TEST_F(AtlasDownloadTest, AnEventOfADestroyedRegisterIsDropped)
{
    m_pRegister->addMemTextureAtlas("D", "late.png", true);
    // A game restart: the register goes while its download is still queued.
    m_pRegister = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::create();
    EXPECT_TRUE(pumpUntil([&] {
        m_pDownloads->processFinished();
        return m_pFiles->isFileExist("late.png");
    }));
    pumpFor(200);
    EXPECT_EQ(m_pRegister->findSprite("late.png"), nullptr);
    EXPECT_EQ(m_pRegister->getAtlasCount(), 0u);
    EXPECT_EQ(m_pStreamThread->GetRequestCount(), 0);
}

#include "client/render/cloud/CloudSerializer.h"

#include "engine/checksum/MD5.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "tests/client/render/cloud/CloudImageFolder.h"
#include "tests/engine/download/LocalStoreServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
using QUADRON::CloudGridPoint;
using QUADRON::CloudSerializer;

// The real download manager against a server on 127.0.0.1 that holds a 4 x 4 "clouds.png" with
// one cloud pixel at (1, 1), listed in the game's resource list; the game folder lacks it.
class CloudSerializerDownloadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::uint8_t> alphas(16, 0);
        alphas[1 * 4 + 1] = 255;
        m_body = folder.imageBytes(4, 4, alphas);
        const std::string remote = std::string(ZEPH::MD5(m_body.data(), m_body.size()).hexdigest().c_str()) + ".png";
        m_server.serve(remote, m_body);
        folder.files->loadResourcesMD5(
            ZEPH::String(("clouds.png=" + remote + "\r\nlost.png=0123456789abcdef0123456789abcdef.png\r\n").c_str()),
            true);
        m_pDownloads = std::make_unique<ZEPH::ResourceDownloadManager>(ZEPH::String(m_server.url("/").c_str()));
    }
    void TearDown() override { m_pDownloads.reset(); }
    // Hands finished downloads to their waiting objects until the condition holds (about ten
    // seconds at most: the sanitizer builds are slow).
    bool deliverUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            m_pDownloads->processFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    CloudImageFolder folder;
    std::string m_body;
    DownloadTest::LocalStoreServer m_server;
    std::unique_ptr<ZEPH::ResourceDownloadManager> m_pDownloads;
};

TEST_F(CloudSerializerDownloadTest, AMissingImageIsFetchedAndBuildsOnArrival)
{
    CloudSerializer serializer("clouds.png");
    serializer.setSize({4, 4});
    EXPECT_EQ(serializer.getDownloadName(), "clouds.png");
    EXPECT_FALSE(serializer.rebuildCells());

    ASSERT_TRUE(deliverUntil([&] { return serializer.hasImage(); }));
    EXPECT_TRUE(serializer.hasUnbuiltImage());
    ASSERT_TRUE(serializer.rebuildCells());
    EXPECT_EQ(serializer.getCells(), (std::vector<CloudGridPoint>{{1, 1}}));
    EXPECT_EQ(serializer.getSideFaces().size(), 4u);
}

TEST_F(CloudSerializerDownloadTest, AFailedDownloadLeavesTheCloudsEmpty)
{
    CloudSerializer serializer("lost.png");
    serializer.setSize({4, 4});
    // The manager counts the failure on the object as it hands it over.
    ASSERT_TRUE(deliverUntil([&] { return serializer.getDownloadAttempts() == 1; }));
    EXPECT_FALSE(serializer.hasImage());
    EXPECT_FALSE(serializer.rebuildCells());
}
}

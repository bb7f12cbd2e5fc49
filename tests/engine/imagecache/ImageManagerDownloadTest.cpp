/*
 * Runs downloads from a local HTTP server through the image manager and checks the cached files,
 * the address table, the promises and the log. The usual path is to set an answer on m_server,
 * call the fixture's request(), and spin tickUntil() until the worker's result has reached the
 * test thread. The server's request counts then show whether the network was used at all. An
 * address moves from unknown to marked to named, and a failure takes it back to unknown, which is
 * what makes a retry possible.
 */
#include "tests/engine/imagecache/ImageManagerTestSupport.h"

#include "engine/image/Image.h"
#include "engine/util/PathUtil.h"
#include "tests/engine/system/LogCapture.h"

#include <atomic>
#include <regex>

using namespace ZEPH;

// The first request() marks the address before it queues the job, so the second finds a non-empty
// name and returns false. The mark, not the finished file, keeps the server's count at 1.
TEST_F(ImageManagerTest, TwoRequestsForOneAddressDownloadOnceIntoANewlyMadeFolder)
{
    m_server.answer("/a.png", 200, "picture bytes");
    const String url = m_server.url("/a.png");
    std::vector<std::string> called;
    // Counted beforehand, since other tests in the same process may already have logged this
    // warning.
    const std::size_t warnings = LogCapture::countContaining("url image root path does not exists, create one");
    EXPECT_TRUE(request(url, [&called](const String& path) { called.emplace_back(path.c_str()); }));
    EXPECT_FALSE(request(url));
    // The promise's success and the path callback are separate signals, so both are awaited.
    ASSERT_TRUE(tickUntil([&] { return m_nSucceeded == 1 && called.size() == 1; }));

    EXPECT_EQ(m_server.requests("/a.png"), 1);
    EXPECT_EQ(LogCapture::countContaining("url image root path does not exists, create one"), warnings + 1);
    const std::string name = m_pManager->getImageName(url).c_str();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(image_\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_\d+\.png)"))) << name;
    // The callback receives the full path, while getImageName() gives the bare file name.
    EXPECT_EQ(called[0], cacheFolder() + name);
    EXPECT_EQ(fileBytes(called[0]), "picture bytes");
    EXPECT_TRUE(m_failures.empty());
}

// Asking without first setting ImageManager::Downloading, as request() does, is not reported as a
// failure: neither callback fires. A caller that waits on the promise must therefore set the mark
// before it asks.
TEST_F(ImageManagerTest, WithoutTheMarkNothingHappensAndThePromiseNeverFinishes)
{
    m_server.answer("/a.png", 200, "picture bytes");
    const String url = m_server.url("/a.png");
    HttpPromise direct;
    EXPECT_FALSE(m_pManager->downloadImageImpl(url, direct, {}));

    HttpPromise queued = m_pManager->downloadImage(url);
    bool finished = false;
    queued.setSuccessCallback([&finished] { finished = true; });
    queued.setFailureCallback([&finished](const String&) { finished = true; });
    // The worker takes jobs in order: once a later job has run, this one has too.
    std::atomic<bool> later{false};
    WorkerThread::getDefault()->postJob([&later] { later = true; });
    ASSERT_TRUE(tickUntil([&] { return later.load(); }));
    // One more tick after the worker is known to be done, so an outcome that became due during the
    // last round would still be delivered and seen.
    HttpPromise::tickAll();

    EXPECT_FALSE(finished);
    EXPECT_EQ(queued.data()->progress, 0.0);
    EXPECT_EQ(m_server.requests("/a.png"), 0);
    EXPECT_TRUE(m_pManager->getImageName(url).empty());
}

TEST_F(ImageManagerTest, FailedAnswersFailThePromiseEraseTheAddressAndOnlyTheFirstIsLogged)
{
    const String first = m_server.url("/gone.png");
    const String second = m_server.url("/also-gone.png");
    ASSERT_TRUE(request(first));
    ASSERT_TRUE(tickUntil([&] { return m_failures.size() == 1; }));
    ASSERT_TRUE(request(second));
    ASSERT_TRUE(tickUntil([&] { return m_failures.size() == 2; }));

    for (const std::string& message : m_failures)
    {
        EXPECT_EQ(message.rfind("Failed to download the image image_", 0), 0u) << message;
        // Curl code 0 beside status 404 means the transfer itself worked and only the HTTP status
        // made it a failure. The curl message is then empty, which leaves the blank that the next
        // check expects at the end.
        EXPECT_NE(message.find(". HTTP status code: 404, curl code: 0, curl msg : "), std::string::npos) << message;
        EXPECT_EQ(message.back(), ' ');
    }
    EXPECT_TRUE(m_pManager->getImageName(first).empty());
    EXPECT_TRUE(m_pManager->getImageName(second).empty());
    // The only failed answers of this process, whose first is logged: a repeat of the case in
    // the same process logs none.
    static bool s_bRanBefore = false;
    EXPECT_EQ(LogCapture::countContaining("Failed to download the image"), s_bRanBefore ? 0u : 1u);
    s_bRanBefore = true;
    EXPECT_EQ(m_nSucceeded, 0);

    // A failed address can be asked for again at once.
    m_server.answer("/gone.png", 200, "now here");
    ASSERT_TRUE(request(first));
    ASSERT_TRUE(tickUntil([&] { return m_nSucceeded == 1; }));
    EXPECT_EQ(m_server.requests("/gone.png"), 2);
}

TEST_F(ImageManagerTest, AJpegIsStoredUnderAPngNameAndStillOpens)
{
    const std::string jpeg = imageBytes(m_tree.path(), "jpg");
    ASSERT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    // The address has no extension and the body is a JPEG, so neither can be the source of the
    // "png" checked below.
    m_server.answer("/photo", 200, jpeg);
    const String url = m_server.url("/photo");
    ASSERT_TRUE(request(url));
    ASSERT_TRUE(tickUntil([&] { return m_nSucceeded == 1; }));

    const String name = m_pManager->getImageName(url);
    EXPECT_EQ(PathUtil::GetFileExt(name), "png");
    EXPECT_EQ(fileBytes(cacheFolder() + name.c_str()), jpeg);
    // openImage() hands over ownership, hence the unique_ptr. The JPEG opens despite its name, so
    // decoding goes by the bytes and not by the extension.
    std::unique_ptr<Image> image(m_pManager->openImage(String(cacheFolder().c_str()) + name));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 3u);
    EXPECT_EQ(image->getHeight(), 2u);
}

TEST_F(ImageManagerTest, TheTableIsSavedInAddressOrderAndTheNextRunDownloadsNothing)
{
    m_server.answer("/b.png", 200, "bee");
    m_server.answer("/a.png", 200, "ay");
    // Asked for as b, then a, so a table written in request order would not match the expected
    // text.
    ASSERT_TRUE(request(m_server.url("/b.png")));
    ASSERT_TRUE(request(m_server.url("/a.png")));
    ASSERT_TRUE(tickUntil([&] { return m_nSucceeded == 2; }));
    const String nameA = m_pManager->getImageName(m_server.url("/a.png"));
    const String nameB = m_pManager->getImageName(m_server.url("/b.png"));
    // Destroying the manager writes UrlConfig.csv, so the names have to be read before this.
    m_pManager.reset();

    const std::string expected = "ImageUrl\tImageName\r\n" + std::string(m_server.url("/a.png").c_str()) + "\t" +
                                 nameA.c_str() + "\r\n" + m_server.url("/b.png").c_str() + "\t" + nameB.c_str() +
                                 "\r\n";
    EXPECT_EQ(fileBytes(cacheFolder() + "UrlConfig.csv"), expected);

    m_pManager = std::make_unique<ImageManager>();
    ASSERT_TRUE(m_pManager->loadUrlConfig());
    EXPECT_EQ(m_pManager->getImageName(m_server.url("/a.png")), nameA);
    EXPECT_EQ(m_pManager->getImageName(m_server.url("/b.png")), nameB);
    // The loaded table already names the address, so request() stops before it marks or queues
    // anything.
    EXPECT_FALSE(request(m_server.url("/a.png")));
    EXPECT_EQ(m_server.requests("/a.png"), 1);
    EXPECT_EQ(m_server.requests("/b.png"), 1);
}

TEST_F(ImageManagerTest, StoppedDownloadsEndTheirTransferAndForgetTheirAddresses)
{
    // A server that takes the request and never answers it.
    int port = 0;
    const int listener = TestSupport::listenOnLoopback(4, port);
    const String held(("http://127.0.0.1:" + std::to_string(port) + "/held.png").c_str());
    ASSERT_TRUE(request(held));
    // accept() blocks until the worker has connected, and a non-empty head shows the request was
    // sent, so the stop below meets a transfer in flight and not a job still waiting.
    const int connection = ::accept(listener, nullptr, nullptr);
    EXPECT_FALSE(TestSupport::readRequestHead(connection).empty());

    // Both sockets stay open until the failure has been awaited, so the stop, not a closed
    // connection, ends the transfer.
    m_pManager->stopDownloads();
    // Without the stop the transfer waits out its three-minute limit.
    EXPECT_TRUE(tickUntil([&] { return m_failures.size() == 1; }));
    ::close(connection);
    ::close(listener);
    EXPECT_TRUE(m_pManager->getImageName(held).empty());

    // Nothing starts after the stop.
    m_server.answer("/a.png", 200, "picture bytes");
    // request() still returns true, because it only marks and queues. The refusal arrives later as
    // a failed promise, and the mark is erased with it.
    ASSERT_TRUE(request(m_server.url("/a.png")));
    ASSERT_TRUE(tickUntil([&] { return m_failures.size() == 2; }));
    EXPECT_EQ(m_server.requests("/a.png"), 0);
    EXPECT_TRUE(m_pManager->getImageName(m_server.url("/a.png")).empty());
    EXPECT_EQ(m_nSucceeded, 0);
    EXPECT_EQ(m_failures[0], "the image cache stopped its downloads");
}

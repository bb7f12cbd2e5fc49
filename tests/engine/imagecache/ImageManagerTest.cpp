#include "engine/imagecache/ImageManager.h"

#include "engine/http/HttpPromise.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/thread/SafeWorkerThread.h"
#include "engine/util/PathUtil.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/LoopbackHttp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

using namespace ZEPH;

namespace
{
// Answers GET requests on 127.0.0.1 from a table of path -> (status, body); counts the requests.
class ImageServer
{
public:
    ImageServer()
    {
        m_listener = TestSupport::listenOnLoopback(16, m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ImageServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    void answer(const std::string& path, int status, const std::string& body)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers[path] = {status, body};
    }
    int requests(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests[path];
    }
    String url(const std::string& path) const
    {
        return String(("http://127.0.0.1:" + std::to_string(m_port) + path).c_str());
    }

private:
    void serve()
    {
        for (;;)
        {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            const std::string head = TestSupport::readRequestHead(connection);
            const std::size_t start = head.find(' ') + 1;
            const std::string path = head.substr(start, head.find(' ', start) - start);
            std::pair<int, std::string> reply{404, "missing"};
            {
                std::lock_guard<std::mutex> guard(m_lock);
                ++m_requests[path];
                if (m_answers.count(path) != 0)
                    reply = m_answers[path];
            }
            TestSupport::sendAll(connection, "HTTP/1.1 " + std::to_string(reply.first) +
                                                 " Answer\r\nContent-Length: " + std::to_string(reply.second.size()) +
                                                 "\r\nConnection: close\r\n\r\n" + reply.second);
            ::close(connection);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_lock;
    std::map<std::string, std::pair<int, std::string>> m_answers;
    std::map<std::string, int> m_requests;
};

std::string imageBytes(const std::string& folder, const std::string& format)
{
    const std::string path = folder + "/made." + format;
    EXPECT_EQ(std::system(("convert -size 3x2 xc:red " + path + " >/dev/null 2>&1").c_str()), 0);
    return fileBytes(path);
}

class ImageManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ImageCodec::registerCodecs();
        std::filesystem::create_directories(m_tree.path() + "/game");
        std::filesystem::create_directories(m_tree.path() + "/root");
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
        m_pFiles = std::make_unique<FileResourceManager>("imagegame");
        m_pManager = std::make_unique<ImageManager>();
    }
    void TearDown() override
    {
        m_pManager.reset();
        WorkerThread::destroyDefault();
        // Promises of downloads that never finish stay listed; a last tick finds nothing to fire.
        HttpPromise::tickAll();
        m_pFiles.reset();
        m_pRoots.reset();
        ImageCodec::unregisterCodecs();
    }

    std::string cacheFolder() const { return m_tree.path() + "/root/Media/Textures/image_cache/"; }

    // What the GUI's image widgets do: mark the address, then ask, unless it is known already.
    bool request(const String& url, ImageManager::Callback callback = {})
    {
        if (!m_pManager->getImageName(url).empty())
            return false;
        m_pManager->setImageName(url, ImageManager::Downloading);
        HttpPromise promise = m_pManager->downloadImage(url, std::move(callback));
        promise.setSuccessCallback([this] { ++m_nSucceeded; });
        promise.setFailureCallback([this](const String& message) { m_failures.emplace_back(message.c_str()); });
        return true;
    }

    bool tickUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            HttpPromise::tickAll();
            m_pManager->processCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    void writeCacheFile(const std::string& name, const std::string& bytes) const
    {
        m_tree.write("root/Media/Textures/image_cache/" + name, bytes);
    }

    TempFolder m_tree;
    ImageServer m_server;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<FileResourceManager> m_pFiles;
    std::unique_ptr<ImageManager> m_pManager;
    int m_nSucceeded = 0;
    std::vector<std::string> m_failures;
};
}

TEST_F(ImageManagerTest, TwoRequestsForOneAddressDownloadOnceIntoANewlyMadeFolder)
{
    m_server.answer("/a.png", 200, "picture bytes");
    const String url = m_server.url("/a.png");
    std::vector<std::string> called;
    const std::size_t warnings = LogCapture::countContaining("url image root path does not exists, create one");
    EXPECT_TRUE(request(url, [&called](const String& path) { called.emplace_back(path.c_str()); }));
    EXPECT_FALSE(request(url));
    ASSERT_TRUE(tickUntil([&] { return m_nSucceeded == 1 && called.size() == 1; }));

    EXPECT_EQ(m_server.requests("/a.png"), 1);
    EXPECT_EQ(LogCapture::countContaining("url image root path does not exists, create one"), warnings + 1);
    const std::string name = m_pManager->getImageName(url).c_str();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(image_\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_\d+\.png)"))) << name;
    EXPECT_EQ(called[0], cacheFolder() + name);
    EXPECT_EQ(fileBytes(called[0]), "picture bytes");
    EXPECT_TRUE(m_failures.empty());
}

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
        EXPECT_NE(message.find(". HTTP status code: 404, curl code: 0, curl msg : "), std::string::npos) << message;
        EXPECT_EQ(message.back(), ' ');
    }
    EXPECT_TRUE(m_pManager->getImageName(first).empty());
    EXPECT_TRUE(m_pManager->getImageName(second).empty());
    // The only failed answers of this process.
    EXPECT_EQ(LogCapture::countContaining("Failed to download the image"), 1u);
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
    m_server.answer("/photo", 200, jpeg);
    const String url = m_server.url("/photo");
    ASSERT_TRUE(request(url));
    ASSERT_TRUE(tickUntil([&] { return m_nSucceeded == 1; }));

    const String name = m_pManager->getImageName(url);
    EXPECT_EQ(PathUtil::GetFileExt(name), "png");
    EXPECT_EQ(fileBytes(cacheFolder() + name.c_str()), jpeg);
    std::unique_ptr<Image> image(m_pManager->openImage(String(cacheFolder().c_str()) + name));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 3u);
    EXPECT_EQ(image->getHeight(), 2u);
}

TEST_F(ImageManagerTest, TheTableIsSavedInAddressOrderAndTheNextRunDownloadsNothing)
{
    m_server.answer("/b.png", 200, "bee");
    m_server.answer("/a.png", 200, "ay");
    ASSERT_TRUE(request(m_server.url("/b.png")));
    ASSERT_TRUE(request(m_server.url("/a.png")));
    ASSERT_TRUE(tickUntil([&] { return m_nSucceeded == 2; }));
    const String nameA = m_pManager->getImageName(m_server.url("/a.png"));
    const String nameB = m_pManager->getImageName(m_server.url("/b.png"));
    m_pManager.reset();

    const std::string expected = "ImageUrl\tImageName\r\n" + std::string(m_server.url("/a.png").c_str()) + "\t" +
                                 nameA.c_str() + "\r\n" + m_server.url("/b.png").c_str() + "\t" + nameB.c_str() +
                                 "\r\n";
    EXPECT_EQ(fileBytes(cacheFolder() + "UrlConfig.csv"), expected);

    m_pManager = std::make_unique<ImageManager>();
    ASSERT_TRUE(m_pManager->loadUrlConfig());
    EXPECT_EQ(m_pManager->getImageName(m_server.url("/a.png")), nameA);
    EXPECT_EQ(m_pManager->getImageName(m_server.url("/b.png")), nameB);
    EXPECT_FALSE(request(m_server.url("/a.png")));
    EXPECT_EQ(m_server.requests("/a.png"), 1);
    EXPECT_EQ(m_server.requests("/b.png"), 1);
}

TEST_F(ImageManagerTest, TablesLoadByColumnNameAndDropRowsWhoseFileHasGone)
{
    writeCacheFile("one.png", "1");
    writeCacheFile("two.png", "2");
    struct Case
    {
        const char* table;
    } cases[] = {
        {"ImageUrl\tImageName\r\nhttp://h/1\tone.png\r\nhttp://h/2\ttwo.png\r\nhttp://h/3\tgone.png\r\n"},
        {"ImageName\tImageUrl\none.png\thttp://h/1\n\ntwo.png\thttp://h/2\ngone.png\thttp://h/3\nshort\n"},
        {"Extra\tImageName\tImageUrl\r\nx\tone.png\thttp://h/1\r\ny\ttwo.png\thttp://h/2\r\nz\tgone.png\thttp://h/3\r\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.table);
        // The manager replaced here saves its own table when it goes.
        m_pManager = std::make_unique<ImageManager>();
        writeCacheFile("UrlConfig.csv", test.table);
        const std::size_t missing = LogCapture::countContaining("url image is missing : " + cacheFolder() + "gone.png");
        ASSERT_TRUE(m_pManager->loadUrlConfig());
        EXPECT_EQ(LogCapture::countContaining("url image is missing : " + cacheFolder() + "gone.png"), missing + 1);
        const ImageManager::AddressTable expected = {{"http://h/1", "one.png"}, {"http://h/2", "two.png"}};
        EXPECT_EQ(m_pManager->getAddressTable(), expected);
    }
}

TEST_F(ImageManagerTest, AMissingTableOrCacheFolderIsAnError)
{
    const std::size_t before = LogCapture::countContaining("Can not open url config file " + cacheFolder() + "UrlConfig.csv");
    EXPECT_FALSE(m_pManager->loadUrlConfig());
    EXPECT_EQ(LogCapture::countContaining("Can not open url config file " + cacheFolder() + "UrlConfig.csv"), before + 1);
    EXPECT_TRUE(m_pManager->getAddressTable().empty());

    const std::size_t folder = LogCapture::countContaining("url image root dir is missing : ");
    EXPECT_FALSE(ImageManager::imageExists(String((m_tree.path() + "/nowhere/").c_str()), "a.png"));
    EXPECT_EQ(LogCapture::countContaining("url image root dir is missing : "), folder + 1);
    // Nothing was cached, so shut-down writes no table.
    m_pManager.reset();
    EXPECT_FALSE(std::filesystem::exists(cacheFolder()));
}

TEST_F(ImageManagerTest, OpenImageTriesTheDatNameAndRefusesWhatDoesNotDecode)
{
    m_tree.write("game/icons/pic.png.dat", imageBytes(m_tree.path(), "png"));
    std::unique_ptr<Image> image(m_pManager->openImage("icons/pic.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 3u);

    EXPECT_EQ(m_pManager->openImage("icons/none.png"), nullptr);
    m_tree.write("game/icons/bad.png", "not an image at all");
    const std::size_t before = LogCapture::countContaining("ImageManager::openImage CreateFromMemory failed");
    EXPECT_EQ(m_pManager->openImage("icons/bad.png"), nullptr);
    EXPECT_EQ(LogCapture::countContaining("ImageManager::openImage CreateFromMemory failed"), before + 1);
}

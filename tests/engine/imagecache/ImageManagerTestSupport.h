/*
 * Supplies a small HTTP server and a test fixture that let the image manager download for real
 * without leaving the machine. The server answers on its own thread, the manager's jobs run on the
 * default worker, and the test thread collects results by polling in tickUntil(). Promise outcomes
 * end up in m_nSucceeded and m_failures, which the tests read. SetUp() builds the environment from
 * the folders up to the manager, and TearDown() starts with the manager.
 */
#pragma once

// The image manager's fixture: a root and game folder, the file resource manager, and a local
// HTTP server that the downloads reach.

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

namespace ZEPH
{
// Answers GET requests on 127.0.0.1 from a table of path -> (status, body); counts the requests.
class ImageServer
{
public:
    // The port has to be known and the members built before the thread starts, so it is launched
    // last, in the constructor's body.
    ImageServer()
    {
        m_listener = TestSupport::listenOnLoopback(16, m_port);
        m_thread = std::thread([this] { serve(); });
    }
    // Shutting the listener down wakes the blocked accept(), which then fails and lets serve()
    // return. Without that, join() would wait forever.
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
        // An address never asked for gets a fresh entry of 0, so this also works for proving that
        // no request came.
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
            // For "GET /a.png HTTP/1.1" the first blank is at 3, so start is 4, the next blank is
            // at 10, and the 6 characters between are "/a.png".
            const std::size_t start = head.find(' ') + 1;
            const std::string path = head.substr(start, head.find(' ', start) - start);
            std::pair<int, std::string> reply{404, "missing"};
            {
                // The lock covers only the tables and a copy of the reply, so a slow send does not
                // hold up answer() or requests().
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

inline std::string imageBytes(const std::string& folder, const std::string& format)
{
    const std::string path = folder + "/made." + format;
    // Needs ImageMagick's convert on the machine. The picture is 3 wide and 2 high, the sizes the
    // tests check after decoding.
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
        // The image_cache folder below root is deliberately not made here: one test expects the
        // manager to create it, and another expects it to stay absent.
        std::filesystem::create_directories(m_tree.path() + "/game");
        std::filesystem::create_directories(m_tree.path() + "/root");
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
        m_pFiles = std::make_unique<FileResourceManager>("imagegame");
        m_pManager = std::make_unique<ImageManager>();
    }
    void TearDown() override
    {
        // The manager goes first because its destructor may still save the table, which belongs in
        // the folders and services released after it.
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
        // The promise is a local handle. Its callbacks still fire after it has gone out of scope,
        // from the ticks in tickUntil().
        HttpPromise promise = m_pManager->downloadImage(url, std::move(callback));
        promise.setSuccessCallback([this] { ++m_nSucceeded; });
        promise.setFailureCallback([this](const String& message) { m_failures.emplace_back(message.c_str()); });
        return true;
    }

    bool tickUntil(const std::function<bool()>& done)
    {
        // At most 2000 rounds of 5 ms, so a condition that never comes true gives up after roughly
        // 10 seconds. It is tested once more at the end, to count what the last round delivered.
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

#include "tests/engine/download/LocalStoreServer.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/platform/http/LocalHttpServers.h"

#include "engine/checksum/MD5.h"
#include "engine/download/ResourceDownloadMCurlHelper.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownload.h"
#include "engine/resource/ResourceDownloadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace ZEPH;

namespace
{
const std::string kOkDigest = "444bcb3a3fcf8389296c49467f27e1d6"; // MD5 of "ok"
const std::string kEmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";

using StoreServer = DownloadTest::LocalStoreServer;

String storeBase(const StoreServer& server)
{
    return String(server.url("/").c_str());
}

class Waiter : public ResourceDownload
{
public:
    void onDownloaded(bool ok) override { outcomes.push_back(ok); }
    std::vector<bool> outcomes;
};

class DownloadManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ResourceDownloadManager::setClock([this] { return now.load(); });
    }
    void TearDown() override
    {
        manager.reset();
        ResourceDownloadManager::setClock(nullptr);
    }

    void start(const String& base, bool service, const std::string& list)
    {
        files.loadResourcesMD5(String(list.c_str()), true);
        manager = std::make_unique<ResourceDownloadManager>(base);
        if (service)
            ResourceDownloadManager::startCurlmService();
    }
    // Ticks the main thread's side until the waiter heard something; the deadline only ends a
    // hung run.
    bool tickUntilTold(const Waiter& waiter, std::size_t outcomes = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waiter.outcomes.size() < outcomes && std::chrono::steady_clock::now() < deadline)
        {
            manager->processFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return waiter.outcomes.size() >= outcomes;
    }
    bool cached(const std::string& name) const { return std::filesystem::exists(tree.path() + "/cache/" + name); }
    std::string cachedBytes(const std::string& name) const
    {
        std::ifstream stored(tree.path() + "/cache/" + name, std::ios::binary | std::ios::ate);
        std::string bytes(stored ? static_cast<std::size_t>(stored.tellg()) : 0, '\0');
        stored.seekg(0);
        stored.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"mygame"};
    std::atomic<std::int64_t> now{1000000};
    std::unique_ptr<ResourceDownloadManager> manager;
};
}

TEST_F(DownloadManager, TheBodyMustCarryTheDigestOfTheStoredName)
{
    struct Case
    {
        std::string remote;
        std::string body;
        bool ok;
    };
    // Past the bytes libcurl hands on at once, and past the room looks of a body file.
    std::string large(9u << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 2654435761u) >> 13);
    const Case cases[] = {
        {kOkDigest + ".png", "ok", true},
        {"00000000000000000000000000000000.png", "ok", false},
        {"empty.png", "", false},
        {kEmptyDigest + ".png", "", true},
        {std::string(MD5(large.data(), large.size()).hexdigest().c_str()) + ".bin", large, true},
    };
    for (bool service : {true, false})
    {
        StoreServer server;
        std::string list;
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            server.serve(cases[i].remote, cases[i].body);
            list += "res" + std::to_string(i) + ".png=" + cases[i].remote + "\r\n";
        }
        start(storeBase(server), service, list);
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(cases[i].remote + (service ? " service" : " fallback"));
            if (!service && cases[i].body.empty())
                continue; // the fallback leaves an empty answer to the 120-second restart
            Waiter first, second;
            const String name(("res" + std::to_string(i) + ".png").c_str());
            EXPECT_TRUE(manager->tryDownloadResource(name, &first));
            EXPECT_TRUE(manager->tryDownloadResource(name, &second));
            EXPECT_TRUE(manager->isDownloading(name));
            ASSERT_TRUE(tickUntilTold(first));
            ASSERT_TRUE(tickUntilTold(second));
            EXPECT_EQ(first.outcomes, std::vector<bool>{cases[i].ok});
            EXPECT_EQ(second.outcomes, std::vector<bool>{cases[i].ok});
            EXPECT_EQ(first.getDownloadAttempts(), cases[i].ok ? 0 : 1);
            EXPECT_EQ(server.count(cases[i].remote), 1);
            EXPECT_EQ(cached(cases[i].remote), cases[i].ok);
            if (cases[i].ok)
            {
                EXPECT_TRUE(cachedBytes(cases[i].remote) == cases[i].body);
            }
            EXPECT_FALSE(cached(cases[i].remote + "_temp"));
            EXPECT_FALSE(cached(cases[i].remote + "_temp.part"));
            EXPECT_FALSE(manager->isDownloading(name));
        }
        manager.reset();
        std::filesystem::remove_all(tree.path() + "/cache");
    }
}

TEST_F(DownloadManager, ATransferStartsOncePerMinuteAndRestartsAfterTwo)
{
    HttpTest::RawHttpResponder silent(""); // reads each request, never answers
    start(String(silent.url("/").c_str()), true, "a.png=" + kOkDigest + "a.png\r\n");
    const String remote((kOkDigest + "a.png").c_str());
    Waiter one, two;
    EXPECT_TRUE(manager->downloadResource(remote, &one));
    EXPECT_FALSE(manager->downloadResource(remote, &one)); // already waiting
    EXPECT_FALSE(manager->downloadResource(remote, &two)); // joins the transfer under way
    ASSERT_TRUE(silent.waitForRequests(1));

    now += 59;
    EXPECT_FALSE(manager->downloadResource(remote, nullptr));
    now += 1;
    EXPECT_TRUE(manager->downloadResource(remote, nullptr));
    ASSERT_TRUE(silent.waitForRequests(2));

    now += 120;
    manager->processFinished(); // not yet more than 120 seconds
    now += 1;
    manager->processFinished();
    ASSERT_TRUE(silent.waitForRequests(3));
    EXPECT_TRUE(one.outcomes.empty());
    EXPECT_EQ(manager->getLoadingCount(), 1u);
}

TEST_F(DownloadManager, ANameRestartedWhileItsTransferRunsWritesBesideIt)
{
    // Big enough that both answers arrive at once, each into a file of its own.
    std::string body(4u << 20, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 2246822519u) >> 11);
    const std::string remote = std::string(MD5(body.data(), body.size()).hexdigest().c_str()) + ".bin";
    for (bool service : {true, false})
    {
        SCOPED_TRACE(service ? "service" : "fallback");
        StoreServer server;
        server.serve(remote, body);
        server.hold();
        start(storeBase(server), service, "big.bin=" + remote + "\r\n");
        Waiter waiter;
        ASSERT_TRUE(manager->downloadResource(String(remote.c_str()), &waiter));
        ASSERT_TRUE(server.waitForOpenRequests(1));
        now += ResourceDownloadManager::RestartAfterSeconds;
        ASSERT_TRUE(manager->downloadResource(String(remote.c_str()), nullptr));
        ASSERT_TRUE(server.waitForOpenRequests(2));
        server.release();
        ASSERT_TRUE(tickUntilTold(waiter));
        EXPECT_EQ(waiter.outcomes, std::vector<bool>{true});
        // The later transfer ends too, its temporary file gone.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto temporaries = [this] {
            int count = 0;
            for (const auto& entry : std::filesystem::directory_iterator(tree.path() + "/cache"))
                count += entry.path().filename().string().find("_temp") != std::string::npos ? 1 : 0;
            return count;
        };
        while ((server.count(remote) < 2 || temporaries() > 0) && std::chrono::steady_clock::now() < deadline)
        {
            manager->processFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(temporaries(), 0);
        EXPECT_TRUE(cachedBytes(remote) == body);
        manager.reset();
        std::filesystem::remove_all(tree.path() + "/cache");
    }
}

TEST_F(DownloadManager, TheFallbackDefersWhileOneHundredRecordsWait)
{
    StoreServer server;
    std::string list = "late.png=" + kOkDigest + "late.png\r\n";
    for (int i = 0; i < 100; ++i)
    {
        server.serve("bad" + std::to_string(i), "ok");
        list += "bad" + std::to_string(i) + ".png=bad" + std::to_string(i) + "\r\n";
    }
    server.serve(kOkDigest + "late.png", "ok");
    start(storeBase(server), false, list);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(manager->tryDownloadResource(String(("bad" + std::to_string(i) + ".png").c_str()), nullptr));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ResourceDownloadManager::getFinishedCount() < 100 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(ResourceDownloadManager::getFinishedCount(), 100u);

    Waiter waiter;
    EXPECT_TRUE(manager->tryDownloadResource("late.png", &waiter));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.count(kOkDigest + "late.png"), 0);

    manager->processFinished(); // drains the 100 failures; the deferred name is not yet due
    EXPECT_EQ(manager->getLoadingCount(), 1u);
    EXPECT_EQ(server.count(kOkDigest + "late.png"), 0);
    EXPECT_TRUE(manager->tryDownloadResource("late.png", nullptr));
    ASSERT_TRUE(tickUntilTold(waiter));
    EXPECT_EQ(waiter.outcomes, std::vector<bool>{true});
    EXPECT_EQ(server.count(kOkDigest + "late.png"), 1);
    EXPECT_TRUE(cached(kOkDigest + "late.png"));
}

TEST_F(DownloadManager, PrefetchStartsOneNameATickWhileFewerThanFourLoad)
{
    HttpTest::RawHttpResponder silent("");
    std::string list;
    for (const char* name : {"p1", "p2", "p3", "p4", "p5", "p6"})
        list += std::string(name) + ".png=" + name + kOkDigest + "\r\n";
    tree.write(std::string("cache/p2") + kOkDigest, "already here");
    start(String(silent.url("/").c_str()), true, list);

    for (const char* name : {"p1", "p2", "p3", "unlisted", "p4", "p5", "p6"})
        manager->queuePrefetch(String(name) + (std::string(name) == "unlisted" ? "" : ".png"));
    manager->pumpPrefetchQueue();
    EXPECT_EQ(manager->getLoadingCount(), 1u);
    EXPECT_EQ(manager->getPrefetchQueue().size(), 6u);
    manager->pumpPrefetchQueue(); // p2 exists: skipped, p3 starts
    EXPECT_EQ(manager->getLoadingCount(), 2u);
    EXPECT_EQ(manager->getPrefetchQueue().front(), "unlisted");
    manager->pumpPrefetchQueue(); // the unlisted name is dropped, p4 starts
    manager->pumpPrefetchQueue();
    EXPECT_EQ(manager->getLoadingCount(), 4u);
    EXPECT_EQ(manager->getPrefetchQueue().size(), 1u);
    manager->pumpPrefetchQueue(); // four in flight: untouched
    EXPECT_EQ(manager->getPrefetchQueue().size(), 1u);
    EXPECT_FALSE(manager->isDownloading("p2.png"));
    EXPECT_TRUE(manager->isDownloading("p5.png"));
}

TEST_F(DownloadManager, ANameWithFoldersListedByItsFileNameIsFetchedUnderIt)
{
    StoreServer server;
    server.serve(kOkDigest + "x.png", "ok");
    start(storeBase(server), true, "x.png=" + kOkDigest + "x.png\r\n");
    Waiter waiter;
    const std::string warning = "Please check about game config[x.png] and normalize it";
    const std::size_t warnings = LogCapture::countContaining(warning);
    EXPECT_TRUE(waiter.download("asset/pic/x.png"));
    EXPECT_EQ(LogCapture::countContaining(warning), warnings + 1);
    ASSERT_TRUE(tickUntilTold(waiter));
    EXPECT_EQ(waiter.outcomes, std::vector<bool>{true});
    EXPECT_TRUE(cached(kOkDigest + "x.png"));
    Waiter unlisted;
    EXPECT_FALSE(manager->tryDownloadResource("asset/pic/none.png", &unlisted));
}

TEST_F(DownloadManager, ADestroyedResourceLeavesTheWaitingSet)
{
    StoreServer server;
    server.serve(kOkDigest + "d.png", "ok");
    start(storeBase(server), true, "d.png=" + kOkDigest + "d.png\r\n");
    Waiter stays;
    auto leaves = std::make_unique<Waiter>();
    ASSERT_TRUE(leaves->download("d.png"));
    ASSERT_TRUE(stays.download("d.png"));
    leaves.reset();
    ASSERT_TRUE(tickUntilTold(stays));
    EXPECT_EQ(stays.outcomes, std::vector<bool>{true});
}

TEST_F(DownloadManager, AListenerDestroyedByAnotherOnesCallbackIsNotTold)
{
    // Whichever of the two is told first destroys the other.
    struct DestroysTheOther : ResourceDownload
    {
        std::unique_ptr<DestroysTheOther>* other = nullptr;
        int* told = nullptr;
        void onDownloaded(bool) override
        {
            ++*told;
            other->reset();
        }
    };
    StoreServer server;
    server.serve(kOkDigest + "t.png", "ok");
    start(storeBase(server), true, "t.png=" + kOkDigest + "t.png\r\n");
    int told = 0;
    auto first = std::make_unique<DestroysTheOther>();
    auto second = std::make_unique<DestroysTheOther>();
    first->other = &second;
    first->told = &told;
    second->other = &first;
    second->told = &told;
    ASSERT_TRUE(first->download("t.png"));
    ASSERT_TRUE(second->download("t.png"));
    Waiter after;
    ASSERT_TRUE(after.download("t.png"));
    ASSERT_TRUE(tickUntilTold(after));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(after.outcomes, std::vector<bool>{true});
}

TEST_F(DownloadManager, AStoreThatCannotBeWrittenFailsTheNameAndLeavesNoFile)
{
    StoreServer server;
    const std::string remote = kOkDigest + "w.png";
    server.serve(remote, "ok");
    // A folder where the temporary file would go.
    std::filesystem::create_directories(tree.path() + "/cache/" + remote + "_temp");
    for (bool service : {true, false})
    {
        start(storeBase(server), service, "w.png=" + remote + "\r\n");
        Waiter waiter;
        EXPECT_TRUE(manager->tryDownloadResource("w.png", &waiter));
        ASSERT_TRUE(tickUntilTold(waiter));
        EXPECT_EQ(waiter.outcomes, std::vector<bool>{false});
        EXPECT_FALSE(cached(remote));
        manager.reset();
    }

    // A root that cannot be created: nothing starts and the name waits for its restart.
    tree.write("blocker", "a file");
    TestRootPaths blocked{tree.str("game"), tree.str("root/"), tree.str("blocker/cache")};
    start(storeBase(server), true, "w.png=" + remote + "\r\n");
    const std::string warning = "url resource root path does not exists, create one";
    const std::size_t warnings = LogCapture::countContaining(warning);
    EXPECT_FALSE(manager->downloadResource(String(remote.c_str()), nullptr));
    EXPECT_EQ(manager->getLoadingCount(), 1u);
    EXPECT_EQ(LogCapture::countContaining(warning), warnings + 1);
}

TEST_F(DownloadManager, AWrongAnswerIsLoggedByItsSizeNotItsText)
{
    StoreServer server;
    const std::string remote = "00000000000000000000000000000000t.png";
    const std::string answer = "the store's wrong answer, of any size";
    server.serve(remote, answer);
    for (bool service : {true, false})
    {
        SCOPED_TRACE(service ? "service" : "fallback");
        start(storeBase(server), service, "t.png=" + remote + "\r\n");
        Waiter waiter;
        EXPECT_TRUE(manager->tryDownloadResource("t.png", &waiter));
        ASSERT_TRUE(tickUntilTold(waiter));
        EXPECT_EQ(waiter.outcomes, std::vector<bool>{false});
        EXPECT_EQ(LogCapture::countContaining(answer), 0u);
        manager.reset();
    }
    EXPECT_EQ(LogCapture::countContaining("cont: " + std::to_string(answer.size()) + " bytes"), 1u);
}

#include "tests/client/mappackage/MapManagerFixture.h"

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace GameClient
{
namespace MapManagerTesting
{
namespace
{
using MapManagerThreadTest = MapManagerFixture;

TEST_F(MapManagerThreadTest, TheJobReportsOnlyThroughTheMainThreadsPromiseTick)
{
    serveWhole(packageBytes());
    std::optional<bool> finished;
    bool bCallbackOffMain = false;
    bool bProgressOutOfRange = false;
    const std::thread::id mainThread = std::this_thread::get_id();
    EXPECT_TRUE(manager().downloadGame(
        [&](double progress, float) {
            bCallbackOffMain |= std::this_thread::get_id() != mainThread;
            bProgressOutOfRange |= progress < 0.0 || progress > 1.0;
        },
        [&](bool success) {
            bCallbackOffMain |= std::this_thread::get_id() != mainThread;
            finished = success;
        }));
    // Even a job already done waits for the tick.
    drainDefaultWorker();
    EXPECT_FALSE(finished.has_value());
    ZEPH::HttpPromise::tickAll();
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_FALSE(bCallbackOffMain);
    EXPECT_FALSE(bProgressOutOfRange);
    EXPECT_TRUE(fs::exists(mapFolder() / "main.lua"));

    // A failing job calls onFinish with false, also from the tick.
    fs::remove(packageFile());
    m_server.setHandler([](const std::string&) { return Reply{500, "", "", std::string::npos}; });
    finished.reset();
    manager().downloadGame(nullptr, [&](bool success) {
        bCallbackOffMain |= std::this_thread::get_id() != mainThread;
        finished = success;
    });
    drainDefaultWorker();
    EXPECT_FALSE(finished.has_value());
    ZEPH::HttpPromise::tickAll();
    EXPECT_EQ(finished, std::optional<bool>(false));
    EXPECT_FALSE(bCallbackOffMain);
}

TEST_F(MapManagerThreadTest, TheManagerDestroyedWhileItsJobRunsStopsTheJobQuietly)
{
    serveWhole(packageBytes());
    m_server.hold();
    std::optional<bool> finished;
    int progressCalls = 0;
    manager().downloadGame([&](double, float) { ++progressCalls; }, [&](bool success) { finished = success; });
    ASSERT_TRUE(m_server.waitForRequests(1));
    ZEPH::HttpPromise::tickAll();
    EXPECT_EQ(progressCalls, 1);
    MapManager::destroy();
    ZEPH::HttpPromise::tickAll();
    m_server.release();
    drainDefaultWorker();
    for (int i = 0; i < 3; ++i)
        ZEPH::HttpPromise::tickAll();
    // The callbacks may belong to the game destroyed with the manager: none runs any more.
    EXPECT_EQ(progressCalls, 1);
    EXPECT_FALSE(finished.has_value());
    EXPECT_FALSE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(downloadFile()));
    // The next game gets a manager of its own.
    createManager("demo");
}

// The game's end stops the job, or its manager's end does: the worker, which the game's end
// joins, does not wait for a server that never answers, and nothing reaches the callbacks.
TEST_F(MapManagerThreadTest, AStoppedDownloadEndsItsTransferWithoutWaitingForTheServer)
{
    struct Case
    {
        const char* name;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"stopDownload", [this] { manager().stopDownload(); }},
        {"manager destroyed", [this] {
             MapManager::destroy();
             createManager("demo");
         }},
    };
    std::size_t requests = 0;
    for (const Case& stopping : cases)
    {
        SCOPED_TRACE(stopping.name);
        serveWhole(packageBytes());
        m_server.hold();
        std::optional<bool> finished;
        const std::size_t promisesBefore = ZEPH::HttpPromise::liveCount();
        manager().downloadGame(nullptr, [&](bool success) { finished = success; });
        ASSERT_TRUE(m_server.waitForRequests(++requests));
        stopping.stop();
        const bool drained = defaultWorkerDrainsWithin(std::chrono::seconds(20));
        m_server.release();
        ASSERT_TRUE(drained) << "the job stayed in its transfer";
        ZEPH::HttpPromise::tickAll();
        EXPECT_FALSE(finished.has_value());
        // Each game left during a download would leave a promise that the tick visits for good.
        EXPECT_EQ(ZEPH::HttpPromise::liveCount(), promisesBefore) << "the stopped job's promise is forgotten";
        EXPECT_FALSE(fs::exists(packageFile()));
        EXPECT_FALSE(fs::exists(downloadFile()));

        // A later download runs a job of its own to the end.
        manager().downloadGame(nullptr, [&](bool success) { finished = success; });
        drainDefaultWorker();
        ++requests;
        ZEPH::HttpPromise::tickAll();
        EXPECT_EQ(finished, std::optional<bool>(true));
        EXPECT_TRUE(fs::exists(mapFolder() / "main.lua"));
        fs::remove_all(mapFolder());
        fs::remove_all(tempFolder());
    }
}
}
}
}

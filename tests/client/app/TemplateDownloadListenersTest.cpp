/*
 * Exercises the progress, success and failure listener lists of template downloads, first by
 * calling onProgress and onFinished directly, then through a download made by the game object.
 * Direct tests note each listener call in calls and read the log through the recorder. The
 * download test notes them in outcome, while a local server withholds its reply until a tick has
 * met the running transfer. Both fixtures empty the lists before and after each test.
 */
#include "client/app/TemplateDownloadListeners.h"

#include "client/filetransfer/TemplateManager.h"
#include "engine/http/HttpPromise.h"
#include "engine/thread/SafeWorkerThread.h"
#include "tests/client/app/CGameFixture.h"
#include "tests/client/mappackage/PackageServer.h"
#include "tests/engine/log/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using GameClient::TemplateDownloadListeners;

// The lists are reached through static functions and outlive a test, while the listeners added
// here capture the fixture or locals: one left behind would be called with a dangling pointer by a
// later test.
void clearListeners()
{
    TemplateDownloadListeners::progressListeners().clear();
    TemplateDownloadListeners::successListeners().clear();
    TemplateDownloadListeners::failureListeners().clear();
}

// Takes the progress as a double, as onProgress does, so the expected line is formatted from the
// unnarrowed value, with four decimals for the progress and two for the speed.
std::string progressLine(double progress, float speed)
{
    char text[128];
    std::snprintf(text, sizeof(text), "onDownloadMapProgress  %.4f %.2f", progress, static_cast<double>(speed));
    return text;
}

// The texts of the progress lines logged so far.
std::vector<std::string> progressLines(ZEPH::MessageRecorder& recorder)
{
    std::vector<std::string> lines;
    for (const Platform::LogMessage& message : recorder.messages())
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and other messages are passed over.
        if (message.text.rfind("onDownloadMapProgress", 0) == 0)
        {
            EXPECT_EQ(message.level, Platform::LogLevels::Info);
            lines.push_back(message.text);
        }
    }
    return lines;
}

class TemplateDownloadCallbacks : public ::testing::Test
{
protected:
    TemplateDownloadCallbacks() { clearListeners(); }
    // Runs before the members are destroyed, so no listener in the lists outlives the calls and
    // recorder it refers to.
    ~TemplateDownloadCallbacks() override { clearListeners(); }

    ZEPH::MessageRecorder recorder;
    std::vector<std::string> calls;
};

TEST_F(TemplateDownloadCallbacks, ProgressRunsTheListenersInOrderThenLogsItsLine)
{
    const double progress = 0.123456789;
    const float speed = 1536.255f;
    TemplateDownloadListeners::progressListeners().push_back([this](float p, float s) {
        calls.push_back("first " + std::to_string(p) + " " + std::to_string(s));
        // Asked from inside the listener, because afterwards nothing tells whether the line was
        // written before or after the calls.
        EXPECT_TRUE(progressLines(recorder).empty()) << "the line follows the listeners";
    });
    TemplateDownloadListeners::progressListeners().push_back(
        [this](float p, float) { calls.push_back("second " + std::to_string(p)); });
    TemplateDownloadListeners::onProgress(progress, speed);

    // Listeners receive floats although onProgress is given a double, so the expected text comes
    // from the narrowed value; std::to_string prints six decimals, here 0.123457.
    const float narrowed = static_cast<float>(progress);
    EXPECT_EQ(calls, (std::vector<std::string>{"first " + std::to_string(narrowed) + " " + std::to_string(speed),
                                               "second " + std::to_string(narrowed)}));
    const std::vector<std::string> lines = progressLines(recorder);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], progressLine(progress, speed));
    // The float nearest to 1536.255 lies slightly above it, so two decimals round up to 1536.26;
    // 0.123456789 becomes 0.1235 at four.
    EXPECT_EQ(lines[0], "onDownloadMapProgress  0.1235 1536.26");
}

TEST_F(TemplateDownloadCallbacks, WithoutListenersOnlyTheLineIsWrittenAndTheEndDoesNothing)
{
    TemplateDownloadListeners::onProgress(1.0, 0.0f);
    TemplateDownloadListeners::onFinished(true);
    TemplateDownloadListeners::onFinished(false);
    EXPECT_EQ(progressLines(recorder), std::vector<std::string>{progressLine(1.0, 0.0f)});
}

TEST_F(TemplateDownloadCallbacks, AThrowingListenerEndsTheWalkBeforeTheLine)
{
    auto& progress = TemplateDownloadListeners::progressListeners();
    progress.push_back([this](float, float) { calls.push_back("before"); });
    progress.push_back([](float, float) { throw std::runtime_error("listener failed"); });
    progress.push_back([this](float, float) { calls.push_back("after"); });
    EXPECT_THROW(TemplateDownloadListeners::onProgress(0.5, 2.0f), std::runtime_error);
    // An empty element is no callable: calling it is the standard error.
    TemplateDownloadListeners::successListeners().push_back(nullptr);
    EXPECT_THROW(TemplateDownloadListeners::onFinished(true), std::bad_function_call);
    // The exception leaves onProgress at the second listener, which skips both the third one and
    // the log line that would follow the walk.
    EXPECT_EQ(calls, std::vector<std::string>{"before"});
    EXPECT_TRUE(progressLines(recorder).empty());
}

TEST_F(TemplateDownloadCallbacks, TheEndRunsOnlyTheListChosenByTheOutcome)
{
    TemplateDownloadListeners::successListeners().push_back([this] { calls.push_back("success 1"); });
    TemplateDownloadListeners::successListeners().push_back([this] { calls.push_back("success 2"); });
    TemplateDownloadListeners::failureListeners().push_back([this] { calls.push_back("failure"); });
    TemplateDownloadListeners::onFinished(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"success 1", "success 2"}));
    // Without this the two success entries would still stand before the failure entry in the next
    // comparison.
    calls.clear();
    TemplateDownloadListeners::onFinished(false);
    EXPECT_EQ(calls, std::vector<std::string>{"failure"});
}

TEST_F(TemplateDownloadCallbacks, AListenerThatAddsAnotherDuringTheWalkIsSafe)
{
    auto& success = TemplateDownloadListeners::successListeners();
    // The 64 additions are enough to make a list with contiguous storage move it in mid-walk. They
    // do nothing when called, so the test leaves open whether the same walk reaches them; it fixes
    // that the first listener runs once and that all additions stay, 1 + 64 = 65.
    success.push_back([this, &success] {
        calls.push_back("adds");
        for (int i = 0; i < 64; ++i)
            success.push_back([] {});
    });
    TemplateDownloadListeners::onFinished(true);
    EXPECT_EQ(calls, std::vector<std::string>{"adds"});
    EXPECT_EQ(success.size(), 65u);
}

// A real download through the application object from a server on 127.0.0.1.
class TemplateDownloadThroughTheGame : public CGameFixture
{
protected:
    void SetUp() override
    {
        CGameFixture::SetUp();
        clearListeners();
        game->getStartParameter().gameTempDir = (m_folder / "tmp").string().c_str();
        makeGameFolder("tmp");
        TemplateDownloadListeners::progressListeners().push_back(
            [this](float, float) { outcome.push_back("progress"); });
        TemplateDownloadListeners::successListeners().push_back([this] { outcome.push_back("success"); });
        TemplateDownloadListeners::failureListeners().push_back([this] { outcome.push_back("failure"); });
    }
    void TearDown() override
    {
        // The listeners go first, because they capture this fixture and the tick below may still
        // deliver what a transfer left behind. The base comes last, after the manager and the
        // worker thread are gone.
        clearListeners();
        GameClient::TemplateManager::destroyInstance();
        ZEPH::WorkerThread::destroyDefault();
        ZEPH::HttpPromise::tickAll();
        CGameFixture::TearDown();
    }

    // Starts the download while the server holds its answer, so that one tick sees it running.
    void download(const MapPackageTest::Reply& reply)
    {
        outcome.clear();
        server.setHandler([reply](const std::string&) { return reply; });
        server.hold();
        // The server keeps its record across downloads, so a second download must wait for one
        // request more than were there before it.
        const std::size_t before = server.ranges().size();
        ASSERT_TRUE(game->downTemplate(server.url("/tpl.zip").c_str(), (m_folder / "tmp/tpl.zip").string().c_str()));
        ASSERT_TRUE(server.waitForRequests(before + 1));
        // If the reply were free to arrive before this tick, the end could be the first entry in
        // outcome, and the tests that expect progress at the front would depend on timing.
        ZEPH::HttpPromise::tickAll();
        server.release();
        // Ends at the first entry that is not progress, or after 2000 rounds of 5 ms, at least ten
        // seconds. Running out raises no failure here; the caller's check of the last entry does
        // that.
        for (int i = 0; i < 2000 && (outcome.empty() || outcome.back() == "progress"); ++i)
        {
            ZEPH::HttpPromise::tickAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    MapPackageTest::PackageServer server;
    std::vector<std::string> outcome;
};

TEST_F(TemplateDownloadThroughTheGame, ADownloadCallsTheProgressAndThenTheEndListeners)
{
    // An archive without entries: the end-of-directory record alone.
    const std::string emptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // The reply is 4 + 18 = 22 bytes, the fixed size of that record without a comment, so the
    // download ends as a success although there is nothing to unpack.
    download({200, emptyZip, "", std::string::npos});
    ASSERT_FALSE(outcome.empty());
    EXPECT_EQ(outcome.front(), "progress");
    EXPECT_EQ(outcome.back(), "success");
    EXPECT_EQ(std::count(outcome.begin(), outcome.end(), "failure"), 0);

    // An error status takes the same course, with progress while the server holds back and then
    // the failure list. The record was cleared at the start of download, so the success above is
    // not counted.
    download({404, "", "", std::string::npos});
    ASSERT_FALSE(outcome.empty());
    EXPECT_EQ(outcome.front(), "progress");
    EXPECT_EQ(outcome.back(), "failure");
    EXPECT_EQ(std::count(outcome.begin(), outcome.end(), "success"), 0);
}
}

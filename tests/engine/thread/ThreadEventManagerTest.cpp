#include "engine/thread/AsyncImageLoader.h"
#include "engine/thread/StreamThread.h"
#include "engine/thread/ThreadEventManager.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// A stream thread (the instance while it lives) and a manager; callbacks record what ran where.
class ThreadEventManagerTest : public ::testing::Test
{
protected:
    ~ThreadEventManagerTest() override { m_thread.Shutdown(); }

    // Callbacks that record "P:name" (stream thread) and "R:name" (main thread) under a tag.
    ThreadEventManager::Callback processOf(const std::string& tag)
    {
        return [this, tag](String& name) {
            record("P:" + tag + ":" + name.c_str());
            return true;
        };
    }
    ThreadEventManager::Callback respondOf(const std::string& tag)
    {
        return [this, tag](String& name) {
            if (std::this_thread::get_id() != m_mainThread)
                record("R-off-main");
            record("R:" + tag + ":" + name.c_str());
            return true;
        };
    }
    void request(const void* owner, const char* name, const std::string& tag)
    {
        m_manager.request(owner, name, respondOf(tag), processOf(tag));
    }
    void record(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.push_back(entry);
    }
    std::vector<std::string> entries()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries;
    }
    // Answers on the main thread until the owner's name is no longer pending.
    bool answerUntilDone(const void* owner, const char* name)
    {
        return waitUntil([&] {
            m_thread.RespondEvents();
            return !m_manager.isPending(owner, name);
        });
    }

    std::thread::id m_mainThread = std::this_thread::get_id();
    StreamThread m_thread;
    ThreadEventManager m_manager;
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
    int m_owner = 0;
};

TEST_F(ThreadEventManagerTest, ASecondRequestWhilePendingQueuesNothingAndItsCallbacksNeverRun)
{
    request(&m_owner, "tex.png", "first");
    request(&m_owner, "tex.png", "second");
    EXPECT_EQ(m_thread.GetRequestCount(), 1);
    m_thread.Startup();
    ASSERT_TRUE(answerUntilDone(&m_owner, "tex.png"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"P:first:tex.png", "R:first:tex.png"}));
}

TEST_F(ThreadEventManagerTest, ACancelBeforeProcessingRunsNeitherCallbackAndLetsANewRequestQueue)
{
    request(&m_owner, "a.png", "cancelled");
    EXPECT_TRUE(m_manager.cancel(ThreadEventManager::keyOf(&m_owner), "a.png", true));
    EXPECT_FALSE(m_manager.isPending(&m_owner, "a.png"));
    request(&m_owner, "a.png", "again");
    EXPECT_EQ(m_thread.GetRequestCount(), 2);
    m_thread.Startup();
    ASSERT_TRUE(answerUntilDone(&m_owner, "a.png"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"P:again:a.png", "R:again:a.png"}));
}

TEST_F(ThreadEventManagerTest, ACompletedLoadAnswersOnTheMainThreadAndRemovesItsEntry)
{
    m_thread.Startup();
    request(&m_owner, "b.png", "one");
    EXPECT_TRUE(m_manager.isPending(&m_owner, "b.png"));
    ASSERT_TRUE(answerUntilDone(&m_owner, "b.png"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"P:one:b.png", "R:one:b.png"}));
    // Cancelling what has completed changes nothing; the name may be asked for again.
    EXPECT_TRUE(m_manager.cancel(ThreadEventManager::keyOf(&m_owner), "b.png", true));
    request(&m_owner, "b.png", "two");
    ASSERT_TRUE(answerUntilDone(&m_owner, "b.png"));
    EXPECT_EQ(entries().size(), 4u);
}

TEST_F(ThreadEventManagerTest, CancelOwnerStopsEveryPendingLoadOfThatOwnerOnly)
{
    int other = 0;
    for (const char* name : {"x", "y", "z"})
        request(&m_owner, name, "owned");
    request(&other, "x", "other");
    m_manager.cancelOwner(&m_owner);
    EXPECT_EQ(m_manager.findOwner(&m_owner), nullptr);
    m_thread.Startup();
    ASSERT_TRUE(answerUntilDone(&other, "x"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"P:other:x", "R:other:x"}));
    EXPECT_TRUE(waitUntil([&] {
        m_thread.RespondEvents();
        return m_thread.GetUnfinishedRequestCount() == 0 && m_thread.GetRespondCount() == 0;
    }));
}

TEST_F(ThreadEventManagerTest, TheManagersDestructionStopsItsPendingLoads)
{
    {
        ThreadEventManager manager;
        manager.request(&m_owner, "late", respondOf("late"), processOf("late"));
    }
    m_thread.Startup();
    EXPECT_TRUE(waitUntil([&] {
        m_thread.RespondEvents();
        return m_thread.GetUnfinishedRequestCount() == 0 && m_thread.GetRespondCount() == 0;
    }));
    EXPECT_TRUE(entries().empty());
}

// A synchronous thread completes and deletes the event inside the request, and a stopping one
// refuses it: neither leaves an entry, and the sanitizer build sees no leak and no stale read.
TEST_F(ThreadEventManagerTest, AnInlineCompletionAndARefusedEventLeaveNoEntry)
{
    m_thread.SetSynchronous(true);
    request(&m_owner, "inline", "sync");
    EXPECT_FALSE(m_manager.isPending(&m_owner, "inline"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"P:sync:inline", "R:sync:inline"}));
    EXPECT_TRUE(m_manager.cancel(ThreadEventManager::keyOf(&m_owner), "inline", true));

    m_thread.SetSynchronous(false);
    m_thread.Startup();
    m_thread.Shutdown();
    request(&m_owner, "refused", "stopping");
    EXPECT_FALSE(m_manager.isPending(&m_owner, "refused"));
    EXPECT_EQ(entries().size(), 2u);
}

TEST(ThreadEventManager, WithoutAStreamThreadARequestDoesNothing)
{
    ThreadEventManager manager;
    int owner = 0;
    bool ran = false;
    manager.request(&owner, "n", [&](String&) { return ran = true; }, [&](String&) { return ran = true; });
    EXPECT_FALSE(manager.isPending(&owner, "n"));
    EXPECT_FALSE(ran);
}

// A cancel without notify lets the old load run on; when it completes it must not take the
// entry of the new load of the same name, or that load could be queued twice and would escape
// its owner's cancel. The worker is driven by hand, so the order is fixed.
TEST_F(ThreadEventManagerTest, AnOldLoadThatCompletesLeavesTheNewLoadOfItsNamePending)
{
    request(&m_owner, "n.png", "old");
    m_manager.cancel(&m_owner, "n.png", false);
    request(&m_owner, "n.png", "new");
    m_thread.ProcessNextRequest();
    m_thread.RespondEvents();
    EXPECT_TRUE(m_manager.isPending(&m_owner, "n.png"));
    m_thread.ProcessNextRequest();
    m_thread.RespondEvents();
    EXPECT_FALSE(m_manager.isPending(&m_owner, "n.png"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"P:old:n.png", "R:old:n.png", "P:new:n.png", "R:new:n.png"}));
}

// The owner lets go of what the worker step touches right after cancelling, so the cancel must
// wait for a step that has begun.
TEST(AsyncImageLoader, ACancelWaitsForTheWorkerStepThatIsRunning)
{
    StreamThread thread;
    AsyncImageLoader loader;
    int owner = 0;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    thread.Startup();
    loader.request(
        &owner, "slow.png", [](String&) { return true; },
        [&](String&) {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ended = true;
            return true;
        });
    ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    loader.cancel(&owner, "slow.png", true);
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(loader.isPending(&owner, "slow.png"));
    thread.Shutdown();
}
}
}

#include "platform/watch/DirectoryWatch.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{
namespace fs = std::filesystem;
using Action = DirectoryChange::Action;
using Changes = std::vector<std::pair<Action, std::string>>;

class DirectoryWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTempFolder("pelorin-watch-");
        fs::create_directories(m_root / "tree" / "deep");
        fs::create_directories(m_root / "outside");
        ASSERT_TRUE(m_watch.open((m_root / "tree").string()));
    }

    void TearDown() override
    {
        m_watch.close();
        fs::remove_all(m_root);
    }

    void write(const fs::path& path, const char* text, bool append = false)
    {
        std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
        out << text;
    }

    // Reads until count changes arrived; a watchdog stops the watch when they never come.
    Changes collect(std::size_t count)
    {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> guard(lock);
            if (!done.wait_for(guard, std::chrono::seconds(30), [&] { return finished; }))
                m_watch.stop();
        });
        Changes changes;
        std::vector<DirectoryChange> batch;
        while (changes.size() < count && m_watch.read(batch))
        {
            for (const DirectoryChange& change : batch)
                changes.emplace_back(change.action, change.relativePath);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
        }
        done.notify_one();
        watchdog.join();
        return changes;
    }

    fs::path m_root;
    DirectoryWatch m_watch;
};

TEST_F(DirectoryWatchTest, ReportsAddWriteRenameAndRemoveOfFiles)
{
    write(m_root / "tree" / "a.txt", "one");
    EXPECT_EQ(collect(2), (Changes{{Action::Added, "a.txt"}, {Action::Modified, "a.txt"}}));
    // Read apart: the system folds a write into an identical notice still waiting unread.
    write(m_root / "tree" / "a.txt", "two", true);
    EXPECT_EQ(collect(1), (Changes{{Action::Modified, "a.txt"}}));
    fs::rename(m_root / "tree" / "a.txt", m_root / "tree" / "deep" / "b.txt");
    fs::remove(m_root / "tree" / "deep" / "b.txt");
    const Changes expected = {
        {Action::RenamedOldName, "a.txt"},
        {Action::RenamedNewName, "deep/b.txt"},
        {Action::Removed, "deep/b.txt"},
    };
    EXPECT_EQ(collect(expected.size()), expected);
}

TEST_F(DirectoryWatchTest, MovesAcrossTheTreeBorderCountAsAddAndRemove)
{
    write(m_root / "outside" / "in.txt", "x");
    fs::rename(m_root / "outside" / "in.txt", m_root / "tree" / "in.txt");
    fs::rename(m_root / "tree" / "in.txt", m_root / "outside" / "out.txt");
    const Changes expected = {{Action::Added, "in.txt"}, {Action::Removed, "in.txt"}};
    EXPECT_EQ(collect(expected.size()), expected);
}

TEST_F(DirectoryWatchTest, FollowsFoldersMadeAndRenamedAfterOpening)
{
    fs::create_directories(m_root / "tree" / "new");
    // The new folder is watched once its creation has been read.
    write(m_root / "tree" / "marker.txt", "m");
    EXPECT_EQ(collect(2), (Changes{{Action::Added, "marker.txt"}, {Action::Modified, "marker.txt"}}));

    write(m_root / "tree" / "new" / "c.txt", "c");
    fs::rename(m_root / "tree" / "new", m_root / "tree" / "renamed");
    write(m_root / "tree" / "renamed" / "c.txt", "again", true);
    const Changes expected = {
        {Action::Added, "new/c.txt"},
        {Action::Modified, "new/c.txt"},
        {Action::Modified, "renamed/c.txt"},
    };
    EXPECT_EQ(collect(expected.size()), expected);
}

// More changes than the system's queue holds lose the report of a folder made then: the tree is
// walked again after the overflow, so what is written in that folder later is still seen.
TEST_F(DirectoryWatchTest, AFolderMadeWhileTheSystemsQueueOverflowedIsWatched)
{
    std::size_t queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    // Each written file is reported twice: added, then written.
    for (std::size_t i = 0; i <= queued / 2; ++i)
        write(m_root / "tree" / ("f" + std::to_string(i)), "x");
    fs::create_directories(m_root / "tree" / "late");
    std::vector<DirectoryChange> batch;
    ASSERT_TRUE(m_watch.read(batch));

    write(m_root / "tree" / "late" / "c.txt", "c");
    write(m_root / "tree" / "marker.txt", "m");
    const Changes expected = {
        {Action::Added, "late/c.txt"},
        {Action::Modified, "late/c.txt"},
        {Action::Added, "marker.txt"},
        {Action::Modified, "marker.txt"},
    };
    EXPECT_EQ(collect(expected.size()), expected);
}

TEST_F(DirectoryWatchTest, StopWakesAWaitingRead)
{
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_watch.stop();
    });
    std::vector<DirectoryChange> batch;
    EXPECT_FALSE(m_watch.read(batch));
    stopper.join();
    EXPECT_FALSE(m_watch.read(batch));
}

// An interrupt wakes a read with no change, made before the read or during it, and the watch
// goes on; a stop stays final even behind an interrupt.
TEST_F(DirectoryWatchTest, InterruptWakesAReadWithNoChangeAndStopStaysFinal)
{
    std::vector<DirectoryChange> batch = {{Action::Added, "stale"}};
    m_watch.interrupt();
    EXPECT_TRUE(m_watch.read(batch));
    EXPECT_TRUE(batch.empty());
    EXPECT_FALSE(m_watch.lostChanges());
    std::thread interrupter([this] { m_watch.interrupt(); });
    EXPECT_TRUE(m_watch.read(batch));
    interrupter.join();
    EXPECT_TRUE(batch.empty());

    write(m_root / "tree" / "a.txt", "one");
    EXPECT_EQ(collect(2), (Changes{{Action::Added, "a.txt"}, {Action::Modified, "a.txt"}}));
    m_watch.interrupt();
    m_watch.stop();
    EXPECT_FALSE(m_watch.read(batch));
    EXPECT_FALSE(m_watch.read(batch));
}

TEST(DirectoryWatch, RefusesAMissingRoot)
{
    DirectoryWatch watch;
    EXPECT_FALSE(watch.open("/nonexistent/pelorin/watch/root"));
    std::vector<DirectoryChange> batch;
    EXPECT_FALSE(watch.read(batch));
}
}
}

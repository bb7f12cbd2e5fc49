#include "logic/scriptlib/misc/FileWatchPoll.h"

#include "TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using Platform::DirectoryChange;

// More removals than the system's change queue holds: the batch keeps removals alone, and the
// changes the queue lost may have been writes, so the poll counts the batch as a change. A batch
// of removals that lost nothing is none.
TEST(FileWatchPoll, ABatchThatLostChangesMayHaveWrittenWhateverItKept)
{
    TempGameFolder folder("watch_overflow");
    std::size_t queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    const std::size_t files = queued + 16;
    for (std::size_t i = 0; i < files; ++i)
        folder.write("f" + std::to_string(i), "x");
    folder.write("last", "x");

    Platform::DirectoryWatch watch;
    ASSERT_TRUE(watch.open(folder.path()));
    for (std::size_t i = 0; i < files; ++i)
        std::filesystem::remove(folder.file("f" + std::to_string(i)));
    std::vector<DirectoryChange> batch;
    ASSERT_TRUE(watch.read(batch));
    ASSERT_FALSE(batch.empty());
    EXPECT_TRUE(std::all_of(batch.begin(), batch.end(),
                            [](const DirectoryChange& change) { return change.action == DirectoryChange::Action::Removed; }));
    EXPECT_TRUE(watch.lostChanges());
    EXPECT_TRUE(QUADRON::FileWatchPoll::mayHaveWritten(watch, batch));

    std::filesystem::remove(folder.file("last"));
    ASSERT_TRUE(watch.read(batch));
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_FALSE(watch.lostChanges());
    EXPECT_FALSE(QUADRON::FileWatchPoll::mayHaveWritten(watch, batch));
}

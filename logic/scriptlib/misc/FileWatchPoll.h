#pragma once

#include "platform/watch/DirectoryWatch.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QUADRON
{
// A folder tree watched for written files, polled without waiting: the changes are collected
// on a thread of their own, which raises a flag that the poll takes down.
class FileWatchPoll
{
public:
    FileWatchPoll() = default;
    ~FileWatchPoll();
    FileWatchPoll(const FileWatchPoll&) = delete;
    FileWatchPoll& operator=(const FileWatchPoll&) = delete;

    // False when the folder cannot be watched.
    bool start(const std::string& folder);
    // True when a file was written, added or renamed into the tree since the last call.
    bool next();
    // Waits at most timeoutMilliseconds (negative: no limit) for a change, without taking it.
    bool wait(int timeoutMilliseconds);
    void stop();

    // Whether the watch's last batch may hold a written, added or renamed file.
    static bool mayHaveWritten(const Platform::DirectoryWatch& watch,
                               const std::vector<Platform::DirectoryChange>& batch);

private:
    void collect();

    Platform::DirectoryWatch m_watch;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changedSignal;
    bool m_bChanged = false;
};
}

#pragma once

#include "platform/fs/FileSystem.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Platform
{
struct NotifyEvent;

// FileSystem::getStatus for paths that are asked about again and again: an answer is kept while
// the system reports no change that could alter it, and every ask first takes in the changes
// reported so far. The system reports a change inside the call that makes it, so an answer
// kept is the answer a fresh look would give. Kept are only answers whose every cause is
// reported: a plain file, or nothing under any case, at an absolute path of plain folders on a
// local file system that matches names exactly. Any other path, a lost report or a failed
// watch is looked up afresh each time. Safe from any thread.
class WatchedFileStatus
{
public:
    WatchedFileStatus() = default;
    ~WatchedFileStatus();
    WatchedFileStatus(const WatchedFileStatus&) = delete;
    WatchedFileStatus& operator=(const WatchedFileStatus&) = delete;

    // The answer FileSystem::getStatus gives at the moment of the call.
    bool getStatus(std::string_view path, FileSystem::Status& status);
    // The answer it gave at some moment since the last getStatus, on any thread, began: for the
    // further paths of one question that began with a getStatus, which took in the changes
    // reported so far. Saves taking them in again, a call into the system, for each path.
    bool getStatusSinceLastAsk(std::string_view path, FileSystem::Status& status);

private:
    struct Answer
    {
        bool bFound = false;
        FileSystem::Status status;
    };
    struct ViewHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    bool ready();
    void takeChanges();
    bool answer(std::string_view path, FileSystem::Status& status);
    bool touchesAnswers(const NotifyEvent& change) const;
    void forgetAll();
    bool watchFoldersOf(const std::string& path);
    bool lookAndKeep(const std::string& path, FileSystem::Status& status);
    bool keepLook(const std::string& path, FileSystem::Status& status);

    std::mutex m_lock;
    bool m_bTried = false;
    int m_nNotify = -1;
    int m_nMounts = -1;
    int m_nReady = -1;
    using Answers = std::unordered_map<std::string, Answer, ViewHash, std::equal_to<>>;
    Answers m_answers;
    // The kept answer found last; its node stays put until the answers are forgotten.
    const Answers::value_type* m_pLastKept = nullptr;
    // Paths whose answer cannot be kept, looked up afresh without watching again until a change
    // is reported (a link may have become a file).
    std::unordered_set<std::string> m_freshPaths;
    // Folder watch -> the names (ASCII lower case) of its entries that kept answers depend on.
    std::unordered_map<int, std::unordered_set<std::string>> m_folderNames;
    // Watches on the kept files themselves: a write through another hard link names no folder.
    std::unordered_set<int> m_fileWatches;
};
}

#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform
{
// One change under a watched tree, named relative to its root with '/' separators.
struct DirectoryChange
{
    enum class Action
    {
        Added,
        Removed,
        Modified,
        // A rename inside the tree: the old name, always followed at once by its new name.
        RenamedOldName,
        RenamedNewName,
    };
    Action action = Action::Modified;
    std::string relativePath;
};

// Watches a folder tree for files that are added, removed, renamed or written, and hands the
// changes out in batches. Folders themselves are not reported; folders made later are watched
// from the moment they appear. A file write counts once it is finished (the writer closed it).
// A file moved into the tree counts as added, one moved out as removed.
class DirectoryWatch
{
public:
    DirectoryWatch() = default;
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Starts watching root and every folder below it; false when root cannot be watched.
    bool open(std::string_view root);
    // Waits until changes arrive or interrupt() is called, then replaces changes with them. An overflow of the system's
    // buffer loses changes (with no change left, it answers true with none); the tree is then
    // walked again, so that folders made meanwhile are watched. False once stop() was called or
    // the watch failed.
    bool read(std::vector<DirectoryChange>& changes);
    // Wakes a waiting read, which then answers false, as does every read after; safe from any
    // thread.
    void stop();
    // Wakes a waiting read, or the next one, which then answers true with no change: for a reader
    // that waits for something besides the tree. Safe from any thread.
    void interrupt();
    void close();
    // Whether the last read's batch misses changes that the system's buffer had no room for:
    // anything may have changed then, whatever the batch holds.
    bool lostChanges() const { return m_bLostChanges; }
    // For tests of what reads after an overflow: while held, a read that found changes waiting
    // leaves them to the system's buffer, which then overflows as behind a busy reader. stop()
    // lets go too. Safe from any thread.
    void holdReadsForTesting(bool held);

private:
    void watchTree(const std::string& relativeFolder);
    void unwatchTree(const std::string& relativeFolder);
    void renameTree(const std::string& from, const std::string& to);
    enum class Wait
    {
        Readable,
        TimedOut,
        Interrupted,
        Stopped,
    };
    Wait waitReadable(int timeoutMilliseconds);
    std::string pathOf(int descriptor, const char* name) const;

    int m_nNotify = -1;
    int m_nWake = -1;
    std::string m_strRoot;
    // Watch descriptor -> folder relative to the root ("" for the root, else ending in '/').
    std::unordered_map<int, std::string> m_folders;
    bool m_bLostChanges = false;
    // Tells a wake by stop() from one by interrupt(): both write to m_nWake.
    std::atomic<bool> m_bStopped{false};
    std::atomic<bool> m_bHeldForTesting{false};
};
}

#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/monitor/ResourceChangeEvent.h"
#include "platform/thread/Thread.h"
#include "platform/watch/DirectoryWatch.h"
#include "platform/watch/FolderFileStamps.h"

// ThreadSanitizer does not follow the queue's fences, and under GCC the library cannot tell that
// it runs under ThreadSanitizer: its hand-off is announced the way the library does under clang.
#if defined(__SANITIZE_THREAD__) && !defined(__clang__) && !defined(AE_TSAN_ANNOTATE_RELEASE)
extern "C" void AnnotateHappensBefore(const char* file, int line, const volatile void* address);
extern "C" void AnnotateHappensAfter(const char* file, int line, const volatile void* address);
namespace ZEPH
{
inline int g_changeQueueHandOff;
}
#define AE_TSAN_ANNOTATE_RELEASE() AnnotateHappensBefore(__FILE__, __LINE__, &::ZEPH::g_changeQueueHandOff)
#define AE_TSAN_ANNOTATE_ACQUIRE() AnnotateHappensAfter(__FILE__, __LINE__, &::ZEPH::g_changeQueueHandOff)
#endif
#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace ZEPH
{
class ResourceGroupManager;

// Watches the resource folders for files that are added, removed, renamed or written, and hands
// each change, once a frame on the main thread, to the listeners of the file's extension: the
// engine's hot reload. One watcher thread produces the changes; a lock-free single-producer,
// single-consumer queue of fixed size carries them to the main thread. When changes were lost, by
// an overflow of the system's buffer or by a queue too full to take them, the watcher looks again
// at every file of the locations once the queue has room, and reports those added, removed or
// written since it last reported them.
class ResourceMonitor
{
public:
    using Listener = void (*)(const ResourceChangeEvent& event);
    using FolderSet = std::set<String, std::less<String>, SA<String>>;
    // Resource-group name -> that group's locations (absolute, simplified, '/' separators).
    using WatchedFolders = std::map<String, FolderSet, std::less<String>, SA<std::pair<const String, FolderSet>>>;
    // Asked for ChangeQueueRequest records, the queue makes one block of 512 slots, one of which
    // always stays free: 511 records wait at most. Only try_enqueue (the watcher) and
    // try_dequeue (the dispatch) touch it, neither of which allocates, so it never grows.
    using ChangeQueue = moodycamel::ReaderWriterQueue<ResourceChangeEvent, 512>;
    static constexpr std::size_t ChangeQueueRequest = 510;

    static constexpr std::size_t MaxDispatchPerFrame = 64;

    // The first monitor made is the instance until it is destroyed.
    ResourceMonitor();
    // Stops queueing, wakes the watcher out of its wait and joins it.
    virtual ~ResourceMonitor();
    ResourceMonitor(const ResourceMonitor&) = delete;
    ResourceMonitor& operator=(const ResourceMonitor&) = delete;

    static ResourceMonitor* Instance() { return s_pInstance; }

    // Watches the folder above rootPath for changes in the locations of every group the manager
    // lists now; groups added later are not watched. Nothing when started already or null.
    void start(const String& rootPath, ResourceGroupManager* groupManager);
    // The same with the locations given directly.
    void start(const String& rootPath, const WatchedFolders& folders);

    // The same callback twice under one extension counts once. Main thread.
    void addListener(const String& ext, Listener callback);
    // Hands out at most MaxDispatchPerFrame queued changes. Main thread, once a frame.
    void dispatchChanges();

    bool isStarted() const { return m_bStarted; }
    // Whether the watcher thread is running (false when the root could not be watched).
    bool isWatching() const { return m_bWatching.load(std::memory_order_acquire); }
    const String& getWatchedRoot() const { return m_strWatchedRoot; }
    // Exact on the main thread between dispatches; a snapshot anywhere else.
    std::size_t getQueuedCount() const { return m_queue.size_approx(); }
    std::size_t getQueueCapacity() const { return m_queue.max_capacity(); }
    // Changes the queue was too full to take, each reported again by a later look.
    std::uint64_t getDroppedCount() const { return m_nDropped.load(std::memory_order_relaxed); }
    // See DirectoryWatch::holdReadsForTesting.
    void holdWatchForTesting(bool held) { m_watch.holdReadsForTesting(held); }

private:
    using ListenerSet = std::set<Listener, std::less<Listener>, SA<Listener>>;
    using Listeners = std::map<String, ListenerSet, std::less<String>, SA<std::pair<const String, ListenerSet>>>;

    void watchLoop();
    void handleChanges(const std::vector<Platform::DirectoryChange>& changes);
    // The locations below the watched root, as the watch names folders.
    std::vector<std::string> locationsInTree() const;
    // Looks again for lost changes once the queue has room; else the main thread's dispatch
    // wakes the watcher when it has.
    void lookAgainWhenRoom();
    bool queueHasRoom() const { return m_queue.size_approx() <= m_queue.max_capacity() / 2; }
    // Each file of the locations found changed is reported.
    void queueLostChanges();
    // False only when the queue was too full for a change worth reporting.
    bool queueIfClassified(ResourceChangeEvent event);
    String fullPathOf(const std::string& relativePath) const;
    // Fills group, folder, fileName and ext; false when the file lies in no watched location or
    // its path holds no '.'.
    bool classifyPath(const String& path, ResourceChangeEvent& event) const;
    bool queue(ResourceChangeEvent event);

    static inline ResourceMonitor* s_pInstance = nullptr;

    bool m_bStarted = false;
    std::atomic<bool> m_bWatching{false};
    std::atomic<bool> m_bDiscard{false};
    std::atomic<std::uint64_t> m_nDropped{0};
    // The watcher waits for the queue to have room, to look again for what it lost.
    std::atomic<bool> m_bWakeWhenRoom{false};
    String m_strWatchedRoot;
    WatchedFolders m_watchedFolders;
    Listeners m_listeners;
    ChangeQueue m_queue{ChangeQueueRequest};
    // The system's action of the previous change, carried across reads: the first write after
    // an add, remove or rename is the system's echo of it and is swallowed.
    Platform::DirectoryChange::Action m_lastAction = Platform::DirectoryChange::Action::Modified;
    // Whether that change reached the queue: the echo of a lost one must leave its file to the
    // next look.
    bool m_bLastActionQueued = true;
    // Changes were lost since the last look; the watcher's own.
    bool m_bLookAgain = false;
    Platform::DirectoryWatch m_watch;
    // The files of the locations as last reported; the watcher's own.
    Platform::FolderFileStamps m_stamps;
    Platform::Thread m_thread;
};
}

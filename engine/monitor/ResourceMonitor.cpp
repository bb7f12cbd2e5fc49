/*
 * Watches a directory tree on its own thread and reports file changes to listeners chosen by
 * extension. watchLoop reads batches, handleChanges matches each path against the watched folders
 * and puts events into a bounded queue, and dispatchChanges empties that queue on its caller's
 * thread. When the queue is full or the watch loses changes, m_stamps is used to find later what
 * was missed. The watched root and folders are set before the thread starts and are read without a
 * lock, so they must not change while it runs.
 */
#include "engine/monitor/ResourceMonitor.h"

#include "engine/log/Log.h"
#include "engine/resource/Archive.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <mutex>
#include <string>
#include <string_view>

namespace ZEPH
{
namespace
{
// The watcher rests this long between reads, so a burst of changes arrives as one batch.
constexpr std::uint32_t kReadPauseMilliseconds = 10;
}

ResourceMonitor::ResourceMonitor()
{
    if (s_pInstance == nullptr)
        s_pInstance = this;
}

// The discard flag comes first so that the loop stops queueing. The loop ends only when read
// returns false, so the watch is stopped before the join, and the join must finish before the
// members the thread uses are destroyed.
ResourceMonitor::~ResourceMonitor()
{
    m_bDiscard.store(true, std::memory_order_release);
    m_watch.stop();
    if (m_thread.joinable())
        m_thread.join();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void ResourceMonitor::start(const String& rootPath, ResourceGroupManager* groupManager)
{
    if (m_bStarted || groupManager == nullptr)
        return;
    WatchedFolders folders;
    for (const String& groupName : groupManager->getResourceGroups())
    {
        FolderSet& locations = folders[groupName];
        locations.clear();
        ResourceGroupManager::ResourceGroup* group = groupManager->getResourceGroup(groupName);
        if (group == nullptr)
            continue;
        // The group's lock is held while its archive list is walked.
        std::lock_guard<std::recursive_mutex> guard(group->lock);
        for (const Archive* archive : group->archives)
            locations.insert(PathUtil::GetFullPath(archive->getName()));
    }
    start(rootPath, folders);
}

void ResourceMonitor::start(const String& rootPath, const WatchedFolders& folders)
{
    if (m_bStarted)
        return;
    // Set before the watch opens, so only the first start that gets this far takes effect, even if
    // opening fails.
    m_bStarted = true;
    // The parent of rootPath is watched. The text is simply appended, so rootPath must end in a
    // separator: "/game/res/" gives "/game/res/../", which is "/game/".
    m_strWatchedRoot = PathUtil::GetFullPath(rootPath + "../");
    m_watchedFolders = folders;
    if (!m_watch.open(std::string(m_strWatchedRoot.data(), m_strWatchedRoot.size())))
    {
        ZEPH_LOG_ERROR("ResourceMonitor cannot watch '%s'; resource changes will not be reported.",
                       m_strWatchedRoot.c_str());
        return;
    }
    // Set before the thread starts; set afterwards, it could overwrite the false that a quickly
    // ending watchLoop stores.
    m_bWatching.store(true, std::memory_order_release);
    if (!m_thread.start("ResourceMonitor", [this] { watchLoop(); }))
    {
        m_bWatching.store(false, std::memory_order_release);
        ZEPH_LOG_ERROR("ResourceMonitor cannot start its watcher thread.");
    }
}

void ResourceMonitor::addListener(const String& ext, Listener callback)
{
    m_listeners[ext].insert(callback);
}

void ResourceMonitor::dispatchChanges()
{
    ResourceChangeEvent event;
    // The limit is tested before the dequeue; in the other order, the event taken when the limit
    // is reached would be lost. Events without a listener count towards the limit too.
    for (std::size_t i = 0; i < MaxDispatchPerFrame && m_queue.try_dequeue(event); ++i)
    {
        const auto found = m_listeners.find(event.ext);
        if (found == m_listeners.end())
            continue;
        for (Listener listener : found->second)
            listener(event);
    }
    // The cheap load spares most frames the other tests. The exchange comes last, so the request
    // is cleared only when there is room, and each request causes one interrupt.
    if (m_bWakeWhenRoom.load(std::memory_order_acquire) && queueHasRoom() &&
        m_bWakeWhenRoom.exchange(false, std::memory_order_acq_rel))
        m_watch.interrupt();
}

void ResourceMonitor::watchLoop()
{
    // Taken after the watch opened: a change made since is reported or seen in the stamps.
    m_stamps.take(std::string(m_strWatchedRoot.data(), m_strWatchedRoot.size()), locationsInTree());
    std::vector<Platform::DirectoryChange> changes;
    for (;;)
    {
        Platform::Thread::sleepMilliseconds(kReadPauseMilliseconds);
        if (!m_watch.read(changes))
            break;
        // While discarding, batches are read and thrown away until read reports the end.
        if (m_bDiscard.load(std::memory_order_acquire))
            continue;
        handleChanges(changes);
        // The flag is kept until a look is made, since queue may have set it in this batch or an
        // earlier one.
        m_bLookAgain = m_bLookAgain || m_watch.lostChanges();
        if (m_bLookAgain && !m_bDiscard.load(std::memory_order_acquire))
            lookAgainWhenRoom();
    }
    m_bWatching.store(false, std::memory_order_release);
}

// Gives the watched locations relative to the root, each ending in '/': with root "/game/",
// "/game/res/tex" becomes "res/tex/". Locations outside the root, and the root itself, are left
// out.
std::vector<std::string> ResourceMonitor::locationsInTree() const
{
    std::vector<std::string> folders;
    std::string root(m_strWatchedRoot.data(), m_strWatchedRoot.size());
    // The final '/' keeps a sibling such as "/game2/res" from passing as a path under "/game".
    if (!root.empty() && root.back() != '/')
        root += '/';
    for (const auto& [group, locations] : m_watchedFolders)
    {
        for (const String& location : locations)
        {
            const std::string_view path(location.data(), location.size());
            if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
                continue;
            std::string folder(path.substr(root.size()));
            if (folder.back() != '/')
                folder += '/';
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

void ResourceMonitor::lookAgainWhenRoom()
{
    // A look into a full queue would only lose its changes again, and a burst reads many batches.
    if (queueHasRoom())
    {
        // Cleared before the look, because queue sets it again if the queue fills up during it;
        // clearing afterwards would erase that request.
        m_bLookAgain = false;
        queueLostChanges();
    }
    // Room that appears just before this store is not missed: the next dispatchChanges sees the
    // flag and interrupts the watch.
    if (m_bLookAgain)
        m_bWakeWhenRoom.store(true, std::memory_order_release);
}

void ResourceMonitor::queueLostChanges()
{
    using Action = Platform::DirectoryChange::Action;
    m_stamps.lookAgain([this](const Platform::DirectoryChange& change) {
        ResourceChangeEvent event;
        event.name = fullPathOf(change.relativePath);
        event.type = change.action == Action::Added     ? ResourceChangeType::Added
                     : change.action == Action::Removed ? ResourceChangeType::Removed
                                                        : ResourceChangeType::Modified;
        // False tells the look that this change was not queued.
        return queueIfClassified(std::move(event));
    });
    // The echo of an add whose reports were lost is lost with them.
    m_lastAction = Action::Modified;
}

void ResourceMonitor::handleChanges(const std::vector<Platform::DirectoryChange>& changes)
{
    using Action = Platform::DirectoryChange::Action;
    for (std::size_t i = 0; i < changes.size() && !m_bDiscard.load(std::memory_order_acquire); ++i)
    {
        const Platform::DirectoryChange& change = changes[i];
        // A file is noted as reported only once its change is queued: one the queue was too full
        // for stays to the next look.
        ResourceChangeEvent event;
        event.name = fullPathOf(change.relativePath);
        switch (change.action)
        {
        case Action::Added:
        case Action::Removed:
            event.type = change.action == Action::Added ? ResourceChangeType::Added : ResourceChangeType::Removed;
            // A path outside the watched folders also counts as done, so it is noted and not
            // looked for again.
            m_bLastActionQueued = queueIfClassified(std::move(event));
            if (m_bLastActionQueued)
                m_stamps.note(change.relativePath);
            m_lastAction = change.action;
            break;
        case Action::Modified:
            // The first Modified after an add, remove or rename is taken as its echo and not
            // reported: Added, Modified, Modified yields one Added and one Modified event.
            // m_lastAction outlives the batch, so the echo may arrive in the next one.
            if (m_lastAction != Action::Modified)
            {
                m_lastAction = Action::Modified;
                if (m_bLastActionQueued)
                    m_stamps.note(change.relativePath);
                break;
            }
            event.type = ResourceChangeType::Modified;
            if (queueIfClassified(std::move(event)))
                m_stamps.note(change.relativePath);
            break;
        case Action::RenamedOldName:
        {
            // The watch always follows an old name with its new name.
            if (i + 1 == changes.size() || changes[i + 1].action != Action::RenamedNewName)
                break;
            const Platform::DirectoryChange& newName = changes[++i];
            event.type = ResourceChangeType::Renamed;
            event.secondName = fullPathOf(newName.relativePath);
            // A rename can yield two events with the same names, one placed by the new path and
            // one by the old, so that both folders' groups are told.
            ResourceChangeEvent byNewPath = event;
            const bool newClassifies = classifyPath(event.secondName, byNewPath);
            ResourceChangeEvent byOldPath = event;
            const bool oldClassifies = classifyPath(event.name, byOldPath);
            // Both events go to the listeners of the new extension: after "a.tmp" becomes "a.png",
            // the old path's event also carries "png", while its fileName stays that of the old
            // file.
            if (newClassifies)
                byOldPath.ext = byNewPath.ext;
            // Each name is noted apart: the listeners of a name whose report was lost learn of
            // it from the next look, as an add or a remove.
            m_bLastActionQueued = !newClassifies || queue(std::move(byNewPath));
            if (m_bLastActionQueued)
                m_stamps.note(newName.relativePath);
            if (!oldClassifies || queue(std::move(byOldPath)))
                m_stamps.note(change.relativePath);
            m_lastAction = Action::RenamedOldName;
            break;
        }
        // The case above consumes the new name of a pair, so only one without its old name gets
        // here.
        case Action::RenamedNewName:
            break;
        }
    }
}

String ResourceMonitor::fullPathOf(const std::string& relativePath) const
{
    // The root keeps its final '/', so root and name meet in "//": classifying folds it, the
    // reported name keeps it.
    String path = m_strWatchedRoot;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path.append(relativePath.data(), relativePath.size());
    return StringUtil::ReplaceChar(path, '\\', '/');
}

// Only files directly inside a watched folder match, ignoring case; if several locations match,
// the last one visited wins. The event may be partly filled when the result is false, so it is
// usable only on true.
bool ResourceMonitor::classifyPath(const String& path, ResourceChangeEvent& event) const
{
    String lowered = path;
    StringUtil::LowerCase(lowered);
    String folder = PathUtil::GetFileDirPath(lowered);
    // Drops the trailing separator so that "/game/res/" can equal the location "/game/res".
    if (!folder.empty())
        folder.pop_back();
    bool matched = false;
    for (const auto& [group, locations] : m_watchedFolders)
    {
        for (const String& location : locations)
        {
            String loweredLocation = location;
            StringUtil::LowerCase(loweredLocation);
            if (loweredLocation == folder)
            {
                event.group = group;
                event.folder = location;
                matched = true;
            }
        }
    }
    if (!matched || path.find('.') == String::npos)
        return false;
    event.ext = PathUtil::GetFileExt(path, false);
    event.fileName = PathUtil::GetFileName(path, true);
    return true;
}

// True means nothing is left to report: the event was queued or its path is not watched. False
// means the queue was full.
bool ResourceMonitor::queueIfClassified(ResourceChangeEvent event)
{
    return !classifyPath(event.name, event) || queue(std::move(event));
}

bool ResourceMonitor::queue(ResourceChangeEvent event)
{
    if (m_queue.try_enqueue(std::move(event)))
        return true;
    // The count is a mere tally, so relaxed order is enough. m_bLookAgain is used by the watcher
    // thread alone, which is also the only one to call this.
    m_nDropped.fetch_add(1, std::memory_order_relaxed);
    m_bLookAgain = true;
    return false;
}
}

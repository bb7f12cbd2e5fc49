/*
 * Follows a folder tree through inotify, which watches single folders and not trees: each folder
 * has its own watch, and m_folders maps the watch descriptor to the folder's relative path. open
 * sets the watches; read waits, drains a batch of events, turns file events into changes and keeps
 * the map in step with folder events. stop and interrupt wake a waiting read through an eventfd,
 * and m_bStopped tells the two apart. The map has no lock, so open, read and close must not
 * overlap.
 */
#include "platform/watch/DirectoryWatch.h"

#include "platform/watch/NotifyEvents.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// IN_ONLYDIR makes adding a watch fail on anything but a folder; IN_EXCL_UNLINK ends reports about
// files that were deleted but are still held open.
constexpr std::uint32_t kFolderMask =
    IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK;
// How long an old name at the end of a batch waits for its new name.
constexpr int kRenamePartnerWaitMilliseconds = 10;

bool isFolder(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
}

DirectoryWatch::~DirectoryWatch()
{
    close();
}

bool DirectoryWatch::open(std::string_view root)
{
    close();
    m_bStopped.store(false);
    m_strRoot.assign(root);
    if (!m_strRoot.empty() && m_strRoot.back() != '/')
        m_strRoot += '/';
    m_nNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_nWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_nNotify >= 0 && m_nWake >= 0)
        watchTree(std::string());
    // watchTree reports no failure itself. An empty map covers all the cases: no inotify, no
    // eventfd, or a root that could not be watched.
    if (m_folders.empty())
    {
        close();
        return false;
    }
    return true;
}

void DirectoryWatch::close()
{
    if (m_nNotify >= 0)
        ::close(m_nNotify);
    if (m_nWake >= 0)
        ::close(m_nWake);
    // Reset so that a second close, such as the destructor's, does not close a number the system
    // has since given to something else.
    m_nNotify = -1;
    m_nWake = -1;
    m_folders.clear();
}

void DirectoryWatch::holdReadsForTesting(bool held)
{
    m_bHeldForTesting.store(held);
    m_bHeldForTesting.notify_all();
}

void DirectoryWatch::stop()
{
    holdReadsForTesting(false);
    // Set before the wake is written; otherwise the woken read could find it unset and take the
    // stop for an interrupt.
    m_bStopped.store(true);
    interrupt();
}

void DirectoryWatch::interrupt()
{
    if (m_nWake < 0)
        return;
    // An eventfd adds up what is written to it, so several interrupts before the next wait make a
    // single wake.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_nWake, &one, sizeof(one));
}

void DirectoryWatch::watchTree(const std::string& relativeFolder)
{
    const std::string full = m_strRoot + relativeFolder;
    // The watch comes before the listing, so a subfolder made in between is listed, reported or
    // both. Being both does no harm: inotify answers the same descriptor for a folder already
    // watched, and the map entry is just written again.
    const int descriptor = ::inotify_add_watch(m_nNotify, full.c_str(), kFolderMask);
    if (descriptor < 0)
        return;
    m_folders[descriptor] = relativeFolder;
    DIR* folder = ::opendir(full.c_str());
    if (folder == nullptr)
        return;
    // Collected first, so that this folder is closed before the descent and a deep tree does not
    // hold one open folder per level.
    std::vector<std::string> children;
    while (const dirent* entry = ::readdir(folder))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string child = relativeFolder + entry->d_name + '/';
        if (isFolder(m_strRoot + child))
            children.push_back(child);
    }
    ::closedir(folder);
    for (const std::string& child : children)
        watchTree(child);
}

void DirectoryWatch::unwatchTree(const std::string& relativeFolder)
{
    for (auto it = m_folders.begin(); it != m_folders.end();)
    {
        // The names end in '/', so "a/" matches "a/" and "a/b/" but not "ab/".
        if (it->second.compare(0, relativeFolder.size(), relativeFolder) == 0)
        {
            ::inotify_rm_watch(m_nNotify, it->first);
            it = m_folders.erase(it);
        }
        else
            ++it;
    }
}

void DirectoryWatch::renameTree(const std::string& from, const std::string& to)
{
    // A watch stays with its folder through a rename, so only the stored names change: from "a/"
    // to "c/", "a/b/" becomes "c/b/".
    for (auto& [descriptor, folder] : m_folders)
    {
        if (folder.compare(0, from.size(), from) == 0)
            folder = to + folder.substr(from.size());
    }
}

DirectoryWatch::Wait DirectoryWatch::waitReadable(int timeoutMilliseconds)
{
    // A stop whose wake an earlier interrupted wait took counts all the same.
    if (m_bStopped.load())
        return Wait::Stopped;
    pollfd waits[2] = {{m_nNotify, POLLIN, 0}, {m_nWake, POLLIN, 0}};
    for (;;)
    {
        const int ready = ::poll(waits, 2, timeoutMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return Wait::Stopped;
        // Looked at before the inotify side, so a wake wins over waiting events, which stay queued
        // for a later read.
        if ((waits[1].revents & POLLIN) != 0)
        {
            if (m_bStopped.load())
                return Wait::Stopped;
            // Reading sets the eventfd back to 0; without it each later wait would return at once.
            std::uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t taken = ::read(m_nWake, &wakes, sizeof(wakes));
            return Wait::Interrupted;
        }
        return ready > 0 ? Wait::Readable : Wait::TimedOut;
    }
}

std::string DirectoryWatch::pathOf(int descriptor, const char* name) const
{
    const auto found = m_folders.find(descriptor);
    return found == m_folders.end() ? std::string() : found->second + name;
}

bool DirectoryWatch::read(std::vector<DirectoryChange>& changes)
{
    changes.clear();
    m_bLostChanges = false;
    if (m_nNotify < 0)
        return false;
    std::vector<NotifyEvent> events;
    while (events.empty())
    {
        const Wait wait = waitReadable(-1);
        if (wait == Wait::Stopped)
            return false;
        if (wait == Wait::Interrupted)
            return true;
        m_bHeldForTesting.wait(true);
        if (!drainNotifyEvents(m_nNotify, events))
            return false;
    }
    // An old name closing the batch: its new name is usually a moment behind.
    if ((events.back().mask & IN_MOVED_FROM) != 0 && waitReadable(kRenamePartnerWaitMilliseconds) == Wait::Readable)
    {
        if (!drainNotifyEvents(m_nNotify, events))
            return false;
    }

    for (std::size_t i = 0; i < events.size(); ++i)
    {
        const NotifyEvent& event = events[i];
        // The kernel has dropped this watch, as it does when the folder is deleted, so its entry
        // goes too.
        if ((event.mask & IN_IGNORED) != 0)
        {
            m_folders.erase(event.descriptor);
            continue;
        }
        if ((event.mask & IN_Q_OVERFLOW) != 0)
            m_bLostChanges = true;
        // Events without a name concern the watched folder itself. An unknown descriptor belongs
        // to a folder let go earlier, perhaps in this very batch.
        if (event.name.empty() || m_folders.count(event.descriptor) == 0)
            continue;
        const std::string path = pathOf(event.descriptor, event.name.c_str());
        const bool folder = (event.mask & IN_ISDIR) != 0;

        const NotifyEvent* partner = nullptr;
        // The cookie ties the two halves of a rename together. Only the very next event is tried,
        // and ++i uses it up: with halves at 4 and 5 the loop goes on at 6. An old name without a
        // partner counts as moved out of the tree.
        if ((event.mask & IN_MOVED_FROM) != 0 && i + 1 < events.size() && (events[i + 1].mask & IN_MOVED_TO) != 0 &&
            events[i + 1].cookie == event.cookie && m_folders.count(events[i + 1].descriptor) != 0)
            partner = &events[++i];

        // A deleted folder needs no step here, as its IN_IGNORED event clears the entry.
        if (folder)
        {
            if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                watchTree(path + '/');
            else if (partner != nullptr)
                renameTree(path + '/', pathOf(partner->descriptor, partner->name.c_str()) + '/');
            else if ((event.mask & IN_MOVED_FROM) != 0)
                unwatchTree(path + '/');
            continue;
        }

        using Action = DirectoryChange::Action;
        if (partner != nullptr)
        {
            changes.push_back({Action::RenamedOldName, path});
            changes.push_back({Action::RenamedNewName, pathOf(partner->descriptor, partner->name.c_str())});
        }
        else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0)
            changes.push_back({Action::Added, path});
        else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0)
            changes.push_back({Action::Removed, path});
        else if ((event.mask & IN_CLOSE_WRITE) != 0)
            changes.push_back({Action::Modified, path});
    }
    // The lost reports may have made, moved or renamed folders: the tree is walked again, so
    // that every folder there now is watched under its present name.
    if (m_bLostChanges)
        watchTree(std::string());
    return true;
}
}

#include "platform/watch/WatchedFileStatus.h"

#include "platform/watch/NotifyEvents.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// Beyond this many paths the rest are looked up each time, which bounds the watches held and
// the paths remembered.
constexpr std::size_t kMaxKeptAnswers = 1024;

// Every way an entry of a folder, or the folder itself, can come, go, change size or access.
// Masks add to what a watch of the same file or folder already reports: a folder that is also
// asked about as a path keeps reporting its entries.
constexpr std::uint32_t kAnswerFolderMask = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MODIFY |
                                            IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR |
                                            IN_DONT_FOLLOW | IN_MASK_ADD;
constexpr std::uint32_t kAnswerFileMask =
    IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_MASK_ADD;

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = lowerAscii(c);
    return lower;
}

// File systems that report every change made on this machine; network and layered ones see
// changes made elsewhere without a report.
bool reportsEveryChange(long type)
{
    switch (type)
    {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A local folder whose names match exactly or by ASCII case only: a case-folding folder
// matches names that differ in letters beyond ASCII.
bool folderReportsItsNames(const std::string& folder)
{
    struct statfs system
    {
    };
    if (::statfs(folder.c_str(), &system) != 0 || !reportsEveryChange(static_cast<long>(system.f_type)))
        return false;
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    const bool hasFlags = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    const int error = errno;
    ::close(descriptor);
    // A system without the flags call folds no case.
    return hasFlags ? (flags & FS_CASEFOLD_FL) == 0 : error == ENOTTY || error == EOPNOTSUPP;
}

// The parts of an absolute path; false for one with empty, "." or ".." parts, whose meaning
// depends on more than the entries named, and for one holding a zero byte, where the system
// reads less than the path.
bool splitPlainPath(const std::string& path, std::vector<std::string_view>& parts)
{
    if (path.size() < 2 || path[0] != '/' || path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 1;
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        parts.push_back(part);
        start = end + 1;
    }
    return true;
}
}

WatchedFileStatus::~WatchedFileStatus()
{
    for (const int descriptor : {m_nReady, m_nNotify, m_nMounts})
        if (descriptor >= 0)
            ::close(descriptor);
}

bool WatchedFileStatus::ready()
{
    if (m_bTried)
        return m_nReady >= 0;
    m_bTried = true;
    // A mount over a watched folder changes what its names lead to without a change report;
    // the mount table says so by a priority event.
    m_nNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_nMounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    const int ready = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event notify{};
    notify.events = EPOLLIN;
    notify.data.fd = m_nNotify;
    epoll_event mounts{};
    mounts.events = EPOLLPRI;
    mounts.data.fd = m_nMounts;
    if (m_nNotify >= 0 && m_nMounts >= 0 && ready >= 0 &&
        ::epoll_ctl(ready, EPOLL_CTL_ADD, m_nNotify, &notify) == 0 &&
        ::epoll_ctl(ready, EPOLL_CTL_ADD, m_nMounts, &mounts) == 0)
        m_nReady = ready;
    else if (ready >= 0)
        ::close(ready);
    return m_nReady >= 0;
}

void WatchedFileStatus::takeChanges()
{
    epoll_event events[2];
    int count = 0;
    do
        count = ::epoll_wait(m_nReady, events, 2, 0);
    while (count < 0 && errno == EINTR);
    if (count == 0)
        return;
    if (count < 0)
    {
        forgetAll();
        return;
    }
    bool forget = false;
    for (int i = 0; i < count; ++i)
        forget = forget || events[i].data.fd == m_nMounts;
    std::vector<NotifyEvent> changes;
    forget = !drainNotifyEvents(m_nNotify, changes) || forget;
    for (std::size_t i = 0; i < changes.size() && !forget; ++i)
        forget = touchesAnswers(changes[i]);
    if (forget)
        forgetAll();
}

bool WatchedFileStatus::touchesAnswers(const NotifyEvent& change) const
{
    if ((change.mask & IN_Q_OVERFLOW) != 0 || m_fileWatches.count(change.descriptor) != 0)
        return true;
    const auto folder = m_folderNames.find(change.descriptor);
    if (folder == m_folderNames.end())
        return false;
    // A report without a name is of the folder itself: moved, removed, its access changed.
    return change.name.empty() || folder->second.count(lowerAscii(change.name)) != 0;
}

// The files' watches go too, as a file still written would report each write to no purpose.
// The folders' stay, their names forgotten: a folder's first watch walks all its entries in
// the system, milliseconds for a busy one, and the next look at a path watches it again.
void WatchedFileStatus::forgetAll()
{
    m_pLastKept = nullptr;
    m_answers.clear();
    m_freshPaths.clear();
    for (const int file : m_fileWatches)
        ::inotify_rm_watch(m_nNotify, file);
    m_folderNames.clear();
    m_fileWatches.clear();
}

// Watches every folder from the root down to the path's own, each for the entry below it: the
// watch is set before the folder is checked, so a change after the check is reported. A link
// among them fails its folder watch.
bool WatchedFileStatus::watchFoldersOf(const std::string& path)
{
    std::vector<std::string_view> parts;
    if (!splitPlainPath(path, parts))
        return false;
    std::string folder = "/";
    for (const std::string_view part : parts)
    {
        const int descriptor = ::inotify_add_watch(m_nNotify, folder.c_str(), kAnswerFolderMask);
        if (descriptor < 0)
            return false;
        m_folderNames[descriptor].insert(lowerAscii(part));
        if (!folderReportsItsNames(folder))
            return false;
        if (folder.size() > 1)
            folder += '/';
        folder += part;
    }
    return true;
}

// Looks with the watches set and keeps the answer when every change to it is reported: a plain
// file (not a link, whose target could change elsewhere), or no entry under any case. False
// when the answer cannot be kept.
bool WatchedFileStatus::lookAndKeep(const std::string& path, FileSystem::Status& status)
{
    const int file = ::inotify_add_watch(m_nNotify, path.c_str(), kAnswerFileMask);
    if (file < 0 && errno != ENOENT)
        return false;
    const bool newWatch = file >= 0 && m_fileWatches.insert(file).second;
    if (keepLook(path, status))
        return true;
    // A folder asked about would otherwise let every answer go at each change among its entries.
    if (newWatch)
    {
        m_fileWatches.erase(file);
        if (m_folderNames.count(file) == 0)
            ::inotify_rm_watch(m_nNotify, file);
    }
    return false;
}

bool WatchedFileStatus::keepLook(const std::string& path, FileSystem::Status& status)
{
    struct stat entry
    {
    };
    if (::lstat(path.c_str(), &entry) == 0)
    {
        if (!S_ISREG(entry.st_mode))
            return false;
        status.bDirectory = false;
        status.nSize = static_cast<std::uint64_t>(entry.st_size);
        m_answers.emplace(path, Answer{true, status});
        return true;
    }
    if (errno != ENOENT || FileSystem::getStatus(path, status))
        return false;
    m_answers.emplace(path, Answer{});
    return true;
}

bool WatchedFileStatus::getStatus(std::string_view path, FileSystem::Status& status)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ready())
        return FileSystem::getStatus(path, status);
    takeChanges();
    return answer(path, status);
}

bool WatchedFileStatus::getStatusSinceLastAsk(std::string_view path, FileSystem::Status& status)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ready())
        return FileSystem::getStatus(path, status);
    return answer(path, status);
}

// A kept answer is one that held when the changes were last taken in, or when it was kept if
// that came later; any other is looked up now.
bool WatchedFileStatus::answer(std::string_view path, FileSystem::Status& status)
{
    std::string converted;
    if (path.find('\\') != std::string_view::npos)
    {
        converted = FileSystem::toSystemPath(path);
        path = converted;
    }
    // The path asked last is asked again and again while a wave of actors or models is made.
    if (m_pLastKept == nullptr || m_pLastKept->first != path)
    {
        const auto kept = m_answers.find(path);
        m_pLastKept = kept != m_answers.end() ? &*kept : nullptr;
    }
    if (m_pLastKept != nullptr)
    {
        if (m_pLastKept->second.bFound)
            status = m_pLastKept->second.status;
        return m_pLastKept->second.bFound;
    }
    const std::string exact(path);
    if (m_freshPaths.count(exact) != 0 || m_answers.size() + m_freshPaths.size() >= kMaxKeptAnswers)
        return FileSystem::getStatus(exact, status);
    if (watchFoldersOf(exact) && lookAndKeep(exact, status))
        return m_answers.find(exact)->second.bFound;
    m_freshPaths.insert(exact);
    return FileSystem::getStatus(exact, status);
}
}

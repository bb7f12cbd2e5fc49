#include "logic/scriptlib/misc/FileWatchPoll.h"

#include <chrono>
#include <vector>

namespace QUADRON
{
FileWatchPoll::~FileWatchPoll()
{
    stop();
}

bool FileWatchPoll::start(const std::string& folder)
{
    stop();
    if (!m_watch.open(folder))
        return false;
    m_thread = std::thread([this] { collect(); });
    return true;
}

void FileWatchPoll::collect()
{
    using Action = Platform::DirectoryChange::Action;
    std::vector<Platform::DirectoryChange> changes;
    while (m_watch.read(changes))
    {
        bool written = false;
        for (const Platform::DirectoryChange& change : changes)
            written = written || change.action == Action::Modified || change.action == Action::Added ||
                      change.action == Action::RenamedNewName;
        // An overflow of the system's buffer lost changes: count it as one.
        written = written || changes.empty();
        if (!written)
            continue;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bChanged = true;
        }
        m_changedSignal.notify_all();
    }
}

bool FileWatchPoll::next()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool changed = m_bChanged;
    m_bChanged = false;
    return changed;
}

bool FileWatchPoll::wait(int timeoutMilliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (timeoutMilliseconds < 0)
    {
        m_changedSignal.wait(guard, [this] { return m_bChanged; });
        return true;
    }
    return m_changedSignal.wait_for(guard, std::chrono::milliseconds(timeoutMilliseconds), [this] { return m_bChanged; });
}

void FileWatchPoll::stop()
{
    if (m_thread.joinable())
    {
        m_watch.stop();
        m_thread.join();
    }
    m_watch.close();
}
}

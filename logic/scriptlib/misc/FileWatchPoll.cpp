#include "logic/scriptlib/misc/FileWatchPoll.h"

#include <algorithm>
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

bool FileWatchPoll::mayHaveWritten(const Platform::DirectoryWatch& watch,
                                   const std::vector<Platform::DirectoryChange>& batch)
{
    using Action = Platform::DirectoryChange::Action;
    // Changes the system's buffer had no room for may be writes, before or among those kept. A
    // batch of folders alone (one moved in with its files) counts too.
    if (watch.lostChanges() || batch.empty())
        return true;
    return std::any_of(batch.begin(), batch.end(), [](const Platform::DirectoryChange& change) {
        return change.action == Action::Modified || change.action == Action::Added ||
               change.action == Action::RenamedNewName;
    });
}

void FileWatchPoll::collect()
{
    std::vector<Platform::DirectoryChange> changes;
    while (m_watch.read(changes))
    {
        if (!mayHaveWritten(m_watch, changes))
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

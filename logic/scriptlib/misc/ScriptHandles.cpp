#include "logic/scriptlib/misc/ScriptHandles.h"

namespace QUADRON
{
ScriptHandles& ScriptHandles::instance()
{
    static ScriptHandles handles;
    return handles;
}

std::int64_t ScriptHandles::add(std::unique_ptr<Platform::Process> process)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::int64_t handle = m_nNext++;
    m_processes.emplace(handle, std::move(process));
    return handle;
}

std::int64_t ScriptHandles::add(std::unique_ptr<FileWatchPoll> watch)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::int64_t handle = m_nNext++;
    m_watches.emplace(handle, std::move(watch));
    return handle;
}

Platform::Process* ScriptHandles::process(std::int64_t handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_processes.find(handle);
    return found != m_processes.end() ? found->second.get() : nullptr;
}

FileWatchPoll* ScriptHandles::watch(std::int64_t handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_watches.find(handle);
    return found != m_watches.end() ? found->second.get() : nullptr;
}

bool ScriptHandles::close(std::int64_t handle)
{
    std::unique_ptr<Platform::Process> process;
    std::unique_ptr<FileWatchPoll> watch;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (auto found = m_processes.find(handle); found != m_processes.end())
        {
            process = std::move(found->second);
            m_processes.erase(found);
        }
        else if (auto watched = m_watches.find(handle); watched != m_watches.end())
        {
            watch = std::move(watched->second);
            m_watches.erase(watched);
        }
    }
    // Released outside the lock: stopping a watch joins its thread.
    return process || watch;
}
}

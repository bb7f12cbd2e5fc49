#pragma once

#include <cstddef>
#include <vector>

namespace ZEPH
{
class ActorDelayedProcess;

// Calls queued on an actor until it is prepared, which the list owns until they are taken. It
// holds what they keep (ActorDelayedProcess::KeptBytes) as they are queued and taken, for the
// charge of the script that queues them, which reads it without a walk.
class ActorDelayedProcessList
{
public:
    using const_iterator = std::vector<ActorDelayedProcess*>::const_iterator;

    void push(ActorDelayedProcess* process);
    // All queued, in order, for the caller to run and delete; the list is empty after.
    std::vector<ActorDelayedProcess*> take();

    bool empty() const { return m_processes.empty(); }
    std::size_t size() const { return m_processes.size(); }
    const_iterator begin() const { return m_processes.begin(); }
    const_iterator end() const { return m_processes.end(); }
    std::size_t keptBytes() const { return m_nKeptBytes; }

private:
    std::vector<ActorDelayedProcess*> m_processes;
    std::size_t m_nKeptBytes = 0;
};
}

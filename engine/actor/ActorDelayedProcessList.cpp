/*
 * Keeps the byte total in step with the queue: push adds to it, take clears both.
 */
#include "engine/actor/ActorDelayedProcessList.h"

#include "engine/actor/ActorDelayedProcess.h"

namespace ZEPH
{
void ActorDelayedProcessList::push(ActorDelayedProcess* process)
{
    m_processes.push_back(process);
    m_nKeptBytes += sizeof(process) + process->KeptBytes();
}

std::vector<ActorDelayedProcess*> ActorDelayedProcessList::take()
{
    // Swapped out whole, so calls queued while the caller runs these go into the emptied list.
    std::vector<ActorDelayedProcess*> processes;
    processes.swap(m_processes);
    m_nKeptBytes = 0;
    return processes;
}
}

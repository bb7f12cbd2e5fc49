/*
 * Keeps one process-wide wait callback, built on first use; waitForReaders runs it, or returns at
 * once while it is empty.
 */
#include "logic/world/ChunkEditGate.h"

namespace QUADRON
{
std::function<void()>& ChunkEditGate::wait()
{
    static std::function<void()> s_wait;
    return s_wait;
}

void ChunkEditGate::setWait(std::function<void()> wait) { ChunkEditGate::wait() = std::move(wait); }

void ChunkEditGate::waitForReaders()
{
    if (const std::function<void()>& waitNow = wait())
        waitNow();
}
}

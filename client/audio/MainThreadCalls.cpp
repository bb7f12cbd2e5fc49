/*
 * Hands calls from any thread to the installed queue through an atomic pointer; the release store
 * pairs with the acquire load, so a poster sees the queue fully built.
 */
#include "client/audio/MainThreadCalls.h"

#include <atomic>

namespace GameClient
{
namespace
{
std::atomic<QUADRON::UAsyncCall*> s_mainThreadCallQueue{nullptr};
}

void MainThreadCalls::install(QUADRON::UAsyncCall* queue)
{
    s_mainThreadCallQueue.store(queue, std::memory_order_release);
}

bool MainThreadCalls::runOnMainThread(QUADRON::UAsyncCall::Callable call)
{
    QUADRON::UAsyncCall* queue = s_mainThreadCallQueue.load(std::memory_order_acquire);
    if (queue == nullptr)
        return false;
    queue->noblockCall(std::move(call));
    return true;
}
}

/*
 * Publishes the most recently constructed list through a process-wide pointer and collects request
 * futures in it. addToCurrent takes the lifetime lock first and the list's own lock inside add;
 * code needing both must keep that order.
 */
#include "engine/http/PendingHttpFutures.h"

#include <atomic>
#include <utility>

namespace ZEPH
{
namespace
{
std::atomic<PendingHttpFutures*> g_pendingHttpFutures{nullptr};
// Held while another thread appends to the root's list, and while the list goes away.
std::mutex g_pendingHttpFuturesLifetime;
}

PendingHttpFutures* PendingHttpFutures::Instance()
{
    return g_pendingHttpFutures.load(std::memory_order_acquire);
}

PendingHttpFutures::PendingHttpFutures()
{
    g_pendingHttpFutures.store(this, std::memory_order_release);
}

PendingHttpFutures::~PendingHttpFutures()
{
    std::lock_guard<std::mutex> guard(g_pendingHttpFuturesLifetime);
    PendingHttpFutures* self = this;
    // Clears the pointer only if it still names this object, so a list constructed later stays
    // published.
    g_pendingHttpFutures.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void PendingHttpFutures::add(Platform::TaskFuture future)
{
    if (!future.valid())
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_futures.push_back(std::move(future));
}

void PendingHttpFutures::addToCurrent(Platform::TaskFuture future)
{
    std::lock_guard<std::mutex> guard(g_pendingHttpFuturesLifetime);
    if (PendingHttpFutures* list = Instance())
        list->add(std::move(future));
}

void PendingHttpFutures::removeFinished()
{
    // Declared before the guard and therefore destroyed after it: the finished futures are
    // released with the list unlocked.
    std::list<Platform::TaskFuture> finished;
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_futures.begin(); it != m_futures.end();)
    {
        // Fetched before the splice, which moves the node into the other list, where it would lead
        // the walk astray.
        auto next = std::next(it);
        if (it->isReady())
            finished.splice(finished.end(), m_futures, it);
        it = next;
    }
}

std::size_t PendingHttpFutures::size() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_futures.size();
}
}

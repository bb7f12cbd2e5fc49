#pragma once

#include "engine/util/ChangeStamp.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZEPH
{
class RenderQueue;

// The scene's queue list in drawing order. It reads as a vector of queues, but is changed only
// through its own calls, each of which gives the list a new stamp: whoever keeps positions of
// the list knows by one comparison whether they still hold, even after a change made through a
// reference to the list kept from long before. Stamps are unique over every list. Main thread
// only.
class RenderQueueList
{
public:
    using Queues = std::vector<RenderQueue*>;
    using const_iterator = Queues::const_iterator;

    RenderQueueList() = default;
    // The stamp is the list's own: a copy would pass for it.
    RenderQueueList(const RenderQueueList&) = delete;
    RenderQueueList& operator=(const RenderQueueList&) = delete;

    // Read as the vector it holds.
    operator const Queues&() const { return m_queues; }
    const Queues& queues() const { return m_queues; }
    const_iterator begin() const { return m_queues.begin(); }
    const_iterator end() const { return m_queues.end(); }
    std::size_t size() const { return m_queues.size(); }
    bool empty() const { return m_queues.empty(); }
    RenderQueue* operator[](std::size_t at) const { return m_queues[at]; }
    RenderQueue* front() const { return m_queues.front(); }
    RenderQueue* back() const { return m_queues.back(); }

    void push_back(RenderQueue* queue)
    {
        m_queues.push_back(queue);
        changed();
    }
    const_iterator insert(const_iterator at, RenderQueue* queue)
    {
        const auto inserted = m_queues.insert(at, queue);
        changed();
        return inserted;
    }
    const_iterator erase(const_iterator at)
    {
        const auto next = m_queues.erase(at);
        changed();
        return next;
    }
    void pop_back()
    {
        m_queues.pop_back();
        changed();
    }
    void clear()
    {
        m_queues.clear();
        changed();
    }
    // Puts the queue at that position in place of the one there.
    void replace(std::size_t at, RenderQueue* queue)
    {
        m_queues[at] = queue;
        changed();
    }
    void swapAt(std::size_t first, std::size_t second)
    {
        std::swap(m_queues[first], m_queues[second]);
        changed();
    }

    // Never 0, and new after each change.
    std::uint64_t stamp() const { return m_nStamp; }

private:
    void changed() { m_nStamp = nextChangeStamp(); }

    Queues m_queues;
    std::uint64_t m_nStamp = nextChangeStamp();
};
}

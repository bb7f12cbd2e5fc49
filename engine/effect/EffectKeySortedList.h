#pragma once

#include "engine/memory/StlAllocator.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZEPH
{
// Entries read in key order, equal keys in the order added, as a multimap reads them. Kept as a
// list ordered when read: a frame adds a thousand renderables, and a tree would allocate and
// rebalance for each, then free them all at the frame's end. The storage keeps its room, so a
// steady frame allocates nothing.
template <typename Key, typename Value>
class EffectKeySortedList
{
public:
    using Entry = std::pair<Key, Value>;
    using Entries = std::vector<Entry, SA<Entry>>;

    void add(const Key& key, Value value)
    {
        if (!m_entries.empty() && key < m_entries.back().first)
            m_bSorted = false;
        m_entries.emplace_back(key, std::move(value));
    }
    void clear()
    {
        m_entries.clear();
        m_bSorted = true;
    }
    // Asks in key order and keeps the order of what stays.
    template <typename Predicate>
    std::size_t eraseIf(Predicate predicate)
    {
        sort();
        return std::erase_if(m_entries, predicate);
    }

    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    typename Entries::const_iterator begin() const
    {
        sort();
        return m_entries.cbegin();
    }
    typename Entries::const_iterator end() const
    {
        sort();
        return m_entries.cend();
    }
    // The entries in key order, for reading by place.
    const Entries& entries() const
    {
        sort();
        return m_entries;
    }

private:
    // By key, then by the place added, which keeps equal keys in order without the buffer a
    // stable sort allocates each time.
    void sort() const
    {
        if (m_bSorted)
            return;
        m_order.resize(m_entries.size());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = static_cast<std::uint32_t>(i);
        std::sort(m_order.begin(), m_order.end(), [this](std::uint32_t a, std::uint32_t b) {
            const Key& left = m_entries[a].first;
            const Key& right = m_entries[b].first;
            if (left < right)
                return true;
            if (right < left)
                return false;
            return a < b;
        });
        m_scratch.clear();
        for (std::uint32_t place : m_order)
            m_scratch.push_back(std::move(m_entries[place]));
        m_entries.swap(m_scratch);
        m_scratch.clear();
        m_bSorted = true;
    }

    mutable Entries m_entries;
    mutable Entries m_scratch;
    mutable std::vector<std::uint32_t, SA<std::uint32_t>> m_order;
    mutable bool m_bSorted = true;
};
}

#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

namespace ZEPH
{
// A std::deque made at its first element. libstdc++'s deque allocates its map and a first block
// in every constructor, the move constructor included, which owners made often and seldom filled
// would pay at each construction. Elements keep their addresses as in a deque, and the deque, once
// made, stays in place until its owner goes.
template <typename T, typename Allocator = std::allocator<T>>
class LazyDeque
{
public:
    using Deque = std::deque<T, Allocator>;

    std::size_t size() const { return m_pItems ? m_pItems->size() : 0; }
    bool empty() const { return !m_pItems || m_pItems->empty(); }

    T& operator[](std::size_t index) { return (*m_pItems)[index]; }
    const T& operator[](std::size_t index) const { return (*m_pItems)[index]; }
    T& front() { return m_pItems->front(); }

    void push_back(const T& item) { items().push_back(item); }
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        return items().emplace_back(std::forward<Args>(args)...);
    }
    void pop_front() { m_pItems->pop_front(); }
    void clear()
    {
        if (m_pItems)
            m_pItems->clear();
    }

    // The deque itself, for its iterators and algorithms; made here if not yet.
    Deque& items()
    {
        if (!m_pItems)
            m_pItems = std::make_unique<Deque>();
        return *m_pItems;
    }

private:
    std::unique_ptr<Deque> m_pItems;
};
}

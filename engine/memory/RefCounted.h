#pragma once

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// A reference count of its own, 0 after construction, changed only atomically; the decrement
// that takes it from 1 to 0 deletes the object through its virtual destructor.
class RefCounted
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) : m_nRefCount(0) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    void addRef() { m_nRefCount.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    std::int32_t getRefCount() const { return m_nRefCount.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> m_nRefCount{0};
};
}

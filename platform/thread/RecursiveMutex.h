#pragma once

#include <atomic>
#include <cstdint>

namespace Platform
{
// A lock that the thread holding it may take again (each lock needs its unlock). Built for
// short critical sections taken very often (the engine allocator): taking it costs one atomic
// compare-exchange and leaving it a plain store, so a free lock costs half what a futex mutex
// does. A waiter spins briefly, then sleeps in the kernel. Because leaving does not fence, a
// waiter that goes to sleep in the instant the lock is left may miss its wake-up; it sleeps at
// most SleepSliceMicroseconds before looking again, which bounds that rare delay.
// Meets the standard Lockable requirements, so std::lock_guard and std::unique_lock work.
class RecursiveMutex
{
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock()
    {
        const std::uintptr_t self = currentThreadTag();
        if (m_nOwner.load(std::memory_order_relaxed) == self)
        {
            ++m_nDepth;
            return;
        }
        if (!tryTake())
            lockContended();
        m_nOwner.store(self, std::memory_order_relaxed);
        m_nDepth = 1;
    }

    bool try_lock()
    {
        const std::uintptr_t self = currentThreadTag();
        if (m_nOwner.load(std::memory_order_relaxed) == self)
        {
            ++m_nDepth;
            return true;
        }
        if (!tryTake())
            return false;
        m_nOwner.store(self, std::memory_order_relaxed);
        m_nDepth = 1;
        return true;
    }

    // Only the owning thread may call it.
    void unlock()
    {
        if (--m_nDepth != 0)
            return;
        m_nOwner.store(0, std::memory_order_relaxed);
        m_nState.store(Unlocked, std::memory_order_release);
        if (m_nSleepers.load(std::memory_order_relaxed) != 0)
            wakeOne();
    }

    static constexpr std::uint32_t SleepSliceMicroseconds = 1000;

private:
    enum : std::uint32_t
    {
        Unlocked = 0,
        Locked = 1
    };

    bool tryTake()
    {
        std::uint32_t expected = Unlocked;
        return m_nState.compare_exchange_strong(expected, Locked, std::memory_order_acquire, std::memory_order_relaxed);
    }

    // A value unique to each living thread, cheap to read: the address of a thread-local.
    static std::uintptr_t currentThreadTag()
    {
        static thread_local char tag;
        return reinterpret_cast<std::uintptr_t>(&tag);
    }

    void lockContended();
    void wakeOne();

    std::atomic<std::uint32_t> m_nState{Unlocked};
    // Threads asleep (or about to be) on m_nState.
    std::atomic<std::uint32_t> m_nSleepers{0};
    // Only the owner writes its own tag here, so a thread reading its own tag really owns the lock.
    std::atomic<std::uintptr_t> m_nOwner{0};
    std::uint32_t m_nDepth = 0;
};
}

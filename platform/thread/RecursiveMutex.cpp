#include "platform/thread/RecursiveMutex.h"

#include <ctime>
#include <thread>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform
{
namespace
{
constexpr int SpinRounds = 100;
constexpr int YieldRounds = 8;

void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::uint32_t microseconds)
{
    timespec timeout{};
    timeout.tv_sec = microseconds / 1000000;
    timeout.tv_nsec = static_cast<long>(microseconds % 1000000) * 1000;
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void futexWakeOne(std::atomic<std::uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
}

void RecursiveMutex::lockContended()
{
    // Critical sections are short, so a holder usually leaves within the spin.
    for (int spin = 0; spin < SpinRounds; ++spin)
    {
        if (m_nState.load(std::memory_order_relaxed) == Unlocked && tryTake())
            return;
        pause();
    }
    // On a busy machine the holder may have lost its processor; giving ours up lets it finish.
    for (int round = 0; round < YieldRounds; ++round)
    {
        std::this_thread::yield();
        if (m_nState.load(std::memory_order_relaxed) == Unlocked && tryTake())
            return;
    }
    for (;;)
    {
        // Registered before the last look, so a holder leaving from now on sees a sleeper.
        m_nSleepers.fetch_add(1, std::memory_order_seq_cst);
        if (tryTake())
        {
            m_nSleepers.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        futexWait(m_nState, Locked, SleepSliceMicroseconds);
        m_nSleepers.fetch_sub(1, std::memory_order_relaxed);
        if (m_nState.load(std::memory_order_relaxed) == Unlocked && tryTake())
            return;
    }
}

void RecursiveMutex::wakeOne()
{
    futexWakeOne(m_nState);
}
}

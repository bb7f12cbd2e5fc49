#pragma once

#include <mutex>

namespace QUADRON
{
// Gives a class a mutex of its own. The deriving class decides what it guards and locks it.
class ThreadSafe
{
public:
    ThreadSafe();
    ~ThreadSafe();
    ThreadSafe(const ThreadSafe&) = delete;
    ThreadSafe& operator=(const ThreadSafe&) = delete;

    // Null only when the mutex could not be allocated.
    std::mutex* getMutex() const { return m_pMutex; }

private:
    std::mutex* m_pMutex = nullptr;
};
}

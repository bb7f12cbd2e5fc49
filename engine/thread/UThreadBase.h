#pragma once

#include "engine/memory/String.h"
#include "platform/thread/Thread.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace ZEPH
{
// A named system thread that runs one stored function, with its life as a state: a thread
// starts once, and is then joined or detached.
class UThreadBase
{
public:
    enum State : std::int32_t
    {
        Empty = 0,      // no function stored
        NotStarted = 1,
        Running = 2,
        Joined = 3,
        Detached = 4
    };
    using Function = std::function<void()>;

    UThreadBase(const UThreadBase&) = delete;
    UThreadBase& operator=(const UThreadBase&) = delete;
    // Waits for a thread still running.
    virtual ~UThreadBase();

    // Only from NotStarted: starts the function on a new thread with the stored name and
    // priority; any other state is logged and nothing happens.
    void start();
    // True only while running; otherwise logs why the thread cannot be stopped.
    bool assertCanStop() const;
    // Waits for the thread to end (unless called on it) and marks it joined.
    void tryJoin();
    // Lets a running thread go on unowned.
    void detach();

    State getState() const { return m_eState.load(std::memory_order_acquire); }
    const String& getName() const { return m_strName; }
    // The system's id of the thread while it runs, else -1.
    std::int64_t getThreadId() const;
    std::int32_t getPriority() const { return m_nPriority; }

protected:
    explicit UThreadBase(const String& name);
    // Stores the function to run: Empty becomes NotStarted.
    void setFunction(Function function);
    void storePriority(std::int32_t value, Platform::ThreadPriority priority);
    // True on the thread itself.
    bool isCurrentThread() const;

private:
    String m_strName;
    Function m_function;
    std::int32_t m_nPriority = 1;
    Platform::ThreadPriority m_ePriority = Platform::ThreadPriority::Normal;
    std::atomic<State> m_eState{Empty};
    std::atomic<std::int64_t> m_nThreadId{-1};
    Platform::Thread m_thread;
};
}

#pragma once

#include "engine/thread/UThreadBase.h"

namespace ZEPH
{
// A named thread with a priority: 0 lowest, 1 normal, 2 highest. Priorities are best effort:
// raising one needs a privilege the process usually lacks, and the thread then keeps the one it
// has (noted once in the log).
class UThread : public UThreadBase
{
public:
    // function(argument, stopFlag) runs on the thread; see UThreadBase.
    template <typename Function, typename Argument>
    UThread(const String& name, Function function, Argument argument)
        : UThreadBase(name, std::move(function), std::move(argument))
    {
    }

    // Stores the name; a running thread is renamed at once. The system keeps 15 bytes of it.
    void setName(const String& name) override;
    // Stores the value; a running thread gets it at once, unless the value is not 0, 1 or 2
    // (logged, and the thread keeps its system priority).
    void setPriority(std::int32_t value) override;
    std::int32_t getThreadId() const override;

    static std::int64_t getCurrentThreadId();
    // Names the calling thread for debuggers and the system's thread lists.
    static void setCurrentThreadName(const String& name);
    // False when the value is refused (logged) or the system declined the change.
    static bool setCurrentThreadPriority(std::int32_t value);
};
}

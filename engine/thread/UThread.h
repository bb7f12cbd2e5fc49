#pragma once

#include "engine/thread/UThreadBase.h"

namespace ZEPH
{
// A named thread with a priority. Priority values: 0 lowest, 1 normal, 2 highest; others are
// refused. Priorities are best effort: the system may refuse to raise one.
class UThread : public UThreadBase
{
public:
    UThread(const String& name, Function function);

    // Keeps the value for the next start; a thread that calls it on itself gets it at once.
    void setPriority(std::int32_t value);

    static std::int64_t getCurrentThreadId();
    // Names the calling thread for debuggers and the system's thread lists; names are cut to
    // the 15 characters that Linux keeps.
    static void setCurrentThreadName(const String& name);
    // False when the value is refused (logged) or the system declined the change.
    static bool setCurrentThreadPriority(std::int32_t value);

protected:
    // A thread whose function the derived class stores.
    explicit UThread(const String& name);
};
}

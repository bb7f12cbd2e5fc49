#include "logic/asynccall/MainThreadId.h"

#include "engine/thread/UThread.h"

namespace QUADRON
{
namespace
{
// Captured while the program's static initialisation runs, before any thread is started.
const std::int64_t s_mainThreadId = ZEPH::UThread::getCurrentThreadId();
}

std::int64_t getMainThreadId() { return s_mainThreadId; }

std::int64_t getCurrentThreadId()
{
    // Asked for every record made: the system call once a thread.
    thread_local const std::int64_t s_currentThreadId = ZEPH::UThread::getCurrentThreadId();
    return s_currentThreadId;
}
}

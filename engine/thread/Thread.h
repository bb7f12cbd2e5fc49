#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "platform/thread/Thread.h"

namespace ZEPH
{
class ThreadFunction;

// The system thread of an engine thread, named for the system's thread lists.
class Thread : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    explicit Thread(const String& name);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Waits for a thread still running.
    ~Thread();

    // Starts the thread on function. 1 on success; 0 when function is null or a thread already
    // runs. A system that refuses the thread raises the engine exception.
    int Init(ThreadFunction* function);
    // Waits until the thread has ended.
    void Wait();

private:
    String m_strName;
    Platform::Thread m_thread;
};
}

/*
 * Runs a ThreadFunction on one platform thread, which Wait and the destructor join.
 */
#include "engine/thread/Thread.h"

#include "engine/exception/Exception.h"
#include "engine/thread/ThreadFunction.h"

namespace ZEPH
{
Thread::Thread(const String& name)
    : m_strName(name)
{
}

Thread::~Thread()
{
    Wait();
}

int Thread::Init(ThreadFunction* function)
{
    if (function == nullptr || m_thread.joinable())
        return 0;
    // The lambda keeps only the pointer, so function must outlive the thread.
    if (!m_thread.start(m_strName, [function] { function->run(); }))
        __ZephThrowException("Error: _beginthreadex fail! Thread::Init", __FILE__, __LINE__);
    return 1;
}

void Thread::Wait()
{
    m_thread.join();
}
}

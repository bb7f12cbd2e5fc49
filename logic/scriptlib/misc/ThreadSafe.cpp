/*
 * Owns a heap mutex whose failed allocation is logged instead of thrown, leaving getMutex to
 * return null.
 */
#include "logic/scriptlib/misc/ThreadSafe.h"

#include "engine/log/Log.h"

#include <new>

namespace QUADRON
{
ThreadSafe::ThreadSafe() : m_pMutex(new (std::nothrow) std::mutex())
{
    if (!m_pMutex)
        ZEPH_LOG_WARNING("THREAD_SAFE defined, but no default mutex type");
}

ThreadSafe::~ThreadSafe()
{
    delete m_pMutex;
    m_pMutex = nullptr;
}
}

/*
 * Enters the owner's Run, or returns at once without an owner.
 */
#include "engine/thread/ThreadFunction.h"

#include "engine/thread/ThreadBase.h"

namespace ZEPH
{
void ThreadFunction::run() const
{
    if (m_pOwner != nullptr)
        m_pOwner->Run();
}
}

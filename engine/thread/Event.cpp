/*
 * Wraps a platform event whose handle exists until close; every operation that uses the handle
 * checks it first.
 */
#include "engine/thread/Event.h"

namespace ZEPH
{
Event::Event(bool manualReset)
    : m_pHandle(std::make_unique<Platform::Event>(manualReset ? Platform::EventReset::Manual
                                                              : Platform::EventReset::Automatic))
    , m_bManualReset(manualReset)
{
}

void Event::close()
{
    m_pHandle.reset();
}

void Event::set()
{
    if (m_pHandle)
        m_pHandle->set();
}

void Event::reset()
{
    if (m_pHandle)
        m_pHandle->reset();
}

bool Event::isSignaled()
{
    // A wait that cannot block: like any wait, it clears an automatic event it passes.
    return m_pHandle && m_pHandle->waitFor(0);
}

bool Event::wait(std::uint32_t milliseconds)
{
    return m_pHandle && m_pHandle->waitFor(milliseconds);
}

void Event::waitAndReset()
{
    if (!m_pHandle)
        return;
    // The wait itself clears an automatic event. A manual one stays set until the reset, and would
    // let the next wait straight through.
    m_pHandle->wait();
    m_pHandle->reset();
}
}

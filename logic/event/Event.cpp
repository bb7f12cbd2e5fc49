/*
 * Ends a subscription through its stored remover, tested first because calling an empty
 * std::function throws.
 */
#include "logic/event/Event.h"

#include "engine/log/Log.h"

namespace QUADRON::EVENT
{
void Subscription::unsubscribe()
{
    if (!m_remove || !m_remove())
        ZEPH_LOG_WARNING("Event is unsubscribed more than once");
}
}

/*
 * Decides whether a table may keep an action's entry, and logs just the first refusal this object
 * makes.
 */
#include "client/entity/ActionEntryBound.h"

#include "engine/log/Log.h"

namespace QUADRON
{
bool ActionEntryBound::admits(std::size_t held, bool holdsAction, const ZEPH::String& action,
                              const ZEPH::String& mapped, std::int32_t entityId, const char* what)
{
    const bool tooLong = action.size() > MaxTextBytes || mapped.size() > MaxTextBytes;
    // An action already in the table passes even at MaxEntries, because replacing its entry adds
    // none. Texts of exactly MaxTextBytes pass; longer ones are refused for known actions too.
    if (!tooLong && (holdsAction || held < MaxEntries))
        return true;
    if (!m_bRefusalLogged)
    {
        if (tooLong)
            ZEPH_LOG_ERROR("Entity %d: refused a %s for an action name or text past %zu bytes: '%.64s'", entityId,
                           what, MaxTextBytes, action.c_str());
        else
            ZEPH_LOG_ERROR("Entity %d: %zu actions have a %s already; '%.64s' and later new actions get none",
                           entityId, MaxEntries, what, action.c_str());
    }
    m_bRefusalLogged = true;
    return false;
}
}

#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// The bound on one of an entity's tables that keep an entry for each action name a script gives
// (time scales, mappings, A-B key frame repeats): every new name, and every text kept with it,
// would otherwise grow the table outside the script memory limit. Both bounds are far above what
// an actor has (the sample player has 6 skills, named in a few letters).
class ActionEntryBound
{
public:
    static constexpr std::size_t MaxEntries = 1024;
    static constexpr std::size_t MaxTextBytes = 1024;

    // Whether the table, held entries with the action among them or not, may keep the action with
    // the texts given; a refusal is logged once for the table of the entity.
    bool admits(std::size_t held, bool holdsAction, const ZEPH::String& action, const ZEPH::String& mapped,
                std::int32_t entityId, const char* what);

    template <typename Table>
    bool admits(const Table& table, const ZEPH::String& action, std::int32_t entityId, const char* what,
                const ZEPH::String& mapped = ZEPH::String())
    {
        return admits(table.size(), table.count(action) != 0, action, mapped, entityId, what);
    }

private:
    bool m_bRefusalLogged = false;
};
}

#include "logic/scriptlib/misc/ScriptReadRoom.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptBounds.h"

#include <limits>

namespace QUADRON
{
ScriptReadRoom::ScriptReadRoom(lua_State* L, const char* function)
    : m_L(L), m_pFunction(function), m_admission([this](std::uint64_t statedSize) { return admits(statedSize); })
{
}

bool ScriptReadRoom::admits(std::uint64_t statedSize)
{
    // The text reaches the script as a string of the state's; a collection here could run a
    // finaliser that commits the zip being read, so what is garbage now counts as held.
    const LUA_REGISTER::ScriptBounds* bounds = LUA_REGISTER::ScriptBounds::of(m_L);
    if (bounds == nullptr ||
        (statedSize <= std::numeric_limits<std::size_t>::max() &&
         bounds->leavesRoomFor(static_cast<std::size_t>(statedSize))))
        return true;
    m_bRefused = true;
    ZEPH_LOG_ERROR("%s: not enough memory for a packed file of %llu bytes under the script's limit of %zu bytes",
                   m_pFunction, static_cast<unsigned long long>(statedSize), bounds->memoryLimit());
    return false;
}
}

/*
 * Keeps the mode number and the pointer to its settings block in step, and moves the blocks to and
 * from Lua tables. Loading hands each element of the script's array to readViewModeTable, which
 * picks the blocks that take it. Loading leaves the Lua stack at the height it found.
 */
#include "logic/world/ViewModeConfig.h"

#include "engine/log/Log.h"
#include "engine/script/LuaValue.h"

#include <lua.hpp>

namespace QUADRON
{
ViewModeConfig::ViewModeConfig()
{
    m_pCurrent = &m_modes[0];
    m_modes[3].enable = false;
    m_modes[4].enable = false;
}

void ViewModeConfig::setViewMode(std::int32_t mode)
{
    // The unsigned cast turns a negative mode into a huge number, so one comparison rejects both
    // ends: -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(mode) >= static_cast<std::uint32_t>(ModeCount))
        return;
    m_nViewMode = mode;
    m_pCurrent = &m_modes[static_cast<std::size_t>(mode)];
}

std::int32_t ViewModeConfig::nextEnabledViewMode() const
{
    // The last step comes back to the current mode itself. From mode 2 with only 0 to 2 enabled,
    // candidates 3 and 4 are passed over and step 3 gives 0.
    for (std::int32_t step = 1; step <= ModeCount; ++step)
    {
        const std::int32_t candidate = (m_nViewMode + step) % ModeCount;
        if (m_modes[static_cast<std::size_t>(candidate)].enable)
            return candidate;
    }
    return m_nViewMode;
}

void ViewModeConfig::readViewModeTable(lua_State* L, int idx, std::int32_t mode)
{
    if (!lua_istable(L, idx))
        return;
    for (std::int32_t index = 0; index < ModeCount; ++index)
    {
        if (mode == -1 || mode == index)
            m_modes[static_cast<std::size_t>(index)].readTable(L, idx);
    }
}

void ViewModeConfig::loadViewModeConfig(lua_State* L, int idx)
{
    // Made absolute because the pushes below would shift what a negative index refers to.
    idx = lua_absindex(L, idx);
    if (!lua_istable(L, idx))
    {
        ZEPH_LOG_ERROR("camera configuration is not a table");
        return;
    }
    const int top = lua_gettop(L);
    if (lua_getfield(L, idx, "viewModeConfig") == LUA_TTABLE)
    {
        const int modes = lua_gettop(L);
        // Elements past the fifth would match no mode: the walk stops there.
        for (lua_Integer i = 1; i <= ModeCount && lua_geti(L, modes, i) == LUA_TTABLE; ++i)
        {
            readViewModeTable(L, -1, static_cast<std::int32_t>(i - 1));
            lua_pop(L, 1);
        }
    }
    // Also drops the element that ended the loop, which was pushed but not popped.
    lua_settop(L, top);

    if (lua_getfield(L, idx, "canSwitchView") != LUA_TNIL)
        canSwitchView = LUA_REGISTER::LuaValue<bool>::read(L, -1);
    lua_pop(L, 1);
}

void ViewModeConfig::writeViewModeTable(std::int32_t mode, lua_State* L, int idx) const
{
    if (!lua_istable(L, idx))
        return;
    if (mode > ModeCount - 1 || mode < 0)
        mode = m_nViewMode;
    m_modes[static_cast<std::size_t>(mode)].writeTable(L, idx);
}
}

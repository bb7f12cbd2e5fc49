#pragma once

#include "logic/world/ViewModeSettings.h"

#include <array>
#include <cstdint>

struct lua_State;

namespace QUADRON
{
// The five view modes of the client camera: the current mode, whether the player may cycle
// through them, and one block of camera settings a mode. Modes 3 and 4 start disabled.
class ViewModeConfig
{
public:
    static constexpr std::int32_t ModeCount = 5;

    ViewModeConfig();
    // current points into this object's own blocks.
    ViewModeConfig(const ViewModeConfig&) = delete;
    ViewModeConfig& operator=(const ViewModeConfig&) = delete;

    std::int32_t getViewMode() const { return m_nViewMode; }
    // Modes outside 0 to 4 change nothing; the enable flag plays no part.
    void setViewMode(std::int32_t mode);
    // The first enabled mode after the current one, going round; the current mode when no
    // mode is enabled.
    std::int32_t nextEnabledViewMode() const;

    ViewModeSettings& current() { return *m_pCurrent; }
    const ViewModeSettings& current() const { return *m_pCurrent; }
    ViewModeSettings& mode(std::int32_t index) { return m_modes[static_cast<std::size_t>(index)]; }
    const ViewModeSettings& mode(std::int32_t index) const { return m_modes[static_cast<std::size_t>(index)]; }

    bool canSwitchView = true;

    // The table at idx into the block of mode, or into every block for -1; other modes and a
    // value that is no table read nothing.
    void readViewModeTable(lua_State* L, int idx, std::int32_t mode);
    // The table's "viewModeConfig" array, element i into mode i - 1 until the first element
    // that is no table; then "canSwitchView" when it is not nil.
    void loadViewModeConfig(lua_State* L, int idx);
    // The block of mode, or of the current mode for a mode outside 0 to 4, into the table at
    // idx.
    void writeViewModeTable(std::int32_t mode, lua_State* L, int idx) const;

private:
    std::int32_t m_nViewMode = 0;
    ViewModeSettings* m_pCurrent = nullptr;
    std::array<ViewModeSettings, ModeCount> m_modes;
};
}

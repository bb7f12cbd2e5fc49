#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
class Entity;

// The base of the local player's controls.
class ControlBase
{
public:
    ControlBase() = default;
    virtual ~ControlBase() = default;
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    // Calls the script global "player_event" of the main player's world with the main player,
    // the text and the value. A script error is reported by the script engine and goes no further.
    void raisePlayerEvent(Entity& mainPlayer, const ZEPH::String& text, std::int32_t value) const;

    // The player that the input moves; not owned.
    virtual void setPlayer(Entity* player) { m_pPlayer = player; }
    Entity* getPlayer() const { return m_pPlayer; }
    void setEnable(bool enable) { m_bEnabled = enable; }
    bool isEnabled() const { return m_bEnabled; }

private:
    Entity* m_pPlayer = nullptr;
    bool m_bEnabled = false;
};
}

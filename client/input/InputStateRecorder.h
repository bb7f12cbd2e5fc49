#pragma once

#include "client/input/InputHandler.h"

#include <functional>

namespace QUADRON
{
class GameSettings;

// The first handler of the chain: it sees every event, hands mouse buttons and keys on to the
// key event dispatcher and the game's key bindings, remembers where the last press happened, and
// consumes nothing.
class InputStateRecorder final : public InputHandler
{
public:
    // The game settings whose key map translates the keys, or null while there are none;
    // installed by the client world object, which holds them. Unset, no key is translated.
    using GameSettingsSource = std::function<const GameSettings*()>;

    static void setGameSettingsSource(GameSettingsSource source);

    bool handleTouch(TouchScreenInput& input) override;
    bool handleKeyboard(KeyboardInput& input) override;
    bool handleMouse(MouseInput& input) override;
    InputKinds handledKinds() const override;

    float getLastPressedX() const { return m_fLastPressedX; }
    float getLastPressedY() const { return m_fLastPressedY; }

private:
    void recordPress(float x, float y);

    float m_fLastPressedX = 0.0f;
    float m_fLastPressedY = 0.0f;
};
}

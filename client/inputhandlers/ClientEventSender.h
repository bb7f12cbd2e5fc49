#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// Tells the game's scripts of every finger through "client_event" in the world's script
// engine, and consumes nothing. A subclass may send other events.
class ClientEventSender : public InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override;
    bool handleMouse(MouseInput& input) override;

    virtual void onTouchBegin(const TouchScreenInput& input);
    // Only the fingers that have a touch record.
    virtual void onTouchMove(const TouchScreenInput& input);
    virtual void onTouchEnd(const TouchScreenInput& input);
    // No event reaches scripts for a cancel.
    virtual void onTouchCancel(const TouchScreenInput& input);
};
}

#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// Tells the game's scripts of every finger through "client_event" in the world's script
// engine, and consumes nothing. A subclass may send other events.
class ClientEventSender : public InputHandler
{
public:
    // Final, so that what it takes stays what the hooks below are called for.
    bool handleTouch(TouchScreenInput& input) final;
    bool handleMouse(MouseInput& input) final;
    InputKinds handledKinds() const final;

    virtual void onTouchBegin(const TouchScreenInput& input);
    // Only the fingers that have a touch record.
    virtual void onTouchMove(const TouchScreenInput& input);
    virtual void onTouchEnd(const TouchScreenInput& input);
    // No event reaches scripts for a cancel.
    virtual void onTouchCancel(const TouchScreenInput& input);
};
}

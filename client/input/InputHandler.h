#pragma once

#include "client/input/InputKinds.h"
#include "client/input/InputRecords.h"

namespace QUADRON
{
// One link of the input chain. Each operation answers true when it consumed the event, which
// stops the chain; a handler may change the event it is given.
class InputHandler
{
public:
    virtual ~InputHandler() = default;
    // The kinds of event the chain offers it, read once when it joins the chain: a handler
    // offered any other would leave it as it is and answer false. Every kind unless a class says
    // otherwise, so that nothing is lost to a handler that does not say.
    virtual InputKinds handledKinds() const;
    // The fingers whose touch moves it acts on, read once when it joins the chain: a move of none
    // of them it would leave as it is and answer false. A move without fingers is offered all the
    // same. Every finger unless a class says otherwise.
    virtual FingerKinds movedFingerKinds() const;
    virtual bool handleTouch(TouchScreenInput& input);
    virtual bool handleKeyboard(KeyboardInput& input);
    virtual bool handleMouse(MouseInput& input);
};

// The handler's operation for the record's type.
inline bool offerRecord(InputHandler& handler, TouchScreenInput& input) { return handler.handleTouch(input); }
inline bool offerRecord(InputHandler& handler, KeyboardInput& input) { return handler.handleKeyboard(input); }
inline bool offerRecord(InputHandler& handler, MouseInput& input) { return handler.handleMouse(input); }
}

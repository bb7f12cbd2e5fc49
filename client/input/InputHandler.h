#pragma once

#include "client/input/InputRecords.h"

namespace QUADRON
{
// One link of the input chain. Each operation answers true when it consumed the event, which
// stops the chain; a handler may change the event it is given.
class InputHandler
{
public:
    virtual ~InputHandler() = default;
    virtual bool handleTouch(TouchScreenInput& input);
    virtual bool handleKeyboard(KeyboardInput& input);
    virtual bool handleMouse(MouseInput& input);
};
}

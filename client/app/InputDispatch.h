#pragma once

#include "client/input/InputSystem.h"

namespace GameClient
{
// Offers one record to the input chain, every handler of the dispatch seeing the same record;
// nothing without an input system. The dispatch holds only the record's address, so building it
// allocates nothing.
template <typename Record, bool (QUADRON::InputHandler::*Method)(Record&)>
bool dispatchToInputChain(Record& record)
{
    QUADRON::InputSystem* input = QUADRON::InputSystem::Instance();
    if (input == nullptr)
        return false;
    return input->handleInput([&record](QUADRON::InputHandler& handler) { return (handler.*Method)(record); });
}

inline bool dispatchKeyboard(QUADRON::KeyboardInput& record)
{
    return dispatchToInputChain<QUADRON::KeyboardInput, &QUADRON::InputHandler::handleKeyboard>(record);
}
inline bool dispatchMouse(QUADRON::MouseInput& record)
{
    return dispatchToInputChain<QUADRON::MouseInput, &QUADRON::InputHandler::handleMouse>(record);
}
inline bool dispatchTouch(QUADRON::TouchScreenInput& record)
{
    return dispatchToInputChain<QUADRON::TouchScreenInput, &QUADRON::InputHandler::handleTouch>(record);
}
}

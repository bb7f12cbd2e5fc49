#pragma once

#include "client/input/InputSystem.h"

namespace GameClient
{
// Offers one record to the input chain, every handler of the dispatch seeing the same record;
// nothing without an input system. The dispatch holds only the record's address, so building it
// allocates nothing.
template <typename Record>
bool dispatchToInputChain(Record& record)
{
    QUADRON::InputSystem* input = QUADRON::InputSystem::Instance();
    return input != nullptr && input->handleEvent(record);
}

inline bool dispatchKeyboard(QUADRON::KeyboardInput& record) { return dispatchToInputChain(record); }
inline bool dispatchMouse(QUADRON::MouseInput& record) { return dispatchToInputChain(record); }
inline bool dispatchTouch(QUADRON::TouchScreenInput& record) { return dispatchToInputChain(record); }
}

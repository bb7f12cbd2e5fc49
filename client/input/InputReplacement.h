#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// The event that changeInput puts in place of the one being dispatched: it owns its event, and
// every offer gives the handler a fresh copy of it.
class InputReplacement
{
public:
    virtual ~InputReplacement() = default;
    virtual bool offer(InputHandler& handler) const = 0;
    // Of the event it owns, which no handler changes: each is offered a copy.
    virtual InputKinds kinds() const = 0;
};
}

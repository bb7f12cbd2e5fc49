#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// The end of the chain: takes every finger that nobody took before (sub-types 1 to 5), and
// destroys the records that scripts made (type 3) when their fingers end or are cancelled.
class DefaultInputHandler final : public InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override;
    bool handleMouse(MouseInput& input) override;
    InputKinds handledKinds() const override;
};
}

#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// The camera indicator's link of the input chain: moving touches tell the indicator where the
// pointer is. It never consumes an event.
class CaIndicatorInputHandler final : public InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override;
    InputKinds handledKinds() const override;
};
}

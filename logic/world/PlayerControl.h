#pragma once

#include "logic/world/ControlBase.h"

namespace QUADRON
{
// The local player's control: its move input and the walk-bobbing values the control's tick
// keeps, each as the previous and the current tick's value so the camera can draw between them.
class PlayerControl : public ControlBase
{
public:
    struct TickValue
    {
        float previous = 0.0f;
        float current = 0.0f;

        float at(float partialTick) const { return previous + (current - previous) * partialTick; }
    };

    // The script method "setMove": forward and sideways input.
    void setMove(float forward, float sideways)
    {
        moveForward = forward;
        moveSideways = sideways;
    }

    float moveForward = 0.0f;
    float moveSideways = 0.0f;
    TickValue walkedDistance;
    TickValue bobAmount;
    TickValue cameraPitchBob;
};
}

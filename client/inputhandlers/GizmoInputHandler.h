#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// Hands the first finger to the transform gizmo that the client scene manager shows; takes the
// finger when the gizmo's touch begins on a handle. Fingers 1 and 2 of a touch screen are left to
// the other handlers, while the mouse's right button (finger 1) reaches the gizmo.
class GizmoInputHandler final : public InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override;
    bool handleMouse(MouseInput& input) override;
    InputKinds handledKinds() const override;

private:
    // The phase routine on the event's first finger; false without a finger.
    static void forward(TouchScreenInput& input);
};
}

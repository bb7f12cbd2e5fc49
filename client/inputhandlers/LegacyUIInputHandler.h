#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
template <typename Handler>
struct TouchRoutines;

// Hands fingers to the engine's own GUI: its 2-D windows (touches of type 0, in logic points)
// and the GUI it draws inside 3-D scene windows (type 1, in that window's 2-D space). Touches
// that a GUI-library window holds are left to the library's handler; scene touches to the
// scene's. A press outside the whitelisted windows closes an open pop-up page.
class LegacyUIInputHandler final : public InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override;
    bool handleMouse(MouseInput& input) override;
    InputKinds handledKinds() const override;
    FingerKinds movedFingerKinds() const override;

private:
    static const TouchRoutines<LegacyUIInputHandler>& routines();
    void began(TouchScreenInput& input);
    void moved(TouchScreenInput& input);
    void ended(TouchScreenInput& input);
    void cancelled(TouchScreenInput& input);
};
}

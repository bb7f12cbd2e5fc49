#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
template <typename Handler>
struct TouchRoutines;

// Hands fingers to the GUI library: a finger that lands on a window of the default GUI context,
// on a GUI inside a 3-D scene window or on a scene UI gets a touch record that names the library
// window, and the GUI manager injects its press, moves and release. Fingers that land on nothing
// of the library pass on. Nothing at all while the GUI manager does not run the library.
class CEGUIInputHandler final : public InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override;
    bool handleMouse(MouseInput& input) override;
    InputKinds handledKinds() const override;
    FingerKinds movedFingerKinds() const override;

private:
    static const TouchRoutines<CEGUIInputHandler>& routines();
    void began(TouchScreenInput& input);
    void moved(TouchScreenInput& input);
    void ended(TouchScreenInput& input);
    void cancelled(TouchScreenInput& input);
};
}

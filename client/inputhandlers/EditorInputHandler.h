#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
class GizmoRenderer;
class ScalerRenderer;

// Drives the world editor's move handle and box scaler with the mouse, in editor worlds only: a
// press starts the drag of the widget under it, moves and releases go to the widget being
// dragged. An event it uses stops the chain; it takes no fingers.
class EditorInputHandler final : public InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override;
    bool handleMouse(MouseInput& input) override;
    InputKinds handledKinds() const override;

    // The program's one of each, made on first use (thread-safe) and kept to exit.
    static GizmoRenderer& getGizmoRenderer();
    static ScalerRenderer& getScalerRenderer();

private:
    static bool press(float x, float y);
    static bool move(float x, float y);
    static bool release(float x, float y);
};
}

#pragma once

#include "client/input/InputHandler.h"
#include "client/input/InputSystem.h"

namespace ZEPH
{
class GizmoTransformBase2;
class SceneNode;

// The actor editor's handler: hands the first finger of touches, and mouse presses, releases and
// moves as touches, to the editor's current transform gizmo while that gizmo is bound to a node.
// It takes a touch only while a drag on a handle runs, and never takes mouse input. Apart from
// QUADRON::GizmoInputHandler, which serves the scene's gizmos at its own priority.
class GizmoInput : public QUADRON::InputHandler
{
public:
    // Between the editor handler and the GUI library's.
    static constexpr float Priority = QUADRON::InputSystem::ActorEditorGizmoPriority;

    bool handleTouch(QUADRON::TouchScreenInput& input) override;
    bool handleMouse(QUADRON::MouseInput& input) override;

    // Not owned; the actor editor writes it whenever it makes, replaces or drops its gizmo.
    void setGizmo(GizmoTransformBase2* gizmo) { m_pGizmo = gizmo; }
    GizmoTransformBase2* getGizmo() const { return m_pGizmo; }
    // Binds the current gizmo to the node (brought up to date) at its world position with the
    // flags; the gizmo, or null, with nothing done, when there is none.
    GizmoTransformBase2* attachNode(SceneNode* node, bool useNodeOrientation, bool uniformScale);

private:
    // The gizmo's touch operation for the event's first finger; whether a drag runs after it.
    bool forward(const QUADRON::TouchScreenInput& input);

    GizmoTransformBase2* m_pGizmo = nullptr;
};
}

#include "client/inputhandlers/GizmoInputHandler.h"

#include "client/input/MouseAsTouch.h"
#include "client/scene/SceneManagerClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gizmo/GizmoTransformBase.h"

namespace QUADRON
{
namespace
{
// The mouse rows it answers, as touches.
constexpr MouseTouchRows GizmoMouseRows = MouseTouchRows::UpToLeave;

ZEPH::GizmoTransformBase* currentGizmo()
{
    const Quadron* game = Quadron::Instance();
    if (game == nullptr || game->world == nullptr)
        return nullptr;
    const auto* scene = dynamic_cast<const SceneManagerClient*>(game->world->getSceneManager());
    return scene != nullptr ? scene->getGizmo() : nullptr;
}
}

void GizmoInputHandler::forward(TouchScreenInput& input)
{
    ZEPH::GizmoTransformBase* gizmo = currentGizmo();
    if (gizmo == nullptr || input.touches.empty())
        return;
    const TouchScreenInput::SingleTouch& first = input.touches.front();
    switch (input.subtype)
    {
    case TouchScreenInput::Begin:
        if (gizmo->touchBegin(first.position))
            input.consumeTouch(first);
        break;
    case TouchScreenInput::End:
        gizmo->touchEnded(first.position);
        break;
    case TouchScreenInput::Move:
        gizmo->touchMove(first.position);
        break;
    case TouchScreenInput::Cancel:
        gizmo->touchCancel(first.position);
        break;
    default:
        break;
    }
}

InputKinds GizmoInputHandler::handledKinds() const
{
    return InputKind::touch({TouchScreenInput::Begin, TouchScreenInput::End, TouchScreenInput::Move,
                             TouchScreenInput::Cancel}) |
           mouseKindsOf(GizmoMouseRows);
}

bool GizmoInputHandler::handleTouch(TouchScreenInput& input)
{
    if (input.touches.empty() || input.touches.front().id == 1 || input.touches.front().id == 2)
        return false;
    if (input.subtype < TouchScreenInput::Begin || input.subtype > TouchScreenInput::Cancel)
        return false;
    forward(input);
    return input.removeConsumedTouches();
}

bool GizmoInputHandler::handleMouse(MouseInput& input)
{
    return handleMouseAsTouch(input, GizmoMouseRows, &GizmoInputHandler::forward);
}
}

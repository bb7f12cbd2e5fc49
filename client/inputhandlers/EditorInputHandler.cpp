#include "client/inputhandlers/EditorInputHandler.h"

#include "client/editor/GizmoRenderer.h"
#include "client/editor/ScalerRenderer.h"
#include "client/inputhandlers/TouchHandlerContext.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "logic/world/GameSettings.h"

namespace QUADRON
{
namespace
{
bool inEditorWorld()
{
    const Quadron* game = Quadron::Instance();
    return game != nullptr && game->world != nullptr && game->world->checkEditor(-1);
}

// The sample of the mouse that the widgets' picking ray follows.
void recordMouseSample(float x, float y)
{
    const Quadron* game = Quadron::Instance();
    if (game != nullptr && game->gameSettings != nullptr)
        game->gameSettings->setMousePos(x, y, false);
}
}

GizmoRenderer& EditorInputHandler::getGizmoRenderer() { return GizmoRenderer::instance(); }

ScalerRenderer& EditorInputHandler::getScalerRenderer() { return ScalerRenderer::instance(); }

bool EditorInputHandler::press(float x, float y)
{
    GizmoRenderer& gizmo = getGizmoRenderer();
    // All four are asked: each pick updates what the handle shows as picked.
    const bool box = gizmo.pickBox().hit;
    const bool arrow2 = gizmo.pickAxis(2);
    const bool arrow1 = gizmo.pickAxis(1);
    const bool arrow0 = gizmo.pickAxis(0);
    if (box || arrow2 || arrow1 || arrow0)
    {
        gizmo.touchBegin(x, y);
        return true;
    }
    ScalerRenderer& scaler = getScalerRenderer();
    bool handle = false;
    for (std::int32_t i = 0; i < 6 && !handle; ++i)
        handle = scaler.pickHandle(i);
    if (scaler.pickFace() != -1 || handle)
    {
        scaler.touchBegin(x, y);
        return true;
    }
    return false;
}

namespace
{
// The widget being dragged, the move handle first, gets the call; false when none is.
template <typename Call>
bool toDraggedWidget(Call&& call)
{
    GizmoRenderer& gizmo = EditorInputHandler::getGizmoRenderer();
    ScalerRenderer& scaler = EditorInputHandler::getScalerRenderer();
    if (gizmo.m_bDragging)
        call(gizmo);
    else if (scaler.m_bDragging)
        call(scaler);
    else
        return false;
    return true;
}
}

bool EditorInputHandler::move(float x, float y)
{
    return toDraggedWidget([x, y](auto& widget) {
        recordMouseSample(x, y);
        widget.touchMove(x, y);
    });
}

bool EditorInputHandler::release(float x, float y)
{
    return toDraggedWidget([x, y](auto& widget) { widget.touchEnd(x, y); });
}

InputKinds EditorInputHandler::handledKinds() const
{
    return InputKind::touch({TouchScreenInput::Begin, TouchScreenInput::End, TouchScreenInput::Move}) |
           InputKind::mouse({MouseInput::LeftDown, MouseInput::LeftUp, MouseInput::RightUp, MouseInput::Move});
}

bool EditorInputHandler::handleMouse(MouseInput& input)
{
    if (!inEditorWorld())
        return false;
    const ZEPH::Vector2& at = input.position;
    switch (input.subtype)
    {
    case MouseInput::LeftDown:
        return press(at.x, at.y);
    case MouseInput::LeftUp:
    case MouseInput::RightUp:
        return release(at.x, at.y);
    case MouseInput::Move:
        return move(at.x, at.y);
    default:
        return false;
    }
}

bool EditorInputHandler::handleTouch(TouchScreenInput& input)
{
    if (!inEditorWorld() || input.touches.empty())
        return false;
    const TouchScreenInput::SingleTouch& first = input.touches.front();
    switch (input.subtype)
    {
    case TouchScreenInput::Begin:
        return first.id == 0 && press(first.position.x, first.position.y);
    case TouchScreenInput::End:
        return release(first.position.x, first.position.y);
    case TouchScreenInput::Move:
        return move(first.position.x, first.position.y);
    default:
        return false;
    }
}
}

#include "client/gizmo/GizmoInput.h"

#include "client/input/MouseAsTouch.h"
#include "engine/gizmo/GizmoTransformBase2.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
bool GizmoInput::forward(const QUADRON::TouchScreenInput& input)
{
    if (m_pGizmo == nullptr || m_pGizmo->getNode() == nullptr || input.touches.empty())
        return false;
    const Vector2& point = input.touches.front().position;
    switch (input.subtype)
    {
    case QUADRON::TouchScreenInput::Begin:
        m_pGizmo->touchBegin(point);
        break;
    case QUADRON::TouchScreenInput::Move:
        m_pGizmo->touchMove(point);
        break;
    case QUADRON::TouchScreenInput::End:
        m_pGizmo->touchEnded(point);
        break;
    default:
        // A cancel leaves the drag running until the next end.
        return false;
    }
    return m_pGizmo->isDragging();
}

bool GizmoInput::handleTouch(QUADRON::TouchScreenInput& input) { return forward(input); }

bool GizmoInput::handleMouse(QUADRON::MouseInput& input)
{
    QUADRON::TouchScreenInput touch;
    if (QUADRON::mouseToTouch(input, QUADRON::MouseTouchRows::UpToMove, touch))
        forward(touch);
    return false;
}

GizmoTransformBase2* GizmoInput::attachNode(SceneNode* node, bool useNodeOrientation, bool uniformScale)
{
    if (m_pGizmo == nullptr)
        return nullptr;
    m_pGizmo->setNode(node);
    if (node != nullptr)
    {
        node->update(false);
        m_pGizmo->setPosition(node->getWorldPosition());
    }
    m_pGizmo->setUseNodeOrientation(useNodeOrientation);
    m_pGizmo->setUniformScale(uniformScale);
    return m_pGizmo;
}
}

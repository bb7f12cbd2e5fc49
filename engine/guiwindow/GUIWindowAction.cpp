// The key-frame action a window plays over its subtree, and the matrix the subtree shares.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwindow/GUIAction.h"

namespace ZEPH
{
namespace
{
Vector3 centreOf(const Rect& area) { return Vector3((area.left + area.right) * 0.5f, (area.top + area.bottom) * 0.5f, 0.0f); }

// T(-c) x M x T(c): with row vectors, M acts about the centre.
Matrix4 aboutCentre(const Matrix4& transform, const Vector3& centre)
{
    Matrix4 toCentre;
    toCentre.makeTranslation(-centre);
    Matrix4 back;
    back.makeTranslation(centre);
    return toCentre * transform * back;
}
}

void GUIWindow::UpdateAction(std::uint32_t elapsed)
{
    if (m_bPlayingAction && m_bOwnsAction && m_action)
    {
        if (m_action->update(elapsed) && m_bEndActionOnFinish)
        {
            FinishAction();
            return;
        }
    }
    if (!m_bPlayingAction)
        return;
    GUIWindow* owner = this;
    while (owner != nullptr && !owner->m_bOwnsAction)
        owner = owner->m_parent;
    if (owner == nullptr || !owner->m_action)
        return;
    const GUIActionKeyFrame& frame = owner->m_action->getCurrentFrameData();
    if (owner == this)
        SetAlpha(frame.alpha);
    const Quaternion turn = Quaternion::fromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), frame.rotation.x) *
                            Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), frame.rotation.y) *
                            Quaternion::fromAxisAngle(Vector3(0.0f, 0.0f, 1.0f), frame.rotation.z);
    Matrix4 pose;
    pose.fromQuaternion(turn);
    const float scale[3] = {frame.scale.x, frame.scale.y, frame.scale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pose[row * 4 + column] *= scale[row];
    pose.setTranslation(frame.position);
    m_actionMatrix = aboutCentre(pose, centreOf(owner->GetUnclippedOuterRect()));
}

void GUIWindow::playAction(GUIAction* action, bool endOnFinish)
{
    m_action.reset(action);
    m_bEndActionOnFinish = endOnFinish;
    m_bOwnsAction = true;
    setChildPlayAction(true);
}

void GUIWindow::endAction()
{
    if (m_bEndActionOnFinish)
        FinishAction();
}

void GUIWindow::FinishAction()
{
    if (m_action)
        SetAlpha(m_action->getCurrentFrameData().alpha);
    m_action.reset();
    m_bOwnsAction = false;
    setChildPlayAction(false);
    WindowEventArgs args(this);
    fireEvent("UIActionEnd", args);
}

void GUIWindow::setChildPlayAction(bool playing)
{
    m_bPlayingAction = playing;
    if (!playing)
        m_actionMatrix = Matrix4::IDENTITY;
    for (GUIWindow* each : m_children)
        each->setChildPlayAction(playing);
}

void GUIWindow::SetActionMatrixScale(const Vector3& scale, bool aroundCentre, const Matrix4& matrix)
{
    if (aroundCentre)
    {
        Matrix4 scaling;
        scaling.makeScale(scale);
        m_actionMatrix = aboutCentre(scaling, centreOf(GetUnclippedOuterRect()));
    }
    else
    {
        m_actionMatrix = matrix;
    }
    for (GUIWindow* each : m_children)
        each->SetActionMatrixScale(scale, false, m_actionMatrix);
}

void GUIWindow::SetUseActionMatrix(bool use)
{
    m_bUseActionMatrix = use;
    for (GUIWindow* each : m_children)
        each->SetUseActionMatrix(use);
}
}

#pragma once

#include "engine/gizmo/GizmoTransformHandles2.h"

namespace ZEPH
{
// The actor editor's move gizmo: arrows along the axes; a drag moves the gizmo along the picked
// axis and reports the signed distance from the drag's start as "position". With the node's
// orientation its axes are those of the node's parent, in which the node's position is given.
class GizmoTransformMove2 : public GizmoTransformHandles2
{
public:
    // Null when its renderable cannot be had.
    static GizmoTransformMove2* create();

    bool touchBegin(const Vector2& point) override;

protected:
    bool axisRotation(Quaternion& rotation) const override;
    void writeTip(float* out) const override;
    bool startDrag(const Ray& ray) override;
    bool dragStep(const Ray& ray, std::string& property, Vector3& value) override;

private:
    GizmoTransformMove2();

    std::array<Vector3, 13> m_conePositions{};
    std::array<Vector3, 13> m_coneNormals{};
};
}

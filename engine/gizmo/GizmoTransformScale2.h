#pragma once

#include "engine/gizmo/GizmoTransformHandles2.h"

namespace ZEPH
{
// The actor editor's scale gizmo: handles ending in cubes, along the node's own axes; a drag
// reports half the change of the picked point along the axis as "scale", growing when a handle is
// pulled away from the centre, on all three components with uniform scale.
class GizmoTransformScale2 : public GizmoTransformHandles2
{
public:
    // Null when its renderable cannot be had.
    static GizmoTransformScale2* create();

    const Vector3& getCurrentOffset() const { return m_currentOffset; }

protected:
    // The move gizmo's slots, filled with the scale gizmo's axes, cube and drag steps.
    bool axisRotation(Quaternion& rotation) const override;
    void writeTip(float* out) const override;
    bool startDrag(const Ray& ray) override;
    bool dragStep(const Ray& ray, std::string& property, Vector3& value) override;

private:
    GizmoTransformScale2();

    GizmoMeshParts::HandleCube m_cube;
    Vector3 m_currentOffset{0.0f, 0.0f, 0.0f};
    float m_fCubeHalfSize = 0.05f;
};
}

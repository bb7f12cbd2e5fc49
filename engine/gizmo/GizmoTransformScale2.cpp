#include "engine/gizmo/GizmoTransformScale2.h"

#include "engine/scene/SceneNode.h"

#include <new>

namespace ZEPH
{
GizmoTransformScale2* GizmoTransformScale2::create()
{
    GizmoTransformScale2* gizmo = new (std::nothrow) GizmoTransformScale2();
    return GizmoMeshParts::keptIfSetUp(gizmo, gizmo != nullptr && gizmo->setUpHandles());
}

// Reach: the far face of the cube.
GizmoTransformScale2::GizmoTransformScale2() : GizmoTransformHandles2(KindScale, 0.05f + 1.5f)
{
    m_cube = GizmoMeshParts::buildCube(m_fCubeHalfSize, m_fShaftEnd);
}

bool GizmoTransformScale2::axisRotation(Quaternion& rotation) const
{
    if (m_pNode == nullptr)
        return false;
    rotation = m_pNode->getWorldOrientation();
    return true;
}

void GizmoTransformScale2::writeTip(float* out) const { GizmoMeshParts::writeCube(out, m_cube); }

bool GizmoTransformScale2::startDrag(const Ray& /*ray*/)
{
    m_grabOffset = m_currentOffset = m_pickedOffset;
    m_startPosition = m_position;
    return true;
}

bool GizmoTransformScale2::dragStep(const Ray& ray, std::string& property, Vector3& value)
{
    const std::size_t axis = static_cast<std::size_t>(m_nSelectedAxis - 1);
    const Vector3 d = axisDirection(m_nSelectedAxis - 1);
    const Vector3 picked = d * lineParameter(ray, m_startPosition, d);
    Vector3 half = (picked - m_grabOffset) * 0.5f;
    // The handle on the negative side: pulling it outwards grows the scale too. A grab offset
    // with a zero component there (an axis turned across the world axis) counts as that side.
    if (!((&m_grabOffset.x)[axis] > 1e-6f))
        half = -half;
    m_currentOffset = picked;
    value = Vector3(0.0f, 0.0f, 0.0f);
    const float length = half.length();
    if (length > 0.0f)
    {
        const float change = (&half.x)[axis] < 0.0f ? -length : length;
        if (m_bUniformScale)
            value = Vector3(change, change, change);
        else
            (&value.x)[axis] = change;
    }
    // Reported also when zero.
    property = "scale";
    return true;
}
}

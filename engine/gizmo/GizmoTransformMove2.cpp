/*
 * Moves the gizmo along one axis so that the grabbed point follows the ray, and reports how far it
 * has come since the touch began. touchBegin stores the start position, startDrag takes over the
 * offset that pickAxis found, and dragStep needs both.
 */
#include "engine/gizmo/GizmoTransformMove2.h"

#include "engine/gizmo/ArrowMesh.h"
#include "engine/scene/SceneNode.h"

#include <new>

namespace ZEPH
{
GizmoTransformMove2* GizmoTransformMove2::create()
{
    GizmoTransformMove2* gizmo = new (std::nothrow) GizmoTransformMove2();
    return GizmoMeshParts::keptIfSetUp(gizmo, gizmo != nullptr && gizmo->setUpHandles());
}

// Reach: the cone's tip.
GizmoTransformMove2::GizmoTransformMove2() : GizmoTransformHandles2(KindMove, 0.15f + 1.5f)
{
    // Only the cone is kept from this build; the shaft arrays are scratch, as setUpHandles builds
    // the shaft.
    GizmoMeshParts::ShaftPoints shaftPositions, shaftNormals;
    GizmoMeshParts::ShaftQuads shaftQuads;
    ArrowMesh::build({m_fShaftRadius, m_fShaftStart, m_fShaftEnd, m_fConeRadius, m_fConeLength}, shaftPositions,
                     shaftNormals, shaftQuads, m_conePositions, m_coneNormals);
}

bool GizmoTransformMove2::axisRotation(Quaternion& rotation) const
{
    if (!m_bUseNodeOrientation || m_pNode == nullptr || m_pNode->getParent() == nullptr)
        return false;
    rotation = m_pNode->getParent()->getWorldOrientation();
    return true;
}

void GizmoTransformMove2::writeTip(float* out) const
{
    constexpr int kSides = ArrowMesh::Sides;
    for (int k = 0; k < kSides; ++k)
    {
        // A fan of triangles about the point at index kSides; the modulo closes it at corner 0.
        for (const int corner : {kSides, k, (k + 1) % kSides})
            out = GizmoMeshParts::writeVertex(out, m_conePositions[corner], m_coneNormals[corner]);
    }
}

bool GizmoTransformMove2::touchBegin(const Vector2& point)
{
    // The start is taken on every touch, on a handle or not.
    m_grabOffset = Vector3::INVALID;
    m_startPosition = m_position;
    return GizmoTransformHandles2::touchBegin(point);
}

bool GizmoTransformMove2::startDrag(const Ray& /*ray*/)
{
    m_grabOffset = m_pickedOffset;
    return true;
}

bool GizmoTransformMove2::dragStep(const Ray& ray, std::string& property, Vector3& value)
{
    const std::int32_t axis = m_nSelectedAxis - 1;
    const Vector3 d = axisDirection(axis);
    // Along X from 0, grabbed at 1.2 with the ray now nearest 3.2, the gizmo goes to 2. The same
    // ray again gives 2 + 1.2 - 1.2, so it stays there.
    const Vector3 newPosition = m_position + d * lineParameter(ray, m_position, d) - m_grabOffset;
    const Vector3 delta = newPosition - m_startPosition;
    const float distance = delta.length();
    m_position = newPosition;
    if (!(distance > 0.0f))
        return false;
    value = Vector3(0.0f, 0.0f, 0.0f);
    (&value.x)[axis] = delta.dot(d) > 0.0f ? distance : -distance;
    property = "position";
    return true;
}
}
